// The client's P2P transport: the start-up runs the module with the client's identity, and
// an NVR of the data centre addressed by its P2P account connects and logs in through the
// signalling simulator and turnserver to p2p_peer, which plays the NVR (its OSP service
// and the stream service 5556 that the client's stream proxy opens first).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "client/app/p2p_startup.h"
#include "client/core/tests/connect_fixture.h"
#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_channel.h"
#include "platform/osp/osp_ice.h"
#include "testing/p2psim/p2psim_fixture.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr const char* kAccount = "nvr1";

class P2pConnectTest : public ConnectTest {
protected:
    void SetUp() override {
        ConnectTest::SetUp();
        std::string why;
        ASSERT_TRUE(m_sim.Start({{kAccount, "admin:admin123"}}, 20, &why)) << why;
        m_ospPort = corvane_test::FreeTcpPort();
        std::string ready = m_sim.Folder() + "/peer.ready";
        ASSERT_TRUE(m_peer.Start(
            {std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/p2p_peer", "--server", m_sim.Host(), "--ca",
             m_sim.CaFile(), "--account", kAccount, "--credentials", "admin:admin123", "--local-address", "127.0.0.1",
             "--osp-port", std::to_string(m_ospPort), "--stream-port", "5556", "--frames", "0", "--ready-file", ready},
            m_sim.Folder() + "/peer.log"));
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return access(ready.c_str(), F_OK) == 0; }, 60000))
            << "the NVR peer did not log in";
        // Both server hosts name the simulator: the start-up points the module at the fixed one.
        TP2PSettings s;
        P2PGetSettings(&s);
        snprintf(s.achDefaultHost, sizeof s.achDefaultHost, "%s", m_sim.Host().c_str());
        snprintf(s.achFixedHost, sizeof s.achFixedHost, "%s", m_sim.Host().c_str());
        snprintf(s.achCaFile, sizeof s.achCaFile, "%s", m_sim.CaFile().c_str());
        snprintf(s.achLocalAddress, sizeof s.achLocalAddress, "127.0.0.1");
        P2PSetSettings(&s);
        OspSetIceProxyPort(0);
        InstallP2pTransport();
        ASSERT_TRUE(StartP2pModule());
    }
    void TearDown() override {
        ConnectTest::TearDown();
        StopP2pModule();
        NcSetP2PAccountConnect(nullptr);
        m_peer.Stop();
    }
    CNcNvrData* AddP2pNvr(const char* password) {
        TNvrInfo r = Record("p2p", "0.0.0.0");
        r.AddrTypeRemote = 2;
        r.NvrPortRemote = m_ospPort;
        std::snprintf(r.P2PServerID, sizeof r.P2PServerID, "%s", kAccount);
        std::snprintf(r.NvrPwd, sizeof r.NvrPwd, "%s", password);
        return Add(r);
    }

    p2psim::CP2PSim m_sim;
    corvane_test::CPeerProcess m_peer;
    uint16_t m_ospPort = 0;
};

TEST_F(P2pConnectTest, StartUpGivesTheModuleTheClientIdentity) {
    EXPECT_TRUE(StartP2pModule()) << "a second start finds the module running";
    TP2PDeviceInfo d = P2PDeviceInfo();
    EXPECT_STREQ(d.achModel, "NCD");
    EXPECT_STREQ(d.achManufacturer, "norvale");
    EXPECT_NE(d.achIdToken[0], '\0');
}

TEST_F(P2pConnectTest, AccountNvrConnectsAndLogsInOverTheTransport) {
    CNcNvrData* nvr = AddP2pNvr("admin123");
    ASSERT_NE(nvr, nullptr);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_center->NVRFuncConnectNvr(nvr, 1));
    // The login under the temporary user completes on the signalling client's task; the
    // module tells it to the client's message callback, which prints it.
    char id[64] = {};
    const bool loggedIn = corvane_test::WaitUntil([&] { return GetLocalId(id) == 1; }, 30000);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loggedIn);
    EXPECT_NE(printed.find("########### p2p msg 22,nError:0\n"), std::string::npos) << printed;
    EXPECT_EQ(std::string(id).rfind("nvr1.t", 0), 0u) << "a temporary user of the account: " << id;
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_monitor, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn, 40000));
    ASSERT_EQ(conn.wParam & 0xFFFF, 0u) << "fail reason " << conn.lParam;
    TNcLoginInfo login{};
    std::strcpy(login.achUserName, nvr->NvrUserName);
    std::strcpy(login.achPassword, nvr->NvrPwd);
    ASSERT_EQ(NcLibTryNat(nvr->m_byInsId, login), 0);
    TGotMsg res{};
    ASSERT_TRUE(WaitFor(m_monitor, WM_NCLIB_LOGIN_RES, nvr->m_byInsId, &res));
    EXPECT_EQ(res.wParam & 0xFFFF, 0u);
}

TEST_F(P2pConnectTest, RefusedAccountReachesTheMainWindowWithTheTransportCode) {
    CNcNvrData* nvr = AddP2pNvr("wrong");
    ASSERT_NE(nvr, nullptr);
    EXPECT_FALSE(m_center->NVRFuncConnectNvr(nvr, 1));
    TGotMsg msg{};
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &msg, 30000));
    EXPECT_EQ(msg.wParam & 0xFFFF, 51u);
    EXPECT_EQ(msg.lParam, P2P_ERR_ACCOUNT_REFUSED);
}

}  // namespace
