// The main window's own buttons for the client's administration and for full screen: the
// device list's header opens the local user manager and the new-area window, the live bar
// shows every pane in full screen, and the bar keeps all of its buttons inside the window.
// A click on a pane's title bar makes it the focus pane.
// After a start in full screen, Escape with the main window holding the keys leaves full
// screen; without that start it does nothing there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/monitor/main_live_page.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/nvrsim/nvr_sim.h"

namespace {

namespace ua = corvane::uitk;

constexpr const char* kFullScreen = "WndMulMonitorFullScr";

class MainFrameLiveBar : public frametest::HeadlessFrameTest {
protected:
    void LogIn(bool startFullScreen) {
        g_pNcGlobal->Profile()->SetInt("IsStartFullScreen", "Set", startFullScreen ? 1 : 0);
        ASSERT_TRUE(f_->InitLibs());
        libs_ = true;
        ASSERT_NE(frametest::LogInToSimNvr(f_, sim().Start(0)), nullptr);
    }
    void TearDown() override {
        g_pNcGlobal->Profile()->SetInt("IsStartFullScreen", "Set", 0);
        if (IsWindow(hwnd_)) PostMessageA(hwnd_, WM_CLOSE, 1, 0);
        ua::PumpMessages();
        if (libs_) {
            EXPECT_TRUE(CMainFrame::UninitLibs());
        }
        sim().Reset();
    }
    static nvrsim::CNvrSim& sim() { return nvrsim::CNvrSim::Instance(); }
    static HWND FullScreen() {
        HWND h = ua::FindWindowByClassOrTitle(kFullScreen, nullptr);
        return h && IsWindowVisible(h) ? h : nullptr;
    }
    // Escape while the main window holds the keys.
    void EscapeInMainWindow() {
        SetForegroundWindow(hwnd_);
        ua::PumpMessages();
        ASSERT_EQ(GetForegroundWindow(), hwnd_);
        ua::PressKey(VK_ESCAPE);
        ua::PumpMessages();
    }
    bool libs_ = false;
};

TEST_F(MainFrameLiveBar, TheDeviceListHeaderOpensTheLocalUsersAndTheNewAreaWindow) {
    ASSERT_NO_FATAL_FAILURE(LogIn(false));
    const struct {
        const char* button;
        const char* window;
    } cases[] = {{"monitor_list_user_mgr", "NcLocalUserMgr"}, {"monitor_list_add_area", "NvrAddArea"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ua::IsVisible(hwnd_, c.button)) << c.button;
        ASSERT_TRUE(ua::Click(hwnd_, c.button)) << c.button;
        HWND w = nullptr;
        ASSERT_TRUE(frametest::PumpUntil([&] {
            w = ua::FindWindowByClassOrTitle(c.window, nullptr);
            return w && IsWindowVisible(w);
        })) << c.button
            << " opens no " << c.window;
        EXPECT_EQ(GetWindow(w, GW_OWNER), hwnd_) << c.window;
        DestroyWindow(w);
        ua::PumpMessages();
    }
}

TEST_F(MainFrameLiveBar, TheBarShowsEveryPaneInFullScreenAndKeepsItsButtonsInTheWindow) {
    ASSERT_NO_FATAL_FAILURE(LogIn(false));
    // Every button of the bar, the last one too, lies inside the 1280-pixel window.
    CControlUI* bar = ua::FindControl(hwnd_, "monitor_toolbar");
    CControlUI* last = ua::FindControl(hwnd_, "MonitorPtzBtn");
    ASSERT_TRUE(bar && last);
    RECT client{};
    GetClientRect(hwnd_, &client);
    EXPECT_LE(last->GetPos().right, bar->GetPos().right);
    EXPECT_LE(bar->GetPos().right, client.right);

    ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_mul_full_scr"));
    HWND full = nullptr;
    ASSERT_TRUE(frametest::PumpUntil([&] { return (full = FullScreen()) != nullptr; })) << "no full screen";
    // Without a start in full screen the main window's Escape leaves it open.
    ASSERT_NO_FATAL_FAILURE(EscapeInMainWindow());
    EXPECT_EQ(FullScreen(), full);
}

// While every pane shows in full screen, the desktop-scheme roll lays the full-screen window
// out by each scheme it steps to, and the panes' play windows stay in it.
TEST_F(MainFrameLiveBar, TheSchemeRollLaysOutTheFullScreenWindowThatShowsThePanes) {
    ASSERT_NO_FATAL_FAILURE(LogIn(false));
    ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_mul_full_scr"));
    ASSERT_TRUE(frametest::PumpUntil([&] { return FullScreen() != nullptr; })) << "no full screen";
    ASSERT_NE(f_->FilledMulFullScr(), nullptr);
    CMonitorBodyUI* fullBody = f_->FilledMulFullScr()->GetMonitorBody();
    ASSERT_NE(fullBody, nullptr);
    TSchemeInfo* t = f_->DataCenter()->m_atScheme.get();
    for (int i = 1; i <= 64; i++) {
        t[i].SchemeId = uint8_t(i);
        t[i].SchemeStyle = 0;
        t[i].IsDefault = 0;
    }
    t[2].SchemeStyle = 24;  // nine panes
    t[7].SchemeStyle = 31;  // sixteen panes
    t[2].IsDefault = t[7].IsDefault = 1;
    const HWND fullHwnd = f_->FilledMulFullScr()->GetHWND();
    const std::vector<HWND>& plays = f_->m_pRegistry->panePlayWnds;
    ASSERT_FALSE(plays.empty());
    const auto panesInFullScreen = [&] {
        return std::all_of(plays.begin(), plays.end(), [&](HWND play) { return GetParent(play) == fullHwnd; });
    };
    ASSERT_TRUE(panesInFullScreen());
    CMonitorBodyUI* body = f_->LivePage()->Body();
    ASSERT_TRUE(body->StartSchemeRoll(5));
    EXPECT_EQ(fullBody->Count(), 9);
    EXPECT_EQ(fullBody->VisiblePaneCount(), 9);
    EXPECT_TRUE(panesInFullScreen()) << "the roll took the play windows back from the full screen";
    body->SchemeRollToNext();
    EXPECT_EQ(fullBody->Count(), 16);
    EXPECT_EQ(fullBody->VisiblePaneCount(), 16);
    EXPECT_EQ(fullBody->FocusIndex(), 0);
    EXPECT_TRUE(panesInFullScreen()) << "the roll took the play windows back from the full screen";
    EXPECT_TRUE(body->StopSchemeRoll());
}

TEST_F(MainFrameLiveBar, AfterAStartInFullScreenTheMainWindowsEscapeLeavesIt) {
    ASSERT_NO_FATAL_FAILURE(LogIn(true));
    ASSERT_TRUE(frametest::PumpUntil([&] { return FullScreen() != nullptr; })) << "the start is not in full screen";
    ASSERT_NO_FATAL_FAILURE(EscapeInMainWindow());
    EXPECT_TRUE(frametest::PumpUntil([&] { return ua::FindWindowByClassOrTitle(kFullScreen, nullptr) == nullptr; }))
        << "Escape does not leave full screen";
    EXPECT_TRUE(IsWindow(hwnd_));
}

// With the pane bars shown, a click on a pane's title or on its number makes that pane the
// focus pane, as a click on its picture does.
TEST_F(MainFrameLiveBar, AClickOnAPanesTitleOrNumberMakesItTheFocusPane) {
    ASSERT_NO_FATAL_FAILURE(LogIn(false));
    CMonitorBodyUI* body = f_->GetMonitorBody();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, ua::IsVisible(hwnd_, "toolbar_fix") ? "toolbar_fix" : "toolbar_float"));
    ua::PumpMessages();
    const struct {
        const char* part;
        int pane;
    } cases[] = {{"PaneTitle", 3}, {"PaneIndex", 2}};
    for (const auto& c : cases) {
        ASSERT_NE(body->FocusIndex(), c.pane);
        CControlUI* part = body->Pane(c.pane) ? body->Pane(c.pane)->FindPaneControl(c.part) : nullptr;
        ASSERT_NE(part, nullptr) << c.part;
        ASSERT_TRUE(part->IsVisible()) << c.part;
        const RECT r = part->GetPos();
        ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        ua::PumpMessages();
        EXPECT_EQ(body->FocusIndex(), c.pane) << c.part;
    }
}
}  // namespace
