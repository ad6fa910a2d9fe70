/*
 * Drives NVRFuncConnectNvr through local, remote, host-name and P2P records and checks both what
 * it returns and which messages follow. A test builds a record with Record, turns it into an NVR
 * object with Add, starts the connect and then waits for WM_NCLIB_CONNECTNVR_NTY of that instance.
 * Mode 0 takes the local address fields, mode 1 the remote ones. A login has to wait for the
 * connect result, because NcLibTryNat works on the connected instance.
 */
#include <gtest/gtest.h>

#include "client/core/tests/connect_fixture.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

TEST_F(ConnectTest, LocalAddressConnectsAndLogsInWithResultsAtTheWindows) {
    TNvrInfo r = Record("sim", "127.0.0.1", m_simPort);
    CNcNvrData* nvr = Add(r);
    ASSERT_NE(nvr, nullptr);
    ASSERT_NE(nvr->GetManagerDisp(), nullptr);
    ASSERT_TRUE(m_center->NVRFuncConnectNvr(nvr, 0));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_monitor, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    // The low 16 bits of wParam carry the result and 0 is success; a refused P2P account gives 51
    // there.
    EXPECT_EQ(conn.wParam & 0xFFFF, 0u);
    // The result must reach the main window as well as the monitor window.
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    TNcLoginInfo login{};
    std::strcpy(login.achUserName, nvr->NvrUserName);
    std::strcpy(login.achPassword, nvr->NvrPwd);
    ASSERT_EQ(NcLibTryNat(nvr->m_byInsId, login), 0);
    TGotMsg res{};
    ASSERT_TRUE(WaitFor(m_monitor, WM_NCLIB_LOGIN_RES, nvr->m_byInsId, &res));
    EXPECT_EQ(res.wParam & 0xFFFF, 0u);
    EXPECT_NE(nvr->GetLibData(), nullptr);
    EXPECT_NE(NcGetLibData(nvr->m_byInsId), nullptr);
}

TEST_F(ConnectTest, RemoteAddressConnectsDirectly) {
    TNvrInfo r = Record("remote", "0.0.0.0");
    std::strcpy(r.NvrAddrRemote, "127.0.0.1");
    r.NvrPortRemote = m_simPort;
    r.DefaultLoginMode = 1;
    CNcNvrData* nvr = Add(r);
    ASSERT_TRUE(m_center->NVRFuncConnectNvr(nvr, 1));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_monitor, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    EXPECT_EQ(conn.wParam & 0xFFFF, 0u);
}

TEST_F(ConnectTest, HostNameIsResolvedBeforeConnecting) {
    TNvrInfo r = Record("named", "localhost", m_simPort);
    // Type 1 marks the address as a name to look up; row "b" further down fails with the same
    // type.
    r.AddrType = 1;
    CNcNvrData* nvr = Add(r);
    ASSERT_TRUE(m_center->NVRFuncConnectNvr(nvr, 0));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_monitor, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    EXPECT_EQ(conn.wParam & 0xFFFF, 0u);
}

TEST_F(ConnectTest, P2PAccountFailsCleanlyWithoutATransport) {
    struct CObs : CObserver {
        std::vector<uint32_t> events;
        void Update(CObserver*, uint32_t e, uint32_t, uint32_t) override { events.push_back(e); }
    } obs;
    m_center->Attach(&obs);
    TNvrInfo r = Record("p2p", "0.0.0.0");
    r.AddrTypeRemote = 2;
    std::strcpy(r.P2PServerID, "acct-42");
    CNcNvrData* nvr = Add(r);
    // The failure is told three ways: false to the caller, connecting and then failed to the
    // observers, and a message to the main window with the cause in lParam.
    EXPECT_FALSE(m_center->NVRFuncConnectNvr(nvr, 1));
    EXPECT_EQ(m_center->GetConnectFailText(), "CNCLib::ConnectNVR return false");
    EXPECT_EQ(obs.events, (std::vector<uint32_t>{NCDC_EVT_CONNECTING, NCDC_EVT_CONNECT_FAILED}));
    TGotMsg msg{};
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &msg, 30000));
    EXPECT_EQ(msg.wParam & 0xFFFF, 51u);
    EXPECT_EQ(msg.lParam, NC_P2P_UNAVAILABLE);
    // A transport that refuses the account: its code reaches the main window.
    NcSetP2PAccountConnect([](const char*, const char*) { return 7; });
    // Messages of the first try are dropped, so the lParam checked below belongs to the second
    // one.
    m_got.clear();
    EXPECT_FALSE(m_center->NVRFuncConnectNvr(nvr, 1));
    // The hook is set by a free function and outlasts m_center, so it is taken out before an
    // assertion can leave the test.
    NcSetP2PAccountConnect(nullptr);
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &msg, 30000));
    EXPECT_EQ(msg.lParam, 7);
    m_center->Detach(&obs);
}

TEST_F(ConnectTest, UnusableAddressesFailWithTheirReason) {
    struct {
        const char* name;
        int mode;
        uint8_t addrType, remoteType;
        uint8_t socks;
        const char* local;
        const char* remote;
        // The text names the login path (local, remote, remote by proxy) and then the cause. Row
        // "f" has an address that is set, yet type 3 makes the connect itself fail.
        const char* reason;
    } cases[] = {
        {"a", 0, 0, 0, 0, "0.0.0.0", "", "本地登录-没有设置IP地址"},
        {"b", 0, 1, 0, 0, "no-such-host.invalid", "", "本地登录-无法解析URL地址"},
        {"c", 1, 0, 0, 0, "", "0.0.0.0", "远程登录(非代理)-没有设置IP地址"},
        {"d", 1, 0, 0, 1, "", "0.0.0.0", "远程登录(代理)-没有设置IP地址"},
        {"e", 1, 0, 1, 1, "", "no-such-host.invalid:8000", "远程登录(代理)-无法解析URL地址"},
        {"f", 1, 0, 3, 0, "", "1.2.3.4", "CNCLib::ConnectNVR return false"},
    };
    // The main window hears of the host names that cannot be resolved remotely.
    struct TSeen {
        std::vector<uint16_t> removed;
        int tips = 0;
    } seen;
    CNcLocalDataCenter::TMainWndHooks hooks;
    hooks.ctx = &seen;
    hooks.removeDefaultPwdCheck = [](void* ctx, uint16_t ins) { static_cast<TSeen*>(ctx)->removed.push_back(ins); };
    hooks.showInfoTips = [](void* ctx, const std::string&) { ++static_cast<TSeen*>(ctx)->tips; };
    m_center->SetMainWndHooks(hooks);
    uint16_t remoteUnresolved = 0;
    for (const auto& c : cases) {
        TNvrInfo r = Record(c.name, c.local);
        r.AddrType = c.addrType;
        r.AddrTypeRemote = c.remoteType;
        r.IsUseSocks5 = c.socks;
        r.IsAutoConnect = 1;
        std::strcpy(r.NvrAddrRemote, c.remote);
        CNcNvrData* nvr = Add(r);
        EXPECT_FALSE(m_center->NVRFuncConnectNvr(nvr, c.mode)) << c.name;
        EXPECT_EQ(m_center->GetConnectFailText(), c.reason) << c.name;
        // Row "e" is the remote name that cannot be resolved: auto-connect, set to 1 above, must
        // be switched off.
        if (c.name[0] == 'e') {
            EXPECT_EQ(nvr->IsAutoConnect, 0) << c.name;
            remoteUnresolved = nvr->m_byInsId;
        }
    }
    // Row "b" fails to resolve too, but locally, so a list of one instance shows that it is not
    // reported.
    EXPECT_EQ(seen.removed, std::vector<uint16_t>{remoteUnresolved});
    EXPECT_EQ(seen.tips, 1);
    EXPECT_FALSE(m_center->NVRFuncConnectNvr(nullptr, 0));
}

}  // namespace
