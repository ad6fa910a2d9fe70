// The main window started by a hosting page for one NVR, headless against the simulator: the
// local user "admin" logs in without the login window, the caption and the tree do without
// the local user's controls, the tree holds the hosted NVR by its address, and the NVR asks
// for its user and password and then connects; a login kept from an earlier start connects
// an NVR marked for automatic connection at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <functional>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/monitor_list.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

class MainFrameWebMode : public frametest::HeadlessClientTest {
protected:
    // The main window of a hosting page for the NVR at `address` (dotted or a host name).
    void Start(const std::string& address, uint16_t nvrPort, const std::function<void()>& before = {}) {
        f_ = new CMainFrame();
        TWebTarget t;
        t.bWebMode = true;
        in_addr a{};
        const bool dotted = inet_pton(AF_INET, address.c_str(), &a) == 1;
        t.dwNvrIp = dotted ? a.s_addr : 0;
        t.strHost = dotted ? std::string() : address;
        t.wNvrPort = nvrPort;
        f_->m_tWebTarget = t;
        ASSERT_TRUE(f_->Create(nullptr, "Corvane Desk", WS_VISIBLE | WS_POPUP, 0, 0, 0, 1280, 800));
        hwnd_ = f_->GetHWND();
        ua::PumpMessages();
        ASSERT_TRUE(f_->InitLibs());
        if (before) before();
        ASSERT_TRUE(f_->PostInitWindow());
        ua::AdvanceClock(300);  // the start-up tick at 200 ms
        ua::PumpMessages();
    }
    void TearDown() override {
        if (HWND h = ua::FindWindowByClassOrTitle(nullptr, "NVRConnectPropertyWnd")) {
            DestroyWindow(h);
        }
        if (IsWindow(hwnd_)) PostMessageA(hwnd_, WM_CLOSE, 1, 0);
        ua::PumpMessages();
        if (f_) {
            EXPECT_TRUE(CMainFrame::UninitLibs());
        }
        nvrsim::CNvrSim::Instance().Reset();
    }
    CNcNvrData* FirstTreeNvr() {
        CMonitorListUI* tree = f_->GetDevTree();
        if (!tree || tree->GetCount() < 1) return nullptr;
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(0));
        return node && node->type == DEVTREE_NODE_NVR ? reinterpret_cast<CNcNvrData*>(node->key) : nullptr;
    }
    void Type(HWND h, const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit)) << edit;
        ua::EraseText(h, edit);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // A start that finds the hosted NVR's row as the operator left it, with the user and
    // password kept, the password as `keepPwd` says, and the automatic-connection mark.
    void StartWithKeptLogin(uint8_t keepPwd, uint8_t autoConnect) {
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        const uint16_t port = sim.Start(0);
        ASSERT_NE(port, 0);
        ASSERT_NO_FATAL_FAILURE(Start("127.0.0.1", port, [&] {
            ASSERT_TRUE(f_->DataCenter()->InitDB(true));
            TNvrInfo r{};
            r.NcUserId = 1;
            std::strcpy(r.AreaName, "default");
            std::strcpy(r.NvrName, "127.0.0.1");
            std::strcpy(r.NvrAddrRemote, "127.0.0.1");
            r.NvrPortRemote = port;
            r.DefaultLoginMode = 1;
            std::strcpy(r.NvrUserName, "admin");
            std::strcpy(r.NvrPwd, "admin123");
            r.IsSavNvrUserName = 1;
            r.IsSavNvrPwd = keepPwd;
            r.IsAutoConnect = autoConnect;
            ASSERT_EQ(NcDataAddNvr(&r, f_->DataCenter()->Database()), NCDATA_OK);
        }));
    }
    bool Connected() {
        CNcNvrData* nvr = FirstTreeNvr();
        return nvr && nvr->GetLibData() && nvr->GetLibData()->GetConnState() == 4;
    }
    bool Asks() { return ua::FindWindowByClassOrTitle(nullptr, "NVRConnectPropertyWnd") != nullptr; }
    CMainFrame* f_ = nullptr;
    HWND hwnd_ = nullptr;
};

TEST_F(MainFrameWebMode, TheHostedNvrAsksForItsLoginAndConnectsWithWhatIsTyped) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint16_t port = sim.Start(0);
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(Start("127.0.0.1", port));

    // No login window: the hosting page's user is the local "admin", and what belongs to a
    // local user and to the client's own frame is gone.
    EXPECT_EQ(ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut"), nullptr);
    EXPECT_STREQ(f_->DataCenter()->m_tCurUser.NcUserName, "admin");
    for (const char* name : {"nvrloginoutbtn", "NVRuser", "UserIcon", "closebtn", "minbtn", "maxbtn", "restorebtn",
                             "monitor_list_user_mgr", "monitor_list_add_area", "monitor_list_add_nvr",
                             "monitor_list_user_mgr_hide", "monitor_list_add_area_hide", "monitor_list_add_nvr_hide",
                             "loading_tip", "Corvane_desk_down", "Android_down", "customer_logo"}) {
        EXPECT_NE(ua::FindControl(hwnd_, name), nullptr) << name;
        EXPECT_FALSE(ua::IsVisible(hwnd_, name)) << name;
    }
    EXPECT_TRUE(ua::IsVisible(hwnd_, "Corvane_desk_Icon"));

    // The tree's one row is the hosted NVR, made for its dotted address and port.
    ASSERT_EQ(f_->GetDevTree()->GetCount(), 1);
    CNcNvrData* nvr = FirstTreeNvr();
    ASSERT_NE(nvr, nullptr);
    EXPECT_STREQ(nvr->NvrName, "127.0.0.1");
    EXPECT_STREQ(nvr->NvrAddrRemote, "127.0.0.1");
    EXPECT_EQ(nvr->NvrPortRemote, port);
    EXPECT_EQ(nvr->DefaultLoginMode, 1);

    // It has no user yet: its login asks for one, and connects with what the operator types.
    HWND login = nullptr;
    ASSERT_TRUE(frametest::PumpUntil([&] {
        login = ua::FindWindowByClassOrTitle(nullptr, "NVRConnectPropertyWnd");
        return login && IsWindowVisible(login);
    })) << "the NVR does not ask for its login";
    ASSERT_NO_FATAL_FAILURE(Type(login, "ncUserNameEdit", "admin"));
    ASSERT_NO_FATAL_FAILURE(Type(login, "ncPasswordEdit", "admin123"));
    ASSERT_TRUE(ua::Click(login, "ncOKbtn"));
    EXPECT_TRUE(frametest::PumpUntil([&] { return nvr->GetLibData() && nvr->GetLibData()->GetConnState() == 4; }))
        << "the hosted NVR does not connect";
}

// A host name target names the NVR row as a domain address: its login is asked for the same
// way, and the name is resolved when it connects.
TEST_F(MainFrameWebMode, AHostNameTargetNamesTheNvrRowAndConnects) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint16_t port = sim.Start(0);
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(Start("localhost", port));
    CNcNvrData* nvr = FirstTreeNvr();
    ASSERT_NE(nvr, nullptr);
    EXPECT_STREQ(nvr->NvrAddrRemote, "localhost");
    EXPECT_EQ(nvr->AddrTypeRemote, 1);
    EXPECT_EQ(nvr->NvrPortRemote, port);
    HWND login = nullptr;
    ASSERT_TRUE(frametest::PumpUntil([&] {
        login = ua::FindWindowByClassOrTitle(nullptr, "NVRConnectPropertyWnd");
        return login && IsWindowVisible(login);
    })) << "the NVR does not ask for its login";
    ASSERT_NO_FATAL_FAILURE(Type(login, "ncUserNameEdit", "admin"));
    ASSERT_NO_FATAL_FAILURE(Type(login, "ncPasswordEdit", "admin123"));
    ASSERT_TRUE(ua::Click(login, "ncOKbtn"));
    EXPECT_TRUE(frametest::PumpUntil([&] { return nvr->GetLibData() && nvr->GetLibData()->GetConnState() == 4; }))
        << "the hosted NVR does not connect by its host name";
}

// The next start takes the hosted NVR's login as the operator left it.
TEST_F(MainFrameWebMode, AKeptLoginConnectsTheHostedNvrMarkedForIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithKeptLogin(1, 1));
    EXPECT_TRUE(frametest::PumpUntil([&] { return Connected(); })) << "the hosted NVR does not connect";
    EXPECT_FALSE(Asks());
}

// The client's download button stands in the caption while the hosted NVR is logged in, and
// goes with the NVR's link.
TEST_F(MainFrameWebMode, TheDownloadButtonGoesWhenTheHostedNvrIsLost) {
    ASSERT_NO_FATAL_FAILURE(StartWithKeptLogin(1, 1));
    ASSERT_TRUE(frametest::PumpUntil([&] { return Connected(); })) << "the hosted NVR does not connect";
    ASSERT_TRUE(frametest::PumpUntil([&] { return ua::IsVisible(hwnd_, "Corvane_desk_down"); }))
        << "no download button after the login";

    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.DropNode(sim.LastSession());
    EXPECT_TRUE(frametest::PumpUntil([&] { return !ua::IsVisible(hwnd_, "Corvane_desk_down"); }))
        << "the download button stays after the NVR is lost";
}

TEST_F(MainFrameWebMode, AKeptLoginOfAnUnmarkedNvrWaitsForTheOperator) {
    ASSERT_NO_FATAL_FAILURE(StartWithKeptLogin(1, 0));
    ua::AdvanceClock(3000);
    ua::PumpMessages();
    EXPECT_FALSE(Connected());
    EXPECT_FALSE(Asks());
}

TEST_F(MainFrameWebMode, APasswordNotKeptIsAskedFor) {
    ASSERT_NO_FATAL_FAILURE(StartWithKeptLogin(0, 1));
    EXPECT_TRUE(frametest::PumpUntil([&] { return Asks(); })) << "the login is not asked for";
    EXPECT_FALSE(Connected());
}

}  // namespace
