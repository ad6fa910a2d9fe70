#include "nvrlink/core/conn/nc_raw_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/filter.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/debug/nclib_text.h"

namespace {

std::mutex g_tapMutex;
CNCRawSocket::TPacketTap g_pfnTap = nullptr;
void* g_pTapCtx = nullptr;
std::atomic<bool> g_bRefusalLogged{false};

}  // namespace

uint32_t RawChecksumAdd(uint32_t sum, const uint8_t* data, uint32_t len) {
    uint32_t i = 0;
    for (; i + 1 < len; i += 2) sum += LoadBe16(data + i);
    if (i < len) sum += (uint32_t)data[i] << 8;
    return sum;
}

uint16_t RawUdpChecksum(uint32_t srcIp, uint32_t dstIp, const uint8_t* udp, uint32_t udpLen) {
    uint8_t pseudo[12];
    memcpy(pseudo, &srcIp, 4);
    memcpy(pseudo + 4, &dstIp, 4);
    pseudo[8] = 0;
    pseudo[9] = IPPROTO_UDP;
    StoreBe16(pseudo + 10, (uint16_t)udpLen);
    uint32_t sum = RawChecksumAdd(0, pseudo, sizeof(pseudo));
    sum = RawChecksumAdd(sum, udp, 6);  // the header without its checksum
    if (udpLen > 8) sum = RawChecksumAdd(sum, udp + 8, udpLen - 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    uint16_t c = (uint16_t)~sum;
    return c ? c : 0xFFFF;
}

uint32_t BuildRawUdpPacket(uint32_t srcIp, uint16_t srcPort, uint32_t dstIp, uint16_t dstPort, const void* payload,
                           uint32_t len, uint8_t* out, uint32_t cap) {
    if (len > 0xFFFF - NC_RAW_HEADER_LEN || cap < NC_RAW_HEADER_LEN + len) return 0;
    uint8_t* ip = out;
    ip[0] = 0x45;  // version 4, 5 header words
    ip[1] = 0;     // type of service
    StoreBe16(ip + 2, (uint16_t)(NC_RAW_HEADER_LEN + len));
    StoreBe16(ip + 4, 0);  // identification
    StoreBe16(ip + 6, 0);  // no flags, offset 0
    ip[8] = 128;           // time to live
    ip[9] = IPPROTO_UDP;
    StoreBe16(ip + 10, 0);  // header checksum: left to the stack
    memcpy(ip + 12, &srcIp, 4);
    memcpy(ip + 16, &dstIp, 4);
    uint8_t* udp = out + 20;
    StoreBe16(udp, srcPort);
    StoreBe16(udp + 2, dstPort);
    StoreBe16(udp + 4, (uint16_t)(8 + len));
    StoreBe16(udp + 6, 0);
    if (len) memcpy(udp + 8, payload, len);
    StoreBe16(udp + 6, RawUdpChecksum(srcIp, dstIp, udp, 8 + len));
    return NC_RAW_HEADER_LEN + len;
}

void CNCRawSocket::SetPacketTap(TPacketTap tap, void* ctx) {
    std::lock_guard<std::mutex> g(g_tapMutex);
    g_pfnTap = tap;
    g_pTapCtx = ctx;
}

bool CNCRawSocket::Create() {
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_nSocket.load() >= 0) return true;
    bool tapped;
    {
        std::lock_guard<std::mutex> t(g_tapMutex);
        tapped = g_pfnTap != nullptr;
    }
    // A tapped socket sends nothing: a plain datagram socket stands in for the handle.
    int s = tapped ? socket(AF_INET, SOCK_DGRAM, 0) : socket(AF_INET, SOCK_RAW, IPPROTO_UDP);
    if (s < 0) {
        int err = errno;
        if (!g_bRefusalLogged.exchange(true))
            NcLogError("CNCRawSocket: raw socket refused (error %d: %s); NAT detect packets are not sent.\n", err,
                       strerror(err));
        return false;
    }
    if (!tapped) {
        // The socket only sends. A raw UDP socket would also be handed a copy of every
        // UDP packet the host receives (the media streams among them): keep none of them.
        sock_filter drop{BPF_RET | BPF_K, 0, 0, 0};
        sock_fprog prog{1, &drop};
        setsockopt(s, SOL_SOCKET, SO_ATTACH_FILTER, &prog, sizeof(prog));
    }
    m_bTapped = tapped;
    m_nSocket = s;
    return true;
}

bool CNCRawSocket::SetHeaderIncluded() {
    std::lock_guard<std::mutex> g(m_mutex);
    int s = m_nSocket.load();
    if (s < 0) return false;
    if (m_bTapped) return true;
    int on = 1;
    if (setsockopt(s, IPPROTO_IP, IP_HDRINCL, &on, sizeof(on)) == 0) return true;
    NcLogError("CNCRawSocket: header-included option refused (error %d).\n", errno);
    close(s);
    m_nSocket = -1;
    return false;
}

void CNCRawSocket::Close() {
    std::lock_guard<std::mutex> g(m_mutex);
    int s = m_nSocket.exchange(-1);
    if (s >= 0) close(s);
    m_bTapped = false;
}

int CNCRawSocket::SendTo(uint32_t srcIp, uint16_t srcPort, uint32_t dstIp, uint16_t dstPort, const void* payload,
                         uint32_t len) {
    NcLogDebug("(CNCRawSocket::SendTo)dwRemoteIpAddr = %s\n", IpToStr(dstIp));
    std::lock_guard<std::mutex> g(m_mutex);
    int s = m_nSocket.load();
    if (s < 0) return -1;
    uint32_t total = BuildRawUdpPacket(srcIp, srcPort, dstIp, dstPort, payload, len, m_abyBuffer, sizeof(m_abyBuffer));
    if (!total) {
        NcLogError(" CNCRawSocket::SendTo: payload of %u bytes does not fit\n", len);
        return -1;
    }
    NcLogDebug("(CNCRawSocket::SendTo)socket = %d, buffer = %p, size = %u\n", s, (void*)m_abyBuffer, total);
    NcLogDebug("(CNCRawSocket::SendTo)to %s:%d\n", IpToStr(dstIp), dstPort);
    if (m_bTapped) {
        std::lock_guard<std::mutex> t(g_tapMutex);
        if (g_pfnTap) g_pfnTap(g_pTapCtx, m_abyBuffer, total, dstIp, dstPort);
        return (int)total;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = dstIp;
    to.sin_port = htons(dstPort);
    ssize_t n = sendto(s, m_abyBuffer, total, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    if (n < 0) {
        NcLogError(" CNCRawSocket::SendTo: Socket Send Error:%d\n", errno);
        return -1;
    }
    return (int)n;
}
