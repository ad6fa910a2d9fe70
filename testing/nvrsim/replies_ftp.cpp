/*
 * Answers the two FTP requests, account and mapped port, from one set of FTP details shared by the
 * whole process. SetSimFtp stores the details and the handlers fetch a copy through SimFtp, so
 * g_mutex is already released when a reply is sent. ParseSimFtp only turns text into details; its
 * caller still has to store them.
 */
#include <arpa/inet.h>

#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_ftp.h"

namespace nvrsim {

namespace {

std::mutex g_mutex;
TSimFtp g_ftp;

void OnGetFtpInfo(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const TSimFtp ftp = SimFtp();
    uint8_t body[kSimFtpInfoLen] = {};
    // Neither copy brings a terminator: the zeroed body supplies the bytes after each text. The
    // lengths must already be within the limits ParseSimFtp applies, since nothing checks them
    // here.
    std::memcpy(body, ftp.user.data(), ftp.user.size());
    std::memcpy(body + 33, ftp.password.data(), ftp.password.size());
    StoreLe16(body + 64, ftp.wPort);
    sim.Reply(s, NVR_NC_GET_FTP_INFO_ACK, body, sizeof body, r.wValue);
}

// The FTP port as seen from outside the NAT: the FTP server's own, unless the control `value`
// set another (two bytes, little-endian).
void OnGetFtpMapPort(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    uint8_t body[2];
    StoreLe16(body, SimFtp().wPort);
    std::vector<uint8_t> mapped;
    // A stored value of any length but two bytes is ignored and the FTP server's own port is sent.
    if (FindSimValue(NVR_NC_GET_FTP_MAP_PORT_ACK, &mapped) && mapped.size() == sizeof body)
        std::memcpy(body, mapped.data(), sizeof body);
    sim.Reply(s, NVR_NC_GET_FTP_MAP_PORT_ACK, body, sizeof body, r.wValue);
}

const CSimReplyTable kFtpReplies{
    {NC_NVR_GET_FTP_INFO_REQ, OnGetFtpInfo},
    {NC_NVR_GET_FTP_MAP_PORT_REQ, OnGetFtpMapPort},
};

}  // namespace

void SetSimFtp(const TSimFtp& ftp) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_ftp = ftp;
}

TSimFtp SimFtp() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_ftp;
}

bool ParseSimFtp(const std::string& text, TSimFtp* out) {
    // The password is the rest of the text, so that it may hold ':'.
    const size_t a = text.find(':');
    // A missing colon carries npos along to c, so one test covers all three.
    const size_t b = a == std::string::npos ? a : text.find(':', a + 1);
    const size_t c = b == std::string::npos ? b : text.find(':', b + 1);
    if (c == std::string::npos) return false;
    TSimFtp ftp;
    ftp.host = text.substr(0, a);
    const std::string port = text.substr(a + 1, b - a - 1);
    ftp.user = text.substr(b + 1, c - b - 1);
    ftp.password = text.substr(c + 1);
    in_addr addr{};
    if (inet_pton(AF_INET, ftp.host.c_str(), &addr) != 1 || (ntohl(addr.s_addr) >> 24) != 127) return false;
    char* end = nullptr;
    const unsigned long p = strtoul(port.c_str(), &end, 10);
    if (port.empty() || *end || p == 0 || p > 65535) return false;
    ftp.wPort = (uint16_t)p;
    if (ftp.user.empty() || ftp.user.size() > kSimFtpUserMax || ftp.password.size() > kSimFtpPasswordMax) return false;
    *out = ftp;
    return true;
}

}  // namespace nvrsim
