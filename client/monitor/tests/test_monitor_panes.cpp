// The pane containers of the monitor windows: the pool's play windows bound to the panes of
// each window's range, the stored screen layout fitted to the range, layout changes, the
// picture style and the focus pane's play info.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/tests/fake_pane_env.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_chn_roll_host.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/monitor/monitor_local_user.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "compat/uitk/notify_types.h"

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

class MonitorPanesTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        uikittest::UikitTest::SetUp();
        corvane::win32::SetDataFolder(dir_.Path());
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "monitorpanes_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        services_.center = center_.get();
        services_.global = global_.get();
        services_.box = [this](int text, int, const std::string&, uint32_t) {
            boxes_.push_back(text);
            return IDOK;
        };
    }
    void TearDown() override {
        wnds_.clear();
        MonitorWndsDestroyPanePlayWnds(&reg_);
        center_.reset();
        global_.reset();
        uikittest::UikitTest::TearDown();
    }
    CMonitorWndBase* Open(int kind) {
        auto w = std::make_unique<CMonitorWndBase>(kind, &reg_);
        w->m_pServices = &services_;
        EXPECT_TRUE(w->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1024, 768));
        MonitorWndsAdd(&reg_, w.get());
        if (reg_.panePlayWnds.empty()) MonitorWndsCreatePanePlayWnds(&reg_, w->GetHWND());
        wnds_.push_back(std::move(w));
        return wnds_.back().get();
    }
    uint32_t StoredCount(int screen) {
        uint8_t variant = 0;
        uint32_t count = 0;
        EXPECT_TRUE(center_->GetSchemeStyle(screen, 0, &variant, &count));
        return count;
    }

    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    TMonitorConnectEnv services_;
    std::vector<int> boxes_;
    TMonitorWndRegistry reg_;
    std::vector<std::unique_ptr<CMonitorWndBase>> wnds_;
};

TEST_F(MonitorPanesTest, EachWindowsPanesTakeThePoolsPlayWindowsOfItsRange) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    CMonitorWndBase* split = Open(MONITOR_WND_SPLIT);
    ASSERT_NE(main->GetMonitorBody(), nullptr);
    ASSERT_NE(split->GetMonitorBody(), nullptr);
    // Screen 0 stores 16 panes; screen 1 stores 36 but its window owns only 36..63.
    ASSERT_TRUE(center_->SetSchemeStyle(0, 16, 0, 1));
    ASSERT_TRUE(center_->SetSchemeStyle(0, 36, 1, 1));
    ASSERT_TRUE(MonitorWndsDividePanes(&reg_, 2, 1));

    CMonitorBodyUI* body = split->GetMonitorBody();
    EXPECT_EQ(body->Count(), 25);
    EXPECT_EQ(StoredCount(1), 25u);
    EXPECT_EQ(main->GetMonitorBody()->Count(), 16);
    EXPECT_EQ(StoredCount(0), 16u);
    EXPECT_EQ(body->VisiblePaneCount(), 25);

    EXPECT_EQ(split->GetPaneByIndex(36), body->Pane(0));
    EXPECT_EQ(split->GetPaneByIndex(63), body->Pane(27));
    for (int outside : {-1, 35, 64}) EXPECT_EQ(split->GetPaneByIndex(outside), nullptr) << outside;
    for (int g = 36; g <= 63; ++g) {
        EXPECT_EQ(split->GetPaneByIndex(g)->PlayWnd(), reg_.panePlayIf[g]) << g;
        EXPECT_EQ(split->GetPaneByIndex(g)->BrowseInfo(), &reg_.paneInfos[g]) << g;
        EXPECT_EQ(GetParent(reg_.panePlayWnds[g]), split->GetHWND()) << g;
        EXPECT_EQ(main->GetPaneByIndex(g), nullptr);
    }
    EXPECT_EQ(main->GetPaneByIndex(35)->PlayWnd(), reg_.panePlayIf[35]);
    // Panes past a window's range hold no play window.
    EXPECT_EQ(main->GetMonitorBody()->Pane(36)->PlayWnd(), nullptr);
    // A hidden pane's play window is hidden; a shown one stands over its pane.
    EXPECT_TRUE(IsWindowVisible(reg_.panePlayWnds[36]));
    EXPECT_FALSE(IsWindowVisible(reg_.panePlayWnds[36 + 25]));

    // The split window closes: the main window takes all 64 again.
    wnds_.pop_back();
    ASSERT_TRUE(MonitorWndsDividePanes(&reg_, 1, 1));
    for (int g : {0, 36, 63}) {
        EXPECT_EQ(main->GetPaneByIndex(g)->PlayWnd(), reg_.panePlayIf[g]) << g;
        EXPECT_EQ(GetParent(reg_.panePlayWnds[g]), main->GetHWND()) << g;
    }
}

TEST_F(MonitorPanesTest, ChangeLayoutShowsTheCountAndStoresItForTheScreen) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    ASSERT_TRUE(center_->SetSchemeStyle(0, 4, 0, 1));
    main->ResetPaneRange(0, 63, 1, 1);
    CMonitorBodyUI* body = main->GetMonitorBody();
    ASSERT_EQ(body->Count(), 4);
    EXPECT_EQ(body->FocusIndex(), 0);

    main->ChangeLayout(9, 1);
    EXPECT_EQ(body->Count(), 9);
    EXPECT_EQ(body->VisiblePaneCount(), 9);
    EXPECT_EQ(StoredCount(0), 9u);
    // The same layout again leaves the panes alone and only stores the style.
    ASSERT_TRUE(center_->SetSchemeStyle(0, 16, 0, 1));
    main->ChangeLayout(9, 1);
    EXPECT_EQ(body->Count(), 9);
    EXPECT_EQ(StoredCount(0), 9u);
    // RefreshPanes stores what the container shows and lays the range out again.
    ASSERT_TRUE(center_->SetSchemeStyle(0, 16, 0, 1));
    main->RefreshPanes(0, 0, 0, 0);
    EXPECT_EQ(StoredCount(0), 9u);
    EXPECT_EQ(body->Count(), 9);
}

TEST_F(MonitorPanesTest, PictureStyleMarksOnlyItsButtonAndRefitsThePlayWindows) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    auto* row = static_cast<CContainerUI*>(main->GetMonitorBody()->GetParent());
    for (const char* name :
         {"MonitorPaneLayoutStyleFill", "MonitorPaneLayoutStyleOriginRate", "MonitorPaneLayoutStyleOriginSize"}) {
        auto* btn = new CButtonUI();
        btn->SetName(name);
        btn->SetFixedWidth(1);
        row->Add(btn);
    }
    ASSERT_TRUE(center_->SetSchemeStyle(0, 1, 0, 1));
    main->ResetPaneRange(0, 63, 1, 1);
    uikittest::ua::PumpMessages();
    RECT fill{};
    GetWindowRect(reg_.panePlayWnds[0], &fill);
    ASSERT_GT(fill.right - fill.left, 352);

    main->SetPaneLayoutStyle(PANE_PICTURE_ASPECT);
    EXPECT_EQ(main->m_nPaneLayoutStyle, PANE_PICTURE_ASPECT);
    const DWORD colours[] = {main->m_PaintManager.FindControl("MonitorPaneLayoutStyleFill")->GetBkColor(),
                             main->m_PaintManager.FindControl("MonitorPaneLayoutStyleOriginRate")->GetBkColor(),
                             main->m_PaintManager.FindControl("MonitorPaneLayoutStyleOriginSize")->GetBkColor()};
    EXPECT_EQ(colours[0], 0u);
    EXPECT_EQ(colours[1], 0xFF1DB2E3u);
    EXPECT_EQ(colours[2], 0u);
    // A 352x288 picture keeps its aspect ratio inside the single (nearly square) pane.
    RECT aspect{};
    GetWindowRect(reg_.panePlayWnds[0], &aspect);
    const long aw = aspect.right - aspect.left, ah = aspect.bottom - aspect.top;
    EXPECT_TRUE(aw < fill.right - fill.left || ah < fill.bottom - fill.top);
    EXPECT_LE(std::labs(aw * 288 - ah * 352), 352);

    MonitorWndsSetPaneLayoutStyle(&reg_, PANE_PICTURE_FILL);
    EXPECT_EQ(reg_.paneLayoutStyle, PANE_PICTURE_FILL);
    GetWindowRect(reg_.panePlayWnds[0], &aspect);
    EXPECT_EQ(aspect.right - aspect.left, fill.right - fill.left);
    EXPECT_EQ(main->m_PaintManager.FindControl("MonitorPaneLayoutStyleOriginRate")->GetBkColor(), 0u);
}

TEST_F(MonitorPanesTest, FocusPanePlayInfoNeedsAShownFocusPaneWithItsPlayWindow) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    ASSERT_TRUE(center_->SetSchemeStyle(0, 4, 0, 1));
    main->ResetPaneRange(0, 63, 1, 1);
    CMonitorBodyUI* body = main->GetMonitorBody();
    reg_.panePlays[1]->SetTarget(3, 2, 1, 0);
    reg_.panePlays[5]->SetTarget(3, 2, 5, 0);

    uint16_t ins = 0;
    uint8_t dev = 0, chn = 0;
    int playing = -1;
    body->SetFocusPane(1);
    ASSERT_TRUE(main->GetFocusPanePlayInfo(&ins, &dev, &chn, &playing));
    EXPECT_EQ(ins, 3);
    EXPECT_EQ(dev, 2);
    EXPECT_EQ(chn, 1);
    EXPECT_EQ(playing, 0);
    // Pane 5 lies beyond the four shown panes.
    body->SetFocusPane(5);
    EXPECT_FALSE(main->GetFocusPanePlayInfo(&ins, &dev, &chn, &playing));

    // Arrow keys without a shown focus pane bring text 321.
    BOOL handled = TRUE;
    CMonitorWndBase* split = Open(MONITOR_WND_SPLIT);
    ASSERT_TRUE(MonitorWndsDividePanes(&reg_, 2, 1));
    split->GetMonitorBody()->SetFocusPane(-1);
    split->OnKeyDown(WM_KEYDOWN, VK_LEFT, 0, handled);
    EXPECT_EQ(boxes_, std::vector<int>{321});

    // Stopping all browses drops the queued ones too.
    main->m_vecDelayBrowse.push_back(TDelayBrowse{main->GetPaneByIndex(0), 1, 1, 1, 1});
    main->StopAllBrowse();
    EXPECT_TRUE(main->m_vecDelayBrowse.empty());
}

// A play window holds the focus after a zoom or PTZ drag over it: the arrow keys pressed
// then still steer the focus pane of the window that hosts it.
TEST_F(MonitorPanesTest, KeysOverAPlayWindowReachTheWindowThatHostsIt) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    CMonitorWndBase* split = Open(MONITOR_WND_SPLIT);
    ASSERT_TRUE(MonitorWndsDividePanes(&reg_, 2, 1));
    const int first = split->m_nFirstPane;
    ASSERT_GT(first, 0);
    EXPECT_EQ(reg_.panePlays[0]->KeyTarget(), main);
    EXPECT_EQ(reg_.panePlays[first]->KeyTarget(), split);
    std::vector<UINT> ptz;
    split->m_fnKeyboardPtz = [&](void*, UINT msg, WPARAM) { ptz.push_back(msg); };
    split->GetMonitorBody()->SetFocusPane(0);
    SetForegroundWindow(split->GetHWND());
    SetFocus(reg_.panePlayWnds[first]);
    ASSERT_EQ(GetFocus(), reg_.panePlayWnds[first]);
    uikittest::ua::PressKey(VK_LEFT);
    uikittest::ua::PumpMessages();
    EXPECT_EQ(ptz, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));

    // The split window goes: the main window hosts its play windows and takes their keys.
    wnds_.pop_back();
    ASSERT_TRUE(MonitorWndsDividePanes(&reg_, 1, 1));
    EXPECT_EQ(reg_.panePlays[first]->KeyTarget(), main);
}

TEST_F(MonitorPanesTest, TheMultiFullScreenWindowBorrowsTheShownPanesAndGivesThemBack) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    ASSERT_TRUE(center_->SetSchemeStyle(0, 4, 0, 1));
    main->ResetPaneRange(0, 63, 1, 1);
    main->ShowMulMonitorFullScr();
    CWndMulMonitorFullScr* full = main->m_pMulFullScr;
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->m_bFilled);
    EXPECT_EQ(full->m_nScreenIndex, 0);
    EXPECT_EQ(full->m_nFirstPane, 0);
    EXPECT_EQ(full->m_nLastPane, 63);
    EXPECT_EQ(full->GetMonitorBody()->Count(), 4);
    for (int g : {0, 3, 63}) {
        EXPECT_EQ(GetParent(reg_.panePlayWnds[g]), full->GetHWND()) << g;
        EXPECT_TRUE(reg_.paneLent[g]) << g;
        EXPECT_EQ(reg_.paneLentFrom[g], main->GetPaneByIndex(g)) << g;
    }
    // Look-ups find the full-screen window first for the panes it borrows; the pane look-up
    // searches the registered windows only.
    EXPECT_EQ(MonitorWndsFindByPaneIndex(3, &reg_), full);
    EXPECT_EQ(MonitorWndsFindFullScrByHwnd(full->GetHWND(), &reg_), full);
    EXPECT_EQ(MonitorWndsFindFullScrByHwnd(main->GetHWND(), &reg_), nullptr);
    EXPECT_EQ(MonitorWndsGetPaneByIndex(&reg_, 3), main->GetPaneByIndex(3));
    // A second press while it shows changes nothing.
    main->ShowMulMonitorFullScr();
    EXPECT_EQ(main->m_pMulFullScr, full);

    // Escape closes it; the panes come back.
    full->ResponseDefaultKeyEvent(VK_ESCAPE);
    uikittest::ua::PumpMessages();
    EXPECT_EQ(main->m_pMulFullScr, nullptr);
    for (int g : {0, 3, 63}) {
        EXPECT_EQ(GetParent(reg_.panePlayWnds[g]), main->GetHWND()) << g;
        EXPECT_FALSE(reg_.paneLent[g]) << g;
        EXPECT_EQ(main->GetPaneByIndex(g)->PlayWnd(), reg_.panePlayIf[g]) << g;
    }
    EXPECT_EQ(main->GetMonitorBody()->Count(), 4);
    EXPECT_EQ(MonitorWndsFindByPaneIndex(3, &reg_), main);
}

TEST_F(MonitorPanesTest, TheSingleFullScreenWindowShowsTheFocusPaneOnly) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    ASSERT_TRUE(center_->SetSchemeStyle(0, 4, 0, 1));
    main->ResetPaneRange(0, 63, 1, 1);
    // A focus pane beyond the four shown: text 321 and no window.
    main->GetMonitorBody()->SetFocusPane(5);
    main->ShowSingleMonitorFullScr();
    EXPECT_EQ(boxes_, std::vector<int>{321});
    EXPECT_EQ(main->m_pSingleFullScr, nullptr);

    main->GetMonitorBody()->SetFocusPane(2);
    main->ShowSingleMonitorFullScr();
    CWndSingleMonitorFullScr* full = main->m_pSingleFullScr;
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->m_pBorrowedPane, main->GetPaneByIndex(2));
    EXPECT_EQ(full->m_nFirstPane, 2);
    EXPECT_EQ(full->m_nLastPane, 2);
    CMonitorBodyUI* fullBody = full->GetMonitorBody();
    EXPECT_EQ(fullBody->Count(), 1);
    EXPECT_EQ(fullBody->FocusIndex(), 0);
    EXPECT_EQ(fullBody->Pane(0)->PlayWnd(), reg_.panePlayIf[2]);
    EXPECT_EQ(fullBody->Pane(0)->BrowseInfo(), &reg_.paneInfos[2]);
    EXPECT_EQ(GetParent(reg_.panePlayWnds[2]), full->GetHWND());
    EXPECT_EQ(GetParent(reg_.panePlayWnds[1]), main->GetHWND());
    EXPECT_TRUE(reg_.paneLent[2]);

    full->ResponseDefaultKeyEvent(VK_ESCAPE);
    uikittest::ua::PumpMessages();
    EXPECT_EQ(main->m_pSingleFullScr, nullptr);
    EXPECT_FALSE(reg_.paneLent[2]);
    EXPECT_EQ(GetParent(reg_.panePlayWnds[2]), main->GetHWND());
    EXPECT_EQ(main->GetPaneByIndex(2)->PlayWnd(), reg_.panePlayIf[2]);
    EXPECT_TRUE(IsWindowVisible(reg_.panePlayWnds[2]));

    // Closing the opener while a full-screen window is open closes it too.
    main->ShowSingleMonitorFullScr();
    ASSERT_NE(main->m_pSingleFullScr, nullptr);
    wnds_.clear();
}

TEST_F(MonitorPanesTest, TheLayoutChooserOffersWhatTheRangeHoldsAndAppliesItsButtons) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    CMonitorWndBase* split = Open(MONITOR_WND_SPLIT);
    ASSERT_TRUE(center_->SetSchemeStyle(0, 4, 1, 1));
    ASSERT_TRUE(MonitorWndsDividePanes(&reg_, 2, 1));  // the split window owns 28 panes
    split->ShowLayoutStyleWnd();
    CWindowWnd* chooser = MonitorToolSlot(split, EMonitorTool::LayoutStyle);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(IsWindowVisible(chooser->GetHWND()));
    auto* wnd = static_cast<CMonitorWndLayoutStyle*>(chooser);
    int buttons = 0;
    const TLayoutButton* table = LayoutStyleButtons(&buttons);
    bool pressed = false;
    for (int i = 0; i < buttons; ++i) {
        CControlUI* btn = wnd->m_PaintManager.FindControl(table[i].name);
        ASSERT_NE(btn, nullptr) << table[i].name;
        EXPECT_EQ(btn->IsVisible(), table[i].shownFrom <= 28) << table[i].name;
        if (pressed || !btn->IsVisible() || table[i].count > 28) continue;
        TNotifyUI click;
        click.sType = uinotify::kBnClick;
        click.pSender = btn;
        wnd->Notify(click);
        EXPECT_EQ(split->GetMonitorBody()->Count(), table[i].count) << table[i].name;
        EXPECT_EQ(split->GetMonitorBody()->Variant(), table[i].variant) << table[i].name;
        EXPECT_EQ(StoredCount(1), uint32_t(table[i].count));
        pressed = true;
    }
    EXPECT_TRUE(pressed);
    // Closed by itself, it leaves no member behind; the next press makes a new one.
    DestroyWindow(chooser->GetHWND());
    EXPECT_EQ(MonitorToolSlot(split, EMonitorTool::LayoutStyle), nullptr);

    // One stream window follows the pane it is asked for.
    main->ShowStreamInfo(main->GetPaneByIndex(0));
    CWindowWnd* info = MonitorToolSlot(main, EMonitorTool::StreamInfo);
    ASSERT_NE(info, nullptr);
    main->ShowStreamInfo(main->GetPaneByIndex(1));
    EXPECT_EQ(MonitorToolSlot(main, EMonitorTool::StreamInfo), info);
    DestroyWindow(info->GetHWND());
    EXPECT_EQ(MonitorToolSlot(main, EMonitorTool::StreamInfo), nullptr);

    // A pane's channel-roll window opens in the window that shows the pane, for that pane,
    // and one opened for a pane of the other window closes it.
    CMonitorBodyPaneUI* splitPane = MonitorWndsGetPaneByIndex(&reg_, 40);
    ASSERT_NE(splitPane, nullptr);
    MonitorWndsShowChnRollVisit(main, splitPane);
    auto* roll = static_cast<CMonitorWndEncChnRollVisit*>(MonitorToolSlot(split, EMonitorTool::RollVisit));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->Pane(), splitPane);
    EXPECT_TRUE(IsWindowVisible(roll->GetHWND()));
    EXPECT_EQ(MonitorToolSlot(main, EMonitorTool::RollVisit), nullptr);
    HWND first = roll->GetHWND();
    MonitorWndsShowChnRollVisit(split, main->GetPaneByIndex(0));
    uikittest::ua::PumpMessages();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(MonitorToolSlot(split, EMonitorTool::RollVisit), nullptr);
    CWindowWnd* second = MonitorToolSlot(main, EMonitorTool::RollVisit);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(uikittest::ua::Click(second->GetHWND(), "Close"));
    uikittest::ua::PumpMessages();
    EXPECT_EQ(MonitorToolSlot(main, EMonitorTool::RollVisit), nullptr);

    // The pane's stream window, asked from any window, opens in the window that shows the
    // pane and closes the one the other window had.
    main->ShowStreamInfo(main->GetPaneByIndex(0));
    ASSERT_NE(MonitorToolSlot(main, EMonitorTool::StreamInfo), nullptr);
    MonitorWndsShowStreamInfo(main, splitPane);
    uikittest::ua::PumpMessages();
    EXPECT_EQ(MonitorToolSlot(main, EMonitorTool::StreamInfo), nullptr);
    CWindowWnd* splitInfo = MonitorToolSlot(split, EMonitorTool::StreamInfo);
    ASSERT_NE(splitInfo, nullptr);
    EXPECT_TRUE(IsWindowVisible(splitInfo->GetHWND()));
    DestroyWindow(splitInfo->GetHWND());

    // One channel-group window: opening it again replaces the old one; its end clears the slot.
    MonitorWndShowGroupSetting(main);
    CWindowWnd* group = MonitorToolSlot(main, EMonitorTool::GroupSetting);
    ASSERT_NE(group, nullptr);
    HWND oldGroup = group->GetHWND();
    MonitorWndShowGroupSetting(main);
    uikittest::ua::PumpMessages();
    EXPECT_FALSE(IsWindow(oldGroup));
    group = MonitorToolSlot(main, EMonitorTool::GroupSetting);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(dynamic_cast<CWndNvrGroupSetting*>(group), nullptr);
    ASSERT_TRUE(uikittest::ua::Click(group->GetHWND(), "Close"));
    uikittest::ua::PumpMessages();
    EXPECT_EQ(MonitorToolSlot(main, EMonitorTool::GroupSetting), nullptr);
}

struct LoginHooks : IMonitorMainHooks {
    void ShowInfoTips(const std::string&) override {}
    int DefaultPwdWatchFlag(const CNcNvrData*) override { return 0; }
    void SetDefaultPwdCheckState(const CNcNvrData*, int) override {}
    int GetLanguage() override { return 3; }
    void ShowLoginProperty(CNcNvrData*) override {}
    void AddDefaultPwdCheck(const CNcNvrData*) override {}
    void RemoveDefaultPwdCheck(const CNcNvrData*) override {}
    void ShowDisconnectFailed() override {}
    void OnLocalUserApplied() override { ++applied; }
    int RunLocalLogin() override {
        ++logins;
        return answer;
    }
    void PrepareQuit() override { ++quits; }
    int applied = 0, logins = 0, quits = 0, answer = 1;
};

TEST_F(MonitorPanesTest, TheProfilesLocalUserTakesOverTheWindowsOrTheClientEnds) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    LoginHooks hooks;
    services_.main = &hooks;
    // No user named in the profile: nothing is loaded.
    EXPECT_FALSE(ApplyLocalUserLogin(&reg_, services_));
    ASSERT_TRUE(center_->InitDB(false));
    global_->Profile()->SetString("defuser", "LoginUsers", "nobody");
    EXPECT_FALSE(ApplyLocalUserLogin(&reg_, services_));
    EXPECT_EQ(hooks.applied, 0);

    global_->Profile()->SetString("defuser", "LoginUsers", "admin");
    reg_.paneLayoutStyle = PANE_PICTURE_NATIVE;
    ASSERT_TRUE(ApplyLocalUserLogin(&reg_, services_));
    EXPECT_EQ(hooks.applied, 1);
    EXPECT_EQ(reg_.paneLayoutStyle, PANE_PICTURE_FILL);
    EXPECT_EQ(main->m_nFirstPane, 0);
    EXPECT_EQ(main->m_nLastPane, 63);
    EXPECT_EQ(main->GetPaneByIndex(63)->PlayWnd(), reg_.panePlayIf[63]);
    EXPECT_EQ(main->m_pMulFullScr, nullptr);

    // A change of user: the login window logs in, or the client is told to close.
    ChangeLocalUser(&reg_, services_);
    EXPECT_EQ(hooks.logins, 1);
    EXPECT_EQ(hooks.applied, 2);
    EXPECT_EQ(hooks.quits, 0);
    hooks.answer = 2;
    ChangeLocalUser(&reg_, services_);
    EXPECT_EQ(hooks.applied, 2);
    EXPECT_EQ(hooks.quits, 1);
    center_->QuitDB();
    services_.main = nullptr;  // the hooks end with this test; the windows close after it
}

struct RollHooks : LoginHooks {
    std::vector<int> rolled;
    void OnDesktopSchemeRolled(uint8_t id) override { rolled.push_back(id); }
};

TEST_F(MonitorPanesTest, TheSchemeRollStepsThroughTheMarkedSchemesOfTheDataCentre) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    RollHooks hooks;
    services_.main = &hooks;
    TSchemeInfo* t = center_->m_atScheme.get();
    for (int i = 0; i <= 64; i++) t[i].SchemeId = uint8_t(i);
    for (int slot : {2, 5, 7}) t[slot].SchemeStyle = 9;
    t[2].IsDefault = t[7].IsDefault = 1;  // slot 5 is not marked
    t[7].SchemeStyle5 = 4;
    CMonitorBodyUI* body = main->GetMonitorBody();
    ASSERT_TRUE(body->StartSchemeRoll(10));
    EXPECT_EQ(center_->m_dwCycleRunning, 1u);  // the manager reads the data centre's flag
    EXPECT_EQ(hooks.rolled, std::vector<int>{2});
    body->SchemeRollToNext();
    EXPECT_EQ(hooks.rolled, (std::vector<int>{2, 7}));
    EXPECT_EQ(t[0].SchemeStyle5, 4);  // slot 7 is the current view now
    EXPECT_EQ(t[0].SchemeId, 0);
    body->SchemeRollToNext();
    EXPECT_EQ(hooks.rolled.back(), 2);  // wraps after the last slot
    EXPECT_TRUE(body->StopSchemeRoll());
    EXPECT_EQ(center_->m_dwCycleRunning, 0u);
    services_.main = nullptr;
}

// A window whose panes speak to a scripted NVR: pane 0 views device 1 channel 0, pane 1 rolls
// through cycle 3 (device 2, channels 4 and 5); four panes are shown.
class MonitorPaneDragTest : public MonitorPanesTest {
protected:
    void SetUp() override {
        MonitorPanesTest::SetUp();
        auto w = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, &reg_);
        w->m_pServices = &services_;
        w->m_pPaneEnv = &env_;
        ASSERT_TRUE(w->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1024, 768));
        MonitorWndsAdd(&reg_, w.get());
        MonitorWndsCreatePanePlayWnds(&reg_, w->GetHWND());
        wnd_ = w.get();
        wnds_.push_back(std::move(w));
        ASSERT_TRUE(center_->SetSchemeStyle(0, 4, 0, 1));
        wnd_->ResetPaneRange(0, 63, 1, 1);
        uikittest::ua::PumpMessages();
        src_ = wnd_->GetPaneByIndex(0);
        dst_ = wnd_->GetPaneByIndex(1);
        ASSERT_EQ(src_->BrowseEncoder(1, 1, 0, true, true, false, false, false), 0);
        TCycleInfo c{};
        c.CycleId = 3;
        c.Interval = 5;
        c.ChnNum = 2;
        c.adwChn[0] = 7u | 2u << 8 | 4u << 16 | 1u << 24;
        c.adwChn[1] = 7u | 2u << 8 | 5u << 16 | 1u << 24;
        env_.cycles[3] = c;
        ASSERT_TRUE(dst_->StartChnRoll(3, -1, true));
        env_.starts.clear();
        env_.cycleSaves = 0;
    }
    // Screen centre of a pane.
    POINT CentreOf(CMonitorBodyPaneUI* pane) {
        const RECT rc = pane->GetPos();
        POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(wnd_->GetHWND(), &pt);
        return pt;
    }
    void Drop(CMonitorBodyPaneUI* from, CMonitorBodyPaneUI* onto) {
        const POINT start = CentreOf(from);
        corvane::win32::InjectMouseMove(start.x, start.y);
        wnd_->BeginPaneDrag(from, 0, 0);
        ASSERT_TRUE(wnd_->m_bDragging);
        ASSERT_NE(wnd_->m_pDragWnd, nullptr);
        const POINT end = CentreOf(onto);
        corvane::win32::InjectMouseMove(end.x, end.y);
        BOOL handled = TRUE;
        wnd_->OnLButtonUp(WM_LBUTTONUP, 0, 0, handled);
        EXPECT_FALSE(wnd_->m_bDragging);
    }
    void Animate() {
        BOOL handled = TRUE;
        for (int i = 0; i < DRAG_ANIMATE_STEPS; ++i) wnd_->OnTimer(WM_TIMER, TIMER_ID_MONITOR_DRAG_ANIMATE, 0, handled);
    }
    FakePaneEnv env_;
    CMonitorWndBase* wnd_ = nullptr;
    CMonitorBodyPaneUI* src_ = nullptr;
    CMonitorBodyPaneUI* dst_ = nullptr;
};

TEST_F(MonitorPaneDragTest, DroppingAPaneOnARollingPaneExchangesCamerasAndRolls) {
    Drop(src_, dst_);
    // The picture flies for five ticks before anything changes.
    BOOL handled = TRUE;
    for (int i = 0; i < DRAG_ANIMATE_STEPS - 1; ++i) wnd_->OnTimer(WM_TIMER, TIMER_ID_MONITOR_DRAG_ANIMATE, 0, handled);
    EXPECT_NE(wnd_->m_pDragWnd, nullptr);
    EXPECT_TRUE(env_.starts.empty());
    wnd_->OnTimer(WM_TIMER, TIMER_ID_MONITOR_DRAG_ANIMATE, 0, handled);
    EXPECT_EQ(wnd_->m_pDragWnd, nullptr);
    EXPECT_EQ(wnd_->m_pDragSrcPane, nullptr);

    // The drop pane shows device 1 channel 0; the dragged pane took over the roll (device 2).
    EXPECT_EQ(reg_.paneInfos[1].byDevId, 1);
    EXPECT_EQ(reg_.paneInfos[1].byChnId, 0);
    EXPECT_FALSE(dst_->IsChnRolling());
    EXPECT_TRUE(src_->IsChnRolling());
    EXPECT_EQ(env_.paneCycle[0], 3);
    EXPECT_EQ(reg_.paneInfos[0].byDevId, 2);
    EXPECT_GE(env_.cycleSaves, 1);
    ASSERT_GE(env_.starts.size(), 2u);
    EXPECT_EQ(env_.starts.front().tSrc.tDevNo.byDevId, 1);
}

TEST_F(MonitorPaneDragTest, ReleasingOverTheStartPaneOrOffThePanesChangesNothing) {
    Drop(src_, src_);
    EXPECT_EQ(wnd_->m_pDragWnd, nullptr);
    EXPECT_EQ(wnd_->m_pDragSrcPane, nullptr);
    Animate();
    EXPECT_TRUE(env_.starts.empty());
    EXPECT_EQ(reg_.paneInfos[0].byDevId, 1);
    EXPECT_TRUE(dst_->IsChnRolling());

    // A hidden pane (the fifth, with four shown) is no drop target.
    EXPECT_EQ(wnd_->FindPaneAtCursor(CentreOf(dst_).x, CentreOf(dst_).y), dst_);
    EXPECT_FALSE(wnd_->GetPaneByIndex(4)->IsVisible());
    const POINT off{-50, -50};
    EXPECT_EQ(wnd_->FindPaneAtCursor(off.x, off.y), nullptr);
    corvane::win32::InjectMouseMove(CentreOf(dst_).x, CentreOf(dst_).y);
    EXPECT_FALSE(wnd_->IsCursorOutsidePanes());
}

}  // namespace
