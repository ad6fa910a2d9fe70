// Split monitor windows: the desktop scheme opens them and the panes are divided among the
// windows; a closing one gives its panes back and the scheme's screens move down; the screen
// lock, the tree header and the keys of the split window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/liveview/monitor_call_volume.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/liveview/ptz_pad.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_split_wnd.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnds_mpu_style.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "client/uikit/client_notify.h"

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace ua = uikittest::ua;

// Stands in for the main window's side of the split monitor. Calls the tests check are recorded in
// order in the public vectors and the counter; the rest do nothing or return a fixed value, so no
// dialog can hold up a test.
class SplitHooks : public IMonitorMainHooks {
public:
    void ShowInfoTips(const std::string&) override {}
    int DefaultPwdWatchFlag(const CNcNvrData*) override { return 0; }
    void SetDefaultPwdCheckState(const CNcNvrData*, int) override {}
    int GetLanguage() override { return 1; }
    void ShowLoginProperty(CNcNvrData*) override {}
    void AddDefaultPwdCheck(const CNcNvrData*) override {}
    void RemoveDefaultPwdCheck(const CNcNvrData*) override {}
    void ShowDisconnectFailed() override {}
    // Each count is kept rather than just the latest, and the tests read the last one. The count
    // includes the main window: 3 with two split windows open, 2 after one has closed.
    void UpdateSplitWndButtons(int registered) override { buttons.push_back(registered); }
    void InitSplitMonitorWnd(CMonitorWndBase* wnd) override { inits.push_back(wnd); }
    void OnSplitWndClosed() override { ++closed; }
    // Calls unlocked before returning, so a lock ends at once, as if the user had unlocked the
    // screen. The lock timer test depends on this: the second lock can come only after the first
    // has been released.
    int RunScreenLock(HWND owner, std::function<void()> unlocked) override {
        locks.push_back(owner);
        unlocked();
        return 1;
    }
    std::vector<int> buttons;
    std::vector<CMonitorWndBase*> inits;
    std::vector<HWND> locks;
    int closed = 0;
};

// Gives every test a registry holding one main window at index 0 and the set of play windows, all
// served by one TMonitorConnectEnv. The windows keep a pointer to services_, so a test can change
// a field there after a window is open and the window sees it. Split windows are opened by the
// tests, mostly through OpenOne, and TearDown closes whatever is left.
class MonitorSplitTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        uikittest::UikitTest::SetUp();
        // The data folder is set before the global object and the data centre are built, so that
        // anything they put there goes into the temporary directory of this test.
        corvane::win32::SetDataFolder(dir_.Path());
        // The process id makes the name differ between test processes that run at the same time.
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "monitorsplit_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        services_.center = center_.get();
        services_.global = global_.get();
        services_.main = &hooks_;
        // Answers every message box with OK at once; a real box would wait for a user.
        services_.box = [](int, int, const std::string&, uint32_t) { return IDOK; };
        main_ = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, &reg_);
        // Set before Create, so that code run while the window is being created already finds its
        // services.
        main_->m_pServices = &services_;
        ASSERT_TRUE(main_->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1024, 768));
        // The main window goes into the registry first and so holds index 0; Split and TearDown
        // count on that. The play windows come after it because they are created on its native
        // handle.
        MonitorWndsAdd(&reg_, main_.get());
        MonitorWndsCreatePanePlayWnds(&reg_, main_->GetHWND());
    }
    void TearDown() override {
        // Split windows still open close now (each deletes itself).
        while (reg_.monitorWnds.size() > 1) DestroyWindow(reg_.monitorWnds.back()->GetHWND());
        ua::PumpMessages();
        // The main window goes while the data centre and the global object behind services_ still
        // exist. After it the data centre goes before the global object, because it was built on a
        // pointer to it.
        main_.reset();
        MonitorWndsDestroyPanePlayWnds(&reg_);
        center_.reset();
        global_.reset();
        uikittest::UikitTest::TearDown();
    }
    // Index 0 is the main window, which is not a CWndSplitMonitor, and the cast does not check
    // this: pass 1 or more. An index past the end throws from at().
    CWndSplitMonitor* Split(size_t i) { return static_cast<CWndSplitMonitor*>(reg_.monitorWnds.at(i)); }
    // First and last pane of each window in registry order, both ends included, so {0, 24} stands
    // for 25 panes.
    std::vector<std::pair<int, int>> Ranges() {
        std::vector<std::pair<int, int>> out;
        for (CMonitorWndBase* w : reg_.monitorWnds) out.emplace_back(w->m_nFirstPane, w->m_nLastPane);
        return out;
    }
    // Reads the pane count the scheme stores for a screen. A count of 0 means that the screen is
    // not in use.
    uint32_t StoredCount(int screen) {
        uint8_t variant = 0;
        uint32_t count = 0;
        EXPECT_TRUE(center_->GetSchemeStyle(screen, 0, &variant, &count));
        return count;
    }
    // Opens one split window for screen 1 through the scheme.
    CWndSplitMonitor* OpenOne() {
        // Here 16 is the pane count and the first 1 is the screen, which is what StoredCount(1)
        // reads back.
        EXPECT_TRUE(center_->SetSchemeStyle(0, 16, 1, 1));
        MonitorWndsSplitPanes(&reg_, 1, 0);
        ua::PumpMessages();
        EXPECT_EQ(reg_.monitorWnds.size(), 2u);
        // ASSERT macros need a function that returns void, so a failure here is reported with
        // EXPECT and passed on as a null pointer. Callers must check the result before they use
        // it.
        return reg_.monitorWnds.size() == 2 ? Split(1) : nullptr;
    }

    // Declared first and therefore destroyed last, so the directory outlives the objects that hold
    // files in it.
    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    SplitHooks hooks_;
    TMonitorConnectEnv services_;
    TMonitorWndRegistry reg_;
    std::unique_ptr<CMonitorWndBase> main_;
};

TEST_F(MonitorSplitTest, TheSchemesScreensOpenSplitWindowsAndAClosingOneGivesItsPanesBack) {
    ASSERT_TRUE(center_->SetSchemeStyle(0, 16, 1, 1));
    ASSERT_TRUE(center_->SetSchemeStyle(0, 9, 2, 1));
    MonitorWndsSplitPanes(&reg_, 1, 0);

    ASSERT_EQ(reg_.monitorWnds.size(), 3u);
    using R = std::vector<std::pair<int, int>>;
    // The ranges join without a gap and cover panes 0 to 63: 25 for the main window, then 20 and
    // 19 for the split windows, 64 together.
    EXPECT_EQ(Ranges(), (R{{0, 24}, {25, 44}, {45, 63}}));
    for (size_t i : {1u, 2u}) {
        CWndSplitMonitor* split = Split(i);
        EXPECT_STREQ(split->GetWindowClassName(), "NCWndSplitMonitor");
        EXPECT_EQ(split->m_nKind, MONITOR_WND_SPLIT);
        EXPECT_EQ(split->m_nScreenIndex, int(i));
        EXPECT_EQ(split->m_pServices, &services_);
        EXPECT_NE(split->GetDevTree(), nullptr);
    }
    EXPECT_EQ(Split(1)->GetMonitorBody()->Count(), 16);
    // The play windows are numbered across all windows, not within each one. 25 and 45 are the
    // first panes of the two split windows, so their parents show that the play windows moved
    // along with the ranges.
    EXPECT_EQ(GetParent(reg_.panePlayWnds[25]), Split(1)->GetHWND());
    EXPECT_EQ(GetParent(reg_.panePlayWnds[45]), Split(2)->GetHWND());
    // Each split window is handed to the main window's hook once, in the order of the screens.
    EXPECT_EQ(hooks_.inits, (std::vector<CMonitorWndBase*>{Split(1), Split(2)}));
    EXPECT_EQ(hooks_.buttons.back(), 3);

    // The first split window's close button: the other takes screen 1 and the scheme's
    // screens move down; the panes are divided between two windows.
    CWndSplitMonitor* second = Split(2);
    HWND closing = Split(1)->GetHWND();
    SetWindowPos(closing, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // both stand on one display
    ASSERT_TRUE(ua::Click(closing, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(closing));
    EXPECT_EQ(hooks_.closed, 1);
    ASSERT_EQ(reg_.monitorWnds.size(), 2u);
    EXPECT_EQ(reg_.monitorWnds[1], second);
    EXPECT_EQ(second->m_nScreenIndex, 1);
    // The 9 panes stored for screen 2 now belong to screen 1, and screen 2 is left with 0, so a
    // later split opens one window and not two.
    EXPECT_EQ(StoredCount(1), 9u);
    EXPECT_EQ(StoredCount(2), 0u);
    // Two windows share the 64 panes as 36 and 28. The closed window had 25 to 44: of these, 25 to
    // 35 go to the main window and 36 to 44 to the one still open.
    EXPECT_EQ(Ranges(), (R{{0, 35}, {36, 63}}));
    // Both ends of the part the main window gained. Its own range starts at 0, so the index within
    // the window and the global pane number are the same here.
    for (int g : {25, 35}) {
        EXPECT_EQ(GetParent(reg_.panePlayWnds[g]), main_->GetHWND()) << g;
        EXPECT_EQ(main_->GetPaneByIndex(g)->PlayWnd(), reg_.panePlayIf[g]) << g;
    }
    EXPECT_EQ(GetParent(reg_.panePlayWnds[36]), second->GetHWND());
    EXPECT_EQ(hooks_.buttons.back(), 2);
}

TEST_F(MonitorSplitTest, ClosingTheSplitWindowsLeavesTheMainWindowWithEveryPane) {
    ASSERT_TRUE(center_->SetSchemeStyle(0, 16, 1, 1));
    ASSERT_TRUE(center_->SetSchemeStyle(0, 9, 2, 1));
    MonitorWndsSplitPanes(&reg_, 1, 0);
    ASSERT_EQ(reg_.monitorWnds.size(), 3u);
    // Closes every split window in one call. The stored counts are cleared as well, so the scheme
    // no longer asks for these screens.
    MonitorWndsCloseSplitWnds(&reg_);
    ua::PumpMessages();
    ASSERT_EQ(reg_.monitorWnds.size(), 1u);
    EXPECT_EQ(main_->m_nFirstPane, 0);
    EXPECT_EQ(main_->m_nLastPane, 63);
    EXPECT_EQ(StoredCount(1), 0u);
    EXPECT_EQ(GetParent(reg_.panePlayWnds[63]), main_->GetHWND());
}

TEST_F(MonitorSplitTest, APlayWindowIsFoundByWhatItShows) {
    CMonitorWndPanePlay* play = reg_.panePlays.at(5);
    play->m_wNvrInsId = 3;
    play->m_byDevId = 2;
    play->m_byChnId = 1;
    // The lookup needs NVR, device and channel to match together; the two calls below each change
    // one condition and must find nothing. The last argument asks for a play window that is in a
    // call.
    EXPECT_EQ(MonitorWndsFindPanePlayWnd(3, &reg_, 2, 1, false), play);
    EXPECT_EQ(MonitorWndsFindPanePlayWnd(3, &reg_, 2, 0, false), nullptr);
    EXPECT_EQ(MonitorWndsFindPanePlayWnd(3, &reg_, 2, 1, true), nullptr);  // not in a call
    // 0 and 255 both stand for a play window without an NVR.
    for (uint16_t none : {0, 255}) {
        reg_.panePlays[6]->m_wNvrInsId = none;
        // Device and channel are made to match the lookup below, so that only the NVR number can
        // be the reason why nothing is found.
        reg_.panePlays[6]->m_byDevId = reg_.panePlays[6]->m_byChnId = 0;
        EXPECT_EQ(MonitorWndsFindPanePlayWnd(none, &reg_, 0, 0, false), nullptr) << none;
    }
}

TEST_F(MonitorSplitTest, AnOpenWindowOfAScreenNotInUseKeepsItOnlyWithKeepOpen) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    // Storing a count of 0 takes the screen out of use, but the window opened for it stays open
    // until something closes it.
    ASSERT_TRUE(center_->SetSchemeStyle(0, 0, 1, 1));  // screen 1 no longer in use
    EXPECT_EQ(StoredCount(1), 0u);

    MonitorWndsSplitPanes(&reg_, 1, 0);
    using R = std::vector<std::pair<int, int>>;
    // Two windows are open, so the ranges are still the 36 and 28 panes from OpenOne.
    EXPECT_EQ(Ranges(), (R{{0, 35}, {36, 63}}));  // as before: nothing divided
    EXPECT_EQ(reg_.monitorWnds.size(), 2u);

    main_->ResetPaneRange(0, 63, 0, 1);  // a change the next division must undo
    MonitorWndsSplitPanes(&reg_, 1, 1);
    // With the last argument set to 1 the open window keeps its screen: the scheme gets a count of
    // 4 for it, the window's body changes to 4 panes and the ranges are divided again.
    EXPECT_EQ(StoredCount(1), 4u);
    EXPECT_EQ(Ranges(), (R{{0, 35}, {36, 63}}));
    EXPECT_EQ(split->GetMonitorBody()->Count(), 4);
}

TEST_F(MonitorSplitTest, EscapeLeavesTheSplitWindowOpenAndReturnSearches) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    HWND hwnd = split->GetHWND();
    // The return value 1 means that the window has dealt with the key, so Escape goes no further
    // and cannot close the window. 0 leaves the key to others.
    EXPECT_EQ(split->ResponseDefaultKeyEvent(VK_ESCAPE), 1);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(hwnd));
    // Return outside the search box is not the window's.
    EXPECT_EQ(split->ResponseDefaultKeyEvent(VK_RETURN), 0);
    CControlUI* edit = ua::FindControl(hwnd, "monitor_search_edit");
    ASSERT_NE(edit, nullptr);
    // The same key gives a different answer depending on the focus: only with the search box
    // focused does the window take Return.
    edit->SetFocus();
    EXPECT_EQ(split->ResponseDefaultKeyEvent(VK_RETURN), 1);
}

TEST_F(MonitorSplitTest, TheLockTimerLocksAMinimisedWindowOnlyWhenItIsRestored) {
    // Both settings are stored before the window opens, so that its lock timer starts with them.
    // With LockTime at 2 the lock comes after two minutes, which the clock steps below rely on.
    global_->Profile()->SetInt("Lock", "LockScreen", 1);
    global_->Profile()->SetInt("LockTime", "LockScreen", 2);
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    HWND hwnd = split->GetHWND();

    ::SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(hwnd));
    ua::AdvanceClock(2 * 60000);
    ua::PumpMessages();
    EXPECT_TRUE(hooks_.locks.empty());
    // The time ran out while the window was minimised, so the lock is not shown but remembered in
    // this flag. Restoring the window makes up for it and clears the flag.
    EXPECT_TRUE(split->m_bIconicAtLock);

    ::SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_TRUE(ua::IsVisible(hwnd, "maxbtn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "restorebtn"));
    ua::AdvanceClock(10);  // the shortest period a window timer runs with
    ua::PumpMessages();
    // The lock comes from a timer set on restore and not from within the restore message, so the
    // clock has to move on before it can be seen.
    ASSERT_EQ(hooks_.locks.size(), 1u);
    EXPECT_EQ(hooks_.locks[0], hwnd);
    EXPECT_FALSE(split->m_bIconicAtLock);

    // Unlocked: the timer runs again; mouse moves push it back.
    ua::AdvanceClock(60000);
    ::SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // The mouse move came one minute into the two-minute wait and started it again. Now 121
    // seconds have passed since the unlock, but only 61 since the move, so there is no new lock.
    // The next 60 seconds bring it to 121 since the move, and the second lock comes.
    ua::AdvanceClock(60000 + 1000);
    ua::PumpMessages();
    EXPECT_EQ(hooks_.locks.size(), 1u);
    ua::AdvanceClock(60000);
    ua::PumpMessages();
    EXPECT_EQ(hooks_.locks.size(), 2u);
}

TEST_F(MonitorSplitTest, NoLockInWebModeOrWithTheSettingOff) {
    CWndSplitMonitor* split = OpenOne();  // setting off
    ASSERT_NE(split, nullptr);
    ua::AdvanceClock(11 * 60000);
    ua::PumpMessages();
    EXPECT_TRUE(hooks_.locks.empty());
    global_->Profile()->SetInt("Lock", "LockScreen", 1);
    // The window reads the same services object, so this reaches it although it is already open.
    // The setting is now on, which leaves web mode as the one thing that can hold the lock back.
    services_.webMode = true;
    // The timer was last set up with the setting off, so it has to be armed again for the new
    // values to count.
    split->RearmScreenLock();
    ua::AdvanceClock(11 * 60000);
    ua::PumpMessages();
    EXPECT_TRUE(hooks_.locks.empty());
}

TEST_F(MonitorSplitTest, TheTreeFoldsByItsHeaderAndTheButtonsSwapTheirShownParts) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    HWND hwnd = split->GetHWND();
    CControlUI* shown = ua::FindControl(hwnd, "MonitorListShow");
    ASSERT_NE(shown, nullptr);
    // A copy, taken while the header is shown and laid out, because the presses below change the
    // layout.
    const RECT rc = shown->GetPos();
    // The header's right end (its buttons) does not fold the tree.
    ::SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 50, rc.top + 5));
    ::SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(rc.right - 50, rc.top + 5));
    EXPECT_TRUE(ua::IsVisible(hwnd, "MonitorListShow"));
    // One second is longer than the usual double-click time, so the next press counts as a new
    // click and not as the second half of the last one.
    ua::AdvanceClock(1000);
    ::SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 10, rc.top + 5));
    ::SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 10, rc.top + 5));
    EXPECT_FALSE(ua::IsVisible(hwnd, "MonitorListShow"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "MonitorListHide"));
    ua::PumpMessages();
    // Read only after the messages have been pumped, so that the folded header already has its new
    // place; the click point is worked out from it.
    const RECT folded = ua::FindControl(hwnd, "MonitorListHide")->GetPos();
    ua::AdvanceClock(1000);
    ::SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(folded.left + 10, folded.top + 5));
    // The tree is open again after the button press alone; no release has been sent at this point.
    EXPECT_TRUE(ua::IsVisible(hwnd, "MonitorListShow"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "MonitorListHide"));

    // The floating-bars buttons (the bars float at first) and the PTZ pane button.
    EXPECT_FALSE(ua::IsVisible(hwnd, "toolbar_fix"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "toolbar_float"));
    // Each button shows the present state, not the one it leads to: toolbar_float is visible while
    // the bars float, and a click on it fixes them.
    ASSERT_TRUE(ua::Click(hwnd, "toolbar_float"));
    EXPECT_FALSE(split->m_bFloatingBars);
    EXPECT_TRUE(ua::IsVisible(hwnd, "toolbar_fix"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "toolbar_float"));
    ASSERT_TRUE(ua::Click(hwnd, "toolbar_fix"));
    EXPECT_TRUE(split->m_bFloatingBars);
    ASSERT_TRUE(ua::Click(hwnd, "LeftListHideCtl"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "LeftListShow"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "LeftListHide"));
    ASSERT_TRUE(ua::Click(hwnd, "monitor_btn_mpu_style_9_avr"));
    EXPECT_EQ(split->GetMonitorBody()->Count(), 9);
    // The layout button changes the window and the scheme together, so the 9 panes are also what a
    // later split reads for this screen.
    EXPECT_EQ(StoredCount(1), 9u);
}

TEST_F(MonitorSplitTest, ThePictureStyleButtonsNameTheirStyleInTheirTips) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    // Pairs each button with the index of its text in the string table. The tip is compared with
    // the table entry, so the test does not depend on the wording.
    const struct {
        const char* button;
        int text;
    } tips[] = {{"MonitorPaneLayoutStyleFill", 14},
                {"MonitorPaneLayoutStyleOriginRate", 15},
                {"MonitorPaneLayoutStyleOriginSize", 16}};
    for (const auto& t : tips) {
        CControlUI* button = ua::FindControl(split->GetHWND(), t.button);
        ASSERT_NE(button, nullptr) << t.button;
        EXPECT_STREQ(button->GetToolTip().GetData(), uikittest::TestStrings().at(t.text).c_str()) << t.button;
    }
}

TEST_F(MonitorSplitTest, WebModeShowsTheDisabledTreeButtons) {
    // Set before the window opens, so the buttons are already right when it first appears.
    services_.webMode = true;
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    HWND hwnd = split->GetHWND();
    // Each of these buttons has a twin whose name ends in _hide, and exactly one of the pair may
    // be visible. The names are std::string so that the ending can be added.
    for (std::string name : {"monitor_list_user_mgr", "monitor_list_add_area", "monitor_list_add_nvr"}) {
        EXPECT_FALSE(ua::IsVisible(hwnd, name.c_str())) << name;
        EXPECT_TRUE(ua::IsVisible(hwnd, (name + "_hide").c_str())) << name;
    }
}

TEST_F(MonitorSplitTest, ThePanesNotificationsActOnTheirPane) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    CMonitorBodyUI* body = split->GetMonitorBody();
    ASSERT_NE(body, nullptr);
    // Every pane has a region with this name, so it is looked up within the pane; a search from
    // the window could not tell which pane it belongs to.
    CControlUI* region = body->Pane(2)->FindPaneControl("MonitorBodyPanePlayRgn");
    ASSERT_NE(region, nullptr);
    HWND hwnd = split->GetHWND();
    ASSERT_TRUE(ua::Click(hwnd, region));
    ua::PumpMessages();
    EXPECT_EQ(body->FocusIndex(), 2);
    ASSERT_TRUE(ua::DoubleClick(hwnd, region));
    ua::PumpMessages();
    // A double-click enlarges the pane and a second one on the same region puts it back; -1 means
    // that no pane is enlarged.
    EXPECT_EQ(body->MaxPane(), 2);
    ASSERT_TRUE(ua::DoubleClick(hwnd, region));
    ua::PumpMessages();
    EXPECT_EQ(body->MaxPane(), -1);
    CControlUI* other = body->Pane(5)->FindPaneControl("MonitorBodyPanePlayRgn");
    ASSERT_TRUE(ua::Click(hwnd, other));
    ua::PumpMessages();
    EXPECT_EQ(body->FocusIndex(), 5);
}

TEST_F(MonitorSplitTest, TheFloatBarsComeOverThePaneUnderTheMouseAndLeaveOffThePanes) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    // The slots hold plain window pointers, and the casts are correct only as long as each slot
    // keeps the kind of window its name gives.
    auto* title = static_cast<CWndMonitorPaneFloatTitle*>(MonitorToolSlot(split, EMonitorTool::FloatTitle));
    auto* toolbar = static_cast<CWndMonitorPaneFloatToolbar*>(MonitorToolSlot(split, EMonitorTool::FloatToolbar));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(MonitorToolSlot(split, EMonitorTool::CallVolume), nullptr);
    EXPECT_EQ(GetParent(title->GetHWND()), split->GetHWND());
    ASSERT_TRUE(split->m_bFloatingBars);

    CMonitorBodyUI* body = split->GetMonitorBody();
    // The panes' play windows reach the same windows through the body.
    EXPECT_EQ(body->Owner()->FloatToolbarWnd(), toolbar);
    EXPECT_EQ(static_cast<CWindowWnd*>(body->Owner()->CallVolumeWnd()),
              MonitorToolSlot(split, EMonitorTool::CallVolume));
    EXPECT_TRUE(body->Owner()->FloatingBarsOn());
    CMonitorBodyPaneUI* pane = body->Pane(1);
    // Moves the cursor to the middle of a control. Positions are in client coordinates and the
    // injected mouse works in screen coordinates, hence the conversion.
    auto moveOver = [&](CControlUI* c) {
        POINT pt{(c->GetPos().left + c->GetPos().right) / 2, (c->GetPos().top + c->GetPos().bottom) / 2};
        ClientToScreen(split->GetHWND(), &pt);
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        ua::PumpMessages();
    };
    moveOver(body->Pane(3));
    // A pane away from the cursor does not take the bars.
    body->Owner()->PlacePaneFloats(pane);
    EXPECT_EQ(pane->FloatTitle(), nullptr);
    moveOver(pane);
    body->Owner()->PlacePaneFloats(pane);
    EXPECT_EQ(pane->FloatTitle(), title);
    EXPECT_EQ(pane->FloatToolbar(), toolbar);
    EXPECT_TRUE(IsWindowVisible(title->GetHWND()));
    RECT rc{};
    GetWindowRect(title->GetHWND(), &rc);
    POINT origin{0, 0};
    ClientToScreen(split->GetHWND(), &origin);
    // Subtracting the window's client origin turns the screen position into a client one. The
    // title bar starts one pixel inside the left edge of the pane.
    EXPECT_EQ(rc.left - origin.x, pane->GetPos().left + 1);
    // The next pane takes them over.
    moveOver(body->Pane(2));
    body->Owner()->PlacePaneFloats(body->Pane(2));
    // There is one pair of float windows for the whole split window, so the pane that had them
    // must let go when another takes them.
    EXPECT_EQ(pane->FloatTitle(), nullptr);
    EXPECT_EQ(body->Pane(2)->FloatTitle(), title);

    // The mouse over the tree: the bars go.
    CControlUI* tree = split->GetDevTree();
    POINT over{(tree->GetPos().left + tree->GetPos().right) / 2, (tree->GetPos().top + tree->GetPos().bottom) / 2};
    ClientToScreen(split->GetHWND(), &over);
    corvane::win32::InjectMouseMove(over.x, over.y);
    ua::PumpMessages();
    // Nobody called PlacePaneFloats here: the mouse move alone makes the pane give up the bars and
    // hides both windows.
    EXPECT_EQ(body->Pane(2)->FloatTitle(), nullptr);
    EXPECT_FALSE(IsWindowVisible(title->GetHWND()));
    EXPECT_FALSE(IsWindowVisible(toolbar->GetHWND()));

    // Fixed bars: no float comes.
    ASSERT_TRUE(ua::Click(split->GetHWND(), "toolbar_float"));
    ASSERT_FALSE(split->m_bFloatingBars);
    moveOver(pane);
    body->Owner()->PlacePaneFloats(pane);
    EXPECT_EQ(pane->FloatTitle(), nullptr);
    EXPECT_FALSE(IsWindowVisible(title->GetHWND()));
}

// A decoder-output layout window that records what the fan-outs hand it.
class FakeMpuStyleWnd : public uikittest::TestWnd, public IMonitorMpuStyleWnd {
public:
    // The smallest markup that gives a real native window; the fan-outs need one, as the case of
    // the closed window below shows.
    FakeMpuStyleWnd() : uikittest::TestWnd("<Window size=\"200,100\"><VerticalLayout /></Window>") {}
    // All handlers write to one list with a word for the kind of call, so a single comparison
    // checks kinds, values and order.
    void ShowMpuStyleResult(uint16_t insId) override { seen.push_back("result " + std::to_string(insId)); }
    void ShowMpuStyleMessage(const std::string& text) override { seen.push_back("message " + text); }
    void TakeMpuStyleValue(uint16_t value) override { seen.push_back("value " + std::to_string(value)); }
    void DropOnMpuStyle(uint32_t value, int x, int y) override {
        seen.push_back("drop " + std::to_string(value) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> seen;
};

TEST_F(MonitorSplitTest, LayoutResultsReachTheOpenLayoutWindowsOfEveryWindow) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    FakeMpuStyleWnd inMain, inSplit, gone;
    ASSERT_TRUE(inMain.Open());
    ASSERT_TRUE(inSplit.Open());
    ASSERT_TRUE(gone.Open());
    // The native window goes while the C++ object stays, so the object can still be asked
    // afterwards whether it heard anything.
    DestroyWindow(gone.GetHWND());
    // MonitorToolSlot returns a reference, so assigning to it puts the fake window straight into
    // the slot.
    MonitorToolSlot(main_.get(), EMonitorTool::MpuStyle) = &inMain;
    MonitorToolSlot(split, EMonitorTool::MpuStyle) = &inSplit;

    // The instance number is in the high word of WPARAM, here 7. An LPARAM of 0 is reported as a
    // result with that number.
    MonitorWndsOnMpuStyleRes(&reg_, global_.get(), WPARAM(7) << 16, 0);
    const std::string refusal = "message " + global_->GetTxtResource(38);
    // The shift is done before the or, so LPARAM has 38 in its high word and 51 in its low word.
    // The high word picks the text that is shown, here entry 38.
    MonitorWndsOnMpuStyleRes(&reg_, global_.get(), WPARAM(7) << 16, LPARAM(38) << 16 | 51);
    MonitorWndsOnMpuStyleNty(&reg_, global_.get(), WPARAM(7) << 16, 0);  // only refusals
    MonitorWndsOnMpuStyleNty(&reg_, global_.get(), WPARAM(7) << 16, LPARAM(38) << 16 | 51);
    // Only the high word is passed on: 0x0012 is 18, while 0x0034 must not appear.
    MonitorWndsPassMpuStyleInfo(&reg_, 0x00120034u);
    MonitorWndsDropOnMpuStyle(&reg_, 0x10203, 40, 50);
    // Five entries for six calls, because the notification with 0 leaves no trace. 0x10203 is
    // 66051 and the drop passes it on whole.
    const std::vector<std::string> want = {"result 7", refusal, refusal, "value 18", "drop 66051 40,50"};
    EXPECT_EQ(inMain.seen, want);
    EXPECT_EQ(inSplit.seen, want);
    // A layout window whose native window is gone hears nothing.
    MonitorToolSlot(split, EMonitorTool::MpuStyle) = &gone;
    MonitorWndsPassMpuStyleInfo(&reg_, 0x00010000u);
    EXPECT_TRUE(gone.seen.empty());
    // The fake windows are local and end with this test, before TearDown destroys the real ones.
    // The slots must be empty by then, or they would point to objects that no longer exist.
    MonitorToolSlot(main_.get(), EMonitorTool::MpuStyle) = nullptr;
    MonitorToolSlot(split, EMonitorTool::MpuStyle) = nullptr;
}

}  // namespace

// The split window's PTZ panel: made by the window's factory inside "MonitorPtzPane", served by
// the window's owner over the data centre; 6127 is answered with 0.
TEST_F(MonitorSplitTest, ThePtzPanelSitsInItsPaneAndItsOwnerReadsTheDataCentre) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    CMonitorPtz* panel = split->PtzPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, ua::FindControl(split->GetHWND(), "MonitorPtz"));
    EXPECT_EQ(panel->GetParent(), ua::FindControl(split->GetHWND(), "MonitorPtzPane"));
    EXPECT_TRUE(panel->IsBound());
    // 6127: the panel follows the focus pane 10 ms later; no pane plays, so the pad is disabled.
    CControlUI* pad = ua::FindControl(split->GetHWND(), "monitor_ptz_zoomctrl_bk");
    ASSERT_NE(pad, nullptr);
    // Enabled by hand first, so that the disabled pad at the end can only come from the refresh.
    pad->SetEnabled(true);
    EXPECT_EQ(SendMessage(split->GetHWND(), WM_MONITOR_PTZ_REFRESH, 0, 0), 0);
    // Moves the clock just far enough for the delayed refresh to fall due; the pump after it then
    // runs the timer.
    if (corvane::win32::IsTestClock()) corvane::win32::AdvanceTestClock(PTZ_REFRESH_DELAY_MS);
    ua::PumpMessages();
    EXPECT_FALSE(pad->IsEnabled());

    CMonitorPtzOwner owner(split);
    // The owner keeps no speed of its own: a value set in the data centre is read through it, and
    // one set through it lands in the data centre.
    center_->m_byPtzStep = 9;
    uint8_t speed = 0;
    ASSERT_TRUE(owner.GetPtzSpeed(&speed));
    EXPECT_EQ(speed, 9);
    owner.SetPtzSpeed(4);
    EXPECT_EQ(center_->m_byPtzStep, 4);
    owner.SetProfileInt("PtzValidTime", 17);
    // The owner's calls name no section; the value ends up in the section Set.
    EXPECT_EQ(global_->Profile()->GetInt("PtzValidTime", "Set", 0), 17);
    EXPECT_EQ(owner.ProfileInt("PtzValidTime", 0), 17);
    // No NVR behind the instance: nothing can be read or sent, and no pane shows a camera.
    uint16_t version = 0;
    EXPECT_FALSE(owner.GetNvrVersion(1, &version));
    // -1 stands for an instance without an NVR behind it. A known NVR that is not connected gives
    // 0 instead, as a later test shows.
    EXPECT_EQ(owner.CameraUsable(1, 3), -1);
    EXPECT_FALSE(owner.DeviceReachable(1, 3));
    EXPECT_NE(owner.CamCtrl(1, TNcCamAddr{}, TNcPtzCmd{}, true), 0);
    EXPECT_NE(owner.GetDvsConfiguration(1, TNcCamAddr{}, 58, nullptr, 0), 0);
    EXPECT_EQ(owner.CameraCaption(TPtzFocus{1, 3, 2}), "");
    TPtzFocus focus;
    EXPECT_FALSE(owner.PaneFocusCamera(&focus));
    // The window's answer is the focus pane's idle play window, which names no NVR.
    EXPECT_TRUE(!owner.GetFocusPanePlayInfo(&focus) || focus.wIns > NC_MAX_NVR_OBJS) << focus.wIns;
    std::string folder = dir_.Path().string();
    // With no picture to save, the call fails and must leave the caller's folder string as it was.
    EXPECT_FALSE(owner.SnapshotFocus(&folder));
    EXPECT_EQ(folder, dir_.Path().string());
}

// In the split window's narrow PTZ pane the preset button keeps its whole width, and on each
// page the sliders and the lists start at one column.
TEST_F(MonitorSplitTest, ThePtzPanelsRowsLineUpAndThePresetButtonKeepsItsWidth) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    const HWND hwnd = split->GetHWND();
    CControlUI* pane = ua::FindControl(hwnd, "MonitorPtzPane");
    ASSERT_NE(pane, nullptr);
    // The controls can only be measured once they are laid out, so a folded pane is opened with
    // its button first.
    if (!pane->IsVisible()) {
        ASSERT_TRUE(ua::Click(hwnd, "MonitorPtzBtn"));
    }
    ASSERT_TRUE(pane->IsVisible());
    // Paints before measuring, so that a layout change still waiting is carried out and the
    // position is current. A missing control is reported and gives an empty rectangle instead of a
    // null access.
    const auto at = [&](const char* name) {
        ua::ManagerOf(hwnd)->PaintNow();
        CControlUI* c = ua::FindControl(hwnd, name);
        EXPECT_NE(c, nullptr) << name;
        return c ? c->GetPos() : RECT{};
    };
    const RECT preset = at("monitor_btn_ptz_setpos");
    EXPECT_EQ(preset.right - preset.left, 96);
    EXPECT_LE(preset.right, pane->GetPos().right);
    // Each entry is a page button and the controls on that page which must share one left edge.
    const struct {
        const char* page;
        std::vector<const char*> column;
    } pages[] = {
        {"monitor_ptz_btn_page_second",
         {"monitor_ptz_slider_brightness", "monitor_ptz_slider_Contrast", "monitor_ptz_slider_Saturation",
          "monitor_ptz_slider_Sharpness"}},
        {"monitor_ptz_btn_page_third",
         {"monitor_ptz_combox_focus", "monitor_ptz_combox_daymode", "monitor_ptz_combox_zoomspeed",
          "monitor_ptz_combox_pos"}},
        {"monitor_ptz_btn_page_fourth",
         {"monitor_ptz_combox_ir", "monitor_ptz_combox_bglight", "monitor_ptz_combox_wiper",
          "monitor_ptz_combox_reverse", "monitor_ptz_combox_patrol"}},
    };
    for (const auto& p : pages) {
        ASSERT_TRUE(ua::Click(hwnd, p.page)) << p.page;
        ua::PumpMessages();
        // The first control of the column sets the edge for the rest. It is measured after the
        // click, because the page must be showing for its controls to have their places.
        const LONG left = at(p.column.front()).left;
        for (const char* c : p.column) EXPECT_EQ(at(c).left, left) << p.page << ": " << c;
    }
}

TEST_F(MonitorSplitTest, ThePresetFolderIsTheProfilesOrOneInTheDocumentsWrittenBack) {
    CMonitorPtzOwner owner(main_.get());
    // The path lies in the temporary directory, so the test does not touch the user's real
    // documents folder.
    global_->Profile()->SetString("ConfigPath", "PtzInfo", dir_.File("presets").c_str());
    EXPECT_EQ(owner.PresetFolder(), dir_.File("presets"));
    // access returns 0 when the path exists, so the folder must be on disk by the time
    // PresetFolder has returned its name.
    EXPECT_EQ(access(dir_.File("presets").c_str(), F_OK), 0);
}

// Notifications the panel takes first: any from the pad's class, others only inside the
// visible panel.
TEST_F(MonitorSplitTest, ThePadsNotificationsGoToThePanelFirst) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    CMonitorPtz* panel = split->PtzPanel();
    ASSERT_NE(panel, nullptr);
    // This pad belongs to no window, so it is its class alone that makes the panel take the
    // notification.
    CMonitorPtzZoomCtrlUI pad;
    TNotifyUI msg;
    msg.sType = uinotify::kBnClick;
    msg.pSender = &pad;
    EXPECT_TRUE(MonitorPtzTakeNotify(panel, msg));
    CControlUI* other = ua::FindControl(split->GetHWND(), "MonitorStopAllBrowse");
    ASSERT_NE(other, nullptr);
    msg.pSender = other;
    // A point outside the panel, so neither the sender nor the position gives the panel a claim to
    // this message.
    msg.ptMouse = POINT{-5, -5};
    EXPECT_FALSE(MonitorPtzTakeNotify(panel, msg));
    // A window without a panel may pass null: the answer is then no, and the message goes on to
    // the window's own handling.
    EXPECT_FALSE(MonitorPtzTakeNotify(nullptr, msg));
    // A slider of the panel let go with the pointer outside the panel is still the panel's.
    panel->GetParent()->SetVisible(true);
    ua::PumpMessages();
    CControlUI* step = ua::FindControl(split->GetHWND(), "monitor_ptz_slider_step");
    ASSERT_NE(step, nullptr);
    // The sender is what counts for this kind of message. The point set below lies 40 pixels
    // beyond the right and bottom edges, where a click from another control would be refused.
    msg.sType = uinotify::kSnValuechanged;
    msg.pSender = step;
    const RECT r = panel->GetPos();
    msg.ptMouse = POINT{r.right + 40, r.bottom + 40};
    EXPECT_TRUE(MonitorPtzTakeNotify(panel, msg));
}

// An NVR of the table that is not connected: its records are read, but the device
// is not there, so the camera cannot be steered and nothing reaches the NVR.
TEST_F(MonitorSplitTest, APtzOwnerSeesAnUnconnectedNvrsAbsentDevice) {
    ASSERT_TRUE(center_->InitDB(false));
    // The current user has the same id as the NVR record below, so that the record belongs to the
    // user who adds it.
    center_->m_tCurUser.NcUserId = 1;
    std::strcpy(center_->m_tCurUser.NcUserName, "admin");
    center_->m_strCurUserName = "admin";
    // Zeroed, so that fields not set here hold 0 and the short strings copied in stay terminated.
    TNvrInfo n{};
    n.NcUserId = 1;
    std::strcpy(n.AreaName, "default");
    std::strcpy(n.NvrName, "hall");
    std::strcpy(n.NvrAddr, "127.0.0.1");
    n.NvrPort = 6036;
    uint16_t ins = 0;
    // Adding the NVR fills ins with its instance number, which the owner's calls below use.
    ASSERT_TRUE(center_->NVRFuncAddNvr(&ins, &n));
    CMonitorPtzOwner owner(main_.get());
    uint16_t version = 0;
    EXPECT_TRUE(owner.GetNvrVersion(ins, &version));
    // The version comes from the NVR's library data and can be read without a connection.
    EXPECT_EQ(version, center_->GetNvrData(ins)->GetLibData()->GetVersion());
    // 0 and not -1: the NVR is known, but the camera cannot be used.
    EXPECT_EQ(owner.CameraUsable(ins, 3), 0);
    EXPECT_FALSE(owner.DeviceReachable(ins, 3));
    EXPECT_FALSE(owner.DeviceHasCruise(ins, 3));
    EXPECT_EQ(owner.DeviceTypeText(ins, 3), "");
    EXPECT_EQ(owner.CameraCaption(TPtzFocus{ins, 3, 2}), "");
    EXPECT_NE(owner.CamCtrl(ins, TNcCamAddr{}, TNcPtzCmd{}, false), 0);
}

// The tool-bar button and the PTZ title bar fold and unfold the PTZ pane; the button's picture
// follows.
TEST_F(MonitorSplitTest, TheButtonAndTheTitleBarFoldAndUnfoldThePtzPane) {
    CWndSplitMonitor* split = OpenOne();
    ASSERT_NE(split, nullptr);
    HWND hwnd = split->GetHWND();
    CControlUI* bar = ua::FindControl(hwnd, "MonitorPtzBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->GetClass(), "MonitorPtzBarUI");
    // Two ways to fold the pane, run through the same checks. An ASSERT that fails inside a lambda
    // leaves only the lambda; the checks after it still run.
    const std::function<void()> toggles[] = {[&] { ASSERT_TRUE(ua::Click(hwnd, "MonitorPtzBtn")); },
                                             [&] {
                                                 // The bar is handed a button release directly,
                                                 // without a press before it, and this alone is
                                                 // enough to switch the pane.
                                                 TEventUI up;
                                                 up.Type = UIEVENT_BUTTONUP;
                                                 up.pSender = bar;
                                                 bar->DoEvent(up);
                                             }};
    // Each way is used twice, open and then closed, so the pane is folded again when the next one
    // starts. The button shows picture 603 while the pane is open and 602 while it is folded,
    // whichever way it was switched.
    for (const auto& toggle : toggles) {
        EXPECT_FALSE(ua::IsVisible(hwnd, "MonitorPtzPane"));
        toggle();
        EXPECT_TRUE(ua::IsVisible(hwnd, "MonitorPtzPane"));
        EXPECT_STREQ(ua::FindControl(hwnd, "MonitorPtzBtn")->GetBkImage(), "res='603' restype='png'");
        toggle();
        EXPECT_FALSE(ua::IsVisible(hwnd, "MonitorPtzPane"));
        EXPECT_STREQ(ua::FindControl(hwnd, "MonitorPtzBtn")->GetBkImage(), "res='602' restype='png'");
    }
}
