#include "testing/nvrsim/sim_talkback.h"

#include "base/byte_order.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace nvrsim {

CSimTalkback& CSimTalkback::Instance() {
    static CSimTalkback talkback;
    return talkback;
}

CSimTalkback::~CSimTalkback() {
    Stop();
    CloseSocket(m_iReserved);
}

int CSimTalkback::BindLoopback(uint16_t port, uint16_t* bound) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    timeval tv{0, 100000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    if (bound) *bound = ntohs(a.sin_port);
    return fd;
}

void CSimTalkback::CloseSocket(int fd) {
    if (fd >= 0) close(fd);
}

void CSimTalkback::Reserve(int fd, uint16_t port) {
    Stop();
    std::lock_guard<std::mutex> g(m_mutex);
    CloseSocket(m_iReserved);
    m_iReserved = fd;
    m_wReservedPort = port;
}

int CSimTalkback::TakeSocket(uint16_t port) {
    if (Receiving()) Stop();
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_iReserved < 0 || m_wReservedPort != port) return BindLoopback(port, nullptr);
    const int fd = m_iReserved;
    m_iReserved = -1;
    m_wReservedPort = 0;
    return fd;
}

bool CSimTalkback::Start(uint16_t port) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_fd >= 0 && m_wPort == port) return true;
    if (m_fd >= 0) return false;
    const int fd = (m_iReserved >= 0 && m_wReservedPort == port) ? m_iReserved : BindLoopback(port, nullptr);
    if (fd < 0) return false;
    // What reached the reserved socket between calls belongs to no call.
    uint8_t stale[2048];
    while (recv(fd, stale, sizeof stale, MSG_DONTWAIT) > 0) {
    }
    m_fd = fd;
    m_wPort = port;
    m_bStop = false;
    m_thread = std::thread(&CSimTalkback::Run, this, fd);
    return true;
}

void CSimTalkback::Stop() {
    std::thread t;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (m_fd < 0) return;
        m_bStop = true;
        t = std::move(m_thread);
    }
    if (t.joinable()) t.join();
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_fd != m_iReserved) close(m_fd);
    m_fd = -1;
    m_wPort = 0;
}

void CSimTalkback::Run(int fd) {
    uint8_t buf[2048];
    while (!m_bStop) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) continue;
        // Only RTP from this host counts: the simulated NVR talks to clients on loopback.
        const bool rtp = n >= 12 && (buf[0] >> 6) == 2 && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
        std::lock_guard<std::mutex> g(m_mutex);
        if (!rtp) {
            ++m_tStats.dwRejected;
            continue;
        }
        ++m_tStats.dwPackets;
        m_tStats.byPayloadType = buf[1] & 0x7F;
        m_tStats.dwSsrc = LoadBe32(buf + 8);
    }
}

TSimTalkbackStats CSimTalkback::Stats() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_tStats;
}

void CSimTalkback::ResetStats() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_tStats = TSimTalkbackStats{};
}

}  // namespace nvrsim
