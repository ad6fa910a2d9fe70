// A split monitor window opened from the main window: it locks on its own lock time like the
// main window, and the logged-in user's password unlocks it; of two locks, one shown inside the
// other's, each unlocked window is enabled at once while the other stays locked; closed by its close button, it
// gives its display back to the next split window. Left open with a tool window of its own
// when the main window closes, it goes with the main window's close. Opening and closing it
// leaves the main window's layout as its pane-count buttons set it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_client_cmds.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/nvrsim/nvr_sim.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameSplitWnd = frametest::HeadlessFrameTest;

// The default user logs in through the login window of the window's start-up tick.
void LogIn(CMainFrame* f) {
    ASSERT_TRUE(f->PostInitWindow());
    static bool s_sawLogin;
    s_sawLogin = false;
    SetTimer(f->GetHWND(), 0x7781, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        KillTimer(h, 0x7781);
        s_sawLogin = true;
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(s_sawLogin);
}

// The newest split window the main window opened.
HWND NewestSplitWnd(CMainFrame* f) {
    const auto& wnds = f->Registry()->monitorWnds;
    return wnds.size() > 1 ? wnds.back()->GetHWND() : nullptr;
}

// A split window opened by the main window's button: the newest split window, or null.
HWND OpenSplitWnd(CMainFrame* f) {
    if (!ua::Click(f->GetHWND(), "MonitorSplitWnd")) return nullptr;
    ua::PumpMessages();
    return NewestSplitWnd(f);
}

// The screen lock switched on, after one minute without input.
void SwitchLockOn() {
    g_pNcGlobal->Profile()->SetInt("Lock", "LockScreen", 1);
    g_pNcGlobal->Profile()->SetInt("LockTime", "LockScreen", 1);
}

TEST_F(MainFrameSplitWnd, LocksOnItsOwnTimeAndGivesItsDisplayBackWhenClosed) {
    ASSERT_TRUE(f_->InitLibs());
    LogIn(f_);
    const HWND split = OpenSplitWnd(f_);
    ASSERT_TRUE(split && IsWindow(split));
    const bool firstZoomed = IsZoomed(split) != 0;

    // The lock is switched on; a click into the split window starts its one minute.
    SwitchLockOn();
    RECT rc{};
    GetClientRect(split, &rc);
    ASSERT_TRUE(ua::ClickAt(split, POINT{rc.right / 2, 10}));
    ua::PumpMessages();

    static int s_steps;
    static HWND s_split, s_paneOwner;
    static bool s_splitDisabled;
    s_steps = 0;
    s_split = split;
    s_paneOwner = nullptr;
    s_splitDisabled = false;
    SetTimer(split, 0x7782, 60020, [](HWND h, UINT, UINT_PTR, DWORD) {
        KillTimer(h, 0x7782);
        HWND pane = ua::FindWindowByClassOrTitle(nullptr, "LockPaneWnd");
        if (!pane) return;
        ++s_steps;
        s_paneOwner = GetWindow(pane, GW_OWNER);
        s_splitDisabled = !IsWindowEnabled(s_split);
        uikittest::QueueClick(pane, "UnlockBtn");
        SetTimer(h, 0x7783, 10, [](HWND h2, UINT, UINT_PTR, DWORD) {
            HWND check = ua::FindWindowByClassOrTitle(nullptr, "NcAdminVerify");
            if (!check) {
                corvane::win32::AdvanceTestClock(20);
                return;
            }
            KillTimer(h2, 0x7783);
            ++s_steps;
            ua::FindControl(check, "Password")->SetText(NcDataGetDefaultUserPwd());
            uikittest::QueueClick(check, "OKBtn");
        });
        corvane::win32::AdvanceTestClock(20);
    });
    ua::AdvanceClock(60100);
    ua::PumpMessages();
    EXPECT_EQ(s_steps, 2);
    EXPECT_EQ(s_paneOwner, split);
    EXPECT_TRUE(s_splitDisabled);
    EXPECT_FALSE(ua::FindWindowByClassOrTitle(nullptr, "LockPaneWnd"));
    EXPECT_TRUE(IsWindowEnabled(split));
    g_pNcGlobal->Profile()->SetInt("Lock", "LockScreen", 0);

    // Closed by its close button, the next split window is placed as the first one was.
    ASSERT_TRUE(ua::Click(split, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(split));
    const HWND again = OpenSplitWnd(f_);
    ASSERT_TRUE(again && IsWindow(again));
    EXPECT_EQ(IsZoomed(again) != 0, firstZoomed);
    // With the one display the main window has, the split window is centred on it, not
    // maximised over the main window.
    EXPECT_FALSE(firstZoomed) << "the split window fills the main window's display";
    RECT rcAgain{};
    GetWindowRect(again, &rcAgain);
    EXPECT_EQ(rcAgain.right - rcAgain.left, 960);
    EXPECT_NEAR((rcAgain.left + rcAgain.right) / 2, 1920 / 2, 1);
    ASSERT_TRUE(ua::Click(again, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(again));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

namespace cw = corvane::win32;

// The lock pane over `owner`, or null.
HWND LockPaneOver(HWND owner) {
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, "LockPaneWnd"); w;
         w = FindWindowExA(nullptr, w, nullptr, "LockPaneWnd"))
        if (GetWindow(w, GW_OWNER) == owner) return w;
    return nullptr;
}

// The main window and a split window both lock, the second inside the first's lock; the
// first one unlocked is enabled at once while the other stays locked, and each window is
// enabled when its own password is given, whichever of the two locked first.
TEST_F(MainFrameSplitWnd, ALockInsideAnotherLockGivesEachWindowItsOwnStateBackWhenUnlocked) {
    ASSERT_TRUE(f_->InitLibs());
    LogIn(f_);
    const HWND split = OpenSplitWnd(f_);
    ASSERT_TRUE(split && IsWindow(split));
    SwitchLockOn();

    // The operator's steps in the locked windows, one each tick of a timer that also moves
    // the clock: the outer window is unlocked first, then the inner one. A step that waits
    // more than three minutes of the clock ends the run.
    struct TRun {
        HWND outer, inner;
        int step, waited;
        bool outerLockedAlone, bothLocked, outerBackInnerLocked, innerBack;
    };
    static TRun s_run;
    static const auto enterPassword = [] {
        HWND check = ua::FindWindowByClassOrTitle(nullptr, "NcAdminVerify");
        if (!check) return false;
        ua::FindControl(check, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(check, "OKBtn");
        return true;
    };
    static const TIMERPROC drive = [](HWND h, UINT, UINT_PTR id, DWORD) {
        TRun& r = s_run;
        const HWND outerPane = LockPaneOver(r.outer), innerPane = LockPaneOver(r.inner);
        const int before = r.step;
        switch (r.step) {
            case 0:  // the outer window locks first
                if (!outerPane) break;
                r.outerLockedAlone = !IsWindowEnabled(r.outer) && IsWindowEnabled(r.inner) && !innerPane;
                r.step = 1;
                break;
            case 1:  // the inner one locks half a minute later, inside the outer lock
                if (!innerPane) break;
                r.bothLocked = !IsWindowEnabled(r.outer) && !IsWindowEnabled(r.inner);
                uikittest::QueueClick(outerPane, "UnlockBtn");
                r.step = 2;
                break;
            case 2:
                if (enterPassword()) r.step = 3;
                break;
            case 3:  // the outer pane went: its window is back while the inner one stays locked
                if (outerPane) break;
                r.outerBackInnerLocked = IsWindowEnabled(r.outer) && !IsWindowEnabled(r.inner) && innerPane;
                if (innerPane) uikittest::QueueClick(innerPane, "UnlockBtn");
                r.step = 4;
                break;
            case 4:
                if (enterPassword()) r.step = 5;
                break;
            case 5:
                if (innerPane) break;
                r.innerBack = IsWindowEnabled(r.inner) && IsWindowEnabled(r.outer);
                r.step = 6;
                break;
            default: break;
        }
        r.waited = r.step == before ? r.waited + 1000 : 0;
        if (r.step == 6 || r.waited > 180000) {
            KillTimer(h, id);
            // Given up: the panes still shown go, so that their modal runs return.
            for (HWND pane : {outerPane, innerPane})
                if (pane && r.step != 6) PostMessageA(pane, WM_CLOSE, 2, 0);
            return;
        }
        cw::AdvanceTestClock(1000);
    };

    // The split window beside the main window, so that each lock pane, which covers its
    // window, takes the clicks on it.
    MoveWindow(split, 1300, 100, 600, 600, TRUE);
    ua::PumpMessages();
    const POINT inSplit{300, 10};
    const POINT inMain{100, 400};
    // A window arms its lock with the profile's lock time of the moment; the pointer leaving
    // the main window for the split window restarts the main window's time too, so the split
    // window is touched first.
    struct TCase {
        const char* name;
        bool mainFirst;
        int splitMinutes, mainMinutes;
    };
    for (const TCase& c :
         {TCase{"the main window locks first", true, 2, 1}, TCase{"the split window locks first", false, 1, 2}}) {
        SCOPED_TRACE(c.name);
        s_run = TRun{c.mainFirst ? hwnd_ : split, c.mainFirst ? split : hwnd_, 0, 0, false, false, false, false};
        g_pNcGlobal->Profile()->SetInt("LockTime", "LockScreen", c.splitMinutes);
        ASSERT_TRUE(ua::ClickAt(split, inSplit));
        g_pNcGlobal->Profile()->SetInt("LockTime", "LockScreen", c.mainMinutes);
        POINT pt = inMain;
        ClientToScreen(hwnd_, &pt);
        cw::InjectMouseMove(pt.x, pt.y);
        ua::PumpMessages();
        SetTimer(hwnd_, 0x7784, 10, drive);
        ua::AdvanceClock(10);
        EXPECT_EQ(s_run.step, 6);
        EXPECT_TRUE(s_run.outerLockedAlone);
        EXPECT_TRUE(s_run.bothLocked);
        EXPECT_TRUE(s_run.outerBackInnerLocked) << "the window unlocked first stays disabled under the other lock";
        EXPECT_TRUE(s_run.innerBack);
        EXPECT_FALSE(ua::FindWindowByClassOrTitle(nullptr, "LockPaneWnd"));
        KillTimer(hwnd_, 0x7784);
    }
    g_pNcGlobal->Profile()->SetInt("Lock", "LockScreen", 0);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

const RECT kPrimary{0, 0, 1920, 1080}, kLowRight{1920, 1080, 3200, 2104}, kLeft{-1280, 0, 0, 1024},
    kHighRight{1920, 0, 3200, 1024};

// The displays of a test, in the system's order; the one display again after it.
struct TDisplays {
    explicit TDisplays(const std::vector<RECT>& rects) {
        std::vector<cw::MonitorDesc> descs;
        for (const RECT& r : rects) descs.push_back(cw::MonitorDesc{r, r});
        cw::SetHeadlessMonitors(descs);
    }
    ~TDisplays() { cw::SetHeadlessMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}}); }
};

// The split window is maximised on `display`, or, for an empty rectangle, centred and not
// maximised.
void ExpectPlaced(HWND split, const RECT& display, const char* what) {
    RECT rc{};
    GetWindowRect(split, &rc);
    if (IsRectEmpty(&display)) {
        EXPECT_FALSE(IsZoomed(split)) << what;
        EXPECT_EQ(rc.right - rc.left, 960) << what;
        return;
    }
    EXPECT_TRUE(IsZoomed(split)) << what;
    EXPECT_EQ(MonitorFromWindow(split, MONITOR_DEFAULTTONULL),
              MonitorFromPoint(POINT{display.left + 10, display.top + 10}, MONITOR_DEFAULTTONULL))
        << what << ": split window at " << rc.left << "," << rc.top << ", wanted the display at " << display.left << ","
        << display.top;
}

// Logs in and opens split windows by "New Window", one for each entry of `placed`: each
// is placed as its entry says; then the main window closes.
void OpenSplitWndsByButton(CMainFrame* f, const std::vector<RECT>& placed) {
    const HWND main = f->GetHWND();
    ASSERT_TRUE(f->InitLibs());
    LogIn(f);
    size_t open = f->Registry()->monitorWnds.size();
    for (size_t k = 0; k < placed.size(); ++k) {
        // The main window comes forward over a split window that fills its display.
        BringWindowToTop(main);
        SetForegroundWindow(main);
        ASSERT_TRUE(ua::Click(main, "MonitorSplitWnd"));
        ua::PumpMessages();
        ASSERT_EQ(f->Registry()->monitorWnds.size(), ++open);
        const HWND split = NewestSplitWnd(f);
        ASSERT_TRUE(split && IsWindow(split));
        ExpectPlaced(split, placed[k], ("split window " + std::to_string(k + 1)).c_str());
    }
    PostMessageA(main, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(main));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

// Split windows opened by "New Window" take the other displays from left to right, and of two
// displays with the same left edge the upper one first, whatever order the system lists them in.
TEST_F(MainFrameSplitWnd, NewWindowsTakeTheOtherDisplaysFromLeftToRightThenTopToBottom) {
    TDisplays displays({kPrimary, kLowRight, kLeft, kHighRight});
    OpenSplitWndsByButton(f_, {kLeft, kHighRight, kLowRight});
}

// With two displays the first split window goes to the other display, the second to the
// primary one, and a third is centred.
TEST_F(MainFrameSplitWnd, WithTwoDisplaysTheThirdSplitWindowIsCentred) {
    TDisplays displays({kPrimary, kLeft});
    OpenSplitWndsByButton(f_, {kLeft, kPrimary, RECT{}});
}

// A log-in whose current view uses screens 1 and 2 opens two split windows: they take the
// other displays from left to right, not the system's order of the displays.
TEST_F(MainFrameSplitWnd, TheSplitWindowsOfTheCurrentViewTakeTheOtherDisplaysFromLeftToRight) {
    TDisplays displays({kPrimary, kLowRight, kHighRight, kLeft});
    ASSERT_TRUE(f_->InitLibs());
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->InitDB(false));
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));
    ASSERT_TRUE(dc->SetSchemeStyle(0, 4, 1, 1));
    ASSERT_TRUE(dc->SetSchemeStyle(0, 9, 2, 1));
    ASSERT_TRUE(dc->SchemeSaveData());
    LogIn(f_);
    const auto& wnds = f_->Registry()->monitorWnds;
    ASSERT_EQ(wnds.size(), 3u);
    const RECT expected[] = {kLeft, kHighRight};
    for (size_t k = 1; k < wnds.size(); ++k) {
        EXPECT_EQ(wnds[k]->m_nScreenIndex, int(k));
        ExpectPlaced(wnds[k]->GetHWND(), expected[k - 1], k == 1 ? "screen 1" : "screen 2");
    }
    EXPECT_EQ(wnds[2]->GetMonitorBody()->VisiblePaneCount(), 9);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

// A sort order picked from the main window's NVR menu arms the re-sort timer of each monitor
// window; in a split window its first tick ends it.
TEST_F(MainFrameSplitWnd, ASortOrderPickedLeavesNoRepeatingTimerInTheSplitWindow) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    const HWND split = OpenSplitWnd(f_);
    ASSERT_TRUE(split && IsWindow(split));

    const struct {
        const char* entry;
        UINT timer;
    } picks[] = {{"monitor_list_nvr_sortencbyName", TIMER_ID_SORT_BY_NAME},
                 {"monitor_list_nvr_sortencbyDevID", TIMER_ID_SORT_BY_DEVID},
                 {"monitor_list_nvr_sortencbyID", TIMER_ID_SORT_BY_ID}};
    for (const auto& p : picks) {
        CMenuWnd* menu = frametest::OpenNvrMenu(f_, nvr->m_byInsId);
        ASSERT_NE(menu, nullptr) << p.entry;
        ASSERT_NO_FATAL_FAILURE(frametest::PickMenuEntry(menu, "monitor_list_nvr_sort_enc", p.entry));
        ua::AdvanceClock(200);
        ua::PumpMessages();
        // Still armed, the timer would be there to kill.
        EXPECT_FALSE(KillTimer(split, p.timer)) << p.entry;
    }

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The device ids of the NVR's camera rows in a window's tree, top to bottom.
std::vector<int> CameraIds(CMonitorWndBase* w, uint16_t ins) {
    std::vector<int> ids;
    CMonitorListUI* tree = w->GetDevTree();
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_ENC && int(node->key >> 16 & 0xFF) == ins)
            ids.push_back(int(node->key >> 8 & 0xFF));
    }
    return ids;
}

// A split window of the current view is open when the NVR finishes its synchronisation: its
// tree lists the NVR's cameras in the stored order (by name) like the main window's; a
// device-id order picked in the main window's NVR menu re-sorts both.
TEST_F(MainFrameSplitWnd, TheSplitWindowOfTheCurrentViewListsASynchronisedNvrInTheOrderPicked) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.devices.clear();
    const char* names[] = {"gate", "dock", "hall"};
    for (uint8_t d = 1; d <= 3; ++d) config.devices.push_back({d, 2, names[d - 1], true, 0, 1});
    sim.Configure(config);
    ASSERT_TRUE(f_->InitLibs());
    g_pNcGlobal->SetDevSortType(0);
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->InitDB(false));
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));
    ASSERT_TRUE(dc->SetSchemeStyle(0, 4, 1, 1));
    ASSERT_TRUE(dc->SchemeSaveData());
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    const auto& wnds = f_->Registry()->monitorWnds;
    ASSERT_EQ(wnds.size(), 2u);
    const uint16_t ins = nvr->m_byInsId;
    const std::vector<int> byName{2, 1, 3}, byId{1, 2, 3};
    ASSERT_TRUE(frametest::PumpUntil([&] { return CameraIds(wnds[1], ins).size() == 3; }))
        << "the split window lists no camera";
    EXPECT_EQ(CameraIds(wnds[0], ins), byName);
    EXPECT_EQ(CameraIds(wnds[1], ins), byName);

    CMenuWnd* menu = frametest::OpenNvrMenu(f_, ins);
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        frametest::PickMenuEntry(menu, "monitor_list_nvr_sort_enc", "monitor_list_nvr_sortencbyDevID"));
    ua::AdvanceClock(200);
    ua::PumpMessages();
    EXPECT_EQ(g_pNcGlobal->GetDevSortType(), 2);
    EXPECT_EQ(CameraIds(wnds[0], ins), byId);
    EXPECT_EQ(CameraIds(wnds[1], ins), byId);

    g_pNcGlobal->SetDevSortType(0);
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The area of an NVR, in the split window's tree: its rename icon opens the rename window
// with the area's name, and its OK renames the area in the data and in every window's tree.
TEST_F(MainFrameSplitWnd, AnAreasRenameIconInTheSplitWindowRenamesItEverywhere) {
    ASSERT_TRUE(f_->InitLibs());
    LogIn(f_);
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_EQ(dc->UDFuncAddArea(dc->m_tCurUser.NcUserId, "east"), NCDATA_OK);
    TNvrInfo r{};
    r.NcUserId = dc->m_tCurUser.NcUserId;
    std::strcpy(r.AreaName, "east");
    std::strcpy(r.NvrName, "hall");
    std::strcpy(r.NvrAddr, "192.168.1.20");
    r.NvrPort = 6036;
    uint16_t ins = 0;
    ASSERT_TRUE(dc->NVRFuncAddNvr(&ins, &r));
    f_->BuildDevTree();
    ASSERT_TRUE(ua::Click(hwnd_, "MonitorSplitWnd"));
    ua::PumpMessages();
    CMonitorWndBase* split = f_->Registry()->monitorWnds.back();
    ASSERT_NE(split, f_);
    auto areaOf = [](CMonitorWndBase* w) -> TDevTreeNode* {
        for (TDevTreeNode* n : w->GetDevTree()->GetRoot()->children)
            if (n->type == DEVTREE_NODE_AREA) return n;
        return nullptr;
    };
    TDevTreeNode* area = areaOf(split);
    ASSERT_TRUE(area && area->name == "east");

    CMonitorListAreaItemUI* item = CMonitorListUI::AreaItemOfNode(area);
    ASSERT_NE(item, nullptr);
    const RECT& icon = item->GetRenameRect();
    ASSERT_TRUE(ua::ClickAt(split->GetHWND(), POINT{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2}));
    HWND rename = ua::FindWindowByClassOrTitle("NcAreaRename", nullptr);
    ASSERT_TRUE(rename && IsWindowVisible(rename)) << "no rename window";
    EXPECT_EQ(GetWindow(rename, GW_OWNER), split->GetHWND());
    EXPECT_EQ(ua::GetText(rename, "OldAreaNameEdit"), "east");
    ASSERT_TRUE(ua::Click(rename, "NewAreaNameEdit"));
    ua::TypeText("north");
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(rename, "OKBtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(rename));
    EXPECT_EQ(MonitorToolSlot(split, EMonitorTool::AreaRename), nullptr);
    EXPECT_STREQ(dc->GetNvrData(ins)->AreaName, "north");
    for (CMonitorWndBase* w : f_->Registry()->monitorWnds) {
        TDevTreeNode* a = areaOf(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->name, "north");
    }

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

TEST_F(MainFrameSplitWnd, AnOpenSplitWindowAndItsToolWindowGoWithTheMainWindowsClose) {
    ASSERT_TRUE(f_->InitLibs());
    LogIn(f_);
    const HWND split = OpenSplitWnd(f_);
    ASSERT_TRUE(split && IsWindow(split));
    CMonitorWndBase* wnd = f_->Registry()->monitorWnds.back();
    // The split window's layout chooser, one of its tool windows.
    ASSERT_TRUE(ua::Click(split, "monitor_btn_mpu_style_modify"));
    ua::PumpMessages();
    CWindowWnd* chooser = MonitorToolSlot(wnd, EMonitorTool::LayoutStyle);
    ASSERT_TRUE(chooser && IsWindow(chooser->GetHWND()));
    const HWND chooserWnd = chooser->GetHWND();

    // Both are gone by the time the main window is, and the list holds no window.
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_FALSE(IsWindow(split)) << "the split window outlives the main window";
    EXPECT_FALSE(IsWindow(chooserWnd));
    EXPECT_TRUE(NcMonitorWnds()->monitorWnds.empty());
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

// The main window's pane-count buttons keep the layout they show: the panes divided again
// for a split window that opens or closes come back in that layout, not in the one the
// layout chooser picked before.
TEST_F(MainFrameSplitWnd, ThePaneButtonsLayoutStaysWhenASplitWindowOpensAndCloses) {
    ASSERT_TRUE(f_->InitLibs());
    LogIn(f_);
    CMonitorBodyUI* body = f_->GetMonitorBody();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_mpu_style_modify"));
    ua::PumpMessages();
    CWindowWnd* chooser = MonitorToolSlot(f_->Registry()->monitorWnds.front(), EMonitorTool::LayoutStyle);
    ASSERT_TRUE(chooser && IsWindow(chooser->GetHWND()));
    ASSERT_TRUE(ua::Click(chooser->GetHWND(), "monitor_btn_mpu_style_6"));  // one large and five small
    ua::PumpMessages();
    ASSERT_EQ(body->Count(), 6);
    ASSERT_TRUE(ua::Click(chooser->GetHWND(), "closebtn"));
    ua::PumpMessages();

    ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_mpu_style_4"));
    ua::PumpMessages();
    ASSERT_EQ(body->Count(), 4);
    const HWND split = OpenSplitWnd(f_);
    ASSERT_TRUE(split && IsWindow(split));
    EXPECT_EQ(body->Count(), 4);
    EXPECT_EQ(body->Variant(), 1);
    ASSERT_TRUE(ua::Click(split, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(split));
    EXPECT_EQ(body->Count(), 4);
    EXPECT_EQ(body->Variant(), 1);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

// An NVR added through the Add-NVR window of a split window while the main window shows its
// playback page: the main window turns back to its live page with the new NVR in every tree.
TEST_F(MainFrameSplitWnd, AnNvrAddedInTheAddNvrWindowBringsTheLivePageBack) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_NO_FATAL_FAILURE(LogIn(f_));
    const HWND split = OpenSplitWnd(f_);
    ASSERT_TRUE(split && IsWindow(split));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::PumpMessages();
    ASSERT_NE(f_->CurrentPage(), 0);

    // The split window comes forward over the main window; its tree's Add-NVR button.
    BringWindowToTop(split);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(split, "monitor_list_add_nvr"));
    ua::PumpMessages();
    const HWND add = ua::FindWindowByClassOrTitle(nullptr, "NVRConnectPropertyWnd");
    ASSERT_TRUE(add) << "the Add-NVR window does not open";
    const auto type = [&](const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(add, edit));
        ua::EraseText(add, edit);
        ua::TypeText(text);
        ua::PumpMessages();
    };
    type("ncNameEdit", "Yard");
    type("ncUserNameEdit", "admin");
    type("ncPasswordEdit", "admin123");
    ASSERT_TRUE(ua::Click(add, "ncRemoteIPEdit"));
    for (int i = 0; i < 16; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("127.0.0.1");
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(add, "ncOKbtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(add)) << "the Add-NVR window stays open";

    EXPECT_EQ(f_->CurrentPage(), 0) << "the main window stays on its playback page";
    EXPECT_TRUE(ua::IsSelected(hwnd_, "livefunc"));
    for (CMonitorWndBase* wnd : f_->Registry()->monitorWnds)
        EXPECT_NE(FindNvrItemByName(wnd->GetDevTree(), "Yard"), nullptr) << "a tree lacks the new NVR";

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

}  // namespace
