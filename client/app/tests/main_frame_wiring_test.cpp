// The main window's owners of the pool play windows' calls, the keyboard page and the
// playback page's windows, headless: audio replies reach the play window of their cookie,
// the keyboard map answers the page, the playback page shows the time tip over its scales
// (also after its detached window was open), the detached window takes the playback tab out
// of the main window and gives it back, and the main window's mouse moves reach the page's
// floating pane toolbars.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/app/main_frame.h"
#include "client/monitor/main_live_page.h"
#include "client/playback/playback_main_host.h"
#include "client/app/tests/frame_playback_page.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_global.h"
#include "client/core/nc_secret.h"
#include "client/playback/playback_fullscreen_wnd.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/playback/rec_scale_tip_wnd.h"
#include "client/settings/nvr_system_setting.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "testing/support/test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

namespace ua = corvane::uitk;

class MainFrameWiring : public frametest::HeadlessFrameTest {
protected:
    CPlaybackPageWnd* OpenPlaybackPage() { return frametest::OpenPlaybackPage(f_, hwnd_); }
    std::string Tip() { return ua::GetText(hwnd_, "mainframe_info_tips"); }
};

TEST_F(MainFrameWiring, TheSettingsButtonAndTheSystemMenuOpenOneSettingsWindow) {
    ASSERT_TRUE(ua::Click(hwnd_, "nvrsettingbtn"));
    ua::PumpMessages();
    CNvrSystemSetting* wnd = f_->SystemSettingWnd();
    ASSERT_TRUE(wnd);
    EXPECT_EQ(ua::FindWindowByClassOrTitle("NvrSystemSetting", nullptr), wnd->GetHWND());
    ASSERT_TRUE(ua::Click(wnd->GetHWND(), "Returnbtn"));
    ua::PumpMessages();
    EXPECT_EQ(f_->SystemSettingWnd(), nullptr);
    // The caption bar's menu and its first entry.
    ASSERT_TRUE(ua::Click(hwnd_, "nvrexpandbtn"));
    ua::PumpMessages();
    HWND menu = ua::FindWindowByClassOrTitle("MenuWnd", nullptr);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(ua::Click(menu, "SystemSetting"));
    ua::PumpMessages();
    ASSERT_TRUE(f_->SystemSettingWnd());
    ASSERT_TRUE(ua::Click(hwnd_, "nvrsettingbtn"));
    ua::PumpMessages();
    EXPECT_EQ(f_->SystemSettingWnd()->GetHWND(), ua::FindWindowByClassOrTitle("NvrSystemSetting", nullptr));
    DestroyWindow(f_->SystemSettingWnd()->GetHWND());
    ua::PumpMessages();
    EXPECT_EQ(f_->SystemSettingWnd(), nullptr);
}

TEST_F(MainFrameWiring, CallRepliesReachThePlayWindowOfTheirCookie) {
    CMainLivePage* live = f_->LivePage();
    ASSERT_NE(live, nullptr);
    TMonitorWndRegistry* reg = f_->Registry();
    ASSERT_EQ(reg->panePlays.size(), 64u);
    for (int i : {0, 5, 63}) {
        ASSERT_NE(live->CallEnv(i), nullptr);
        EXPECT_EQ(reg->panePlays[i]->Call().Env(), live->CallEnv(i));
        ASSERT_NE(f_->LivePage()->MonitorWndsFindPlayWnd(0, 2, uint8_t(i), false), nullptr);
        EXPECT_EQ(f_->LivePage()->MonitorWndsFindPlayWnd(0, 2, uint8_t(i), false)->ChannelNo(), i);
    }
    EXPECT_EQ(f_->LivePage()->MonitorWndsFindPlayWnd(0, 2, 64, false), nullptr);
    // The live body's panes by their number there.
    EXPECT_EQ(f_->LivePage()->FindBroadcastPane(0), live->Body()->Pane(0));
    EXPECT_NE(f_->LivePage()->FindBroadcastPane(63), nullptr);
    EXPECT_EQ(f_->LivePage()->FindBroadcastPane(64), nullptr);
    EXPECT_EQ(f_->LivePage()->FindBroadcastPane(-1), nullptr);
    EXPECT_EQ(f_->LivePage()->MonitorWndsFindPlayWnd(1, 2, 5, true), nullptr);  // no NVR, no call it could end

    // A refused start (51) of the call of play window 5 (device 2): the handler finds the
    // window by the cookie in lParam and the window's call shows the NVR's error as a tip.
    const uint32_t code = 1;
    const std::string error = g_pNcGlobal->GetTxtResource(code);
    ASSERT_FALSE(error.empty());
    SendMessageA(hwnd_, WM_NCLIB_AUDIO_START_CALLBROADCAST_RES, 51, LPARAM(2 | 5 << 8 | code << 16));
    EXPECT_EQ(Tip(), error);
    // Another cookie names no play window: nothing.
    f_->ShowInfoTips("", false);
    SendMessageA(hwnd_, WM_NCLIB_AUDIO_START_CALLBROADCAST_RES, 51, LPARAM(2 | 70 << 8 | code << 16));
    EXPECT_EQ(Tip(), "");
}

TEST_F(MainFrameWiring, TheKeyboardPageSeesTheMainWindowsKeyboardMap) {
    IMonitorKeyOwner* owner = f_->MonitorKeyOwner();
    ASSERT_NE(owner, nullptr);
    TOspCommState line{};
    uint16_t ins = 7;
    EXPECT_FALSE(owner->KeyboardOf(3, &line, &ins));
    EXPECT_EQ(ins, 7);
    line.BaudRate = 9600;
    line.ByteSize = 8;
    // No such NVR (and none logged in): the keyboard does not start, the map stays empty.
    EXPECT_FALSE(owner->StartMonitorKeyboard(INVALID_SERIALHANDLE, 200, 3, line));
    EXPECT_FALSE(owner->StopMonitorKeyboard(3));
    EXPECT_EQ(f_->Keyboards()->KeyboardCount(), 0u);
    EXPECT_TRUE(owner->LoggedInNvrs().empty());
}

// Moves the mouse over the middle of pane 1's scale strip as the window `owner` shows it;
// true when the time tip shows beside it with the time under the mouse.
bool TipShowsOverScale1(CMainFrame* f, HWND owner) {
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f->PlaybackPage()->Tab());
    CRecScaleTimeTipWnd* tip = f->PlaybackPage()->ScaleTip();
    if (!tab || !tip || GetParent(tip->GetHWND()) != owner) return false;
    CControlUI* c = ua::FindControl(owner, "scale1");
    if (!c) return false;
    const RECT rc = c->GetPos();
    const int x = rc.right - 100;
    tab->Scale(0).OnMouseMove(x, (rc.top + rc.bottom) / 2);
    const uint32_t t = tab->Scale(0).TimeAtX(x);
    int yy, mo, d, h, mi, s;
    tab->SplitNvrTime(t, 0, &yy, &mo, &d, &h, &mi, &s);
    char want[16];
    std::snprintf(want, sizeof want, "%.2d:%.2d:%.2d", h, mi, s);
    RECT placed{}, ownerRc{};
    GetWindowRect(tip->GetHWND(), &placed);
    GetWindowRect(owner, &ownerRc);
    return IsWindowVisible(tip->GetHWND()) && ua::GetText(tip->GetHWND(), "playbacktimetip") == want &&
           placed.left - ownerRc.left == tab->Scale(0).XOfTime(t) - 33 && placed.top - ownerRc.top == rc.top - 20;
}

TEST_F(MainFrameWiring, TheTimeTipFollowsTheMouseOverAPaneScale) {
    CPlaybackPageWnd* page = OpenPlaybackPage();
    ASSERT_NE(page, nullptr);
    ua::PumpMessages();
    CRecScaleTimeTipWnd* tip = f_->PlaybackPage()->ScaleTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(GetParent(tip->GetHWND()), page->GetHWND());
    EXPECT_FALSE(IsWindowVisible(tip->GetHWND()));
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    const RECT rc = page->m_PaintManager.FindControl("scale1")->GetPos();
    const int x = rc.right - 100, y = (rc.top + rc.bottom) / 2;
    CPlaybackScaleUI& scale = tab->Scale(0);
    scale.OnMouseMove(x, y);
    EXPECT_TRUE(IsWindowVisible(tip->GetHWND()));
    // Plain local time of the time under the mouse, above the scale beside the mouse.
    const uint32_t t = scale.TimeAtX(x);
    int yy, mo, d, h, mi, s;
    tab->SplitNvrTime(t, 0, &yy, &mo, &d, &h, &mi, &s);
    char want[16];
    std::snprintf(want, sizeof want, "%.2d:%.2d:%.2d", h, mi, s);
    EXPECT_EQ(ua::GetText(tip->GetHWND(), "playbacktimetip"), want);
    RECT placed{}, pageRc{};
    GetWindowRect(tip->GetHWND(), &placed);
    GetWindowRect(page->GetHWND(), &pageRc);
    EXPECT_EQ(placed.left - pageRc.left, scale.XOfTime(t) - 33);
    EXPECT_EQ(placed.top - pageRc.top, rc.top - 20);
    EXPECT_EQ(placed.right - placed.left, 76);
    EXPECT_FALSE(ua::IsVisible(tip->GetHWND(), "playbacksummaryshotwnd"));
    // Off the strip (the label margin): hidden.
    scale.OnMouseMove(rc.left + 10, y);
    EXPECT_FALSE(IsWindowVisible(tip->GetHWND()));
    // A motion object under the mouse of an NVR that is not there: its details cannot be
    // asked, and the tip stays hidden.
    tab->View(0).wInsId = 5;
    TSummaryMotionObj obj;
    obj.m_byNvrId = 5;
    obj.m_dwStartTime = t - 10;
    obj.m_dwEndTime = t + 10;
    tab->Records().m_vecMotionObj = {obj};
    tab->Records().m_bMotionObjMode = 1;
    scale.OnMouseMove(x, y);
    EXPECT_FALSE(IsWindowVisible(tip->GetHWND()));
}

TEST_F(MainFrameWiring, TheTrackingDownloadOpensTheBatchWindow) {
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    ASSERT_TRUE(tab->m_fnDownloadITRecord && tab->m_fnUpdateListPlayMarks);
    EXPECT_EQ(f_->PlaybackPage()->DownloadMgr(), nullptr);
    const uint8_t types[4] = {};
    tab->m_fnDownloadITRecord(0, types, 0);  // no NVR: the window only
    ASSERT_NE(f_->PlaybackPage()->DownloadMgr(), nullptr);
    EXPECT_TRUE(IsWindowVisible(f_->PlaybackPage()->DownloadMgr()->GetHWND()));
    tab->m_fnUpdateListPlayMarks();  // an empty list: nothing to mark
}

}  // namespace

namespace {

// The detached window: the playback tab entry leaves the main window, which shows live view;
// the time tip goes with the scales into the window and back to the page when it closes, and
// shows there again; the pin of the pane toolbars comes from the profile before the page is
// made; full screen through the main window is the page's.
TEST_F(MainFrameWiring, TheDetachedWindowTakesThePlaybackTabAndGivesItBack) {
    g_pNcGlobal->Profile()->SetInt("floatstatus", "nvrplaybacktoolbarstatus", 1);
    CPlaybackPageWnd* page = OpenPlaybackPage();
    g_pNcGlobal->Profile()->SetInt("floatstatus", "nvrplaybacktoolbarstatus", 0);
    ASSERT_NE(page, nullptr);
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    EXPECT_EQ(tab->m_bToolbarPinned, 1);
    EXPECT_TRUE(ua::IsVisible(page->GetHWND(), "playbacktoolbartoppane1"));  // pinned: in-pane bars
    EXPECT_EQ(page->Profile().Path(), g_pNcGlobal->Profile()->Path());
    EXPECT_FALSE(f_->PlaybackPage()->IsPlaybackFullScreenWnd());
    EXPECT_EQ(f_->CurrentPage(), 1);

    ASSERT_TRUE(ua::Click(page->GetHWND(), "playbacktoolbarbtnsingle"));
    ua::PumpMessages();
    ASSERT_NE(page->Twin(), nullptr);
    const HWND twin = page->Twin()->GetHWND();
    EXPECT_TRUE(f_->PlaybackPage()->IsPlaybackFullScreenWnd());
    EXPECT_FALSE(ua::IsVisible(hwnd_, "playbackfunc_ctrl"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "playbackfunc_seperator"));
    EXPECT_EQ(f_->CurrentPage(), 0);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "Monitor"));
    EXPECT_TRUE(TipShowsOverScale1(f_, twin));
    // Full screen goes over the detached window.
    f_->PlaybackPage()->ShowPlaybackFullScreen();
    ASSERT_NE(page->FullScreenWnd(), nullptr);
    EXPECT_EQ(GetParent(page->FullScreenWnd()->GetHWND()), twin);
    DestroyWindow(page->FullScreenWnd()->GetHWND());
    ua::PumpMessages();

    ASSERT_TRUE(ua::Click(twin, "singleplayback_closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(twin));
    EXPECT_FALSE(f_->PlaybackPage()->IsPlaybackFullScreenWnd());
    EXPECT_TRUE(ua::IsVisible(hwnd_, "playbackfunc_ctrl"));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "playbackfunc_seperator"));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::PumpMessages();
    EXPECT_TRUE(TipShowsOverScale1(f_, page->GetHWND()));
}

// While the pane toolbars float, a mouse move of the main window over the page binds them to
// the pane under the point (mapped into the page), and one beside the panes hides them;
// pinned, the main window's moves leave them alone.
TEST_F(MainFrameWiring, MainWindowMouseMovesPlaceThePagesFloatingToolbars) {
    CPlaybackPageWnd* page = OpenPlaybackPage();
    ASSERT_NE(page, nullptr);
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    ASSERT_EQ(tab->m_bToolbarPinned, 0);
    const RECT player = ua::FindControl(page->GetHWND(), "playbackplayer2")->GetPos();
    POINT p{(player.left + player.right) / 2, (player.top + player.bottom) / 2};
    MapWindowPoints(page->GetHWND(), hwnd_, &p, 1);
    SendMessageA(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(page->TopToolbar()->m_nPaneIndex, 1);
    EXPECT_TRUE(IsWindowVisible(page->TopToolbar()->GetHWND()));
    RECT top{}, pageRc{};
    GetWindowRect(page->TopToolbar()->GetHWND(), &top);
    GetWindowRect(page->GetHWND(), &pageRc);
    EXPECT_EQ(top.left - pageRc.left, player.left + 1);
    EXPECT_EQ(top.top - pageRc.top, player.top + 1);
    // The device list beside the page: no pane.
    SendMessageA(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(20, 200));
    EXPECT_EQ(page->TopToolbar()->m_nPaneIndex, -1);
    EXPECT_FALSE(IsWindowVisible(page->TopToolbar()->GetHWND()));
    // Pinned: nothing moves.
    tab->m_bToolbarPinned = 1;
    SendMessageA(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(page->TopToolbar()->m_nPaneIndex, -1);
    // Another page shown: nothing either.
    tab->m_bToolbarPinned = 0;
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ua::PumpMessages();
    SendMessageA(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(page->TopToolbar()->m_nPaneIndex, -1);
}

// A new language: the playback list's search field takes the search text of that language.
TEST_F(MainFrameWiring, ANewLanguageSetsThePlaybackSearchText) {
    EXPECT_EQ(ua::GetText(hwnd_, "playback_search_edit"), "");
    SendMessageA(hwnd_, UIMSG_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(ua::GetText(hwnd_, "playback_search_edit"), CPaintManagerUI::GetLangString(50013));
}

}  // namespace
