// The network page's sub-windows on an Xvfb screen through the SDL2 back end, in English:
// the route list with two routes, the route editor with a gateway outside the NVR's subnets
// (which it refuses), the PPPoE window of a two-interface NVR, the DDNS window with the Oray
// account online and with a generic provider, the traffic rules, the NAT port editor and the
// record schedule's copy window, each
// kept as a picture
// (client/nvrmgmt/tests/screens/sys_mgr_net_*.png are such pictures, looked at by eye).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "client/nvrmgmt/sysmgr/dlg_net_design_rules.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_ddns.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_pppoe.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_route.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_rec_param_copy.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer matches the text after "leak:" against the function, source and module names
    // in a leak's stack. A leak with a matching frame is dropped and other leaks are still
    // reported.
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

class CTypedNvr : public uikittest::FakeNvr {
public:
    int GetNvrType() const override { return 131; }
};

void Put(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// Each test gets its own X server and a scratch directory that goes with it; the pictures in out
// stay after the run.
class NetWindowsXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, with temp not yet
        // set.
        if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
        ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        // The process id keeps test programs that run at the same time out of each other's
        // directory. Tests of one process can share the name because TearDown removes the
        // directory after each.
        temp = std::filesystem::temp_directory_path() / ("net_windows_xvfb_" + std::to_string(getpid()));
        std::filesystem::create_directories(temp);
        const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";
        out = std::filesystem::path(bin) / "nvrmgmt_screens";
        std::filesystem::create_directories(out);
    }
    void TearDown() override {
        // The overload with an error code does not throw on a file system error, so a failed
        // cleanup cannot fail the test.
        std::error_code ec;
        std::filesystem::remove_all(temp, ec);
    }
    // EXPECT rather than ASSERT: a picture that fails marks the test failed, but the caller goes
    // on and still destroys its window.
    void Keep(HWND hwnd, const char* name) {
        cw::Image shot;
        EXPECT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp.string()));
        EXPECT_TRUE(cw::WritePng(shot, (out / name).string()));
    }
    corvane_test::XvfbServer xvfb;
    std::filesystem::path temp, out;
};

TEST_F(NetWindowsXvfb, RouteListAndEditor) {
    CNcSysMgrNetRoute list(0);
    Put(list.m_tNetParam, 0xC0A80114);      // 192.168.1.20
    Put(list.m_tNetParam + 4, 0xFFFFFF00);  // /24
    const uint32_t routes[][3] = {{0x0A010000, 0xFFFF0000, 0xC0A80101}, {0x0A030000, 0xFFFF0000, 0xC0A80102}};
    // A route takes 12 bytes, three fields of four: the second route's gateway (i 1, f 2) lands at
    // byte 20.
    for (int i = 0; i < 2; ++i)
        for (int f = 0; f < 3; ++f) Put(list.m_atRoute + i * 12 + f * 4, routes[i][f]);
    HWND h = list.Create(nullptr, "SysMgrNetRoute", WS_POPUP | WS_VISIBLE, 100, 100, 600, 300);
    ASSERT_NE(h, nullptr);
    ua::PumpMessages();
    Keep(h, "sys_mgr_net_routes.png");
    DestroyWindow(h);
    ua::PumpMessages();

    CNcSysMgrNetAddRoute editor(0);
    // The editor gets the same address and mask as the list, which are what makes its gateway an
    // outside one.
    std::memcpy(editor.m_tNetParam, list.m_tNetParam, sizeof editor.m_tNetParam);
    editor.m_dwDestIp = 0x0A080000;
    editor.m_dwMask = 0xFFFF0000;
    editor.m_dwGateway = 0x0A080001;  // outside the NVR's subnet
    HWND e = editor.Create(nullptr, "SysMgrNetAddRoute", WS_POPUP | WS_VISIBLE, 150, 150, 400, 300);
    ASSERT_NE(e, nullptr);
    ua::PumpMessages();
    Keep(e, "sys_mgr_net_add_route.png");
    // The balloon moves while it is shown: it is checked, not pictured.
    ASSERT_TRUE(ua::Click(e, "netaddrouteok"));
    ua::PumpMessages();
    // The visible balloon is the sign that the editor refused the gateway.
    EXPECT_TRUE(ua::IsVisible(e, "Animate_tip"));
    DestroyWindow(e);
    ua::PumpMessages();
}

TEST_F(NetWindowsXvfb, PppoeWindow) {
    CTypedNvr nvr;
    uikittest::InstallHost(&nvr);
    CNcSysMgrNetPppoeCfg wnd(5);
    wnd.m_tPppoe[sysmgr_pppoe::kOnAt] = 1;
    std::memcpy(wnd.m_tPppoe + sysmgr_pppoe::kUserAt, "dial", 4);
    std::memcpy(wnd.m_tPppoe + sysmgr_pppoe::kPasswordAt, "s3cret", 6);
    wnd.m_tPppoe[sysmgr_pppoe::kAutoAt] = 1;
    wnd.m_tPppoe[sysmgr_pppoe::kTimeAt] = 30;
    wnd.m_tPppoe[sysmgr_pppoe::kTriesAt] = 5;
    HWND h = wnd.Create(nullptr, "SysMgrNetPppoeCfg", WS_POPUP | WS_VISIBLE, 100, 100, 460, 330);
    ASSERT_NE(h, nullptr);
    wnd.m_dwPppoeIp = 0x0A0B0C0D;
    wnd.UpdateControls(true, true);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(h, "netpppoeip"));
    Keep(h, "sys_mgr_net_pppoe.png");
    DestroyWindow(h);
    ua::PumpMessages();
    // The host refers to nvr, a local of this test, so it is emptied before nvr goes out of scope.
    SetUikitHost(TUikitHost{});
}

TEST_F(NetWindowsXvfb, DdnsWindow) {
    using namespace sysmgr_ddns;
    CTypedNvr nvr;
    nvr.version = 12840;
    uikittest::InstallHost(&nvr);
    // The state is stored under the same number, 5, that the windows below are made with. It is
    // cleared first so that nothing from earlier use shows, and filled once for both passes.
    uint8_t* state = StoredState(5);
    std::memset(state, 0, kStateLen);
    const char domains[] = "home.ddns.test shop.ddns.test";
    // The size less one leaves out the closing zero: 29 characters, two domains with a space
    // between.
    std::memcpy(state, domains, sizeof domains - 1);
    std::memcpy(state + kStatusAt, "Update Ok", 9);
    // Each pass builds a new window, and the provider byte is the one setting that differs. Both
    // account records are filled in both passes.
    for (const uint8_t provider : {kOray, kDynDns}) {
        CNcSysMgrNetDdnsCfg wnd(5);
        Put(wnd.m_tNetParam, 0xC0A80114);
        std::memcpy(wnd.m_tNetParam + kUserAt, "homecam", 7);
        std::memcpy(wnd.m_tNetParam + kPasswordAt, "secret", 6);
        std::memcpy(wnd.m_tDdnsCfg + kServerDomainAt, "members.ddns.test", 17);
        std::memcpy(wnd.m_tDdnsCfg + kCfgUserAt, "dynuser", 7);
        wnd.m_tNetParam[kTypeAt] = provider;
        wnd.m_tNetParam[kSwitchAt] = 1;
        HWND h = wnd.Create(nullptr, "SysMgrNetDdnsCfg", WS_POPUP | WS_VISIBLE, 100, 100, 600, 520);
        ASSERT_NE(h, nullptr);
        // Messages are pumped inside the condition because the window lives on this thread: its
        // work can end only if its messages are handled while the test waits. It must be both idle
        // and enabled before it is pictured or clicked.
        ASSERT_TRUE(corvane_test::WaitUntil([&] {
            ua::PumpMessages();
            return !wnd.Busy() && ::IsWindowEnabled(h);
        }));
        if (provider == kOray) {
            EXPECT_TRUE(ua::IsVisible(h, "horddnsoray"));
            Keep(h, "sys_mgr_net_ddns_oray.png");
            // The domain list is a panel opened by this button, so its picture has to come after
            // the click.
            ASSERT_TRUE(ua::Click(h, "netddnsoptorayinfo"));
            ua::PumpMessages();
            EXPECT_TRUE(ua::IsVisible(h, "horddnsinfo"));
            Keep(h, "sys_mgr_net_ddns_domains.png");
        } else {
            EXPECT_TRUE(ua::IsVisible(h, "netddnshorserverinfo"));
            Keep(h, "sys_mgr_net_ddns_generic.png");
        }
        DestroyWindow(h);
        ua::PumpMessages();
    }
    SetUikitHost(TUikitHost{});
}

TEST_F(NetWindowsXvfb, TrafficRulesAndNatPort) {
    CDlgNetDesignRules rules;
    for (int n = 0; n < 3; ++n) {
        // Rule n starts n whole records after kRulesAt.
        uint8_t* r = rules.m_tNetClassCfg + net_rules::kRulesAt + size_t(n) * net_rules::kRuleLen;
        r[net_rules::kOnAt] = n < 2 ? 1 : 0;
        // One byte is written here and for the ceiling and port below, so values put in this way
        // must stay under 256; the rates are 100, 101 and 102.
        r[net_rules::kRateAt] = uint8_t(100 + n);
        r[net_rules::kCeilAt] = 200;
        Put(r + net_rules::kSrcIpAt, 0xC0A80100 + uint32_t(n + 10));
        r[net_rules::kDstPortAt] = 80;
    }
    HWND h = rules.Create(nullptr, "DlgNetDesignRules", WS_POPUP | WS_VISIBLE, 40, 40, 900, 420);
    ASSERT_NE(h, nullptr);
    ua::PumpMessages();
    // The controls count from 1, so NetRate3 belongs to rule index 2, the one left switched off.
    EXPECT_FALSE(ua::IsEnabled(h, "NetRate3"));
    Keep(h, "sys_mgr_net_rules.png");
    DestroyWindow(h);
    ua::PumpMessages();

    CDlgNatPortEdit port;
    port.m_nPort = 6036;
    port.m_nMapPort = 16036;
    h = port.Create(nullptr, "EditNatPort", WS_POPUP | WS_VISIBLE, 100, 100, 400, 170);
    ASSERT_NE(h, nullptr);
    ua::PumpMessages();
    Keep(h, "sys_mgr_nat_port.png");
    DestroyWindow(h);
    ua::PumpMessages();
}

TEST_F(NetWindowsXvfb, ScheduleCopyWindow) {
    CTypedNvr nvr;
    uikittest::InstallHost(&nvr);
    int day = 0, channel = 0;
    // The window is given pointers to day and channel; declared before it, they outlive it.
    CNcSysMgrRecParamCopy wnd(5, &day, &channel);
    HWND h = wnd.Create(nullptr, "SysMgrRecParamCopyDialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200);
    ASSERT_NE(h, nullptr);
    ua::PumpMessages();
    Keep(h, "sys_mgr_rec_copy.png");
    DestroyWindow(h);
    ua::PumpMessages();
    SetUikitHost(TUikitHost{});
}

}  // namespace
