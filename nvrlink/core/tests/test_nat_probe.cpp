// NAT detect passes after a login against the NVR simulator, with the packets taken from
// the raw socket before they reach the network.
#include <memory>
#include <mutex>

#include "nvrlink/core/debug/nclib_log.h"

#include "nvrlink/core/tests/nat_fixture.h"

using nvrsim::CNvrSim;
using nvrsim::TSimConfig;

namespace {

constexpr uint16_t kNvrNatPort = 6000;

class NatProbe : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        tap = std::make_unique<NatTap>();
    }
    void TearDown() override {
        // No pass may still run when the connection object goes.
        NcLibDisconnectNvr(ins);
        tap->WaitQuiet();
        SimTest::TearDown();
        tap.reset();
    }
    void UseNat(uint8_t throughNat, uint32_t timerMs) {
        TSimConfig c;
        c.byThroughNat = throughNat;
        c.wRemotePort = kNvrNatPort;
        CNvrSim::Instance().Configure(c);
        TNcLibTimings t = NcLibGetTimings();
        t.dwNatTimerMs = timerMs;
        NcLibSetTimings(t);
    }
    // Waits until at least `n` packets were sent.
    bool WaitPackets(size_t n, int ms = 20000) {
        return WaitFor([&] { return tap->Size() >= n; }, ms);
    }
    // Every packet of a direct pass or call: from the client to the NVR, the payload naming
    // the client, the source port and the index word.
    static void ExpectDirect(const TNatPacket& p, uint16_t index, uint16_t srcPort, uint16_t dstPort) {
        const uint32_t lo = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(p.srcIp, lo);
        EXPECT_EQ(p.dstIp, lo);
        EXPECT_EQ(p.srcPort, srcPort);
        EXPECT_EQ(p.dstPort, dstPort) << "index " << index;
        ASSERT_EQ(p.payload.size(), NC_DETECT_LEN);
        EXPECT_EQ(memcmp(p.payload.data(), &lo, 4), 0);
        EXPECT_EQ(p.payload[4] | p.payload[5] << 8, srcPort);
        EXPECT_EQ(p.payload[6], kNatConnByte);
        EXPECT_EQ(p.Index(), index);
    }
    // Expects the packets of channels [from, to) in order, starting at packets[at].
    static void ExpectPass(const std::vector<TNatPacket>& packets, size_t at, uint16_t from, uint16_t to,
                           uint16_t nvrPort) {
        ASSERT_GE(packets.size(), at + 2u * (to - from));
        for (uint16_t c = from; c < to; c++) {
            uint16_t dst = c == 1 ? NC_NAT_FTP_PORT : nvrPort;
            uint16_t first = (uint16_t)(kNatPortBase + 4 * c);
            ExpectDirect(packets[at], (uint16_t)(4 * c), first, dst);
            ExpectDirect(packets[at + 1], (uint16_t)(4 * c + 2), (uint16_t)(first + 2), dst);
            at += 2;
        }
    }

    std::unique_ptr<NatTap> tap;
};

}  // namespace

TEST_F(NatProbe, LoginWithoutNatSendsNothing) {
    UseNat(0, 200);
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    OspTaskDelay(500);  // nothing is sent meanwhile: a slow machine only lets this pass
    EXPECT_EQ(tap->Size(), 0u);
    EXPECT_FALSE(Cfg()->m_cRawSocket.IsValidSocket());
    EXPECT_EQ(NcLibStreamPortTryNat(ins, kNatPortBase + 8), 0);
    EXPECT_EQ(tap->Size(), 0u);
}

TEST_F(NatProbe, ProbingSwitchedOffSendsNothing) {
    // The NVR asks for NAT mappings, but the debug switch keeps the probes off: the raw
    // socket is never opened, so on-demand probes are refused too.
    UseNat(1, 200);
    g_bNcTryNat = 0;
    ASSERT_TRUE(Connect());
    TWm login = Login();
    g_bNcTryNat = 1;
    ASSERT_EQ(login.result, 0);
    OspTaskDelay(500);  // as above
    EXPECT_EQ(tap->Size(), 0u);
    EXPECT_EQ(NcLibStreamPortTryNat(ins, kNatPortBase + 8), 0);
    EXPECT_EQ(tap->Size(), 0u);
}

TEST_F(NatProbe, ClosedSocketEndsPassesBeforeTheyStart) {
    UseNat(1, 60000);
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    ASSERT_TRUE(WaitPackets(256 + 96));
    tap->WaitQuiet(300);
    CNCInsCfg* cfg = Cfg();
    // The instance's state is its task's: hold it still while the test works on it.
    std::lock_guard<CInsLock> hold(cfg->InsLock());
    EXPECT_EQ(cfg->m_wNatPos, 48);
    cfg->m_cRawSocket.Close();
    size_t before = tap->Size();
    TryNatSendDetectPack(cfg, 0);
    EXPECT_EQ(cfg->m_wNatPos, 48);  // the position does not move
    EXPECT_EQ(NcLibStreamPortTryNat(ins, kNatPortBase + 8), 0);
    EXPECT_EQ(tap->Size(), before);
}

TEST_F(NatProbe, LoginSendsAFullPassThenTimedWindowsUntilDisconnect) {
    UseNat(1, 200);
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    // Full pass, then the timed windows 0-47, 48-95, 96-127 and 0-47 again.
    const size_t full = 256;
    const size_t total = full + 96 + 96 + 64 + 96;
    ASSERT_TRUE(WaitPackets(total));
    std::vector<TNatPacket> p = tap->From(0);
    ExpectPass(p, 0, 0, 128, kNvrNatPort);
    ExpectPass(p, full, 0, 48, kNvrNatPort);
    ExpectPass(p, full + 96, 48, 96, kNvrNatPort);
    ExpectPass(p, full + 192, 96, 128, kNvrNatPort);
    ExpectPass(p, full + 256, 0, 48, kNvrNatPort);
    // Channel 2 of port base 21000, by hand.
    EXPECT_EQ(p[4].srcPort, 21008);
    EXPECT_EQ(p[4].Index(), 8);
    EXPECT_EQ(p[5].srcPort, 21010);
    EXPECT_EQ(p[5].Index(), 10);

    // The disconnect stops the NAT timer: the passes end.
    NcLibDisconnectNvr(ins);
    tap->WaitQuiet();
    size_t after = tap->Size();
    OspTaskDelay(800);  // no pass begins again: a slow machine only lets this pass
    EXPECT_EQ(tap->Size(), after);
}

TEST_F(NatProbe, StreamPortTryNatSendsTheChannelsPackets) {
    UseNat(1, 60000);
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    ASSERT_TRUE(WaitPackets(256 + 96));  // the full pass and the first timed window
    tap->WaitQuiet(300);
    struct Case {
        uint16_t port;
        uint16_t index;
        uint16_t nvrPort;
    } cases[] = {
        {21008, 8, kNvrNatPort},      // channel 2
        {21004, 4, NC_NAT_FTP_PORT},  // channel 1
        {21000, 0, kNvrNatPort},      // channel 0
        {21508, 508, kNvrNatPort},    // channel 127
        {30001, 512, kNvrNatPort},    // no channel
        {21002, 512, kNvrNatPort},    // the port two above a channel's first is no channel's
    };
    for (const Case& c : cases) {
        size_t at = tap->Size();
        EXPECT_EQ(NcLibStreamPortTryNat(ins, c.port), 1) << c.port;
        std::vector<TNatPacket> p = tap->From(at);
        ASSERT_EQ(p.size(), 2u) << c.port;
        ExpectDirect(p[0], c.index, c.port, c.nvrPort);
        ExpectDirect(p[1], (uint16_t)(c.index + 2), (uint16_t)(c.port + 2), c.nvrPort);
    }
    EXPECT_EQ(NcLibStreamPortTryNat(255, 21008), 0);
    EXPECT_EQ(NcLibStreamPortTryNat(200, 21008), 0);
}

TEST_F(NatProbe, DetectMapPortChangesTheNextPass) {
    UseNat(1, 1000);
    ASSERT_TRUE(ToNormal());
    const uint16_t newPort = 7000;
    uint8_t body[2] = {(uint8_t)newPort, (uint8_t)(newPort >> 8)};
    std::vector<uint8_t> wire =
        nvrsim::BuildWire(ins, 0, kNatConnByte, NVR_NC_DETECT_MAP_PORT_NTY, 0, 0, body, sizeof(body));
    CNvrSim::Instance().SendRaw(CNvrSim::Instance().LastSession(), NVR_NC_DETECT_MAP_PORT_NTY, wire.data(),
                                (uint32_t)wire.size());
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<CInsLock> hold(Cfg()->InsLock());
        return Cfg()->m_tNcConnect.wRemotePort == newPort;
    }));
    // The notification is handled between passes: every later packet goes to the new port.
    size_t at = tap->Size();
    ASSERT_TRUE(WaitPackets(at + 20));
    for (const TNatPacket& p : tap->From(at)) {
        uint16_t channel = (uint16_t)(p.Index() / 4);
        EXPECT_EQ(p.dstPort, channel == 1 ? NC_NAT_FTP_PORT : newPort) << "index " << p.Index();
    }
}
