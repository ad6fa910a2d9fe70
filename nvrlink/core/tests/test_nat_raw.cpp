// Real detect packets over loopback: a login against the NVR simulator with NAT probing
// asked for, received on a UDP socket at the NVR's detect port and, for the checksum, as
// whole packets on a raw socket of the test.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "nvrlink/core/tests/nat_fixture.h"

using nvrsim::CNvrSim;
using nvrsim::TSimConfig;

namespace {

bool HaveRawSockets() {
    int s = socket(AF_INET, SOCK_RAW, IPPROTO_UDP);
    if (s < 0) return false;
    close(s);
    return true;
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

struct TDatagram {
    uint16_t srcPort;
    uint32_t srcIp;
    std::vector<uint8_t> payload;
};

// Next datagram within `ms`, false when none came.
bool Receive(int fd, TDatagram* out, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    uint8_t buf[2048];
    sockaddr_in from{};
    socklen_t fl = sizeof(from);
    ssize_t n = recvfrom(fd, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from), &fl);
    if (n < 0) return false;
    out->srcPort = ntohs(from.sin_port);
    out->srcIp = from.sin_addr.s_addr;
    out->payload.assign(buf, buf + n);
    return true;
}

// The one's-complement sum over pseudo-header and UDP segment folds to 0xFFFF exactly when
// the checksum in the segment is right.
bool UdpChecksumHolds(const uint8_t* ip, size_t len) {
    size_t ihl = (ip[0] & 0x0F) * 4u;
    if (len < ihl + 8) return false;
    size_t udpLen = (size_t)(ip[ihl + 4] << 8 | ip[ihl + 5]);
    if (ihl + udpLen > len) return false;
    uint32_t sum = 0;
    for (int i = 12; i < 20; i += 2) sum += (uint32_t)(ip[i] << 8 | ip[i + 1]);
    sum += 17 + (uint32_t)udpLen;
    const uint8_t* u = ip + ihl;
    for (size_t i = 0; i < udpLen; i += 2) sum += (uint32_t)(u[i] << 8 | (i + 1 < udpLen ? u[i + 1] : 0));
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return sum == 0xFFFF;
}

}  // namespace

TEST_F(SimTest, RealDetectPacketsReachTheNvrPortOverLoopback) {
    if (!HaveRawSockets()) GTEST_SKIP() << "raw sockets need CAP_NET_RAW";
    Fd udp(socket(AF_INET, SOCK_DGRAM, 0));
    ASSERT_GE(udp.get(), 0);
    int big = 1 << 20;
    setsockopt(udp.get(), SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(udp.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    socklen_t al = sizeof(addr);
    ASSERT_EQ(getsockname(udp.get(), reinterpret_cast<sockaddr*>(&addr), &al), 0);
    const uint16_t nvrPort = ntohs(addr.sin_port);
    Fd capture(socket(AF_INET, SOCK_RAW, IPPROTO_UDP));
    ASSERT_GE(capture.get(), 0);
    setsockopt(capture.get(), SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    // The capture sees every UDP packet of the host: it keeps those from the media ports
    // to the NVR's ports on loopback.
    const uint32_t lo = htonl(INADDR_LOOPBACK);
    std::atomic<bool> stop{false};
    std::mutex capMutex;
    std::vector<std::vector<uint8_t>> captured;
    std::thread capThread([&] {
        uint8_t buf[2048];
        while (!stop) {
            pollfd p{capture.get(), POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            ssize_t n = recv(capture.get(), buf, sizeof(buf), 0);
            if (n < 28 || buf[9] != 17) continue;
            size_t ihl = (buf[0] & 0x0F) * 4u;
            if ((size_t)n < ihl + 8) continue;
            uint16_t sport = (uint16_t)(buf[ihl] << 8 | buf[ihl + 1]);
            uint16_t dport = (uint16_t)(buf[ihl + 2] << 8 | buf[ihl + 3]);
            bool ours = (dport == nvrPort || dport == NC_NAT_FTP_PORT) && memcmp(buf + 16, &lo, 4) == 0 &&
                        ((sport >= kNatPortBase && sport < kNatPortBase + 512) || sport == 30001 || sport == 30003);
            if (!ours) continue;
            std::lock_guard<std::mutex> g(capMutex);
            captured.emplace_back(buf, buf + n);
        }
    });

    TSimConfig c;
    c.byThroughNat = 1;
    c.wRemotePort = nvrPort;
    CNvrSim::Instance().Configure(c);
    TNcLibTimings t = NcLibGetTimings();
    t.dwNatTimerMs = 60000;
    NcLibSetTimings(t);
    ASSERT_TRUE(Connect());
    TNcLoginInfo login{};
    strcpy(login.achUserName, "admin");
    strcpy(login.achPassword, "admin123");
    ASSERT_EQ(NcLibTryNat(ins, login), 0);

    // The full pass: both packets of every channel but channel 1 (which goes to 35000).
    std::set<uint16_t> indices;
    TDatagram d;
    while (indices.size() < 254 && Receive(udp.get(), &d, 10000)) {
        ASSERT_EQ(d.payload.size(), NC_DETECT_LEN);
        uint16_t index = (uint16_t)(d.payload[7] | d.payload[8] << 8);
        EXPECT_EQ(d.srcIp, lo);
        EXPECT_EQ(d.srcPort, kNatPortBase + index);
        EXPECT_EQ(memcmp(d.payload.data(), &lo, 4), 0);
        EXPECT_EQ(d.payload[4] | d.payload[5] << 8, d.srcPort);
        EXPECT_EQ(d.payload[6], kNatConnByte);
        EXPECT_TRUE(indices.insert(index).second) << "index " << index << " twice";
    }
    std::set<uint16_t> want;
    for (uint16_t ch = 0; ch < 128; ch++)
        if (ch != 1) want.insert({(uint16_t)(4 * ch), (uint16_t)(4 * ch + 2)});
    EXPECT_EQ(indices, want);
    TWm w;
    EXPECT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_LOGIN_RES, &w, &pos));
    EXPECT_EQ(w.result, 0);

    // On demand, for a port of no channel.
    ASSERT_EQ(NcLibStreamPortTryNat(ins, 30001), 1);
    std::set<uint16_t> onDemand;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (onDemand.size() < 2 && std::chrono::steady_clock::now() < until && Receive(udp.get(), &d, 5000)) {
        if (d.srcPort != 30001 && d.srcPort != 30003) continue;  // the first timed window
        EXPECT_EQ(d.payload[7] | d.payload[8] << 8, d.srcPort == 30001 ? 512 : 514);
        onDemand.insert(d.srcPort);
    }
    EXPECT_EQ(onDemand.size(), 2u);

    NcLibDisconnectNvr(ins);
    while (Receive(udp.get(), &d, 700)) {
    }

    stop = true;
    capThread.join();
    // Whole packets as they crossed loopback: every checksum holds; channel 1 went to 35000.
    size_t ftp = 0;
    for (const std::vector<uint8_t>& b : captured) {
        size_t ihl = (b[0] & 0x0F) * 4u;
        uint16_t sport = (uint16_t)(b[ihl] << 8 | b[ihl + 1]);
        uint16_t dport = (uint16_t)(b[ihl + 2] << 8 | b[ihl + 3]);
        EXPECT_TRUE(UdpChecksumHolds(b.data(), b.size())) << "from " << sport << " to " << dport;
        EXPECT_EQ(b[8], 128);
        // The FTP detect port is the same for every test program on the host: packets to it
        // from other media ports are another program's; ours come from channel 1's two ports.
        if (dport == NC_NAT_FTP_PORT && (sport == 21004 || sport == 21006)) ftp++;
    }
    EXPECT_GE(captured.size(), 256u + 2u);
    EXPECT_GE(ftp, 2u);
}
