// The playback page of the main window against the in-process simulated NVR, by the operator's
// input: a download with too little room asks before it starts and only Yes starts it; a camera
// dragged from the list onto a pane lets the list go when the drag ends; in 16 panes a selected
// pane's scale scrolls into view; the download count follows commits in the open download
// manager and in the detached window, whose download button, search tip and volume sliders
// work like the main window's; a pane's day counts as loaded once its alarm-event and tag
// pages reach their totals, and below them the next page is asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_playback_page.h"
#include "client/app/tests/frame_test_support.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_single_expand_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/container.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

constexpr int kLowSpaceQuestion = 50227;
// Every NVR right of the user, the download right among them.
constexpr uint8_t kAllRights = 0x7F;
// A record size no test machine's disk holds.
constexpr uint32_t kHugeRecord = 0x0FFFFFF0;

class MainFramePlaybackWiring : public frametest::HeadlessFrameTest {
protected:
    // The simulator with three records of an hour today on its first camera, of the given
    // size each; the main window logged in to it, on its playback page, the NVR's row unfolded.
    void StartOnPlaybackPage(uint32_t recordSize) {
        ASSERT_TRUE(f_->InitLibs());
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        sim.Reset();
        nvrsim::TSimConfig config = sim.Config();
        config.users[0].byNvrRights = kAllRights;
        sim.Configure(config);
        const uint32_t midnight = Midnight();
        std::vector<nvrsim::TSimRecord> store;
        for (uint32_t h : {1u, 3u, 5u})
            store.push_back({0, midnight + h * 3600, midnight + h * 3600 + 3599, 1, recordSize});
        nvrsim::SetSimRecords(store);
        ASSERT_NE(frametest::LogInToSimNvr(f_, sim.Start(0)), nullptr);
        page_ = frametest::OpenPlaybackPage(f_, hwnd_);
        ASSERT_NE(page_, nullptr) << "the playback page does not open";
        tab_ = f_->PlaybackPage()->Tab();
        list_ = f_->PlaybackPage()->PlaybackList();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return list_ && !list_->GetRoot()->children.empty() && !list_->GetRoot()->children[0]->children.empty();
            },
            30000))
            << "the playback list shows no camera";
        TreeNode* nvrRow = list_->GetRoot()->children[0].get();
        if (!nvrRow->expanded) {
            ASSERT_TRUE(ua::DoubleClick(hwnd_, nvrRow->element));
            ua::PumpMessages();
        }
        ASSERT_TRUE(nvrRow->expanded);
        // The panes' control bars stay shown.
        if (!tab_->m_bToolbarPinned) {
            ASSERT_TRUE(ua::Click(page_->GetHWND(), "playbackbtn_toolbar_float"));
        }
        ua::PumpMessages();
    }
    // Today's start (the test's local time is UTC).
    static uint32_t Midnight() {
        const time_t now = time(nullptr);
        tm day{};
        gmtime_r(&now, &day);
        return uint32_t(now - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
    }
    void DoubleClickFirstCamera() {
        TreeNode* camera = list_->GetRoot()->children[0]->children[0].get();
        ASSERT_TRUE(ua::DoubleClick(hwnd_, camera->element));
    }
    // The first camera double-clicked into pane 1, which then holds the day's records.
    void PlayFirstCamera() {
        ASSERT_NO_FATAL_FAILURE(DoubleClickFirstCamera());
        ASSERT_TRUE(PaneHoldsItsDay(0)) << "pane 1 state " << int(tab_->View(0).byState);
    }
    bool PaneHoldsItsDay(int i) {
        TNcRecPlayView& v = tab_->View(i);
        return PumpUntil(
            [&] {
                const TRecDayInfo* d = tab_->Records().m_atPane[i].FindDayInfo(v.tShownDate.wYear, v.tShownDate.byMonth,
                                                                               v.tShownDate.byDay);
                return d && d->m_vecRec.size() == 3 && v.byPending == 0 && v.byState == 3;
            },
            30000);
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) {
            PostMessageA(hwnd_, WM_CLOSE, 1, 0);
            ua::PumpMessages();
        }
        CMainFrame::UninitLibs();
        nvrsim::SetSimRecEvents({}, {});
        nvrsim::CNvrSim::Instance().Reset();
        frametest::HeadlessFrameTest::TearDown();
    }
    static bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return done();
            },
            ms);
    }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Pane 1's download range in the window given, started by its buttons (Yes to the
    // question on free space, should the test machine's disk not say); true once it counts
    // among the new downloads.
    bool CommitPaneDownload(HWND wnd) {
        const int was = tab_->Records().m_nNewTaskCount;
        if (!ua::Click(wnd, "playbackctrldownload1")) return false;
        ua::PumpMessages();
        // A long deadline for a busy machine; the looks end with the commit.
        uikittest::CBoxAnswerer yes(hwnd_, {"IDOK"}, 120000);
        yes.Until([&] { return tab_->Records().m_nNewTaskCount > was; });
        if (!ua::Click(wnd, "playbackctrlstartrecloading1")) return false;
        return PumpUntil([&] { return tab_->Records().m_nNewTaskCount == was + 1; }, 20000);
    }
    // The detached window, opened by the page's button.
    CPlaybackSingleExpandWnd* OpenDetached() {
        EXPECT_TRUE(ua::Click(page_->GetHWND(), "playbacktoolbarbtnsingle"));
        ua::PumpMessages();
        return dynamic_cast<CPlaybackSingleExpandWnd*>(page_->Twin());
    }
    CRecPlaybackDownloadMgrWnd* OpenManager() {
        CRecPlaybackDownloadMgrWnd* m = nullptr;
        PumpUntil([&] {
            m = f_->PlaybackPage()->DownloadMgr();
            return m && IsWindowVisible(m->GetHWND());
        });
        return m;
    }

    enum class EOver { kPage, kDetached };
    void QuitWhileOpen(const char* windowClass, uint32_t recordSize, const std::vector<const char*>& clicks,
                       EOver over = EOver::kPage);

    CPlaybackTab* tab_ = nullptr;
    CPlaybackPageWnd* page_ = nullptr;
    CPlaybackListUI* list_ = nullptr;
};

// The download bars of pane 1 and their Start: with the disk too small for the range the
// question comes; No leaves the range uncommitted, Yes commits it.
TEST_F(MainFramePlaybackWiring, ADownloadWithTooLittleRoomAsksAndOnlyYesStartsIt) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(kHugeRecord));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    const HWND page = page_->GetHWND();
    ASSERT_TRUE(ua::Click(page, "playbackctrldownload1"));
    ua::PumpMessages();
    ASSERT_EQ(tab_->Records().m_atPane[0].m_bRangeActive, 1);
    const std::string question = LangStr(kLowSpaceQuestion);
    ASSERT_FALSE(question.empty());
    {
        uikittest::CBoxAnswerer no(hwnd_, {"IDCANCEL"}, 20000);
        ASSERT_TRUE(ua::Click(page, "playbackctrlstartrecloading1"));
        ASSERT_TRUE(PumpUntil([&] { return no.Answered(); }, 20000)) << "no question came";
        EXPECT_EQ(no.Text(), question);
    }
    ua::PumpMessages();
    EXPECT_EQ(tab_->Records().m_nNewTaskCount, 0) << "No started the download";
    {
        uikittest::CBoxAnswerer yes(hwnd_, {"IDOK"}, 20000);
        ASSERT_TRUE(ua::Click(page, "playbackctrlstartrecloading1"));
        ASSERT_TRUE(PumpUntil([&] { return yes.Answered(); }, 20000)) << "no question came";
        EXPECT_EQ(yes.Text(), question);
    }
    EXPECT_TRUE(PumpUntil([&] { return tab_->Records().m_nNewTaskCount == 1; })) << "Yes did not start the download";
}

// The host program's quit request comes while a modal window of the page is open: a timer
// of the test posts it as soon as a window of the awaited class shows, and moves the test
// clock on until that window has gone, so that the main window's timers come due inside its
// loop.
std::atomic<HWND> g_quitTarget{nullptr};
std::atomic<bool> g_quitPosted{false};
std::atomic<const char*> g_awaitedClass{"PlaybackDownloadTimeSettingWnd"};
void CALLBACK PostQuitOnceTimeWindowShows(HWND, UINT, UINT_PTR id, DWORD) {
    const bool open = FindWindowA(g_awaitedClass, nullptr) != nullptr;
    if (g_quitPosted && !open) {
        KillTimer(nullptr, id);
        return;
    }
    if (open && !g_quitPosted) {
        g_quitPosted = true;
        PostMessageA(g_quitTarget, WM_NC_QUIT_REQ, 0, 0);
    }
    corvane::win32::AdvanceTestClock(50);
}

// The download-time window ends on the host's quit request and its loop returns into the
// playback page and its tab before the main window closes.
TEST_F(MainFramePlaybackWiring, AHostQuitWhileTheDownloadTimeWindowIsOpenClosesCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    const HWND page = page_->GetHWND();
    ASSERT_TRUE(ua::Click(page, "playbackctrldownload1"));
    ua::PumpMessages();
    ASSERT_EQ(tab_->Records().m_atPane[0].m_bRangeActive, 1);
    ASSERT_NE(tab_->Records().FindDownloadTask(tab_->Records().m_atPane[0].m_nRangeKind), nullptr);

    g_quitTarget = hwnd_;
    g_quitPosted = false;
    g_awaitedClass = "PlaybackDownloadTimeSettingWnd";
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, PostQuitOnceTimeWindowShows);
    ASSERT_NE(timer, 0u);
    corvane::win32::AdvanceTestClock(20);
    // The click runs the window's loop and returns once that has ended (the pump after it may
    // already have closed the main window); before, the close took the page and its tab away
    // inside that loop, which then returned into them.
    ASSERT_TRUE(ua::Click(page, "playbackscalerecloadingtimeset1"));
    ASSERT_TRUE(g_quitPosted) << "the download-time window did not open";
    EXPECT_FALSE(FindWindowA("PlaybackDownloadTimeSettingWnd", nullptr));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd_); }, 30000)) << "the main window did not close";
}

// The host's quit request while another modal window of the playback page runs its loop
// (the last of `clicks`, on the page or on the detached window, opens it): it ends as
// cancelled and its loop returns into the page before the main window closes; before, the
// close took the page away inside the loop.
void MainFramePlaybackWiring::QuitWhileOpen(const char* windowClass, uint32_t recordSize,
                                            const std::vector<const char*>& clicks, EOver over) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(recordSize));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    HWND page = page_->GetHWND();
    if (over == EOver::kDetached) {
        CPlaybackSingleExpandWnd* twin = OpenDetached();
        ASSERT_NE(twin, nullptr);
        page = twin->GetHWND();
    }
    for (size_t i = 0; i + 1 < clicks.size(); ++i) {
        ASSERT_TRUE(ua::Click(page, clicks[i]));
        ua::PumpMessages();
    }
    g_quitTarget = hwnd_;
    g_quitPosted = false;
    g_awaitedClass = windowClass;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, PostQuitOnceTimeWindowShows);
    ASSERT_NE(timer, 0u);
    corvane::win32::AdvanceTestClock(20);
    ASSERT_TRUE(ua::Click(page, clicks.back()));
    ASSERT_TRUE(g_quitPosted) << "the window did not open";
    EXPECT_FALSE(FindWindowA(windowClass, nullptr));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd_); }, 30000)) << "the main window did not close";
}

// The cycle-time window, run over the page.
TEST_F(MainFramePlaybackWiring, AHostQuitWhileTheCycleTimeWindowIsOpenClosesCleanly) {
    QuitWhileOpen("PlaybackCycleTimeSettingWnd", 5000, {"playbackctrlcycle1"});
}

// The cycle-time window over the detached window, a top-level window of its own.
TEST_F(MainFramePlaybackWiring, AHostQuitWhileTheCycleTimeWindowIsOpenOverTheDetachedWindowClosesCleanly) {
    QuitWhileOpen("PlaybackCycleTimeSettingWnd", 5000, {"playbackctrlcycle1"}, EOver::kDetached);
}

// The question on free space, a message box over the main window asked from the page.
TEST_F(MainFramePlaybackWiring, AHostQuitWhileTheFreeSpaceQuestionIsOpenClosesCleanly) {
    QuitWhileOpen("nvrmessagebox", kHugeRecord, {"playbackctrldownload1", "playbackctrlstartrecloading1"});
}

// The operator's clicks while the cycle-time window is open: the caption's close button of the
// main window once the window shows, then Yes in the exit question; the test clock moves on
// until both windows have gone. Should a step not come while the window is open, the window
// is closed, so that the test ends and says which.
std::atomic<int> g_captionStep{0};
std::atomic<int> g_captionTicks{0};
constexpr int kCaptionTicks = 600;
void CALLBACK CloseByCaptionOnceCycleWindowShows(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND cycle = FindWindowA("PlaybackCycleTimeSettingWnd", nullptr);
    const HWND box = uikittest::ShownBox();
    if (g_captionStep == 0 && cycle && uikittest::QueueClick(g_quitTarget, "closebtn")) g_captionStep = 1;
    if (g_captionStep == 1 && box && uikittest::QueueClick(box, "IDOK")) g_captionStep = 2;
    if (cycle) ++g_captionTicks;
    if ((g_captionStep == 2 && !cycle && !box) || g_captionTicks > kCaptionTicks) {
        KillTimer(nullptr, id);
        if (cycle) PostMessageA(cycle, WM_CLOSE, IDCANCEL, 0);
        return;
    }
    corvane::win32::AdvanceTestClock(50);
}

// The operator closes the main window by its caption's button while the cycle-time window is
// open over the detached window (the main window stays enabled beside it), and answers Yes to
// the exit question: the cycle-time window ends as cancelled, its loop returns, and only then
// does the main window close.
TEST_F(MainFramePlaybackWiring, TheCaptionsCloseWhileTheCycleTimeWindowIsOpenClosesCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    CPlaybackSingleExpandWnd* twin = OpenDetached();
    ASSERT_NE(twin, nullptr);
    g_quitTarget = hwnd_;
    g_captionStep = 0;
    g_captionTicks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseByCaptionOnceCycleWindowShows);
    ASSERT_NE(timer, 0u);
    corvane::win32::AdvanceTestClock(20);
    ASSERT_TRUE(ua::Click(twin->GetHWND(), "playbackctrlcycle1"));
    ASSERT_EQ(g_captionStep, 2) << "the cycle-time window or the exit question did not show";
    EXPECT_FALSE(FindWindowA("PlaybackCycleTimeSettingWnd", nullptr));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd_); }, 30000)) << "the main window did not close";
}

// A camera row dragged onto pane 2's picture: the pane takes the camera, and the list's
// window holds the pointer no longer, so the hover follows the pointer again.
TEST_F(MainFramePlaybackWiring, ADragOntoAPaneLetsTheListGoWhenItEnds) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    TreeNode* camera = list_->GetRoot()->children[0]->children[0].get();
    const HWND page = page_->GetHWND();
    CControlUI* pane2 = ua::FindControl(page, "playbackplayer2");
    ASSERT_NE(pane2, nullptr);
    CPaintManagerUI* listPm = list_->GetManager();
    ASSERT_NE(listPm, nullptr);
    const HWND listWnd = listPm->GetPaintWindow();
    const RECT row = camera->element->GetPos();
    ASSERT_TRUE(
        ua::DragBetween(listWnd, POINT{row.right - 20, (row.top + row.bottom) / 2}, page, Centre(pane2->GetPos())));
    ASSERT_TRUE(PaneHoldsItsDay(1)) << "pane 2 did not take the dragged camera";
    EXPECT_FALSE(listPm->IsCaptured()) << "the list's window still holds the pointer after the drop";
    // The next press on the list goes where the pointer is, not to the dragged row.
    TreeNode* nvrRow = list_->GetRoot()->children[0].get();
    ASSERT_TRUE(ua::DoubleClick(listWnd, nvrRow->element));
    ua::PumpMessages();
    EXPECT_FALSE(nvrRow->expanded) << "a double click on the NVR row after the drag did not fold it";
}

// Sixteen panes: a click on pane 16's picture scrolls the scale rows to its scale.
TEST_F(MainFramePlaybackWiring, SelectingALowPaneScrollsItsScaleIntoView) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    const HWND page = page_->GetHWND();
    ASSERT_TRUE(ua::Click(page, "playbacktoolbarbtnstyle16"));
    ua::PumpMessages();
    auto* body = static_cast<CContainerUI*>(ua::FindControl(page, "playbackscalebody"));
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetScrollPos().cy, 0);
    ASSERT_TRUE(ua::Click(page, "playbackplayer16"));
    ua::PumpMessages();
    ASSERT_EQ(tab_->Records().m_nCurPane, 16);
    const RECT rows = body->GetPos(), scale = ua::FindControl(page, "playbackscalerow16")->GetPos();
    EXPECT_GE(scale.top, rows.top) << "pane 16's scale lies above the scale rows' view";
    EXPECT_LE(scale.bottom, rows.bottom) << "pane 16's scale lies below the scale rows' view";
    // Back to pane 1: its row comes back into view.
    ASSERT_TRUE(ua::Click(page, "playbackplayer1"));
    ua::PumpMessages();
    const RECT first = ua::FindControl(page, "playbackscalerow1")->GetPos();
    EXPECT_GE(first.top, body->GetPos().top);
}

// With the download manager open, each committed download counts in its badge.
TEST_F(MainFramePlaybackWiring, TheOpenDownloadManagerCountsEachCommittedDownload) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    ASSERT_TRUE(ua::Click(hwnd_, "playbacktoolbarbtndonwload"));
    CRecPlaybackDownloadMgrWnd* mgr = OpenManager();
    ASSERT_NE(mgr, nullptr) << "the download manager does not open";
    const HWND mgrWnd = mgr->GetHWND();
    EXPECT_FALSE(ua::IsVisible(mgrWnd, "playbackdownloataskcount"));
    // Beside the pane's buttons, as an operator would move it.
    RECT frame{};
    GetWindowRect(hwnd_, &frame);
    SetWindowPos(mgrWnd, nullptr, frame.right - 200, frame.bottom - 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(CommitPaneDownload(page_->GetHWND())) << "download " << n << " not committed";
        EXPECT_TRUE(ua::IsVisible(mgrWnd, "playbackdownloataskcount")) << "download " << n;
        EXPECT_EQ(ua::GetText(mgrWnd, "playbackdownloataskcount"), std::to_string(n));
    }
}

// The detached window has the download button and its badge: a download committed there
// shows its count on the button of both windows, and the button opens the download manager
// over the detached window, which clears the count in both.
TEST_F(MainFramePlaybackWiring, TheDetachedWindowShowsTheDownloadCountAndOpensTheManager) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    CPlaybackSingleExpandWnd* twin = OpenDetached();
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    ASSERT_TRUE(ua::IsVisible(th, "playbacktoolbarbtndonwload"));
    EXPECT_FALSE(ua::IsVisible(th, "playback_recdownload_count"));

    ASSERT_TRUE(CommitPaneDownload(th)) << "no download committed";
    ASSERT_TRUE(ua::IsVisible(th, "playback_recdownload_count"));
    EXPECT_EQ(ua::GetText(th, "playback_recdownload_count"), "1");
    EXPECT_EQ(ua::GetText(hwnd_, "playback_recdownload_count"), "1");
    const RECT badge = ua::FindControl(th, "playback_recdownload_count")->GetPos();
    const RECT button = ua::FindControl(th, "playbacktoolbarbtndonwload")->GetPos();
    const RECT want = RecDownloadCountRect(button);
    EXPECT_EQ(badge.left, want.left);
    EXPECT_EQ(badge.top, want.top);
    EXPECT_EQ(badge.right, want.right);
    EXPECT_EQ(badge.bottom, want.bottom);

    ASSERT_TRUE(ua::Click(th, "playbacktoolbarbtndonwload"));
    CRecPlaybackDownloadMgrWnd* mgr = OpenManager();
    ASSERT_NE(mgr, nullptr) << "the detached window's button does not open the download manager";
    EXPECT_EQ(GetWindow(mgr->GetHWND(), GW_OWNER), th) << "the download manager is not over the detached window";
    EXPECT_EQ(tab_->Records().m_nNewTaskCount, 0);
    EXPECT_FALSE(ua::IsVisible(th, "playback_recdownload_count"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "playback_recdownload_count"));
}

// The tip over the detached window's search field gives way to the field at a click: the
// field takes the tip's text and the keys.
TEST_F(MainFramePlaybackWiring, TheDetachedWindowsSearchTipGivesWayToTheField) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    CPlaybackSingleExpandWnd* twin = OpenDetached();
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    ASSERT_TRUE(ua::IsVisible(th, "playback_search_tip"));
    const std::string hint = ua::GetText(th, "playback_search_tip");
    EXPECT_EQ(hint, LangStr(50013));
    ASSERT_TRUE(ua::Click(th, "playback_search_tip"));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(th, "playback_search_tip"));
    ASSERT_TRUE(ua::IsVisible(th, "playback_search_edit"));
    EXPECT_EQ(ua::GetText(th, "playback_search_edit"), hint);
    EXPECT_EQ(twin->m_PaintManager.GetFocus(), ua::FindControl(th, "playback_search_edit"));
}

// Pane 1 plays with the detached window open and its sound turned on there: a click on the
// detached window's volume slider sets the pane decoder's volume, and the main window's
// slider of pane 1 moves with it.
TEST_F(MainFramePlaybackWiring, TheDetachedWindowsVolumeSliderSetsTheVolumeAndMovesTheMainSlider) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    CPlaybackSingleExpandWnd* twin = OpenDetached();
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    auto* mainSlider = dynamic_cast<CSliderUI*>(ua::FindControl(page_->GetHWND(), "playbackctrlvoiceslider1"));
    ASSERT_NE(mainSlider, nullptr);
    ASSERT_EQ(mainSlider->GetValue(), 255);
    // A pane starts muted; the voice button gives it its sound and shows the slider.
    ASSERT_TRUE(ua::Click(th, "playbackctrlvoice1"));
    ua::PumpMessages();
    ASSERT_EQ(tab_->Decoder(0).m_bMute, 0);
    ASSERT_TRUE(ua::IsVisible(th, "playbackctrlvoiceslider1"));
    const int clicked = ua::SlideTo(th, "playbackctrlvoiceslider1", 64);
    ASSERT_GE(clicked, 0);
    ASSERT_LT(clicked, 128);
    ua::PumpMessages();
    EXPECT_EQ(tab_->Decoder(0).m_byVolume, clicked) << "the pane decoder's volume";
    EXPECT_EQ(mainSlider->GetValue(), clicked) << "the main window's slider of pane 1";
}

// The alarm events and tags of a day come in pages with the day's total in each. A kind is
// complete once a page reaches its total, whatever the page's size, except that an alarm
// total of 801 stands for the page in hand; below the total the next page is asked for
// (first index 512, kind byte 30 for alarm events, 1 for tags). With "play at once" on, the
// pane plays once its day is loaded.
struct TDayPagesCase {
    const char* name;
    uint32_t alarms, tags;         // the day's alarm events and tags on the NVR (a page holds 512)
    int64_t alarmTotal, tagTotal;  // the totals its pages give (-1: the page's count)
    int nextKind;                  // the kind byte of the next page asked for, -1 for none
};

void PrintTo(const TDayPagesCase& c, std::ostream* os) { *os << c.name; }

class MainFramePlaybackDayPages : public MainFramePlaybackWiring,
                                  public ::testing::WithParamInterface<TDayPagesCase> {};

TEST_P(MainFramePlaybackDayPages, APanesDayIsLoadedExactlyWhenEachKindReachesItsTotal) {
    const TDayPagesCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    const uint32_t from = Midnight() + 6 * 3600;
    std::vector<nvrsim::TSimRecEvent> events;
    std::vector<uint32_t> tags;
    for (uint32_t i = 0; i < c.alarms; ++i) events.push_back({1, from + i * 10, from + i * 10 + 5});
    for (uint32_t i = 0; i < c.tags; ++i) tags.push_back(from + i * 10);
    nvrsim::SetSimRecEvents(events, tags);
    nvrsim::SetSimRecEventTotals(c.alarmTotal, c.tagTotal);
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    // The kind byte of the day query for a second page, -1 while none came.
    auto nextPageKind = [&] {
        for (const nvrsim::TSimRequest& r : sim.Requests())
            if (r.wEvent == NC_NVR30_QUERY_DVSEVENT_REQ && r.body.size() >= 15 && LoadLe16(&r.body[11]) == 512)
                return int(r.body[2]);
        return -1;
    };
    auto playAsked = [&] {
        for (const nvrsim::TSimRequest& r : sim.Requests())
            if (r.wEvent == NC_NVR_START_PLAY_REQ) return true;
        return false;
    };
    ASSERT_NO_FATAL_FAILURE(DoubleClickFirstCamera());
    const TNcRecPlayView& v = tab_->View(0);
    if (c.nextKind < 0) {
        ASSERT_TRUE(PaneHoldsItsDay(0)) << "the day never counted as loaded: pane 1 state " << int(v.byState);
        EXPECT_EQ(nextPageKind(), -1) << "a next page was asked for";
    } else {
        // The next page is asked for from the handling of the page before it, in which the
        // day would also have been found loaded.
        ASSERT_TRUE(PumpUntil([&] { return nextPageKind() >= 0; }, 30000)) << "no next page was asked for";
        EXPECT_EQ(nextPageKind(), c.nextKind);
        EXPECT_EQ(v.byState, 1) << "the day counted as loaded before its last page";
        EXPECT_FALSE(playAsked()) << "the pane started before its day's last page";
    }
    const TRecDayInfo* day =
        tab_->Records().m_atPane[0].FindDayInfo(v.tShownDate.wYear, v.tShownDate.byMonth, v.tShownDate.byDay);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->m_vecEvent.size(), c.alarms);
    EXPECT_EQ(day->m_vecTag.size(), c.tags);
}

INSTANTIATE_TEST_SUITE_P(Pages, MainFramePlaybackDayPages,
                         ::testing::Values(TDayPagesCase{"AShortTagPageBelowItsTotal", 0, 3, -1, 5, 1},
                                           TDayPagesCase{"AnAlarmTotalOf801OverAFullPage", 512, 2, 801, -1, -1},
                                           TDayPagesCase{"AFullAlarmPageBelowItsTotal", 512, 0, 700, -1, 30}),
                         [](const ::testing::TestParamInfo<TDayPagesCase>& i) { return std::string(i.param.name); });

}  // namespace

// Every shown control of pane 1's bottom bar in the window given lies inside the pane and is
// what a click at its centre reaches; the first that is not is named.
std::string FirstUnreachableBarControl(HWND wnd) {
    CPaintManagerUI* pm = ua::ManagerOf(wnd);
    pm->PaintNow();
    auto* bar = static_cast<CContainerUI*>(ua::FindControl(wnd, "playbacktoolbarbottompane1"));
    const RECT pane = ua::FindControl(wnd, "playbackplayer1")->GetPos();
    for (int k = 0; bar && k < bar->GetCount(); ++k) {
        CControlUI* c = bar->GetItemAt(k);
        const RECT r = c->GetPos();
        if (!c->IsVisible() || r.right <= r.left) continue;
        const POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        if (r.left < pane.left || r.right > pane.right || pm->FindControl(mid) != c)
            return c->GetName().IsEmpty() ? std::string("an unnamed control") : std::string(c->GetName().GetData());
    }
    return "";
}

// In every layout of the detached window, and in the main window once the panes are back,
// pane 1's bar keeps its buttons inside the pane: the info button of a playing pane opens
// the decoder-status window, where a narrow pane used to leave it under the next pane.
TEST_F(MainFramePlaybackWiring, APanesBarButtonsStayInsideTheirPaneInEveryLayout) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    CPlaybackSingleExpandWnd* twin = OpenDetached();
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    for (const char* layout : {"playbacktoolbarbtnstyle4", "playbacktoolbarbtnstyle9", "playbacktoolbarbtnstyle16"}) {
        ASSERT_TRUE(ua::Click(th, layout));
        ua::PumpMessages();
        EXPECT_EQ(FirstUnreachableBarControl(th), "") << layout;
        ASSERT_TRUE(ua::Click(th, "playbackctrlinfo1")) << layout;
        ua::PumpMessages();
        CRecPlaybackDecoderStatusWnd* status = page_->DecoderStatusWnd();
        ASSERT_NE(status, nullptr) << layout;
        EXPECT_TRUE(IsWindowVisible(status->GetHWND())) << layout;
        ::ShowWindow(status->GetHWND(), SW_HIDE);
        ua::PumpMessages();
    }
    ASSERT_TRUE(ua::Click(th, "playbacktoolbarbtnstyle4"));
    ASSERT_TRUE(ua::Click(th, "singleplayback_closebtn"));
    ASSERT_TRUE(PumpUntil([&] { return page_->Twin() == nullptr; }));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::PumpMessages();
    EXPECT_EQ(FirstUnreachableBarControl(page_->GetHWND()), "") << "the main window";
}

// The info and tag buttons of the detached window open the page's one decoder-status and one
// tag window, owned by the detached window; a second click keeps the window. Once the
// detached window is closed, the main window's buttons open a window that is alive and owned
// by a live window.
TEST_F(MainFramePlaybackWiring, TheDetachedWindowsInfoAndTagButtonsOpenThePagesOneWindowOverIt) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(5000));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera());
    CPlaybackSingleExpandWnd* twin = OpenDetached();
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    const struct {
        const char* button;
        std::function<CWndBase*(CPlaybackPageWnd*)> wnd;
    } cases[] = {
        {"playbackctrlinfo1", [](CPlaybackPageWnd* p) -> CWndBase* { return p->DecoderStatusWnd(); }},
        {"playbackctrltag1", [](CPlaybackPageWnd* p) -> CWndBase* { return p->TagSettingWnd(); }},
    };
    for (const auto& c : cases) {
        ::SetForegroundWindow(th);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(th, c.button)) << c.button;
        ua::PumpMessages();
        CWndBase* w = c.wnd(page_);
        ASSERT_NE(w, nullptr) << c.button;
        const HWND h = w->GetHWND();
        EXPECT_TRUE(IsWindowVisible(h)) << c.button;
        EXPECT_EQ(GetWindow(h, GW_OWNER), th) << c.button;
        EXPECT_EQ(c.wnd(twin), nullptr) << c.button;
        ::SetForegroundWindow(th);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(th, c.button)) << c.button;
        ua::PumpMessages();
        EXPECT_EQ(c.wnd(page_), w) << c.button;
        EXPECT_EQ(c.wnd(twin), nullptr) << c.button;
    }
    ASSERT_TRUE(ua::Click(th, "singleplayback_closebtn"));
    ASSERT_TRUE(PumpUntil([&] { return page_->Twin() == nullptr; }));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::PumpMessages();
    for (const auto& c : cases) {
        ::SetForegroundWindow(page_->GetHWND());
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(page_->GetHWND(), c.button)) << c.button;
        ua::PumpMessages();
        CWndBase* w = c.wnd(page_);
        ASSERT_NE(w, nullptr) << c.button;
        EXPECT_TRUE(IsWindowVisible(w->GetHWND())) << c.button;
        EXPECT_TRUE(IsWindow(GetWindow(w->GetHWND(), GW_OWNER))) << c.button;
    }
}
