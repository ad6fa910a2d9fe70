// Connecting an NVR by its P2P account through the installed P2P connector: the proxy's
// channel first, then the node; the client's signalling id after the login; reason 24
// when the connector is missing or its proxy cannot connect.
#include <atomic>
#include <string>

#include "nvrlink/core/conn/nc_p2p_hook.h"
#include "nvrlink/core/tests/sim_fixture.h"

using nvrsim::CNvrSim;

namespace {

struct FakeP2P {
    std::atomic<int> made{0}, deleted{0}, closed{0}, connects{0};
    std::atomic<bool> proxyOk{true};
    std::atomic<uint16_t> simPort{0};
    std::string id1, id2;
    std::mutex m;
};
FakeP2P g_fake;

int g_proxyToken;
void* ProxyNew() {
    g_fake.made++;
    return &g_proxyToken;
}
void ProxyDelete(void*) { g_fake.deleted++; }
int ProxyConnect(void*, const char* id1, const char* id2) {
    g_fake.connects++;
    std::lock_guard<std::mutex> g(g_fake.m);
    g_fake.id1 = id1;
    g_fake.id2 = id2;
    return g_fake.proxyOk ? 1 : 0;
}
void ProxyClose(void*) { g_fake.closed++; }
// The node goes straight to the simulator: what travels over the channel is not this test's.
uint32_t ConnectNode(uint16_t, uint16_t hb, uint8_t hbCount, const char*, const char*) {
    uint32_t node = OspConnectTcpNode(htonl(INADDR_LOOPBACK), g_fake.simPort, hb, hbCount, 5000);
    return node == (uint32_t)-1 ? 0 : node;
}
int GetLocalId(char id[64]) {
    strcpy(id, "tmp-user-77");
    return 1;
}
const TNcP2PConnector kFake = {&ProxyNew,    &ProxyDelete, &ProxyConnect, &ProxyClose,
                               &ConnectNode, &GetLocalId,  nullptr,       nullptr};

class P2PConnect : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        g_fake.simPort = port;
        g_fake.proxyOk = true;
        NcLibSetP2PConnector(&kFake);
    }
    void TearDown() override {
        SimTest::TearDown();
        NcLibSetP2PConnector(nullptr);
    }
    TWm ConnectByP2P() {
        EXPECT_TRUE(g_cNcLibApp.ConnectNVRByP2P(ins, "nvr-account", 1730, "admin:admin123"));
        TWm w{};
        EXPECT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_CONNECTNVR_NTY, &w, &pos));
        return w;
    }
};

}  // namespace

TEST_F(P2PConnect, OpensTheProxyThenTheNodeAndTellsTheNvrTheLocalId) {
    int connects = g_fake.connects;
    TWm w = ConnectByP2P();
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(g_fake.connects, connects + 1);
    {
        std::lock_guard<std::mutex> g(g_fake.m);
        EXPECT_EQ(g_fake.id1, "nvr-account");
        EXPECT_EQ(g_fake.id2, "admin:admin123");
    }
    EXPECT_EQ(NcLibGetNcProxy(ins), &g_proxyToken);
    EXPECT_EQ(Login().result, 0);
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& r : CNvrSim::Instance().Requests())
            if (r.wEvent == NC_NVR_P2P_LOGIN_TYPE_INFO_NTY && r.body.size() == 64 &&
                std::string(reinterpret_cast<const char*>(r.body.data())) == "tmp-user-77")
                return true;
        return false;
    }));
}

TEST_F(P2PConnect, FailsWithReason24WhenTheProxyCannotConnect) {
    g_fake.proxyOk = false;
    TWm w = ConnectByP2P();
    EXPECT_NE(w.result, 0);
    EXPECT_EQ(w.lParam, 24u);
    NcLibSetP2PConnector(nullptr);
    w = ConnectByP2P();
    EXPECT_EQ(w.lParam, 24u);
}
