// The main window's controls headless: clicks by name (any letter case), the pane layouts
// and page browsing of the live page, page switching with the native play windows, the
// device and group tree tabs, channel groups, and the web-mode download rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "client/uikit/lang_str.h"
#include "client/app/asset_list.h"
#include "client/app/desk_startup.h"
#include "client/app/main_alarm_sign.h"
#include "client/app/main_frame.h"
#include "client/app/page_containers.h"
#include "client/intelligent/fr_container_monitor_ctrl.h"
#include "client/monitor/main_live_page.h"
#include "client/playback/playback_main_host.h"
#include "client/core/shared_records.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_voice_call.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/uikit/multi_item_list.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/nvrmgmt/admin/devices/nc_chn_status.h"
#include "client/nvrmgmt/name_wnds.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/playback/rec_media_wnd.h"
#include "client/app/tests/frame_test_support.h"
#include "client/tvwall/tv_wall_play_task.h"
#include "client/core/nc_global.h"
#include "client/core/nc_page_msgs.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_secret.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/playback/playback_tab.h"
#include "client/tvwall/tv_wall_scheme_list_item.h"
#include "client/uikit/mdl_drop_target.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/menu.h"
#include "compat/uitk/tree.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/win32_resource.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/tests/cache_bodies.h"
#include "testing/support/test_support.h"
#include "nvrlink/core/nclib_wm.h"
#include "compat/uitk/notify_types.h"

namespace {

namespace ua = corvane::uitk;

class MainFrameControls : public frametest::HeadlessFrameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HeadlessFrameTest::SetUp());
        ASSERT_NE(f_->LivePage(), nullptr);
    }
    bool Shown(int pane) { return IsWindowVisible(f_->LivePage()->PlayWnd(pane)->Hwnd()) != 0; }
    int ShownCount() {
        int n = 0;
        for (int i = 0; i < CMainLivePage::kPanes; ++i) n += Shown(i);
        return n;
    }
    // A click notification from a control as the toolkit sends it.
    void ClickNamed(const char* name) {
        CControlUI c;
        c.SetName(name);
        TNotifyUI msg;
        msg.sType = uinotify::kBnClick;
        msg.pSender = &c;
        f_->Notify(msg);
    }
};

TEST_F(MainFrameControls, LayoutButtonsAndPageBrowsingPlaceThePlayWindows) {
    CMainLivePage* live = f_->LivePage();
    EXPECT_EQ(live->PaneCount(), 4);
    EXPECT_EQ(ShownCount(), 4);
    // Inside "MonitorBody", in a square grid.
    RECT body = ua::FindControl(hwnd_, "MonitorBody")->GetPos(), pane{};
    GetWindowRect(live->PlayWnd(3)->Hwnd(), &pane);
    EXPECT_GT(pane.left, (body.left + body.right) / 2 - 2);
    EXPECT_LE(pane.right, body.right);
    EXPECT_GT(pane.top, (body.top + body.bottom) / 2 - 2);

    ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_mpu_style_9_avr"));
    EXPECT_EQ(live->PaneCount(), 9);
    EXPECT_EQ(ShownCount(), 9);
    ClickNamed("MONITOR_BTN_MPU_STYLE_16_AVR");  // names compare without letter case
    EXPECT_EQ(live->PaneCount(), 16);
    ClickNamed("monitor_btn_mpu_style_16");  // not a row: ignored
    ClickNamed("xmonitor_btn_mpu_style_1");
    EXPECT_EQ(live->PaneCount(), 16);

    // Page browsing (allowed by the client setting): 64 panes in pages of 16, pages 0..3;
    // the ends do nothing; the label counts from 1.
    g_pNcGlobal->Profile()->SetInt("BrowsePage", "Set", 1);
    f_->LivePage()->SetBrowsePageMode(true);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "MonitorNextPage"));
    EXPECT_EQ(live->LastPage(), 3);
    ClickNamed("MonitorPriorPage");
    EXPECT_EQ(live->Page(), 0);
    for (int i = 0; i < 5; ++i) ClickNamed("MonitorNextPage");
    EXPECT_EQ(live->Page(), 3);
    EXPECT_EQ(ua::GetText(hwnd_, "CurPageLabel"), "4/4");
    EXPECT_TRUE(Shown(48) && Shown(63));
    EXPECT_FALSE(Shown(0) || Shown(47));
    // A new layout starts again at the first page.
    ClickNamed("monitor_btn_mpu_style_1");
    EXPECT_EQ(live->Page(), 0);
    EXPECT_EQ(ShownCount(), 1);
    EXPECT_TRUE(Shown(0));
    f_->LivePage()->SetBrowsePageMode(false);
    g_pNcGlobal->Profile()->SetInt("BrowsePage", "Set", 0);
    EXPECT_FALSE(ua::IsVisible(hwnd_, "MonitorNextPage"));
}

// A page whose pane is still starting its view: the window takes no input and the floating
// wait lies over the panes until the wait's two seconds are over; a page with nothing
// starting turns without it.
// The caption's alarm sign blinks through pictures 331-338 over the lit background 339: each
// is a picture of the program, so the sign never blinks as an empty box.
TEST_F(MainFrameControls, TheAlarmSignsBlinkPicturesAreThePrograms) {
    for (int n = 331; n <= 339; ++n)
        EXPECT_NE(f_->m_PaintManager.GetImageEx(std::to_string(n).c_str(), "png"), nullptr) << "no picture " << n;
}

TEST_F(MainFrameControls, TurningToAPageStillStartingItsViewsWaitsOverThePanes) {
    CMainLivePage* live = f_->LivePage();
    g_pNcGlobal->Profile()->SetInt("BrowsePage", "Set", 1);
    f_->LivePage()->SetBrowsePageMode(true);
    ASSERT_EQ(live->PaneCount(), 4);  // pages of four panes
    auto waitShown = [] {
        HWND w = ua::FindWindowByClassOrTitle("WndFloatWait", nullptr);
        return w && IsWindowVisible(w);
    };
    ClickNamed("MonitorNextPage");
    EXPECT_EQ(live->Page(), 1);
    EXPECT_TRUE(IsWindowEnabled(hwnd_));
    EXPECT_FALSE(waitShown());

    TPaneBrowseInfo* info = live->Body()->Pane(8)->BrowseInfo();
    ASSERT_NE(info, nullptr);
    info->nState = PANE_REQUESTED;
    ClickNamed("MonitorNextPage");
    EXPECT_EQ(live->Page(), 2);
    EXPECT_FALSE(IsWindowEnabled(hwnd_));
    EXPECT_TRUE(waitShown());
    ua::AdvanceClock(2100);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindowEnabled(hwnd_));
    EXPECT_FALSE(waitShown());
    info->nState = PANE_IDLE;
    f_->LivePage()->SetBrowsePageMode(false);
    g_pNcGlobal->Profile()->SetInt("BrowsePage", "Set", 0);
}

TEST_F(MainFrameControls, PageSwitchHidesThePlayWindowsAndTheLivePageShowsThemAgain) {
    EXPECT_EQ(f_->CurrentPage(), 0);
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    EXPECT_EQ(f_->CurrentPage(), 1);
    // The first switch starts the page's ready timer (2 s), once.
    EXPECT_FALSE(f_->m_bPlaybackReady);
    ua::AdvanceClock(2100);
    ua::PumpMessages();
    EXPECT_TRUE(f_->m_bPlaybackReady);
    f_->m_bPlaybackReady = false;
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::AdvanceClock(2100);
    ua::PumpMessages();
    EXPECT_FALSE(f_->m_bPlaybackReady);  // not a second time
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "playback"));
    // A layout change on a hidden live page keeps the play windows hidden.
    ClickNamed("monitor_btn_mpu_style_9_avr");
    EXPECT_EQ(ShownCount(), 0);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    EXPECT_EQ(f_->CurrentPage(), 2);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "emap"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "playback"));
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    EXPECT_EQ(f_->CurrentPage(), 0);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "Monitor"));
    EXPECT_EQ(ShownCount(), 9);
    // From code, while the live page is already shown, it stays shown.
    f_->SwitchToLivePage();
    EXPECT_TRUE(ua::IsVisible(hwnd_, "Monitor"));
    EXPECT_TRUE(ua::IsSelected(hwnd_, "livefunc"));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    f_->SwitchToLivePage();
    EXPECT_EQ(f_->CurrentPage(), 0);
    EXPECT_TRUE(ua::IsSelected(hwnd_, "livefunc"));
    EXPECT_EQ(ShownCount(), 9);
}

// The focus pane's sound stays on the live page: leaving it mutes the pane, coming back
// plays it again; a page switch that does not leave the live page leaves it as it is.
TEST_F(MainFrameControls, LeavingTheLivePageMutesItsFocusPaneAndComingBackPlaysItsSound) {
    CMonitorBodyUI* body = f_->LivePage()->Body();
    ASSERT_NE(body, nullptr);
    // The operator clicks pane 2: it becomes the focus pane, with its sound on.
    CMonitorBodyPaneUI* pane = body->Pane(2);
    ASSERT_NE(pane, nullptr);
    POINT at{};
    ASSERT_TRUE(ua::ControlCenter(hwnd_, pane, &at));
    ASSERT_TRUE(ua::ClickAt(hwnd_, at));
    ua::PumpMessages();
    ASSERT_EQ(body->GetFocusPane(), pane);
    CMonitorWndPanePlay* play = f_->LivePage()->PlayWnd(2);
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->IsMuted());
    const struct {
        const char* option;
        bool muted;
    } steps[] = {{"playbackfunc", true}, {"livefunc", false}, {"tvwallfunc", true},
                 {"emapfunc", true},     {"livefunc", false}, {"IntelligentTracking", true}};
    for (const auto& step : steps) {
        ASSERT_TRUE(ua::Click(hwnd_, step.option));
        ua::PumpMessages();
        EXPECT_EQ(play->IsMuted(), step.muted) << step.option;
    }
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ua::PumpMessages();
}

// The face page's monitor is a window of its own over the page: it shows with the page's
// monitoring tab and goes when the operator turns to another page, whichever it is.
TEST_F(MainFrameControls, TheFaceMonitorGoesWithTheFacePage) {
    // The edition that offers the page shows its option in the caption.
    CControlUI* offer = ua::FindControl(hwnd_, "FaceRecognitionHor");
    ASSERT_NE(offer, nullptr);
    offer->SetVisible(true);
    CControlUI* faceOption = static_cast<CContainerUI*>(offer)->GetItemAt(0);
    ASSERT_NE(faceOption, nullptr);
    auto* monitor = dynamic_cast<CFRContainerMonitorCtrl*>(ua::FindControl(hwnd_, "ContainerMonitorCtrl"));
    ASSERT_NE(monitor, nullptr);
    for (const char* other : {"livefunc", "playbackfunc", "emapfunc", "tvwallfunc", "IntelligentTracking"}) {
        ASSERT_TRUE(ua::Click(hwnd_, faceOption));
        ua::PumpMessages();
        ASSERT_EQ(f_->CurrentPage(), 6);
        ASSERT_NE(monitor->PlayWnd(), nullptr);
        EXPECT_TRUE(IsWindowVisible(monitor->PlayWnd()->GetHWND())) << other;
        ASSERT_TRUE(ua::Click(hwnd_, other));
        ua::PumpMessages();
        EXPECT_NE(f_->CurrentPage(), 6) << other;
        EXPECT_FALSE(IsWindowVisible(monitor->PlayWnd()->GetHWND())) << other;
    }
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ua::PumpMessages();
}

TEST_F(MainFrameControls, TreeTabsAndChannelGroups) {
    ASSERT_TRUE(ua::Click(hwnd_, "monitor_nc_group_tree"));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "nvr_group_pane"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "nvr_tree_pane"));
    f_->Groups()->SelectMonitorTreeTab(false, true);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "nvr_tree_pane"));
    EXPECT_TRUE(ua::IsSelected(hwnd_, "monitor_nvr_device_tree"));
    EXPECT_FALSE(ua::IsSelected(hwnd_, "monitor_nc_group_tree"));

    // Groups of the default user in a fresh database.
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->InitDB(false));
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));
    CMonitorListUI* tree = f_->Groups()->GroupTree();
    ASSERT_NE(tree, nullptr);
    auto names = [&] {
        std::string all;
        for (int i = 0; i < tree->GetCount(); ++i) all += CMonitorListUI::NodeOfRow(tree->GetItemAt(i))->name + ",";
        return all;
    };
    EXPECT_FALSE(f_->Groups()->AddGroupNode(nullptr));
    EXPECT_TRUE(f_->Groups()->AddGroupNode("Gate B"));
    EXPECT_TRUE(f_->Groups()->AddGroupNode("Gate A"));
    EXPECT_TRUE(f_->Groups()->AddGroupNode("Yard"));
    EXPECT_EQ(names(), "Gate A,Gate B,Yard,");
    EXPECT_FALSE(f_->Groups()->AddGroupNode("Yard"));  // the name exists: nothing, no box
    EXPECT_EQ(tree->GetCount(), 3);

    EXPECT_TRUE(f_->Groups()->RenameGroupNode("Hall", "Gate B"));
    EXPECT_EQ(CMonitorListUI::ItemOfNode(CMonitorListUI::NodeOfRow(tree->GetItemAt(1)))->GetDisplayName(), "Hall");
    EXPECT_FALSE(f_->Groups()->RenameGroupNode("Other", "Gate B"));
    EXPECT_EQ(names(), "Gate A,Hall,Yard,");
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));  // the names went into the database

    // The 33rd group is refused with text 350.
    for (int i = 3; i < 32; ++i) ASSERT_TRUE(f_->Groups()->AddGroupNode(("Z" + std::to_string(100 + i)).c_str()));
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK_ONE", &said);
    EXPECT_FALSE(f_->Groups()->AddGroupNode("One too many"));
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(350));
    EXPECT_EQ(tree->GetCount(), 32);

    // Deleting asks first: No keeps the group, Yes removes it.
    CControlUI* item = CMonitorListUI::ItemOfNode(CMonitorListUI::NodeOfRow(tree->GetItemAt(0)));
    frametest::AnswerBoxSoon(hwnd_, "IDCANCEL", &said);
    EXPECT_FALSE(f_->Groups()->DeleteGroupNode(item));
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(353));
    EXPECT_EQ(tree->GetCount(), 32);
    frametest::AnswerBoxSoon(hwnd_, "IDOK", &said);
    EXPECT_TRUE(f_->Groups()->DeleteGroupNode(item));
    EXPECT_EQ(tree->GetCount(), 31);
    EXPECT_EQ(CMonitorListUI::NodeOfRow(tree->GetItemAt(0))->name, "Hall");
    dc->QuitDB();
}

// Space on a page option of the caption or on the Devices/Groups switch, reached by Tab,
// turns to its page and leaves the keys on it: the next Tab goes on from there, and
// Shift+Tab comes back to it.
TEST_F(MainFrameControls, SpaceOnAPageOptionTurnsThePageAndTheFocusStaysOnIt) {
    const auto focused = [&] {
        CControlUI* f = ua::ManagerOf(hwnd_)->GetFocus();
        return f ? f->GetName().Str() : std::string();
    };
    const struct {
        const char* clicked;  // where the keys start
        const char* pressed;  // the next tab stop, pressed by Space
        const char* shown;    // what it turns to
    } cases[] = {
        {"livefunc", "playbackfunc", "playback"},
        {"playbackfunc", "emapfunc", "emap"},
        {"monitor_nvr_device_tree", "monitor_nc_group_tree", "nvr_group_pane"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ua::Click(hwnd_, c.clicked));
        ua::PumpMessages();
        ua::PressKey(VK_TAB);
        ASSERT_EQ(focused(), c.pressed) << "Tab from " << c.clicked;
        ua::PressKey(VK_SPACE);
        ua::PumpMessages();
        EXPECT_TRUE(ua::IsSelected(hwnd_, c.pressed)) << c.pressed;
        EXPECT_TRUE(ua::IsVisible(hwnd_, c.shown)) << c.pressed;
        EXPECT_EQ(::GetFocus(), hwnd_) << "the keys left the main window after " << c.pressed;
        EXPECT_EQ(focused(), c.pressed) << "the focus left the option Space pressed";
        ua::PressKey(VK_TAB);
        const std::string next = focused();
        EXPECT_NE(next, "livefunc") << "Tab from " << c.pressed << " starts again at the first control";
        corvane::win32::InjectKey(VK_SHIFT, true);
        ua::PressKey(VK_TAB);
        corvane::win32::InjectKey(VK_SHIFT, false);
        ua::PumpMessages();
        EXPECT_EQ(focused(), c.pressed) << "Shift+Tab from " << next;
    }
    ASSERT_TRUE(ua::Click(hwnd_, "monitor_nvr_device_tree"));
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ua::PumpMessages();
}

TEST_F(MainFrameControls, TheRecordHandlerReachesThePlaybackTab) {
    // The handlers find the frame's own playback page.
    ASSERT_EQ(NcPlaybackSinkSlot::Get(), static_cast<INcPlaybackSink*>(f_->PlaybackPage()));
    INcPlaybackTab* tab = NcPlaybackSinkSlot::Get()->PlaybackTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab, NcPlaybackSinkSlot::Get()->PlaybackTab());
    EXPECT_EQ(tab->Context().nSelPane, 1);
    // Without NVRs the tab finds no record dispatcher and no play channel.
    CPlaybackTab* playback = dynamic_cast<CPlaybackTab*>(tab);
    ASSERT_NE(playback, nullptr);
    playback->PlaybackStartPlaybyIndex(0);
    EXPECT_EQ(playback->View(0).byState, 0);
}

// Records the messages that reach the record handler's slot.
class SeenHandler : public CNclibMsgHandleBase {
public:
    SeenHandler(CMainFrame* f, std::vector<UINT>* seen) : CNclibMsgHandleBase(f), m_seen(seen) {}
    int Handle(HWND, UINT uMsg, WPARAM, LPARAM) override {
        m_seen->push_back(uMsg);
        return 0;
    }
    std::vector<UINT>* m_seen;
};

// A result record with the caller value in its last two bytes.
std::vector<uint8_t> CallerRecord(size_t len, uint16_t caller) {
    std::vector<uint8_t> r(len, 0);
    r[len - 2] = uint8_t(caller), r[len - 1] = uint8_t(caller >> 8);
    return r;
}

TEST_F(MainFrameControls, RecordQueryResultsOfThePanesGoToThePlaybackTabTheRestToTheRecordHandler) {
    std::vector<UINT> seen;
    f_->SetMsgHandler(NCH_NVRRECORD, new SeenHandler(f_, &seen));
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    ASSERT_NE(tab, nullptr);
    tab->PlaceCamera(0, 3, 0, 1);  // no NVR 3: no month list is asked for
    const TNcRecDate shown = tab->View(0).tShownDate;
    const WPARAM ok = WPARAM(3) << 16;
    auto send = [&](UINT msg, WPARAM w, std::vector<uint8_t>* rec) {
        return SendMessageA(hwnd_, msg, w, rec ? reinterpret_cast<LPARAM>(rec->data()) : 0);
    };
    // Pane 1's month list: its days are filed by the tab.
    std::vector<uint8_t> month = CallerRecord(14, 1);
    const uint32_t mask = 1u << (shown.byDay - 1) | 1u;
    std::memcpy(month.data(), &mask, 4);
    EXPECT_EQ(send(WM_NCLIB30_GET_RECMONTHLIST_RES, ok, &month), 0);
    uint32_t got = 0;
    EXPECT_TRUE(tab->Records().m_atPane[0].GetMonthDays(shown.wYear, shown.byMonth, &got));
    EXPECT_EQ(got, mask);
    // A page of two records for pane 1's background refresh (caller 1001), found by its
    // caller value behind the items.
    std::vector<uint8_t> page = CallerRecord(25 + 2 * 42, 1001);
    page[0] = 2;
    page[4] = page[8] = 1;  // page 1 of 1
    const uint32_t dayStart = tab->MakeNvrTime(shown.wYear, shown.byMonth, shown.byDay, 0, 0, 0, 3);
    for (int i = 0; i < 2; ++i) {
        TNvrRecItem item;
        item.dwStart = dayStart + 3600 * (i + 1);
        item.dwEnd = item.dwStart + 600;
        std::memcpy(page.data() + 23 + 42 * i, &item, sizeof item);
    }
    EXPECT_EQ(send(WM_NCLIB30_QUERY_DVSREC_NTY, ok, &page), 0);
    EXPECT_TRUE(tab->Records().m_atPane[0].HasDayRecords(shown.wYear, shown.byMonth, shown.byDay));
    EXPECT_TRUE(seen.empty());
    // The same results for the alarm pane and an automatic download, a time-out without a
    // record, and a playback start: the record handler; a TV-wall output's go to the wall's
    // play tasks.
    for (uint16_t caller : {5000, 2003, 1300}) {
        std::vector<uint8_t> other = CallerRecord(14, caller);
        send(WM_NCLIB30_GET_RECMONTHLIST_RES, ok, &other);
    }
    send(WM_NCLIB30_QUERY_DVSEVENT_RES, ok | 1, nullptr);
    send(WM_NCLIB30_START_PLAYREC_RES, ok, &month);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCLIB30_GET_RECMONTHLIST_RES, WM_NCLIB30_GET_RECMONTHLIST_RES,
                                       WM_NCLIB30_QUERY_DVSEVENT_RES, WM_NCLIB30_START_PLAYREC_RES}));
    // A pane's refusal (its caller after the error code) is the record handler's too.
    std::vector<uint8_t> refused = {7, 0, 1, 0};
    send(WM_NCLIB30_GET_RECMONTHLIST_RES, ok | 51, &refused);
    EXPECT_EQ(seen.size(), 5u);
}

// A refused month list or day query of a pane ends the pane's wait and shows the NVR's error
// text on the pane's picture; an answer from an NVR the pane no longer shows is dropped.
TEST_F(MainFrameControls, APanesRefusedQueryShowsTheNvrsErrorAndAnotherNvrsAnswerIsDropped) {
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));  // the page and its panes' pictures
    ua::PumpMessages();
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    ASSERT_NE(tab, nullptr);
    tab->PlaceCamera(0, 3, 0, 1);
    auto* media = dynamic_cast<CRecMediaWnd*>(tab->View(0).pMedia);
    ASSERT_NE(media, nullptr);
    const TNcRecDate shown = tab->View(0).tShownDate;
    const WPARAM nvr3 = WPARAM(3) << 16;
    const std::string text = g_pNcGlobal->GetTxtResource(7);
    ASSERT_FALSE(text.empty());
    for (UINT msg : {WM_NCLIB30_GET_RECMONTHLIST_RES, WM_NCLIB30_QUERY_DVSEVENT_RES}) {
        tab->View(0).byPending = 1;
        media->ShowTextTip(std::string());
        std::vector<uint8_t> refused = {7, 0, 1, 0};
        SendMessageA(hwnd_, msg, nvr3 | 51, reinterpret_cast<LPARAM>(refused.data()));
        EXPECT_EQ(tab->View(0).byPending, 0) << msg;
        EXPECT_EQ(ua::GetText(media->GetHWND(), "playbackmediaalarmtexttip"), text) << msg;
    }
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    std::vector<uint8_t> month = CallerRecord(14, 1);
    const uint32_t mask = 1u << (shown.byDay - 1);
    std::memcpy(month.data(), &mask, 4);
    SendMessageA(hwnd_, WM_NCLIB30_GET_RECMONTHLIST_RES, WPARAM(4) << 16, reinterpret_cast<LPARAM>(month.data()));
    uint32_t got = 0;
    EXPECT_FALSE(tab->Records().m_atPane[0].GetMonthDays(shown.wYear, shown.byMonth, &got));
    SendMessageA(hwnd_, WM_NCLIB30_GET_RECMONTHLIST_RES, nvr3, reinterpret_cast<LPARAM>(month.data()));
    EXPECT_TRUE(tab->Records().m_atPane[0].GetMonthDays(shown.wYear, shown.byMonth, &got));
}

// A day asked for again while its last record still grows: the first page replaces the day's
// records, so the record's earlier copy does not stay beside the new one.
TEST_F(MainFrameControls, TheFirstPageOfADayAskedForAgainReplacesItsRecords) {
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    ASSERT_NE(tab, nullptr);
    tab->PlaceCamera(0, 3, 0, 1);
    const TNcRecDate shown = tab->View(0).tShownDate;
    const uint32_t dayStart = tab->MakeNvrTime(shown.wYear, shown.byMonth, shown.byDay, 0, 0, 0, 3);
    auto page = [&](uint16_t caller, uint32_t growingEnd) {
        std::vector<uint8_t> r = CallerRecord(25 + 2 * 42, caller);
        r[0] = 2;
        StoreLe32(r.data() + 4 + 3, dayStart);  // the query: its day, first index 0
        r[19] = 2;                              // the day's total
        TNvrRecItem items[2] = {};
        items[0].dwStart = dayStart + 3600, items[0].dwEnd = dayStart + 4200;
        items[1].dwStart = dayStart + 7200, items[1].dwEnd = growingEnd;
        std::memcpy(r.data() + 23, items, sizeof items);
        SendMessageA(hwnd_, WM_NCLIB30_QUERY_DVSREC_NTY, WPARAM(3) << 16, reinterpret_cast<LPARAM>(r.data()));
    };
    page(1, dayStart + 7800);
    page(1001, dayStart + 9000);
    const TRecDayInfo* day = tab->Records().m_atPane[0].FindDayInfo(shown.wYear, shown.byMonth, shown.byDay);
    ASSERT_NE(day, nullptr);
    ASSERT_EQ(day->m_vecRec.size(), 2u);
    const uint32_t end = day->m_vecRec[1].dwEnd;  // a packed field: read by value
    EXPECT_EQ(end, dayStart + 9000);
}

TEST_F(MainFrameControls, RecordDownloadReportsReachThePlaybackTab) {
    CPlaybackTab* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->DownloadTool().m_hNotifyWnd, hwnd_);
    TRecDownloadTask task;
    task.m_dwTaskId = 10000;
    task.m_nState = 2;
    tab->Records().m_vecDownloadTask.push_back(task);
    tab->DownloadTool().m_dwTaskId = 10000;
    std::vector<uint32_t> progress;
    tab->m_fnDownloadProgress = [&](uint32_t id) { progress.push_back(id); };
    // Event 2: the receiver could not reach the NVR.
    PostMessageA(hwnd_, WM_NC_RECDOWNLOAD_EVENT, 2, 0);
    ua::PumpMessages();
    EXPECT_EQ(tab->Records().m_vecDownloadTask[0].m_strFailText, "StrNum='9314'");
    EXPECT_EQ(progress, (std::vector<uint32_t>{10000}));
    tab->m_fnDownloadProgress = nullptr;
}

// A notification from the item control of a tree row, as the row's inline buttons send it.
TNotifyUI ItemNotify(TDevTreeNode* node, const char* type) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = CMonitorListUI::ItemOfNode(node);
    return msg;
}

// A fresh database with user admin and one NVR "hall" that is not connected.
void AddHallNvr(CNcLocalDataCenter* dc, uint16_t* ins) {
    ASSERT_TRUE(dc->InitDB(false));
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));
    TNvrInfo r{};
    r.NcUserId = 1;
    std::strcpy(r.AreaName, "default");
    std::strcpy(r.NvrName, "hall");
    std::strcpy(r.NvrAddr, "192.168.1.20");
    r.NvrPort = 6036;
    ASSERT_TRUE(dc->NVRFuncAddNvr(ins, &r));
}

TEST_F(MainFrameControls, TreeRowsExpandChooseTheTvWallNvrAndStartDragsByKind) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    uint16_t ins = 0;
    ASSERT_NO_FATAL_FAILURE(AddHallNvr(dc, &ins));
    CNcNvrData* nvr = dc->GetNvrData(ins);
    ASSERT_NE(nvr, nullptr);

    // The main tree: an area, its NVR (not logged in) with one camera.
    CMonitorListUI* tree = f_->GetDevTree();
    ASSERT_NE(tree, nullptr);
    tree->RemoveAll();
    TDevTreeNodeDesc areaDesc;
    areaDesc.flags[0] = 1;
    areaDesc.name = "default";
    TDevTreeNode* area = tree->AddNode(DEVTREE_NODE_AREA, nullptr, -1, areaDesc);
    TDevTreeNodeDesc nvrDesc;
    nvrDesc.flags[0] = 1;
    nvrDesc.name = "hall";
    nvrDesc.key = reinterpret_cast<uintptr_t>(nvr);
    TDevTreeNode* nvrNode = tree->AddNode(DEVTREE_NODE_NVR, area, -1, nvrDesc);
    TDevTreeNodeDesc camDesc;
    camDesc.name = "cam-1";
    camDesc.key = MakeEncNodeKey(1, uint8_t(ins), 1, 0);
    TDevTreeNode* cam = tree->AddNode(DEVTREE_NODE_ENC, nvrNode, -1, camDesc);
    ASSERT_TRUE(area && nvrNode && cam);

    // The expander folds and unfolds an expandable row; a camera row has nothing to fold.
    const uint8_t areaOpen = area->expanded;
    TNotifyUI msg = ItemNotify(area, "monitor_area_item_click");
    f_->TreeCommands()->ToggleTreeItemExpand(msg);
    EXPECT_NE(area->expanded, areaOpen);
    f_->TreeCommands()->ToggleTreeItemExpand(msg);
    EXPECT_EQ(area->expanded, areaOpen);
    const uint8_t camOpen = cam->expanded;
    msg = ItemNotify(cam, "monitor_enc_item_click");
    f_->TreeCommands()->ToggleTreeItemExpand(msg);
    EXPECT_EQ(cam->expanded, camOpen);
    msg.pSender = nullptr;
    f_->TreeCommands()->ToggleTreeItemExpand(msg);  // no sender: nothing

    // Drags: an NVR that is not logged in starts none, its camera does (kind 2).
    TTreeDrag drag;
    EXPECT_FALSE(TreeDragOf("MonitorDeviceTree", nvrNode->row, &drag));
    ASSERT_TRUE(TreeDragOf("MonitorDeviceTree", cam->row, &drag));
    EXPECT_STREQ(drag.tag, "MDLDragDataObject");
    EXPECT_EQ(drag.kind, 2);
    EXPECT_EQ(drag.data, reinterpret_cast<void*>(cam->key));
    EXPECT_FALSE(TreeDragOf("MonitorDeviceTree", area->row, &drag));
    EXPECT_FALSE(TreeDragOf("SomeOtherTree", cam->row, &drag));
    // The same rows in the group tree: a group is kind 6, its camera kind 7.
    ASSERT_TRUE(TreeDragOf("DeviceGroupTree", area->row, &drag));
    EXPECT_EQ(drag.kind, 6);
    ASSERT_TRUE(TreeDragOf("DeviceGroupTree", cam->row, &drag));
    EXPECT_EQ(drag.kind, 7);
    EXPECT_FALSE(TreeDragOf("DeviceGroupTree", nvrNode->row, &drag));

    // A double click on an NVR of the TV-wall tree asks to make it the TV-wall NVR (an NVR
    // that is not logged in has no schemes to load: it stays none); in the main tree it does
    // nothing.
    msg = ItemNotify(nvrNode, "monitor_nvr_item_double_click");
    f_->TreeCommands()->OnNvrItemDblClick(msg);
    EXPECT_EQ(f_->TvWallPage()->TvWallNvr(), nullptr);
    CMonitorListUI* wall = f_->TvWallPage()->TvWallTree();
    ASSERT_NE(wall, nullptr);
    TDevTreeNode* wallNvr = wall->AddNode(DEVTREE_NODE_NVR, nullptr, -1, nvrDesc);
    ASSERT_NE(wallNvr, nullptr);
    msg = ItemNotify(wallNvr, "monitor_nvr_item_double_click");
    f_->TreeCommands()->OnNvrItemDblClick(msg);
    EXPECT_EQ(f_->TvWallPage()->TvWallNvr(), nullptr);
    EXPECT_FALSE(TreeDragOf("TvwallDeviceTree", wallNvr->row, &drag));
    tree->RemoveAll();
    wall->RemoveAll();
    dc->QuitDB();
}

// A menu item's command as the toolkit's menu sends it to its owner (the record is freed by
// the owner).
void SendMenuCommand(HWND hwnd, const char* item) {
    auto* param = new ContextMenuParam;
    param->hWnd = hwnd;
    param->wParam = 3;
    std::snprintf(param->szItemName, sizeof param->szItemName, "%s", item);
    SendMessageA(hwnd, UIMSG_MENU_COMMAND, reinterpret_cast<WPARAM>(param), 0);
}

TEST_F(MainFrameControls, MenuItemCommandsActWithTheClientsSettings) {
    ASSERT_EQ(g_pNcGlobal->GetDevSortType(), 0);
    SendMenuCommand(hwnd_, "monitor_list_nvr_sortencbyDevID");
    EXPECT_EQ(g_pNcGlobal->GetDevSortType(), 2);
    SendMenuCommand(hwnd_, "monitor_list_nvr_sortencbyName");
    EXPECT_EQ(g_pNcGlobal->GetDevSortType(), 0);
    // A language item switches the language and keeps it in the profile; the log-in button
    // keeps saying what it does for the user shown beside it.
    CControlUI* button = ua::FindControl(hwnd_, "nvrloginoutbtn");
    CControlUI* user = ua::FindControl(hwnd_, "NVRuser");
    ASSERT_TRUE(button && user);
    user->SetText("admin");
    SendMenuCommand(hwnd_, "Lang_RUS");
    ua::PumpMessages();  // the windows take the new texts from a posted notice
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 9);
    EXPECT_STREQ(button->GetText().GetData(), LangStr(30271));
    user->SetText("");
    SendMenuCommand(hwnd_, "Lang_EN");
    ua::PumpMessages();
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 3);
    EXPECT_STREQ(button->GetText().GetData(), LangStr(30269));
    SendMenuCommand(hwnd_, "NoSuchItem");  // ignored
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 3);
}

TEST_F(MainFrameControls, AssetListLayout) {
    const std::string separator = "/" + std::string(60, '*') + "/";
    std::ostringstream none;
    WriteAssetList(none, {});
    EXPECT_EQ(none.str(), separator + "\n" + separator + "\n\n" + separator + "\n" + separator + "\n");
    // Two logged-in NVRs of three (the second is not): their numbers keep the gap; a name
    // longer than its field is written whole; an offline device, an NVR without a name.
    std::vector<TAssetNvr> nvrs(2);
    nvrs[0] = {1, "hall", "NVR-8", "10.0.0.5", {}};
    nvrs[0].vecDevices.push_back({"gate-cam-north-entrance-1", "IPC-4MP", 0x4001A8C0u, true});
    nvrs[0].vecDevices.push_back({"yard", "", 0, false});
    nvrs[1] = {3, "", "NVR009-64CH", "nvr3.example.lan", {}};
    std::ostringstream out;
    WriteAssetList(out, nvrs);
    std::ifstream golden(std::string(APP_FIXTURE_DIR) + "/asset_list_two_nvrs.txt", std::ios::binary);
    ASSERT_TRUE(golden.good());
    std::ostringstream want;
    want << golden.rdbuf();
    EXPECT_EQ(out.str(), want.str());
}

TEST_F(MainFrameControls, ThePlaybackPageShowsOverItsContainerWhileThePageIsShown) {
    auto* host = dynamic_cast<CMainPlaybackHostUI*>(f_->m_PaintManager.FindControl("playback"));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Page(), nullptr);  // made at the first switch
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::PumpMessages();
    CPlaybackPageWnd* page = host->Page();
    ASSERT_NE(page, nullptr);
    HWND wnd = page->GetHWND();
    EXPECT_TRUE(IsWindowVisible(wnd));
    EXPECT_EQ(GetParent(wnd), hwnd_);
    RECT shown{};
    GetWindowRect(wnd, &shown);
    const RECT want = host->GetPos();
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    EXPECT_EQ(shown.left - origin.x, want.left);
    EXPECT_EQ(shown.top - origin.y, want.top);
    EXPECT_EQ(shown.right - shown.left, want.right - want.left);
    EXPECT_EQ(shown.bottom - shown.top, want.bottom - want.top);
    // The page's panes are the main window's playback tab's.
    ASSERT_NE(page->Body(), nullptr);
    EXPECT_TRUE(page->DispatchPaneCommand("playbackctrlstop1"));
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    EXPECT_FALSE(IsWindowVisible(wnd));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    EXPECT_TRUE(IsWindowVisible(wnd));
    EXPECT_EQ(host->Page(), page);  // made once
}

TEST_F(MainFrameControls, TheDownloadBadgeShowsTheNewTaskCountOnTheDownloadManagerButton) {
    auto* tab = dynamic_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    ASSERT_NE(tab, nullptr);
    CControlUI* badge = f_->m_PaintManager.FindControl("playback_recdownload_count");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(ua::IsVisible(hwnd_, "playback_recdownload_count"));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    const RECT button = f_->m_PaintManager.FindControl("playbacktoolbarbtndonwload")->GetPos();
    const RECT wall = f_->m_PaintManager.FindControl("tvwallfunc")->GetPos();
    for (int mode : {0, 1}) {
        tab->SetPlayMode(mode);
        tab->Records().m_nNewTaskCount = 3 + mode;
        tab->ShowRecDownloadCount(false);
        EXPECT_TRUE(ua::IsVisible(hwnd_, "playback_recdownload_count"));
        EXPECT_EQ(ua::GetText(hwnd_, "playback_recdownload_count"), std::to_string(3 + mode));
        const RECT want = RecDownloadCountRect(button);
        const RECT got = badge->GetPos();
        RECT both{};
        EXPECT_FALSE(IntersectRect(&both, &got, &wall)) << "the badge covers the TV Wall tab";
        EXPECT_TRUE(IntersectRect(&both, &got, &button)) << "the badge is not on the download manager button";
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.bottom, want.bottom);
    }
    // Shown for a new commit, it flies in over its place.
    auto flying = [&] {
        for (const TAnimJobUI& j : f_->m_PaintManager.GetAnimSpooler().Jobs())
            if (j.rc.left == badge->GetPos().left && j.rc.top == badge->GetPos().top) return true;
        return false;
    };
    EXPECT_FALSE(flying());
    tab->ShowRecDownloadCount(true);
    EXPECT_TRUE(flying());
    // A new layout of the caption keeps the badge in its place.
    CControlUI* caption = f_->m_PaintManager.FindControl("caption");
    caption->SetPos(caption->GetPos());
    EXPECT_EQ(badge->GetPos().left, RecDownloadCountRect(button).left);
    // No new tasks, or the tab hiding it: the badge goes.
    tab->Records().m_nNewTaskCount = 0;
    tab->ShowRecDownloadCount(true);
    EXPECT_FALSE(ua::IsVisible(hwnd_, "playback_recdownload_count"));
    tab->Records().m_nNewTaskCount = 1;
    tab->ShowRecDownloadCount(true);
    tab->HideRecDownloadCount();
    EXPECT_FALSE(ua::IsVisible(hwnd_, "playback_recdownload_count"));

    // Opening the download manager clears the count and its badge; a closed manager is made
    // again at the next opening.
    tab->Records().m_nNewTaskCount = 2;
    tab->ShowRecDownloadCount(false);
    ASSERT_TRUE(ua::IsVisible(hwnd_, "playback_recdownload_count"));
    ClickNamed("playbacktoolbarbtndonwload");
    EXPECT_EQ(tab->Records().m_nNewTaskCount, 0);
    EXPECT_FALSE(ua::IsVisible(hwnd_, "playback_recdownload_count"));
    ASSERT_NE(f_->PlaybackPage()->DownloadMgr(), nullptr);
    HWND mgr = f_->PlaybackPage()->DownloadMgr()->GetHWND();
    EXPECT_TRUE(IsWindowVisible(mgr));
    SendMessageA(mgr, WM_CLOSE, 0, 0);
    ua::PumpMessages();
    ClickNamed("playbacktoolbarbtndonwload");
    ASSERT_NE(f_->PlaybackPage()->DownloadMgr(), nullptr);
    EXPECT_TRUE(IsWindowVisible(f_->PlaybackPage()->DownloadMgr()->GetHWND()));
}

TEST_F(MainFrameControls, TheStatusTipHidesItselfAfterEightSecondsAndAnEmptyTextHidesIt) {
    f_->ShowInfoTips("NVR sim connected", true);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd_, "mainframe_info_tips"));
    EXPECT_EQ(ua::GetText(hwnd_, "mainframe_info_tips"), "NVR sim connected");
    EXPECT_STREQ(ua::FindControl(hwnd_, "mainframe_info_tips")->GetToolTip().GetData(), "NVR sim connected");
    auto icon = [&] { return std::string(ua::FindControl(hwnd_, "mainframe_info_icon")->GetBkImage()); };
    EXPECT_EQ(icon(), "nvr_alarm_mode_current.png");
    // The notice plays in over its area (500 ms from 4 right and 40 down).
    const RECT area = ua::FindControl(hwnd_, "mainframe_info_area")->GetPos();
    bool played = false;
    for (const TAnimJobUI& j : f_->m_PaintManager.GetAnimSpooler().Jobs())
        played = played || (j.rc.left == area.left && j.rc.top == area.top && j.duration == 500 && j.yOffset == 40);
    EXPECT_TRUE(played);
    ua::AdvanceClock(7800);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd_, "mainframe_info_tips"));
    f_->ShowInfoTips("second", true);  // a new tip starts its own eight seconds
    ua::AdvanceClock(7800);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd_, "mainframe_info_tips"));
    ua::AdvanceClock(400);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(hwnd_, "mainframe_info_tips"));
    EXPECT_EQ(icon(), "");
    f_->ShowInfoTips("third", true);
    f_->ShowInfoTips("", true);
    EXPECT_FALSE(ua::IsVisible(hwnd_, "mainframe_info_tips"));
    // A long notice stays ten minutes.
    f_->ShowInfoTips("long", true, true);
    ua::AdvanceClock(599000);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd_, "mainframe_info_tips"));
    ua::AdvanceClock(1200);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(hwnd_, "mainframe_info_tips"));
}

TEST_F(MainFrameControls, WithoutAWallNvrTheSchemeListIsEmptyAndItsButtonsOff) {
    EXPECT_EQ(f_->TvWallPage()->TvWallNvr(), nullptr);
    EXPECT_FALSE(f_->TvWallPage()->LoadTvWallSchemes(nullptr));
    EXPECT_FALSE(f_->TvWallPage()->SaveTvWallScheme(0));
    EXPECT_FALSE(f_->TvWallPage()->ApplyTvWallScheme(0));
    EXPECT_FALSE(f_->TvWallPage()->RenameTvWallScheme(0, "Hall"));
    f_->TvWallPage()->StopTvWallScheme();
    f_->TvWallPage()->OnTvWallSchemeLoadNtf();
    f_->TvWallPage()->OnTvWallSchemeSavedNty(0);
    EXPECT_EQ(f_->TvWallPage()->CurrentTvWallScheme(), -1);
    ASSERT_NE(f_->TvWallPage()->TvWallSchemeList(), nullptr);
    EXPECT_EQ(f_->TvWallPage()->TvWallSchemeList()->GetCount(), 0);
    for (const char* b : {"tvwall_btn_scheme_apply", "tvwall_btn_scheme_stop", "tvwall_btn_layout_style",
                          "tvwall_btn_scheme_roll", "tvwall_btn_add_pane"})
        EXPECT_FALSE(ua::IsEnabled(hwnd_, b)) << b;
}

TEST_F(MainFrameControls, SchemeRowsComeFromTheRowTemplateAndReportADoubleClick) {
    ASSERT_TRUE(ua::Click(hwnd_, "tvwallfunc"));
    ua::PumpMessages();
    CMultiItemTypeListUI* list = f_->TvWallPage()->TvWallSchemeList();
    ASSERT_NE(list, nullptr);
    TMultiListItem item;
    item.title = "Hall";
    item.image = "file='ecr_scheme_item_icon.png'";
    TMultiListNode* node = list->AddItem(MULTI_ITEM_TVWALL_SCHEME, item);
    ASSERT_NE(node, nullptr);
    CControlUI* save = f_->m_PaintManager.FindSubControlByName(node->row, "list_item_save");
    CControlUI* title = f_->m_PaintManager.FindSubControlByName(node->row, "ItemTitle");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_NE(f_->m_PaintManager.FindSubControlByName(node->row, "list_item_rename"), nullptr);
    EXPECT_STREQ(title->GetText().GetData(), "Hall");
    EXPECT_FALSE(save->IsEnabled());
    CControlUI* inner = save->GetParent();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->GetInterface(CTvWallSchemeListItemUI::kTag), nullptr);
    EXPECT_EQ(CMultiItemTypeListUI::NodeOfRow(node->row), node);

    struct CRecorder : INotifyUI {
        std::vector<std::string> types;
        void Notify(TNotifyUI& msg) override { types.push_back(msg.sType.GetData()); }
    } seen;
    f_->m_PaintManager.AddNotifier(&seen);
    TEventUI e;
    e.Type = UIEVENT_DBLCLICK;
    e.pSender = inner;
    inner->DoEvent(e);
    ua::PumpMessages();
    f_->m_PaintManager.RemoveNotifier(&seen);
    EXPECT_EQ(std::count(seen.types.begin(), seen.types.end(), "tvwall_scheme_list_item_double_click"), 1);
    // Other lists keep their built-in rows.
    EXPECT_EQ(f_->TvWallPage()->BuildTvWallSchemeRow(MULTI_ITEM_DESKTOP_SCHEME), nullptr);
}

TEST_F(MainFrameControls, TheSchemeRollWindowIsMadeOnceAndClosedWithTheToolWindows) {
    f_->TvWallPage()->ShowTvWallSchemeRollWnd();
    HWND roll = ua::FindWindowByClassOrTitle("TvWallSchemeRollWnd", nullptr);
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(IsWindowVisible(roll));
    EXPECT_EQ(GetWindow(roll, GW_OWNER), hwnd_);
    EXPECT_FALSE(ua::IsEnabled(roll, "Save"));
    f_->TvWallPage()->ShowTvWallSchemeRollWnd();  // a visible one is left alone
    EXPECT_EQ(ua::FindWindowByClassOrTitle("TvWallSchemeRollWnd", nullptr), roll);
    f_->TvWallPage()->CloseTvWallToolWindows();
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(roll));
    f_->TvWallPage()->ShowTvWallSchemeRollWnd();  // the closed window was forgotten: a new one
    HWND again = ua::FindWindowByClassOrTitle("TvWallSchemeRollWnd", nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(IsWindowVisible(again));
}

// The wall's layout chooser and the caption's alarm list: a second open keeps the one
// window, its close button ends it and the owner forgets it, so the next open makes another.
TEST_F(MainFrameControls, TheLayoutChooserAndTheAlarmListAreMadeOnceAndForgottenWhenClosed) {
    struct TOpener {
        const char* cls;
        std::function<void()> open;
    };
    CControlUI* sign = f_->m_PaintManager.FindControl("AlarmInfo");
    ASSERT_NE(sign, nullptr);
    // The sign and its box show once there are alarms.
    for (CControlUI* c = sign; c && c->GetName() != "AlarmBox"; c = c->GetParent()) c->SetVisible(true);
    f_->m_PaintManager.FindControl("AlarmBox")->SetVisible(true);
    ua::PumpMessages();
    const TOpener openers[] = {
        {"TvWallSchemeLayoutStyleWnd", [this] { f_->TvWallPage()->ShowTvWallLayoutStyleWnd(); }},
        {"WndAlarmInfo", [this] { EXPECT_TRUE(ua::Click(hwnd_, "AlarmInfo")); }},
    };
    for (const TOpener& o : openers) {
        o.open();
        ua::PumpMessages();
        HWND first = ua::FindWindowByClassOrTitle(o.cls, nullptr);
        ASSERT_NE(first, nullptr) << o.cls;
        EXPECT_TRUE(IsWindowVisible(first)) << o.cls;
        EXPECT_EQ(GetWindow(first, GW_OWNER), hwnd_) << o.cls;
        o.open();
        ua::PumpMessages();
        EXPECT_EQ(ua::FindWindowByClassOrTitle(o.cls, nullptr), first) << o.cls;
        ASSERT_TRUE(ua::Click(first, "closebtn")) << o.cls;
        ua::PumpMessages();
        EXPECT_FALSE(IsWindow(first)) << o.cls;
        o.open();
        ua::PumpMessages();
        HWND again = ua::FindWindowByClassOrTitle(o.cls, nullptr);
        ASSERT_NE(again, nullptr) << o.cls;
        EXPECT_TRUE(IsWindowVisible(again)) << o.cls;
        DestroyWindow(again);
        ua::PumpMessages();
    }
}

TEST_F(MainFrameControls, DeviceTreeRequestsAreQueuedOnceAndTakenOnePerTick) {
    CNcDataProfile* profile = g_pNcGlobal->Profile();
    profile->SetInt("DevSortType", "Sort", 4);  // no re-sort timer for this sort type
    f_->DevTreeQueues()->QueueDevTreeResort(WM_NCLIB_DEV_PAR_ENC_NTY, WPARAM(3) << 16);
    f_->DevTreeQueues()->QueueDevTreeResort(WM_NCLIB_DEV_PAR_ENC_NTY, WPARAM(3) << 16 | 7);
    f_->DevTreeQueues()->QueueDevTreeResort(WM_NCLIB_REF_ENC_STA_NTY, WPARAM(3) << 16);
    ASSERT_EQ(f_->DevTreeQueues()->SortRequests().size(), 2u);
    EXPECT_EQ(f_->DevTreeQueues()->SortRequests()[0], (std::pair<uint16_t, int>{3, 1}));
    EXPECT_EQ(f_->DevTreeQueues()->SortRequests()[1], (std::pair<uint16_t, int>{3, 0}));
    ua::AdvanceClock(200);
    ua::PumpMessages();
    EXPECT_EQ(f_->DevTreeQueues()->SortRequests().size(), 2u);
    profile->SetInt("DevSortType", "Sort", 0);
    f_->DevTreeQueues()->QueueDevTreeResort(WM_NCLIB_ENC_CHA_PAR_CHA_NTY, WPARAM(5) << 16);
    for (size_t left : {2u, 1u, 0u}) {
        ua::AdvanceClock(50);
        ua::PumpMessages();
        EXPECT_EQ(f_->DevTreeQueues()->SortRequests().size(), left);
    }
    const struct {
        int sort;
        UINT timer;
    } cases[] = {{0, 1022}, {1, 1018}, {2, 1024}, {3, 1018}, {4, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(ResortTimerOfSortType(c.sort), c.timer) << c.sort;
}

// An alarm notice of the NVR as the library's cache keeps it: the record, then no pairs.
void SetLastAlarm(CNCLibData* lib, uint8_t cleared, uint8_t type, uint8_t origin, uint8_t number) {
    std::vector<uint8_t> body(798, 0);
    body[0] = cleared;
    body[2] = type;
    body[10] = origin;
    body[11] = number;
    lib->UpdateAlarmLinkInfo(body.data(), uint32_t(body.size()));
}

TEST_F(MainFrameControls, AlarmNoticesAreDampedPerNvrAndKeepTheAlarmListInStep) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    uint16_t ins = 0;
    ASSERT_NO_FATAL_FAILURE(AddHallNvr(dc, &ins));
    CNCLibData* lib = dc->GetNvrData(ins)->GetLibData();
    ASSERT_NE(lib, nullptr);
    lib->SetVersion(12820);
    const WPARAM w = WPARAM(ins) << 16;
    const uint32_t key = uint32_t(3) << 24 | uint32_t(ins) << 16 | uint32_t(5) << 8 | 1;
    TNcAlarmRecord got{};

    // Not connected: an alarm is not listed.
    SetLastAlarm(lib, 0, 5, 3, 1);
    f_->OnAlarmLinkageNty(w);
    EXPECT_FALSE(dc->FindAlarmItem(key, &got));

    ua::AdvanceClock(200);
    lib->SetConnState(4);
    f_->OnAlarmLinkageNty(w);  // acts at once
    ASSERT_TRUE(dc->FindAlarmItem(key, &got));
    EXPECT_EQ(got.abyData[805], ins);

    // Cleared 50 and 80 ms later: both held, the timer takes the last one 100 ms after it.
    SetLastAlarm(lib, 1, 5, 3, 1);
    ua::AdvanceClock(50);
    f_->OnAlarmLinkageNty(w);
    ua::AdvanceClock(30);
    f_->OnAlarmLinkageNty(w);
    ua::PumpMessages();
    EXPECT_TRUE(dc->FindAlarmItem(key, &got));
    ua::AdvanceClock(90);
    ua::PumpMessages();
    EXPECT_TRUE(dc->FindAlarmItem(key, &got));
    ua::AdvanceClock(20);
    ua::PumpMessages();
    EXPECT_FALSE(dc->FindAlarmItem(key, &got));

    // Long after the last accepted notice: at once again; a cleared alarm is taken out also
    // while the NVR is not connected. Another alarm number is another entry.
    ua::AdvanceClock(500);
    SetLastAlarm(lib, 0, 5, 3, 2);
    f_->OnAlarmLinkageNty(w);
    EXPECT_TRUE(dc->FindAlarmItem(key + 1, &got));
    EXPECT_FALSE(dc->FindAlarmItem(key, &got));
    lib->SetConnState(0);
    ua::AdvanceClock(500);
    SetLastAlarm(lib, 1, 5, 3, 2);
    f_->OnAlarmLinkageNty(w);
    EXPECT_FALSE(dc->FindAlarmItem(key + 1, &got));

    // Instances without an NVR and outside the range are passed over.
    for (WPARAM other : {WPARAM(0), WPARAM(200) << 16, WPARAM(255) << 16}) f_->OnAlarmLinkageNty(other);
    ua::AdvanceClock(500);
    ua::PumpMessages();
    EXPECT_FALSE(dc->HasAlarmItems());
}

// The caption's sign shows while a logged-in NVR has an alarm; when that NVR's login ends its
// alarms are dropped and the sign goes at the next look.
TEST_F(MainFrameControls, TheAlarmSignGoesWithTheLoginOfTheNvrWhoseAlarmItShows) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    uint16_t ins = 0;
    ASSERT_NO_FATAL_FAILURE(AddHallNvr(dc, &ins));
    CNCLibData* lib = dc->GetNvrData(ins)->GetLibData();
    ASSERT_NE(lib, nullptr);
    lib->SetVersion(12820);
    lib->SetConnState(4);
    SetLastAlarm(lib, 0, 3, 0, 1);  // input 2 of the NVR itself
    f_->OnAlarmLinkageNty(WPARAM(ins) << 16);
    ASSERT_TRUE(dc->HasAlarmItems());
    f_->AlarmSign()->TakeIcon(dynamic_cast<COptionUI*>(f_->m_PaintManager.FindControl("AlarmInfo")));
    f_->AlarmSign()->StartAlarmWatch();
    ua::AdvanceClock(600);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd_, "AlarmInfo"));

    lib->SetConnState(0);
    ua::AdvanceClock(600);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(hwnd_, "AlarmInfo"));
    EXPECT_FALSE(dc->HasAlarmItems());
}

// SDL's disk driver stands for the sound card (set before the first sound of the process).
struct DiskSoundCard {
    DiskSoundCard() {
        char tmpl[] = "/tmp/frame_sound_XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir + "/out.raw").c_str(), 1);
    }
    ~DiskSoundCard() { std::filesystem::remove_all(dir); }
    std::string dir;
} g_soundCard;

// A wave file of 40 ms of 16-bit mono PCM.
std::string WriteAlarmWave(const std::string& path) {
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char(v >> 8 * i);
        return s;
    };
    const std::string data(640, '\x11');
    const std::string fmt =
        "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    const std::string body = "WAVE" + fmt + "data" + le(uint32_t(data.size()), 4) + data;
    std::ofstream(path, std::ios::binary) << "RIFF" << le(uint32_t(body.size()), 4) << body;
    return path;
}

// While a device of a logged-in NVR is in alarm, the live pane viewing it turns red on the
// sign's lit frames and back on the others, the focus pane keeps its yellow, and the alarm
// sound loops while its switch is on; when the alarm ends the borders return and the sound
// stops.
TEST_F(MainFrameControls, APaneViewingAnAlarmedDeviceBlinksWithTheSignAndTheSoundLoopsWhileTheAlarmLasts) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    uint16_t ins = 0;
    ASSERT_NO_FATAL_FAILURE(AddHallNvr(dc, &ins));
    CNCLibData* lib = dc->GetNvrData(ins)->GetLibData();
    ASSERT_NE(lib, nullptr);
    lib->SetVersion(12818);
    const auto devs = cachetest::EncList({{2}, {3}});  // the NVR's cameras 2 and 3, online
    ASSERT_EQ(lib->GetEncBaseInfo(devs.data(), uint32_t(devs.size())), 1);
    lib->SetVersion(12820);
    lib->SetConnState(4);
    CNcDataProfile* profile = g_pNcGlobal->Profile();
    profile->SetString("AlarmAudioFile", "Set", WriteAlarmWave(g_soundCard.dir + "/siren.wav").c_str());

    CMonitorBodyUI* body = f_->LivePage()->Body();
    ASSERT_NE(body, nullptr);
    const struct {
        int pane;
        uint8_t dev;
    } views[] = {{0, 2}, {1, 2}, {2, 3}};
    for (const auto& v : views) {
        TPaneBrowseInfo* info = body->Pane(v.pane)->BrowseInfo();
        ASSERT_NE(info, nullptr);
        info->nState = PANE_VIEWING;
        info->wNvrInsId = ins;
        info->byDevId = v.dev;
    }
    body->SetFocusPane(1);
    body->Pane(3)->BrowseInfo()->nState = PANE_IDLE;

    SetLastAlarm(lib, 0, 5, 2, 1);  // motion at device 2
    f_->OnAlarmLinkageNty(WPARAM(ins) << 16);
    ASSERT_TRUE(dc->HasAlarmItems());
    CMainAlarmSign* sign = f_->AlarmSign();
    auto* icon = dynamic_cast<COptionUI*>(f_->m_PaintManager.FindControl("AlarmInfo"));
    sign->TakeIcon(icon);
    sign->StartAlarmWatch();
    ua::AdvanceClock(600);
    ua::PumpMessages();
    EXPECT_TRUE(sign->SoundPlaying());

    // Each blink: a lit sign (its background shown) is a red pane of device 2, else its own colour.
    bool sawLit = false, sawDark = false;
    for (int tick = 0; tick < 4; ++tick) {
        ua::AdvanceClock(100);
        ua::PumpMessages();
        const bool lit = std::string(icon->GetBkImage()) != "";
        (lit ? sawLit : sawDark) = true;
        EXPECT_EQ(body->Pane(0)->GetBorderColor(), lit ? PANE_BORDER_ALARM : PANE_BORDER_NORMAL) << tick;
        EXPECT_EQ(body->Pane(1)->GetBorderColor(), lit ? PANE_BORDER_ALARM : PANE_BORDER_FOCUS) << tick;
        EXPECT_EQ(body->Pane(2)->GetBorderColor(), PANE_BORDER_NORMAL) << tick;  // another device
    }
    EXPECT_TRUE(sawLit && sawDark);

    // The sound switch off: the sound stops while the panes blink on.
    profile->SetInt("IsAlarmLinkageAudio", "Set", 0);
    ua::AdvanceClock(500);
    ua::PumpMessages();
    EXPECT_FALSE(sign->SoundPlaying());
    profile->SetInt("IsAlarmLinkageAudio", "Set", 1);
    ua::AdvanceClock(500);
    ua::PumpMessages();
    EXPECT_TRUE(sign->SoundPlaying());

    // The alarm ends: the borders return at the next look and the sound stops.
    SetLastAlarm(lib, 1, 5, 2, 1);
    ua::AdvanceClock(500);
    f_->OnAlarmLinkageNty(WPARAM(ins) << 16);
    ASSERT_FALSE(dc->HasAlarmItems());
    ua::AdvanceClock(500);
    ua::PumpMessages();
    EXPECT_FALSE(sign->SoundPlaying());
    EXPECT_EQ(body->Pane(0)->GetBorderColor(), PANE_BORDER_NORMAL);
    EXPECT_EQ(body->Pane(1)->GetBorderColor(), PANE_BORDER_FOCUS);

    // A missing file of the profile and none in the program's folder: no sound, no harm.
    profile->SetString("AlarmAudioFile", "Set", (g_soundCard.dir + "/none.wav").c_str());
    SetLastAlarm(lib, 0, 5, 2, 2);
    ua::AdvanceClock(500);
    f_->OnAlarmLinkageNty(WPARAM(ins) << 16);
    ua::AdvanceClock(500);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd_, "AlarmInfo"));
    sign->StopAlarmWatch();
    EXPECT_FALSE(sign->SoundPlaying());
    for (const auto& v : views) body->Pane(v.pane)->BrowseInfo()->nState = PANE_IDLE;
}

TEST_F(MainFrameControls, SystemMenuByEditionAndTheCurrentLanguageMarked) {
    const struct {
        TEditionSwitches sw;
        bool web;
        int menu;
    } cases[] = {
        {{0, 0, 0, 0}, false, 393}, {{1, 1, 1, 1}, false, 657}, {{0, 1, 1, 0}, false, 661},
        {{0, 1, 0, 0}, false, 660}, {{0, 0, 0, 1}, true, 662},  {{0, 0, 0, 1}, false, 664},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemMenuResource(c.sw, c.web), c.menu) << c.menu;
    EXPECT_EQ(LanguageMenuResource(3), 509);
    EXPECT_EQ(LanguageMenuResource(10), 183);
    EXPECT_EQ(SystemMenuOffset(3), -155);
    EXPECT_EQ(SystemMenuOffset(9), -170);
    EXPECT_EQ(SystemMenuOffset(1), -102);

    // The default edition's menu opens at the window's top right with English marked.
    CMenuWnd* menu = ShowSystemMenu(f_->GetHWND(), f_->m_tWebTarget.bWebMode);
    ua::PumpMessages();
    ASSERT_NE(menu->GetManager(), nullptr);
    CControlUI* mark = menu->GetManager()->FindControl("Lang_EN_IconLabel");
    ASSERT_NE(mark, nullptr);
    EXPECT_STREQ(mark->GetBkImage(), "res='511' restype='png'");
    EXPECT_STREQ(menu->GetManager()->FindControl("Lang_Franch_IconLabel")->GetBkImage(), "");
    // Every language is named in the current one, none in fixed English beside translated ones.
    const struct {
        const char* item;
        int text;
    } kNames[] = {{"Lang_CN", 11606},  {"Lang_TW", 11607},  {"Lang_EN", 65400},   {"Lang_HE", 65401},
                  {"Lang_EKU", 65402}, {"Lang_TUR", 65403}, {"Lang_THAI", 65404}, {"Lang_Czechia", 65405},
                  {"Lang_RUS", 65406}, {"Lang_FRAN", 11609}};
    for (const auto& n : kNames) {
        CControlUI* item = menu->GetManager()->FindControl(n.item);
        ASSERT_NE(item, nullptr) << n.item;
        EXPECT_EQ(item->GetTextLangNum(), n.text) << n.item;
        EXPECT_EQ(std::string(item->GetText().GetData()), LangStr(n.text)) << n.item;
    }
    RECT rc{}, wnd{};
    GetWindowRect(menu->GetHWND(), &rc);
    GetWindowRect(hwnd_, &wnd);
    EXPECT_EQ(rc.top, wnd.top + 23);
    DestroyWindow(menu->GetHWND());
    ua::PumpMessages();
}

TEST(MainFrameWebDownload, DeviceTypeCodesWithoutClientDownload) {
    const struct {
        int code;
        bool hidden;
    } cases[] = {{94, false},  {95, true},  {114, true},  {115, false}, {117, false}, {118, true},
                 {120, true},  {130, true}, {131, false}, {134, false}, {135, true},  {180, true},
                 {181, false}, {185, true}, {205, true},  {206, false}};
    for (const auto& c : cases) EXPECT_EQ(HidesDeskDownload(c.code), c.hidden) << c.code;
}

}  // namespace

namespace {

TEST_F(MainFrameControls, TheClientCoreReachesTheWindowThroughItsHooks) {
    // The one monitor-window list holds the main window.
    const auto& wnds = NcMonitorWnds()->monitorWnds;
    EXPECT_NE(std::find(wnds.begin(), wnds.end(), static_cast<CMonitorWndBase*>(f_)), wnds.end());
    EXPECT_EQ(g_pNcGlobal->m_hMainWnd, hwnd_);
    EXPECT_FALSE(g_pNcGlobal->m_bWebMode);
    ASSERT_TRUE(g_pNcGlobal->m_fnIsMonitorWnd);
    EXPECT_TRUE(g_pNcGlobal->m_fnIsMonitorWnd(hwnd_));
    EXPECT_FALSE(g_pNcGlobal->m_fnIsMonitorWnd(nullptr));
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(g_pNcGlobal->m_fnIsMonitorWnd(other));
    DestroyWindow(other);

    // Page browsing switched through the global object reaches the live page's controls.
    g_pNcGlobal->m_pMainFrame = f_;
    g_pNcGlobal->SetBrowsePage(true);
    g_pNcGlobal->ApplyBrowsePage(true);
    CControlUI* label = f_->m_PaintManager.FindControl("CurPageLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsVisible());
    g_pNcGlobal->ApplyBrowsePage(false);
    EXPECT_FALSE(label->IsVisible());
    g_pNcGlobal->SetBrowsePage(false);
    g_pNcGlobal->m_pMainFrame = nullptr;
}

TEST_F(MainFrameControls, TheReconnectListFollowsTheLoginResultsAndTheHooksEndWithTheWindow) {
    INcMainFrame* core = f_;
    f_->AutoConnect()->AddAutoConnect(7);
    ASSERT_EQ(f_->AutoConnect()->AutoConnectList().size(), 1u);
    core->SetDefaultPwdCheckState(7, 3);
    EXPECT_EQ(f_->AutoConnect()->AutoConnectList()[0].dwState, 3u);
    core->SetDefaultPwdCheckState(7, 0);
    EXPECT_EQ(f_->AutoConnect()->AutoConnectList()[0].dwState, 0u);
    // A connect attempt that failed (message 5001 with its failure code) leaves the entry
    // to be tried again; a success leaves it as it was.
    for (auto [code, after] : {std::pair{NVR_CONNECT_OK, 1u}, {NVR_CONNECT_FAILED, 0u}, {NVR_CONNECT_P2P_FAILED, 0u}}) {
        f_->AutoConnect()->SetAutoConnectState(7, 1);
        SendMessageA(hwnd_, WM_NCLIB_CONNECTNVR_NTY, (WPARAM(7) << 16) | WPARAM(code), 0);
        EXPECT_EQ(f_->AutoConnect()->AutoConnectList()[0].dwState, after) << code;
    }
    core->RemoveDefaultPwdCheck(7);
    EXPECT_TRUE(f_->AutoConnect()->AutoConnectList().empty());

    DestroyWindow(hwnd_);
    ua::PumpMessages();
    EXPECT_FALSE(g_pNcGlobal->m_fnSetBrowsePageMode);
    EXPECT_FALSE(g_pNcGlobal->m_fnIsMonitorWnd);
    EXPECT_EQ(g_pNcGlobal->m_hMainWnd, nullptr);
    EXPECT_TRUE(NcMonitorWnds()->monitorWnds.empty());
}

}  // namespace

namespace {

// The live and the TV-wall pages are built into their own containers from the program's
// resources, each the container's only child; the page buttons show and hide the containers.
TEST_F(MainFrameControls, TheLiveAndTvWallPagesAreBuiltIntoTheirContainers) {
    CControlUI* live = f_->m_PaintManager.FindControl("Monitor");
    CControlUI* wall = f_->m_PaintManager.FindControl("TvWall");
    ASSERT_NE(live, nullptr);
    ASSERT_NE(wall, nullptr);
    auto* liveBox = dynamic_cast<CMonitorUI*>(live->GetParent());
    auto* wallBox = dynamic_cast<CTvWallUI*>(wall->GetParent());
    ASSERT_NE(liveBox, nullptr);
    ASSERT_NE(wallBox, nullptr);
    EXPECT_EQ(liveBox->GetCount(), 1);
    EXPECT_EQ(wallBox->GetCount(), 1);
    for (const char* name : {"MonitorBody", "TvwallSchemeList", "TvwallDeviceTree", "TvwallBody"})
        EXPECT_NE(f_->m_PaintManager.FindControl(name), nullptr) << name;
    ASSERT_TRUE(ua::Click(hwnd_, "tvwallfunc"));
    EXPECT_TRUE(wallBox->IsVisible());
    EXPECT_FALSE(liveBox->IsVisible());
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    EXPECT_TRUE(liveBox->IsVisible());
    EXPECT_FALSE(wallBox->IsVisible());
}

// A page whose skin the program's resources lack stays empty, and each page takes its own
// number: a store that holds only the live page's skin builds that page alone.
TEST_F(MainFrameControls, APageWhoseSkinResourceIsMissingStaysEmpty) {
    corvane_test::CTempDir store;
    std::filesystem::create_directories(store / "XML");
    std::ofstream(store.File("XML/281.xml")) << "<Window><VerticalLayout name=\"probe\" /></Window>";
    ASSERT_TRUE(corvane::win32::SetModuleResourceStore(nullptr, store.Path().string()));
    CMonitorUI live(&f_->m_PaintManager, f_);
    CTvWallUI wall(&f_->m_PaintManager, f_);
    corvane::win32::SetModuleResourceStore(nullptr, "");
    ASSERT_EQ(live.GetCount(), 1);
    EXPECT_EQ(std::string(live.GetItemAt(0)->GetName().GetData()), "probe");
    EXPECT_EQ(wall.GetCount(), 0);
}

TEST_F(MainFrameControls, TheTvWallPageHoldsTheBodyWithItsSixtyFourPanesAndTheEmptyTip) {
    CTVWallBodyUI* body = f_->TvWallPage()->TvWallBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(NcTvWallSinkSlot::Get()->HasTvWallBody());
    ASSERT_EQ(body->GetCount(), 65);
    for (int i : {0, 63}) {
        CControlUI* pane = body->GetItemAt(i);
        char name[32];
        std::snprintf(name, sizeof name, "TvwallBodyPane_%02d", i + 1);
        EXPECT_EQ(std::string(pane->GetName().GetData()), name);
        for (const char* sub : {"AutoSizeLabelEnc", "AutoSizeLabelDec", "ErrText", "AutoSizeLabelPlayStatus",
                                "TvPaneSn", "TvChnRoll", "TvChnPlayback", "TvPaneClose"})
            EXPECT_NE(f_->m_PaintManager.FindSubControlByName(pane, sub), nullptr) << sub;
    }
    ASSERT_NE(body->EmptyTip(), nullptr);
    EXPECT_EQ(body->PaneCount(), 0);
    // Without a wall NVR a selection in the scheme list changes nothing.
    TNotifyUI msg;
    msg.sType = uinotify::kLnItemselect;
    msg.pSender = f_->m_PaintManager.FindControl("TvwallSchemeList");
    f_->Notify(msg);
    EXPECT_EQ(body->PaneCount(), 0);
    EXPECT_EQ(body->Nvr(), CTVWallBodyUI::kNoNvr);
    // The window's drop handler takes only device-tree drags, and a TV-wall item only on a pane.
    EXPECT_FALSE(f_->Drop()->OnPlaybackDragData("123", 123, 5, 0, POINT{10, 10}));
    EXPECT_FALSE(f_->Drop()->OnPlaybackDragData("", 0, 5, 0, POINT{10, 10}));
}

// A notification of a playback-list row, with the mouse `x` pixels from the row's left edge.
TNotifyUI RowNotify(TreeNode* node, const char* type, int x = 100) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = node->element;
    msg.ptMouse = POINT{node->element->GetPos().left + x, node->element->GetPos().top + 2};
    return msg;
}

TEST_F(MainFrameControls, ThePlaybackListPutsCamerasIntoFreePanesAndLeavesWithItsNvr) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    uint16_t ins = 0;
    ASSERT_NO_FATAL_FAILURE(AddHallNvr(dc, &ins));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::PumpMessages();

    // The list stands beside the playback host on the playback page.
    CPlaybackListUI* list = f_->PlaybackPage()->PlaybackList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "playbacklist"));
    EXPECT_LE(list->GetPos().right, f_->m_PaintManager.FindControl("playback")->GetPos().left);
    // The end of a synchronisation adds the NVR once, folded (no cache: no cameras yet).
    f_->PlaybackPage()->RefreshPlayback(ins);
    f_->PlaybackPage()->RefreshPlayback(ins);
    ASSERT_EQ(list->GetRoot()->children.size(), 1u);
    TreeNode* nvr = list->GetRoot()->children[0].get();
    EXPECT_EQ(nvr->userValue, PlaybackNvrNodeId(uint8_t(ins), false));
    EXPECT_FALSE(nvr->expanded);
    TreeNode* cams[2];
    for (int i = 0; i < 2; ++i) {
        cams[i] = list->AddNode("cam", nvr);
        cams[i]->userValue = PlaybackCameraNodeId(uint8_t(ins), uint8_t(3 + i), 0);
    }

    // A double click unfolds the NVR; on a camera it fills the first free pane.
    TNotifyUI msg = RowNotify(nvr, "len_itemactivate");
    f_->Notify(msg);
    EXPECT_TRUE(nvr->expanded);
    auto* tab = static_cast<CPlaybackTab*>(f_->PlaybackPage()->Tab());
    msg = RowNotify(cams[0], "len_itemactivate");
    f_->Notify(msg);
    EXPECT_EQ(tab->View(0).wInsId, ins);
    EXPECT_EQ(tab->View(0).byChnType, 3);
    msg = RowNotify(cams[1], "len_itemactivate");
    f_->Notify(msg);
    EXPECT_EQ(tab->View(1).byChnType, 4);
    // Synchronous playback takes no camera into pane 5 or later.
    tab->SetPlayMode(1);
    for (int i = 2; i < 4; ++i) tab->View(i).byState = 2;
    msg = RowNotify(cams[0], "len_itemactivate");
    f_->Notify(msg);
    EXPECT_EQ(tab->View(4).wInsId, 0);
    tab->SetPlayMode(0);
    // A row of another list is no row of the playback list.
    CListLabelElementUI stranger;
    stranger.SetTag(reinterpret_cast<UINT_PTR>(cams[0]));
    msg.pSender = &stranger;
    f_->Notify(msg);
    EXPECT_EQ(tab->View(4).wInsId, 0);

    // A click in the NVR's expander folds it; beside it nothing happens.
    const SIZE exp = list->GetExpanderRect(nvr);
    msg = RowNotify(nvr, "llen_itemclick", exp.cx + 1);
    f_->Notify(msg);
    EXPECT_FALSE(nvr->expanded);
    msg = RowNotify(nvr, "llen_itemclick", exp.cy + 10);
    f_->Notify(msg);
    EXPECT_FALSE(nvr->expanded);

    // A right click on a camera opens no menu; on the NVR the deleted-devices menu, marked
    // while they are shown, whose command flips the mark.
    list->SetChildVisible(nvr, true);
    // A camera row dragged onto empty pane 3 (its screen, no picture window over it yet) puts
    // the camera there.
    ua::PumpMessages();
    auto* host = dynamic_cast<CMainPlaybackHostUI*>(f_->m_PaintManager.FindControl("playback"));
    ASSERT_TRUE(host && host->Page());
    const HWND page = host->Page()->GetHWND();
    ASSERT_FALSE(IsWindowVisible(host->Page()->MediaWnd(2)->GetHWND()));
    const RECT screen3 = ua::FindControl(page, "playbackscreen3")->GetPos();
    const RECT row = cams[1]->element->GetPos();
    ASSERT_TRUE(ua::DragBetween(hwnd_, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2}, page,
                                POINT{screen3.left + 20, screen3.top + 20}));
    EXPECT_EQ(tab->View(2).wInsId, ins);
    EXPECT_EQ(tab->View(2).byChnType, 4);
    msg = RowNotify(cams[0], "llen_itemrclick");
    EXPECT_EQ(f_->PlaybackPage()->OnPlaybackListItemRClick(msg), nullptr);
    nvr->userValue = PlaybackNvrNodeId(uint8_t(ins), true);
    msg = RowNotify(nvr, "llen_itemrclick");
    CMenuWnd* menu = f_->PlaybackPage()->OnPlaybackListItemRClick(msg);
    ASSERT_NE(menu, nullptr);
    ua::PumpMessages();
    ASSERT_NE(menu->GetManager(), nullptr);
    ASSERT_NE(menu->GetManager()->FindControl("IconLabel_deleted"), nullptr);
    EXPECT_STREQ(menu->GetManager()->FindControl("IconLabel_deleted")->GetBkImage(), "res='511' restype='png'");
    DestroyWindow(menu->GetHWND());
    ua::PumpMessages();
    auto* param = new ContextMenuParam;
    param->hWnd = hwnd_;
    std::snprintf(param->szItemName, sizeof param->szItemName, "%s", "playback_list_show_deleteddev");
    SendMessageA(hwnd_, UIMSG_MENU_COMMAND, reinterpret_cast<WPARAM>(param), LPARAM(nvr->userValue));
    EXPECT_EQ(list->GetRoot()->children[0]->userValue, PlaybackNvrNodeId(uint8_t(ins), false));

    // The find control selects the NVR by its name; no match gives the box of text 38321.
    ASSERT_NE(f_->m_PaintManager.FindControl("playback_search_edit"), nullptr);
    list->SelectItem(-1);
    f_->m_PaintManager.FindControl("playback_search_edit")->SetText("HAL");
    ClickNamed("playback_searchbtn");
    EXPECT_EQ(list->GetCurSel(), 0);
    f_->m_PaintManager.FindControl("playback_search_edit")->SetText("nowhere");
    std::string text;
    frametest::AnswerBoxSoon(hwnd_, "IDOK_ONE", &text);
    ClickNamed("playback_searchbtn");
    EXPECT_EQ(text, CPaintManagerUI::GetLangString(38321));

    // The NVR's disconnection takes it out of the list and its cameras out of the panes.
    f_->OnNvrDisconnect(ins);
    EXPECT_TRUE(list->GetRoot()->children.empty());
    EXPECT_EQ(tab->View(0).wInsId, 0);
    dc->QuitDB();
}

// A timer a page set on the main window for itself reaches the page's row once per tick, and
// no other timer reaches it.
TEST_F(MainFrameControls, APagesOwnTimerOfTheWindowReachesItsRowOncePerTick) {
    constexpr UINT kTimer = 7777;
    int ticks = 0;
    CNcPageMsgs::Registration page({{WM_TIMER,
                                     [&](UINT, WPARAM id, LPARAM) {
                                         ++ticks;
                                         KillTimer(hwnd_, id);
                                     },
                                     WPARAM(kTimer)}});
    SetTimer(hwnd_, kTimer, 100, nullptr);
    SetTimer(hwnd_, kTimer + 1, 100, nullptr);
    ua::AdvanceClock(150);
    ua::PumpMessages();
    KillTimer(hwnd_, kTimer + 1);
    EXPECT_EQ(ticks, 1);
}

// The end of an NVR's connection closes the windows that show that NVR's data (here two
// channel status windows, opened over the main window as the tool launchers do); a window of
// another NVR stays.
TEST_F(MainFrameControls, TheEndOfAnNvrsConnectionClosesItsOwnWindowsOnly) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    uint16_t hall = 0, gate = 0;
    ASSERT_NO_FATAL_FAILURE(AddHallNvr(dc, &hall));
    TNvrInfo r{};
    r.NcUserId = 1;
    std::strcpy(r.AreaName, "default");
    std::strcpy(r.NvrName, "gate");
    std::strcpy(r.NvrAddr, "192.168.1.21");
    r.NvrPort = 6036;
    ASSERT_TRUE(dc->NVRFuncAddNvr(&gate, &r));
    auto open = [&](uint16_t ins) {
        auto* w = new CNcChnstatus(dc->GetNvrData(ins), nullptr);
        w->m_byNvrId = uint8_t(ins);
        HWND h = w->Create(hwnd_, "NVRChnStatusWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ua::PumpMessages();
        return h;
    };
    const HWND hallWnd = open(hall), gateWnd = open(gate);
    ASSERT_TRUE(IsWindow(hallWnd));
    ASSERT_TRUE(IsWindow(gateWnd));
    f_->OnNvrDisconnect(hall);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return !IsWindow(hallWnd);
        },
        10000));
    EXPECT_TRUE(IsWindow(gateWnd));
    DestroyWindow(gateWnd);
    ua::PumpMessages();
    dc->QuitDB();
}

TEST_F(MainFrameControls, TheSchemeButtonMakesTheManagerAgainAndTheRollSelectsItsRow) {
    ASSERT_NE(ua::FindControl(hwnd_, "monitor_btn_scheme_style"), nullptr);
    ClickNamed("monitor_btn_scheme_style");
    CMonitorWndDesktopScheme* first = f_->LivePage()->DesktopSchemeWnd();
    ASSERT_NE(first, nullptr);
    HWND firstHwnd = first->GetHWND();
    EXPECT_TRUE(IsWindowVisible(firstHwnd));
    EXPECT_EQ(GetWindow(firstHwnd, GW_OWNER), hwnd_);

    // A second click destroys the open manager and makes a new one.
    ClickNamed("monitor_btn_scheme_style");
    ua::PumpMessages();
    CMonitorWndDesktopScheme* wnd = f_->LivePage()->DesktopSchemeWnd();
    ASSERT_NE(wnd, nullptr);
    EXPECT_FALSE(IsWindow(firstHwnd));

    // The roll's loaded scheme is selected in the open manager (schemes copy the current view).
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->InitDB(false));
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));
    dc->m_atScheme[0].SchemeStyle = 4;
    wnd->AddScheme("A");
    wnd->AddScheme("B");
    CMultiItemTypeListUI* list = wnd->SchemeList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetCurSel(), 1);
    f_->LivePage()->OnDesktopSchemeRolled(uint8_t(CMultiItemTypeListUI::NodeOfRow(list->GetItemAt(0))->value2));
    EXPECT_EQ(list->GetCurSel(), 0);

    // Closed, the manager is forgotten and a later roll reaches no window.
    SendMessage(wnd->GetHWND(), WM_CLOSE, 0, 0);
    ua::PumpMessages();
    EXPECT_EQ(f_->LivePage()->DesktopSchemeWnd(), nullptr);
    f_->LivePage()->OnDesktopSchemeRolled(2);
    dc->QuitDB();
}

// The open group window's list follows the groups the main window adds and deletes.
TEST_F(MainFrameControls, TheGroupSetButtonOpensTheChannelGroupWindowWhichFollowsTheMainWindowsGroups) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->InitDB(false));
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));
    ASSERT_NE(ua::FindControl(hwnd_, "group_list_group_set"), nullptr);
    ClickNamed("group_list_group_set");
    ua::PumpMessages();
    CWindowWnd* group = MonitorToolSlot(f_, EMonitorTool::GroupSetting);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(IsWindow(group->GetHWND()));
    auto rows = [&] {
        auto* list = static_cast<CMultiItemTypeListUI*>(ua::FindControl(group->GetHWND(), "GroupList"));
        return list ? list->GetCount() : -1;
    };
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(f_->Groups()->AddGroupNode("Gate"));
    EXPECT_TRUE(f_->Groups()->AddGroupNode("Yard"));
    EXPECT_EQ(rows(), 2);
    CMonitorListUI* tree = f_->Groups()->GroupTree();
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK", &said);
    EXPECT_TRUE(
        f_->Groups()->DeleteGroupNode(CMonitorListUI::ItemOfNode(CMonitorListUI::NodeOfRow(tree->GetItemAt(0)))));
    EXPECT_EQ(rows(), 1);
    DestroyWindow(group->GetHWND());
    ua::PumpMessages();
    tree->RemoveAll();
    dc->QuitDB();
}

TEST_F(MainFrameControls, TheNameWindowsAddAndRenameGroupsAndRenameAreas) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    uint16_t ins = 0;
    ASSERT_NO_FATAL_FAILURE(AddHallNvr(dc, &ins));
    CMonitorListUI* groups = f_->Groups()->GroupTree();
    ASSERT_NE(groups, nullptr);

    // The add-group button opens its window once; OK adds the group node.
    ClickNamed("group_list_group_add");
    CNvrAddGroup* add = f_->Groups()->m_pAddGroupWnd;
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Mode(), CNvrAddGroup::MODE_ADD);
    ClickNamed("group_list_group_add");
    EXPECT_EQ(f_->Groups()->m_pAddGroupWnd, add);
    add->m_PaintManager.FindControl("GroupNameEdit")->SetText("Gate");
    ASSERT_TRUE(ua::Click(add->GetHWND(), "OKBtn"));
    ua::PumpMessages();
    EXPECT_EQ(f_->Groups()->m_pAddGroupWnd, nullptr);
    ASSERT_EQ(groups->GetCount(), 1);
    EXPECT_EQ(CMonitorListUI::NodeOfRow(groups->GetItemAt(0))->name, "Gate");

    // A group item's rename opens with its name and renames the node.
    f_->Groups()->ShowGroupRenameWnd(CMonitorListUI::ItemOfNode(CMonitorListUI::NodeOfRow(groups->GetItemAt(0))));
    ua::PumpMessages();
    CNvrAddGroup* rename = f_->Groups()->m_pRenameGroupWnd;
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(ua::GetText(rename->GetHWND(), "GroupNameEdit"), "Gate");
    rename->m_PaintManager.FindControl("GroupNameEdit")->SetText("Lobby");
    ASSERT_TRUE(ua::Click(rename->GetHWND(), "OKBtn"));
    ua::PumpMessages();
    EXPECT_EQ(f_->Groups()->m_pRenameGroupWnd, nullptr);
    EXPECT_EQ(CMonitorListUI::NodeOfRow(groups->GetItemAt(0))->name, "Lobby");

    // An area item's rename renames the area's row and moves its NVR.
    ASSERT_EQ(dc->UDFuncAddArea(dc->m_tCurUser.NcUserId, "east"), NCDATA_OK);
    std::strcpy(dc->GetNvrData(ins)->AreaName, "east");
    ASSERT_EQ(dc->NVRFuncSaveNvr(dc->GetNvrData(ins)), NCDATA_OK);
    f_->BuildDevTree();
    CMonitorListUI* tree = f_->GetDevTree();
    TDevTreeNode* area = nullptr;
    for (TDevTreeNode* n : tree->GetRoot()->children)
        if (n->type == DEVTREE_NODE_AREA && n->name == "east") area = n;
    ASSERT_NE(area, nullptr);
    f_->Groups()->MonitorWndsRenameArea(CMonitorListUI::ItemOfNode(area));
    ua::PumpMessages();
    CNcAreaRename* areaWnd = f_->Groups()->m_pAreaRenameWnd;
    ASSERT_NE(areaWnd, nullptr);
    EXPECT_EQ(ua::GetText(areaWnd->GetHWND(), "OldAreaNameEdit"), "east");
    areaWnd->m_PaintManager.FindControl("NewAreaNameEdit")->SetText("north");
    ASSERT_TRUE(ua::Click(areaWnd->GetHWND(), "OKBtn"));
    ua::PumpMessages();
    EXPECT_EQ(f_->Groups()->m_pAreaRenameWnd, nullptr);
    EXPECT_EQ(area->name, "north");
    EXPECT_STREQ(dc->GetNvrData(ins)->AreaName, "north");
    tree->RemoveAll();
    groups->RemoveAll();
    dc->QuitDB();
}

// The device column's PTZ panel: made by the window's factory inside "MonitorPtzPane" and
// bound; 6127 makes it follow the focus pane 10 ms later; the tool-bar button folds the pane;
// its slider reaches the data centre only while the pane is shown.
TEST_F(MainFrameControls, ThePtzPanelSitsInTheDeviceColumnAndTakesItsNotificationsWhileShown) {
    CMonitorPtz* panel = f_->PtzPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, ua::FindControl(hwnd_, "MonitorPtz"));
    EXPECT_EQ(panel->GetParent(), ua::FindControl(hwnd_, "MonitorPtzPane"));
    EXPECT_TRUE(panel->IsBound());
    EXPECT_STREQ(ua::FindControl(hwnd_, "MonitorPtzBar")->GetClass(), "MonitorPtzBarUI");
    CControlUI* pad = ua::FindControl(hwnd_, "monitor_ptz_zoomctrl_bk");
    ASSERT_NE(pad, nullptr);
    pad->SetEnabled(true);
    EXPECT_EQ(SendMessage(hwnd_, WM_NC_PTZ_REFRESH, 0, 0), 0);
    if (corvane::win32::IsTestClock()) corvane::win32::AdvanceTestClock(PTZ_REFRESH_DELAY_MS);
    ua::PumpMessages();
    EXPECT_FALSE(pad->IsEnabled());

    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_NE(dc, nullptr);
    auto* step = static_cast<CSliderUI*>(ua::FindControl(hwnd_, "monitor_ptz_slider_step"));
    ASSERT_NE(step, nullptr);
    TNotifyUI msg;
    msg.sType = uinotify::kSnValuechanged;
    msg.pSender = step;
    msg.ptMouse = POINT{1, 1};
    dc->m_byPtzStep = 3;
    step->SetValue(100);
    EXPECT_FALSE(ua::IsVisible(hwnd_, "MonitorPtzPane"));
    f_->Notify(msg);
    EXPECT_EQ(dc->m_byPtzStep, 3) << "a folded panel takes nothing";
    ASSERT_TRUE(ua::Click(hwnd_, "MonitorPtzBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd_, "MonitorPtzPane"));
    EXPECT_STREQ(ua::FindControl(hwnd_, "MonitorPtzBtn")->GetBkImage(), "res='603' restype='png'");
    f_->Notify(msg);
    EXPECT_EQ(dc->m_byPtzStep, 15);
    ASSERT_TRUE(ua::Click(hwnd_, "MonitorPtzBtn"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "MonitorPtzPane"));
}

// The window's drop target is its entry of the drop-window table until it ends; tree drags are taken
// wherever they fall, numbers are not; the live pane under a point is found strictly inside.
TEST_F(MainFrameControls, TheWindowTakesDropsThroughTheDropTableAndFindsThePaneUnderThePoint) {
    EXPECT_EQ(FindDropWnd(hwnd_), static_cast<IMDLDropWnd*>(f_->Drop()));
    CMonitorBodyUI* body = f_->LivePage()->Body();
    ASSERT_NE(body, nullptr);
    f_->LivePage()->SetPaneCount(4);
    ua::PumpMessages();
    CMonitorBodyPaneUI* pane = body->Pane(1);
    ASSERT_TRUE(pane && pane->IsVisible());
    RECT r = pane->GetPos();
    POINT lt{r.left, r.top};
    ClientToScreen(hwnd_, &lt);
    const POINT inside{lt.x + 5, lt.y + 5};
    EXPECT_EQ(f_->Drop()->FindLivePaneAt(inside), pane);
    EXPECT_NE(f_->Drop()->FindLivePaneAt(lt), pane) << "the edge is not inside";
    EXPECT_EQ(f_->Drop()->FindLivePaneAt(POINT{-50, -50}), nullptr);
    EXPECT_TRUE(f_->Drop()->OnMDLDrop(MDL_DRAG_TAG, 0, 0, inside));
    EXPECT_TRUE(f_->Drop()->OnMDLDrop(TDL_DRAG_TAG, 5, 0, POINT{-50, -50}));
    EXPECT_FALSE(f_->Drop()->OnMDLDrop("318767105", 0, 0, inside));
    EXPECT_FALSE(f_->Drop()->OnMDLDrop(nullptr, 0, 0, inside));
    // A TV-wall NVR dropped without a synchronised NVR changes nothing.
    EXPECT_TRUE(f_->Drop()->OnMDLDrop(TDL_DRAG_TAG, 1, 0, inside));
    EXPECT_EQ(f_->TvWallPage()->TvWallBody()->Nvr(), CTVWallBodyUI::kNoNvr);
    HWND gone = hwnd_;
    DestroyWindow(hwnd_);
    ua::PumpMessages();
    hwnd_ = nullptr;
    EXPECT_EQ(FindDropWnd(gone), nullptr);
}

// A second monitor window hides the desktop scheme button and closes an open manager; when it
// closes again the button comes back. The new window's tree gets no encoders of NVRs that are
// not logged in.
TEST_F(MainFrameControls, AnotherMonitorWindowHidesTheSchemeButtonAndClosesTheManager) {
    ClickNamed("monitor_btn_scheme_style");
    ASSERT_NE(f_->LivePage()->DesktopSchemeWnd(), nullptr);
    ASSERT_EQ(f_->Registry()->monitorWnds.size(), 1u);
    MonitorWndsOpenSplitWnds(f_->Registry(), 1);
    ua::PumpMessages();
    ASSERT_EQ(f_->Registry()->monitorWnds.size(), 2u);
    CMonitorWndBase* split = f_->Registry()->monitorWnds[1];
    EXPECT_FALSE(ua::IsVisible(hwnd_, "monitor_btn_scheme_style"));
    EXPECT_EQ(f_->LivePage()->DesktopSchemeWnd(), nullptr);
    f_->SplitWnds()->CopyNvrTreeToWnd(split);
    ASSERT_NE(split->GetDevTree(), nullptr);
    EXPECT_EQ(split->GetDevTree()->GetCount(), 0);
    SendMessage(split->GetHWND(), WM_CLOSE, 0, 0);
    ua::PumpMessages();
    EXPECT_EQ(f_->Registry()->monitorWnds.size(), 1u);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "monitor_btn_scheme_style"));
}

// With the panes divided between the main window and a split window, hiding the main window's
// live page leaves the split window's panes showing.
TEST_F(MainFrameControls, HidingTheLivePageLeavesTheSplitWindowsPanesShown) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->SetSchemeStyle(0, 16, 1, 1));
    MonitorWndsSplitPanes(f_->Registry(), 1, 0);
    ua::PumpMessages();
    ASSERT_EQ(f_->Registry()->monitorWnds.size(), 2u);
    CMonitorWndBase* split = f_->Registry()->monitorWnds[1];
    CMonitorBodyPaneUI* theirs = split->GetMonitorBody() ? split->GetMonitorBody()->Pane(0) : nullptr;
    ASSERT_TRUE(theirs && theirs->PlayWnd());
    auto* play = static_cast<CMonitorWndPanePlay*>(theirs->PlayWnd());
    ASSERT_TRUE(IsWindowVisible(play->Hwnd()));
    f_->LivePage()->HidePlayWnds();
    EXPECT_TRUE(IsWindowVisible(play->Hwnd()));
    auto* mine = static_cast<CMonitorWndPanePlay*>(f_->LivePage()->Pane(0)->PlayWnd());
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(IsWindowVisible(mine->Hwnd()));
    SendMessage(split->GetHWND(), WM_CLOSE, 0, 0);
    ua::PumpMessages();
}

// "MonitorSplitWnd" opens one more monitor window each time, up to four, when the button
// hides; page browsing refuses it with text 305.
TEST_F(MainFrameControls, TheSplitButtonOpensMonitorWindowsUpToFourAndPageBrowsingRefusesIt) {
    TMonitorWndRegistry* reg = f_->Registry();
    ASSERT_TRUE(ua::IsVisible(hwnd_, "MonitorSplitWnd"));
    g_pNcGlobal->SetBrowsePage(true);
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK_ONE", &said);
    ClickNamed("MonitorSplitWnd");
    g_pNcGlobal->SetBrowsePage(false);
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(305));
    EXPECT_EQ(reg->monitorWnds.size(), 1u);
    for (size_t open = 2; open <= 4; ++open) {
        ClickNamed("MonitorSplitWnd");
        ua::PumpMessages();
        ASSERT_EQ(reg->monitorWnds.size(), open);
        EXPECT_STREQ(reg->monitorWnds.back()->GetWindowClassName(), "NCWndSplitMonitor");
        EXPECT_EQ(ua::IsVisible(hwnd_, "MonitorSplitWnd"), open < 4) << open;
    }
    while (reg->monitorWnds.size() > 1) {
        SendMessage(reg->monitorWnds.back()->GetHWND(), WM_CLOSE, 0, 0);
        ua::PumpMessages();
    }
    EXPECT_TRUE(ua::IsVisible(hwnd_, "MonitorSplitWnd"));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "monitor_btn_scheme_style"));
}

// The live tool bar's picture-style buttons set the style of every monitor window, the bar
// buttons swap fixed and floating pane bars, and single-pane full screen is refused while
// page browsing is on.
TEST_F(MainFrameControls, PictureStyleBarModeAndSinglePaneFullScreenButtons) {
    const struct {
        const char* button;
        int style;
        const char* tip;
    } styles[] = {{"MonitorPaneLayoutStyleOriginSize", 3, "Original Size"},
                  {"MonitorPaneLayoutStyleOriginRate", 2, "Keep Aspect Ratio"},
                  {"MonitorPaneLayoutStyleFill", 1, "Fill Pane"}};
    for (const auto& c : styles) {
        EXPECT_STREQ(ua::FindControl(hwnd_, c.button)->GetToolTip().GetData(), c.tip) << c.button;
        ClickNamed(c.button);
        EXPECT_EQ(f_->Registry()->paneLayoutStyle, c.style) << c.button;
        EXPECT_EQ(f_->m_nPaneLayoutStyle, c.style) << c.button;
    }
    ASSERT_TRUE(f_->m_bFloatingBars);
    ASSERT_TRUE(ua::Click(hwnd_, "toolbar_float"));
    EXPECT_FALSE(f_->m_bFloatingBars);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "toolbar_fix"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "toolbar_float"));
    ASSERT_TRUE(ua::Click(hwnd_, "toolbar_fix"));
    EXPECT_TRUE(f_->m_bFloatingBars);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "toolbar_float"));

    g_pNcGlobal->SetBrowsePage(true);
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK_ONE", &said);
    ClickNamed("monitor_btn_single_full_scr");
    g_pNcGlobal->SetBrowsePage(false);
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(305));
    EXPECT_EQ(f_->m_pSingleFullScr, nullptr);
    ClickNamed("monitor_btn_single_full_scr");
    ua::PumpMessages();
    ASSERT_NE(f_->m_pSingleFullScr, nullptr);
    EXPECT_TRUE(IsWindowVisible(f_->m_pSingleFullScr->GetHWND()));
}

// The device tree's search box: the button and Return in the edit select the next matching
// row, a text nothing matches gives box 38321, and the tip hands its text to the edit.
TEST_F(MainFrameControls, TheSearchBoxSelectsMatchingTreeRowsAndTheTipFillsTheEdit) {
    CMonitorListUI* tree = f_->GetDevTree();
    ASSERT_NE(tree, nullptr);
    MonitorWndsAddAreaItem(f_->Registry(), "east gate");
    MonitorWndsAddAreaItem(f_->Registry(), "west gate");
    ASSERT_EQ(tree->GetCount(), 2);
    CControlUI* edit = ua::FindControl(hwnd_, "monitor_search_edit");
    ASSERT_NE(edit, nullptr);
    auto selected = [&] { return CMonitorListUI::NodeOfRow(tree->GetItemAt(tree->GetCurSel()))->name; };
    edit->SetText("GATE");
    ClickNamed("monitor_search_btn");
    EXPECT_EQ(selected(), "east gate");
    edit->SetFocus();
    EXPECT_TRUE(f_->ResponseDefaultKeyEvent(VK_RETURN));
    EXPECT_EQ(selected(), "west gate");
    EXPECT_EQ(f_->m_PaintManager.GetFocus(), edit->GetParent()) << "the edit keeps the focus";
    edit->SetText("north");
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK_ONE", &said);
    ClickNamed("monitor_search_btn");
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(38321));
    CControlUI* tip = ua::FindControl(hwnd_, "monitor_search_tip_btn");
    ASSERT_NE(tip, nullptr);
    tip->SetText("west");
    tip->SetVisible(true);
    TNotifyUI msg;
    msg.sType = uinotify::kBnClick;
    msg.pSender = tip;
    f_->Notify(msg);
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_EQ(std::string(edit->GetText().GetData()), "west");
    tree->RemoveAll();
}

// The desktop-scheme roll runs in the main window as in the other monitor windows: it steps
// through the marked schemes in use, each becoming the current view, and signing out stops it.
TEST_F(MainFrameControls, TheSchemeRollStepsThroughMarkedSchemesAndSigningOutStopsIt) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->InitDB(false));
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));
    TSchemeInfo* t = dc->m_atScheme.get();
    for (int i = 0; i <= 64; i++) t[i].SchemeId = uint8_t(i);
    for (int slot : {2, 5, 7}) t[slot].SchemeStyle = 9;
    t[2].IsDefault = t[7].IsDefault = 1;  // slot 5 is not marked
    t[2].SchemeStyle5 = 3;
    t[7].SchemeStyle5 = 4;
    CMonitorBodyUI* body = f_->LivePage()->Body();
    ASSERT_TRUE(body->StartSchemeRoll(5));
    EXPECT_NE(dc->m_dwCycleRunning, 0u);
    EXPECT_EQ(t[0].SchemeStyle5, 3);
    // The rolled schemes use a second screen: a split window shows the panes after the main
    // window's 36.
    TMonitorWndRegistry* reg = f_->Registry();
    ASSERT_EQ(reg->monitorWnds.size(), 2u);
    EXPECT_EQ(reg->monitorWnds[0]->m_nLastPane, 35);
    EXPECT_EQ(reg->monitorWnds[1]->m_nFirstPane, 36);
    body->SchemeRollToNext();
    EXPECT_EQ(t[0].SchemeStyle5, 4);
    EXPECT_EQ(reg->monitorWnds.size(), 2u);

    std::string said;
    g_pNcGlobal->Profile()->SetInt("AutoLogin", "LoginUsers", 1);
    frametest::AnswerBoxSoon(hwnd_, "IDOK", &said);
    f_->OnLocalUserSignOut();
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(30272));
    EXPECT_EQ(dc->m_dwCycleRunning, 0u);
    // The log-out's login window closed itself with the next start's automatic login off.
    EXPECT_EQ(FindWindowA(nullptr, "LocalUserLogInOut"), nullptr);
    EXPECT_EQ(g_pNcGlobal->Profile()->GetAutoLogin(), 0);
    dc->QuitDB();
}

// A guarded box refuses a second guarded box while it is up, also after an unguarded box came
// and went over it.
TEST_F(MainFrameControls, AGuardedBoxStaysTheOnlyGuardedOneWhateverBoxComesOverIt) {
    // The message box showing `text`, pressed on its OK.
    auto pressOk = [](const std::string& text) {
        for (HWND w : corvane::win32::TopLevelWindows()) {
            if (!IsWindowVisible(w) || ua::GetText(w, "label_text") != text) continue;
            return uikittest::QueueClick(w, ua::IsVisible(w, "IDOK") ? "IDOK" : "IDOK_ONE");
        }
        return false;
    };
    std::vector<std::string> shown;
    int secondGuarded = -1;
    uikittest::RunSoon(hwnd_, [&] {
        shown.push_back(ua::GetText(uikittest::ShownBox(), "label_text"));
        uikittest::RunSoon(hwnd_, [&] {
            shown.push_back("unguarded");
            EXPECT_TRUE(pressOk("unguarded"));
        });
        f_->NvrMessageBox("unguarded", "Client", MB_OK, false, false);
        // Were the guard let go, this box would come up: it is pressed so that the test ends.
        uikittest::RunSoon(hwnd_, [&] {
            if (pressOk("second guarded")) shown.push_back("second guarded");
        });
        secondGuarded = f_->NvrMessageBox("second guarded", "Client", MB_OK, false, true);
        EXPECT_TRUE(pressOk("guarded"));
    });
    f_->NvrMessageBox("guarded", "Client", MB_OK, false, true);
    ua::PumpMessages();
    EXPECT_EQ(secondGuarded, 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"guarded", "unguarded"}));
}

// "nvrskinbtn" opens the background chooser 60 pixels left of the button, below it.
TEST_F(MainFrameControls, TheSkinButtonOpensTheChooserBelowIt) {
    CControlUI* button = ua::FindControl(hwnd_, "nvrskinbtn");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, "nvrskinbtn"));
    ua::PumpMessages();
    HWND pop = FindWindowA("WndSkinCfg", nullptr);
    ASSERT_NE(pop, nullptr);
    RECT wnd{}, rc{};
    GetWindowRect(hwnd_, &wnd);
    GetWindowRect(pop, &rc);
    EXPECT_EQ(rc.left, wnd.left + button->GetPos().left - 60);
    EXPECT_EQ(rc.top, wnd.top + button->GetPos().bottom);
    DestroyWindow(pop);
    ua::PumpMessages();
}

TEST(MainFrameAutoDownload, TheMinuteChoosesTheCameraAndTheSlotTheFirstFreeHour) {
    struct Case {
        int minute, channel;
        bool week;
    };
    const Case cases[] = {{11, 1, false}, {19, 2, false}, {20, 0, false}, {29, 1, true}, {39, 2, true},
                          {49, 1, true},  {59, 2, true},  {0, 0, false},  {71, 1, false}};
    for (const Case& c : cases) {
        bool week = true;
        EXPECT_EQ(AutoDownloadChannel(c.minute, 60, &week), c.channel) << c.minute;
        EXPECT_EQ(week, c.week) << c.minute;
    }
    bool week = false;
    EXPECT_EQ(AutoDownloadChannel(11, 0, &week), 0);
    const uint32_t t = 1786000000u - 1786000000u % 3600;
    std::vector<uint32_t> asked;
    auto none = [&](uint32_t s) {
        asked.push_back(s);
        return false;
    };
    EXPECT_EQ(AutoDownloadSlot(false, t, 3600, none), t - 3600);
    EXPECT_EQ(AutoDownloadSlot(false, t, 3600, [](uint32_t) { return true; }), 0u);
    // The week scan: the newest hour not yet fetched, and nothing when all 168 are taken.
    EXPECT_EQ(AutoDownloadSlot(true, t, 3600, [&](uint32_t s) { return s > t - 6 * 3600; }), t - 6 * 3600);
    asked.clear();
    EXPECT_EQ(AutoDownloadSlot(true, t, 3600,
                               [&](uint32_t s) {
                                   none(s);
                                   return true;
                               }),
              0u);
    ASSERT_EQ(asked.size(), 168u);
    EXPECT_EQ(asked.back(), t - 604800);
}

// A call waiting for the NVR's broadcast to end, seen from the call's side.
class CountingCallEnv : public ICallEnv {
public:
    TNvrCallState state;
    int starts = 0;
    TNvrCallState* CallState(uint16_t) override { return &state; }
    bool DeviceTalks(uint16_t, uint8_t) override { return true; }
    bool CheckTalkRight(uint16_t, uint8_t, uint8_t) override { return true; }
    int StartSend(uint16_t, const TNcCallRec&) override { return ++starts, 0; }
    int StopSend(uint16_t, const TNcCallRec&) override { return 0; }
    bool StartEncoder(uint16_t, uint8_t, uint8_t) override { return true; }
    void StopEncoder() override {}
    void StopMapCall(uint16_t) override {}
    bool BroadcastWaiting() override { return false; }
    void AddBroadcastWaiter(void*) override {}
    bool Ask(CTextNo) override { return true; }
    void ShowText(const std::string&) override {}
    void ShowTip(const std::string&) override {}
    std::string LangText(CTextNo) override { return {}; }
    std::string ErrorText(uint32_t) override { return {}; }
    void CallButtonLook(bool) override {}
};

TEST_F(MainFrameControls, WaitingCallsAndBroadcastsLeaveTheirListsFromTheFront) {
    CountingCallEnv env;
    CPaneVoiceCall first(&env, 3), second(&env, 4);
    first.SetTarget(1, 1, 0);
    second.SetTarget(1, 1, 1);
    // The monitor windows queue through the main window's hooks.
    IMonitorMainHooks* hooks = f_->m_pServices ? f_->m_pServices->main : nullptr;
    ASSERT_NE(hooks, nullptr);
    EXPECT_FALSE(hooks->HasPendingCallWnds());
    hooks->AddPendingCallWnd(&first);
    hooks->AddPendingCallWnd(&second);
    EXPECT_TRUE(hooks->HasPendingCallWnds());
    // A refused broadcast stop drops the first without starting it; a confirmed one starts
    // the next call.
    hooks->ResetPendingCallWnds(false);
    EXPECT_EQ(env.starts, 0);
    hooks->ResetPendingCallWnds(true);
    EXPECT_EQ(env.starts, 1);
    EXPECT_EQ(second.Volume(), 255);
    EXPECT_FALSE(hooks->HasPendingCallWnds());
    hooks->ResetPendingCallWnds(true);  // nothing waits
    EXPECT_EQ(env.starts, 1);
    // Broadcasts waiting for a call: one entry per stop reply, none started without an NVR.
    hooks->AddPendingBroadcast(f_, nullptr);
    EXPECT_TRUE(hooks->HasPendingBroadcast());
    NcLiveSinkSlot::Get()->PopPendingCall(true);
    EXPECT_FALSE(hooks->HasPendingBroadcast());
}

}  // namespace
