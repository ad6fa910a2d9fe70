// Detect packets through Debian's danted: the SOCKS5 form goes to the relay of each media
// port, and with raw sockets the relay hands the payloads on to the NVR's detect port.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <set>

#include "nvrlink/core/tests/nat_fixture.h"
#include "testing/danted/danted_proxy.h"

using corvane_test::CDantedProxy;
using nvrsim::CNvrSim;
using nvrsim::TSimConfig;

namespace {

class NatSocks : public SimTest {
protected:
    void TearDown() override {
        NcLibDisconnectNvr(ins);
        OspTaskDelay(700);  // a pass ends within one channel of the disconnect
        SimTest::TearDown();
    }
    // Connects through the proxy and logs in with NAT probing asked for.
    bool ConnectAndLogin(CDantedProxy& proxy, uint16_t nvrPort) {
        TSimConfig c;
        c.byThroughNat = 1;
        c.wRemotePort = nvrPort;
        CNvrSim::Instance().Configure(c);
        TNcLibTimings t = NcLibGetTimings();
        t.dwNatTimerMs = 60000;
        NcLibSetTimings(t);
        TNcSock5Block block{};
        block.dwUseProxy = 1;
        block.dwProxyIp = htonl(INADDR_LOOPBACK);
        block.wProxyPort = proxy.Port();
        if (!NcLibConnectNvr(htonl(INADDR_LOOPBACK), ins, port, 1, &block)) return false;
        TWm w;
        if (!WmLog::Get().Wait(ins, WM_NCLIB_CONNECTNVR_NTY, &w, &pos, 120000) || w.result != 0) return false;
        TNcLoginInfo login{};
        strcpy(login.achUserName, "admin");
        strcpy(login.achPassword, "admin123");
        return NcLibTryNat(ins, login) == 0;
    }
};

// The 19-byte form: RFC 1928 UDP header addressed to the NVR's detect port, then the payload.
void ExpectSocksForm(const std::vector<uint8_t>& b, uint16_t nvrPort, uint16_t srcPort, uint16_t index) {
    ASSERT_EQ(b.size(), NC_DETECT_SOCKS5_LEN);
    const uint8_t header[10] = {0, 0, 0, 1, 127, 0, 0, 1, (uint8_t)(nvrPort >> 8), (uint8_t)nvrPort};
    EXPECT_EQ(memcmp(b.data(), header, sizeof(header)), 0);
    const uint8_t lo[4] = {127, 0, 0, 1};
    EXPECT_EQ(memcmp(b.data() + 10, lo, 4), 0);
    EXPECT_EQ(b[14] | b[15] << 8, srcPort);
    EXPECT_EQ(b[16], kNatConnByte);
    EXPECT_EQ(b[17] | b[18] << 8, index);
}

}  // namespace

TEST_F(NatSocks, PacketsGoToTheRelayOfEachPort) {
    if (!CDantedProxy::Installed()) GTEST_SKIP() << "danted is not installed";
    NatTap tap;
    CDantedProxy proxy;
    ASSERT_TRUE(proxy.Start());
    const uint16_t nvrPort = 6100;
    ASSERT_TRUE(ConnectAndLogin(proxy, nvrPort));
    TWm w;
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_LOGIN_RES, &w, &pos));
    ASSERT_EQ(w.result, 0);
    ASSERT_TRUE(WaitFor([&] { return tap.Size() >= 256 + 96; }));
    tap.WaitQuiet(300);
    CNCInsCfg* cfg = Cfg();
    std::vector<TNatPacket> p = tap.From(0);
    ASSERT_EQ(p.size(), 256u + 96u);
    for (size_t i = 0; i < p.size(); i++) {
        size_t k = i < 256 ? i : i - 256;  // the full pass, then the first timed window
        uint16_t index = (uint16_t)(k / 2 * 4 + (k % 2) * 2);
        uint16_t src = (uint16_t)(kNatPortBase + index);
        EXPECT_EQ(p[i].srcPort, src);
        EXPECT_EQ(p[i].dstIp, htonl(INADDR_LOOPBACK));
        EXPECT_EQ(p[i].dstPort, cfg->m_cSock5.PortMap(index).wRelayPort) << "index " << index;
        EXPECT_NE(p[i].dstPort, 0);
        ExpectSocksForm(p[i].payload, nvrPort, src, index);  // channel 1 included
    }

    EXPECT_EQ(NcLibStreamPortTryNat(ins, 30001), 0);  // no channel: nothing through the proxy
    EXPECT_EQ(tap.Size(), p.size());
    EXPECT_EQ(NcLibStreamPortTryNat(ins, 21004), 1);
    std::vector<TNatPacket> d = tap.From(p.size());
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].dstPort, cfg->m_cSock5.PortMap(4).wRelayPort);
    EXPECT_EQ(d[1].dstPort, cfg->m_cSock5.PortMap(6).wRelayPort);
    ExpectSocksForm(d[0].payload, nvrPort, 21004, 4);
    ExpectSocksForm(d[1].payload, nvrPort, 21006, 6);
}

TEST_F(NatSocks, TheRelayDeliversThePayloadsToTheNvr) {
    if (!CDantedProxy::Installed()) GTEST_SKIP() << "danted is not installed";
    int probe = socket(AF_INET, SOCK_RAW, IPPROTO_UDP);
    if (probe < 0) GTEST_SKIP() << "raw sockets need CAP_NET_RAW";
    close(probe);
    int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    std::unique_ptr<int, void (*)(int*)> closer(&udp, [](int* fd) { close(*fd); });
    int big = 1 << 20;
    setsockopt(udp, SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    socklen_t al = sizeof(addr);
    ASSERT_EQ(getsockname(udp, reinterpret_cast<sockaddr*>(&addr), &al), 0);
    CDantedProxy proxy;
    ASSERT_TRUE(proxy.Start());
    ASSERT_TRUE(ConnectAndLogin(proxy, ntohs(addr.sin_port)));

    // Every channel's two payloads, channel 1 among them, arrive from the relay.
    std::set<uint16_t> indices;
    for (;;) {
        pollfd pf{udp, POLLIN, 0};
        if (indices.size() >= 256 || poll(&pf, 1, 10000) <= 0) break;
        uint8_t buf[64];
        ssize_t n = recv(udp, buf, sizeof(buf), 0);
        ASSERT_EQ(n, (ssize_t)NC_DETECT_LEN);
        uint16_t index = (uint16_t)(buf[7] | buf[8] << 8);
        EXPECT_EQ(buf[4] | buf[5] << 8, kNatPortBase + index);
        EXPECT_EQ(buf[6], kNatConnByte);
        indices.insert(index);
    }
    std::set<uint16_t> want;
    for (uint16_t ch = 0; ch < 128; ch++) want.insert({(uint16_t)(4 * ch), (uint16_t)(4 * ch + 2)});
    EXPECT_EQ(indices, want);
}
