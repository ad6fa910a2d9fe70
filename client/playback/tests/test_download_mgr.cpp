// The batch download window headless: cameras dropped or taken from a tracking hit become
// batch tasks whose month and day replies put their rows into the batch list, the typed
// range and the range for all, the start of the batch with its space question, and the
// task lists with their texts, icons, wait icon and tabs.
#include <gtest/gtest.h>

#include <filesystem>
#include <ctime>
#include <memory>

#include "client/core/nclib_msg_record.h"
#include "client/core/tests/fake_main_frame.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/tab_fixture.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/list.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_wm.h"

namespace ua = corvane::uitk;

namespace {

constexpr uint16_t kMonthListRes = WM_NCLIB30_GET_RECMONTHLIST_RES, kDayRecordsNty = WM_NCLIB30_QUERY_DVSREC_NTY,
                   kDownloadStartRes = WM_NCLIB30_NVR_BEG_LOA_REC_RES;

struct TMgrEnv : TEnv {
    bool right = true;
    int asked = 0;
    bool answer = true;
    std::string CameraName(uint8_t, uint8_t type, uint8_t chn) override {
        return "cam" + std::to_string(type) + "." + std::to_string(chn);
    }
    std::string NvrName(uint8_t nvr) override { return "nvr" + std::to_string(nvr); }
    bool CheckChnRight(uint8_t, uint8_t, uint8_t) override { return right; }
    bool AskLowSpace() override {
        ++asked;
        return answer;
    }
};

class MgrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseHeadlessPlaybackUi(); }
    void SetUp() override {
        env.now = tab.MakeNvrTime(2026, 12, 27, 12, 0, 0, 0);
        tab.SetPaneDate(0, 2026, 12, 27);
        mgr = std::make_unique<CRecPlaybackDownloadMgrWnd>(&tab);
        ASSERT_NE(mgr->Create(nullptr, "Downloads", WS_POPUP | WS_VISIBLE, 0, 0, 0, 960, 520), nullptr);
        ua::PumpMessages();
        hwnd = mgr->GetHWND();
    }
    void TearDown() override {
        DestroyWindow(hwnd);
        ua::PumpMessages();
    }
    CListUI* List(const char* name) { return static_cast<CListUI*>(ua::FindControl(hwnd, name)->GetInterface("List")); }
    // The month reply of a task: the day mask and the owner.
    void Month(uint32_t task, uint32_t mask) {
        uint8_t r[14] = {};
        for (int i = 0; i < 4; ++i) r[i] = static_cast<uint8_t>(mask >> (8 * i));
        r[12] = static_cast<uint8_t>(task), r[13] = static_cast<uint8_t>(task >> 8);
        tab.OnRecordQueryMsg(kMonthListRes, 0, r, sizeof r);
    }
    // One page (the last) of a task's day records. A record's estimate in MB is 2.2 times
    // its size field / 1024 (238313 gives 512).
    void Day(uint32_t task, std::vector<TNvrRecItem> items) {
        std::vector<uint8_t> r(4 + 19 + items.size() * sizeof(TNvrRecItem) + 2);
        r[0] = static_cast<uint8_t>(items.size());
        r[4] = 1, r[8] = 1;
        if (!items.empty()) std::memcpy(r.data() + 23, items.data(), items.size() * sizeof(TNvrRecItem));
        r[r.size() - 2] = static_cast<uint8_t>(task), r[r.size() - 1] = static_cast<uint8_t>(task >> 8);
        tab.OnRecordQueryMsg(kDayRecordsNty, 0, r.data(), static_cast<uint32_t>(r.size()));
    }
    // A page of a task's day records as the NVR sends it: the head holds the day query with
    // the page's first index (u16 at 11), then the day's total (u32 at 15).
    void DayPage(uint32_t task, const std::vector<TNvrRecItem>& items, uint16_t first, uint32_t total) {
        std::vector<uint8_t> r(4 + 19 + items.size() * sizeof(TNvrRecItem) + 2);
        const uint32_t count = static_cast<uint32_t>(items.size());
        std::memcpy(r.data(), &count, 4);
        r[4] = 2, r[5] = 3, r[6] = 31;
        std::memcpy(r.data() + 4 + 11, &first, 2);
        std::memcpy(r.data() + 4 + 15, &total, 4);
        if (!items.empty()) std::memcpy(r.data() + 23, items.data(), items.size() * sizeof(TNvrRecItem));
        r[r.size() - 2] = static_cast<uint8_t>(task), r[r.size() - 1] = static_cast<uint8_t>(task >> 8);
        tab.OnRecordQueryMsg(kDayRecordsNty, 0, r.data(), static_cast<uint32_t>(r.size()));
    }
    std::string Text(const char* list, int row, int column) {
        CListUI* l = List(list);
        return mgr->GetItemText(l->GetItemAt(row), row, column);
    }
    TRecDownloadTask& Task(uint32_t id) { return *tab.Records().FindDownloadTask(id); }
    CPlaybackDownloadScaleUI* Scale() {
        return static_cast<CPlaybackDownloadScaleUI*>(
            ua::FindControl(hwnd, "playbackdownloadtimescale")->GetInterface("PlaybackDownloadScale"));
    }
    static std::string LocalText(uint32_t t) {
        std::time_t tt = t;
        std::tm tm{};
        localtime_r(&tt, &tm);
        char b[40];
        std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
        return b;
    }
    uint32_t Midnight() { return tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 0); }
    static uint32_t Packed(int nvr, int type, int chn) { return nvr << 16 | type << 8 | chn; }

    UtcZone utc;
    TMgrEnv env;
    CPlaybackTab tab{&env};
    std::unique_ptr<CRecPlaybackDownloadMgrWnd> mgr;
    HWND hwnd = nullptr;
};

// A dropped camera asks for its month, then its day, and the day's records put its row
// into the batch list with the whole day as range; a second drop finds the same task.
TEST_F(MgrTest, DroppedCameraBecomesABatchRowOnceItsRecordsArrive) {
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    mgr->AddDroppedCamera(Packed(0, 2, 3));  // no NVR
    mgr->AddDroppedCamera(Packed(1, 0, 3));  // no channel type
    ASSERT_EQ(tab.Records().m_vecDownloadTask.size(), 1u);
    ASSERT_EQ(env.rec.months.size(), 2u);
    EXPECT_EQ(env.rec.months[0], (std::vector<uint8_t>{1, 2, 3, 0, 0xEA, 0x07, 12, 0}));
    EXPECT_EQ(env.rec.monthOwners[0], 10000);
    Month(10000, 1u << 26);
    ASSERT_EQ(env.rec.days.size(), 1u);
    EXPECT_EQ(env.rec.dayOwners[0], 10000);
    EXPECT_EQ(env.rec.days[0][0], 2);
    EXPECT_EQ(env.rec.days[0][2], 31);
    EXPECT_EQ(List("playbackbatchdownloadlist")->GetCount(), 0);
    Day(10000, {Rec(Midnight() + 3600, Midnight() + 7200, 1, 238313)});
    CListUI* batch = List("playbackbatchdownloadlist");
    ASSERT_EQ(batch->GetCount(), 1);
    EXPECT_EQ(batch->GetItemAt(0)->GetTag(), 10000u);
    EXPECT_EQ(batch->GetCurSel(), 0);
    EXPECT_EQ(mgr->ShownTask(), 10000u);
    EXPECT_EQ(Task(10000).m_dwStartTime, Midnight());
    // The range ends 20 scale pixels before the day does, so that bar B stays on the scale.
    const uint32_t margin = mgr->GetScaleBarMargin();
    EXPECT_EQ(margin, 86400u * 20 / static_cast<uint32_t>(Scale()->Width()));
    EXPECT_EQ(Task(10000).m_dwEndTime, Midnight() + 86399 - margin);
    EXPECT_EQ(Scale()->ShownTask(), 10000u);
    EXPECT_EQ(Scale()->GetBarATime(), Midnight());
    EXPECT_NEAR(Scale()->GetBarBTime(), Task(10000).m_dwEndTime, margin / 20);  // one pixel
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackdownloadcameraname"));
    EXPECT_EQ(ua::GetText(hwnd, "playbackdownloadcameraname"), "cam2.3");
    const char* b = "playbackbatchdownloadlist";
    EXPECT_EQ(Text(b, 0, 2), " {x 0}{i playback_camera_online.png}{x 0} cam2.3");
    EXPECT_EQ(Task(10000).m_strCameraName, "cam2.3");
    EXPECT_EQ(Text(b, 0, 3), " nvr1");
    EXPECT_EQ(Text(b, 0, 4), " 2026-12-27 00:00:00");
    EXPECT_EQ(Text(b, 0, 5), " " + LocalText(Task(10000).m_dwEndTime));
    EXPECT_EQ(Text(b, 0, 6), " 512MB");
    const std::filesystem::path out = std::filesystem::path(getenv("CORVANE_BINARY_DIR")) / "playback_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(ua::Snapshot(hwnd, (out / "download_batch.png").string()));
}

// A day the month shows without records gives the row at once; dropping the camera again
// replaces that row in place, with the range of the day again.
// A day of three pages: the row shows once the page that reaches the day's total is in,
// whatever the query bytes in the pages' heads.
TEST_F(MgrTest, ADayOfSeveralPagesShowsItsRowWithTheLastPage) {
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    Month(10000, 1u << 26);
    std::vector<TNvrRecItem> page(512, Rec(Midnight() + 3600, Midnight() + 3660, 1, 1024));
    DayPage(10000, page, 0, 1025);
    DayPage(10000, page, 512, 1025);
    EXPECT_EQ(List("playbackbatchdownloadlist")->GetCount(), 0) << "a row before the last page";
    DayPage(10000, {page[0]}, 1024, 1025);
    EXPECT_EQ(List("playbackbatchdownloadlist")->GetCount(), 1);
}

TEST_F(MgrTest, DayWithoutRecordsShowsTheRowAndAReDropReplacesItInPlace) {
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    mgr->AddDroppedCamera(Packed(1, 4, 0));
    Month(10000, 0);
    Month(10001, 0);
    CListUI* batch = List("playbackbatchdownloadlist");
    ASSERT_EQ(batch->GetCount(), 2);
    EXPECT_TRUE(env.rec.days.empty());
    Task(10000).m_dwStartTime = 5;
    CControlUI* first = batch->GetItemAt(0);
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    ASSERT_EQ(batch->GetCount(), 2);
    EXPECT_NE(batch->GetItemAt(0), first);
    EXPECT_EQ(batch->GetItemAt(0)->GetTag(), 10000u);
    EXPECT_EQ(Task(10000).m_dwStartTime, Midnight());
    EXPECT_EQ(env.rec.months.size(), 2u);  // the month was known
}

// A tracking hit at t gives every camera the range t - 120 .. t + 120, kept when the
// records arrive, for new tasks and for a camera already in the batch.
TEST_F(MgrTest, TrackingHitRangeSurvivesTheRecords) {
    mgr->AddDroppedCamera(Packed(1, 5, 0));
    const uint32_t t = Midnight() + 40000;
    const uint8_t types[4] = {2, 0, 5, 0};
    mgr->AddTrackingCameras(1, types, t);
    ASSERT_EQ(tab.Records().m_vecDownloadTask.size(), 2u);
    EXPECT_EQ(Task(10001).m_byChnType, 2);
    for (uint32_t id : {10000u, 10001u}) {
        EXPECT_EQ(Task(id).m_bKeepRange, 1) << id;
        Month(id, 0);
        EXPECT_EQ(Task(id).m_dwStartTime, t - 120) << id;
        EXPECT_EQ(Task(id).m_dwEndTime, t + 120) << id;
    }
    EXPECT_EQ(List("playbackbatchdownloadlist")->GetCount(), 2);
}

// The text callback of the task lists: state icons and status texts by state and mark,
// the stored failure texts, progress, the wait icon and the play icon.
TEST_F(MgrTest, TaskListTextsFollowStateMarkAndFailureText) {
    struct TCase {
        int state, mark;
        std::string fail, icon, status, wait, play, tip;
    };
    const std::string wait = " <i playback_download_flag_wait1.png>";
    // A failed task's status is "Failed"; its reason, a language text or a text of its own,
    // is the row's tooltip.
    const TCase cases[] = {
        {1, 0, "", " <i playback_playtime_tip.png>", " Waiting", " ", " ", ""},
        {2, 0, "", " <i playback_download_flag_loading.png>", " " + std::string(CPaintManagerUI::GetLangString(50221)),
         wait, " ", ""},
        {2, 1, "", " <i playback_download_flag_loading.png>", " " + std::string(CPaintManagerUI::GetLangString(9349)),
         wait, " ", ""},
        {3, 0, "", " <i playback_download_flag_finish.png>", " Finished", " ", "  <i playback_download_flag_play.png>",
         ""},
        {3, 1, "", " <i playback_download_flag_finish.png>", " " + std::string(CPaintManagerUI::GetLangString(9350)),
         " ", "  <i playback_summary_flag_play.png>", ""},
        {5, 0, "StrNum='9311'", " <i playback_download_flag_fail.png>", " Failed", " ", " ",
         CPaintManagerUI::GetLangString(9311)},
        {5, 0, "strnum='9315'", " <i playback_download_flag_fail.png>", " Failed", " ", " ",
         "The file could not be written to the disk."},
        {5, 0, "abc", " <i playback_download_flag_fail.png>", " Failed", " ", " ", "abc"},
        {5, 0, "StrNum=''", " <i playback_download_flag_fail.png>", " Failed", " ", " ", ""},
    };
    for (const TCase& c : cases) {
        TRecDownloadTask& t = tab.Records().m_vecDownloadTask.emplace_back();
        t.m_dwTaskId = tab.Records().m_dwNextDownloadId++;
        t.m_nState = c.state, t.m_nSummaryMark = c.mark, t.m_strFailText = c.fail, t.m_nProgress = 40;
    }
    TRecDownloadTask& hidden = tab.Records().m_vecDownloadTask.emplace_back();
    hidden.m_dwTaskId = tab.Records().m_dwNextDownloadId++;
    hidden.m_nState = 4;
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncalltask"));
    const char* all = "playbackalltaskdownloadlist";
    ASSERT_EQ(List(all)->GetCount(), 9);
    for (int i = 0; i < 9; ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.state * 10 + c.mark);
        EXPECT_EQ(Text(all, i, 0), c.icon);
        EXPECT_EQ(Text(all, i, 5), c.status);
        EXPECT_EQ(List(all)->GetItemAt(i)->GetToolTip().Str(), c.tip);
        EXPECT_EQ(Text(all, i, 6), "  40%");
        EXPECT_EQ(Text(all, i, 7), c.wait);
        EXPECT_EQ(Text(all, i, 8), c.play);
        EXPECT_EQ(Text(all, i, 10), "  <i RecPlayerClose.png>");
    }
    EXPECT_EQ(FailureText("StrNum=''"), "");
    EXPECT_EQ(FailureText("StrNum=1"), "");
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncloading"));
    EXPECT_EQ(List("playbackdownloadloadinglist")->GetCount(), 3);
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncfinish"));
    EXPECT_EQ(List("playbackdownloadfinishlist")->GetCount(), 2);
}

// The pointer resting on a failed task's row shows why it failed; on a task that did not
// fail, or once the pointer moved on, no reason shows.
TEST_F(MgrTest, TheReasonOfAFailedTaskShowsWhenThePointerRestsOnItsRow) {
    for (const char* fail : {"StrNum='9315'", ""}) {
        TRecDownloadTask& t = tab.Records().m_vecDownloadTask.emplace_back();
        t.m_dwTaskId = tab.Records().m_dwNextDownloadId++;
        t.m_nState = *fail ? 5 : 3;
        t.m_strFailText = fail;
    }
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncalltask"));
    ua::PumpMessages();
    CListUI* all = List("playbackalltaskdownloadlist");
    ASSERT_EQ(all->GetCount(), 2);
    CPaintManagerUI& pm = *ua::ManagerOf(hwnd);
    const auto restOn = [&](int row, int column) {
        const RECT r = all->GetItemAt(row)->GetPos();
        const RECT cell = all->GetListInfo()->rcColumn[column];
        POINT at{(cell.left + cell.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(hwnd, &at);
        corvane::win32::InjectMouseMove(at.x, at.y);
        ua::PumpMessages();
        ua::AdvanceClock(CPaintManagerUI::kHoverTime);
        ua::PumpMessages();
        return std::string(pm.GetToolTipText());
    };
    // On the status cell, and anywhere else on the row.
    EXPECT_EQ(restOn(0, 5), "The file could not be written to the disk.");
    EXPECT_EQ(Text("playbackalltaskdownloadlist", 0, 5), " Failed");
    EXPECT_EQ(restOn(1, 5), "");
    EXPECT_EQ(restOn(0, 2), "The file could not be written to the disk.");
}

// What the status column of the task lists can say fits its width in every language: the
// state words, and a failed task's "Failed" (its reason goes into the row's tooltip).
TEST_F(MgrTest, EveryStatusFitsItsColumnInEveryLanguage) {
    const struct { int state, mark; } kinds[] = {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {5, 0}};
    for (const auto& k : kinds) {
        TRecDownloadTask& t = tab.Records().m_vecDownloadTask.emplace_back();
        t.m_dwTaskId = tab.Records().m_dwNextDownloadId++;
        t.m_nState = k.state, t.m_nSummaryMark = k.mark, t.m_strFailText = "StrNum='9315'";
    }
    const char* const stems[] = {"", "cn", "tw", "en", "he", "eku", "tur", "thai", "cze", "rus", "fran"};
    for (int language = 1; language <= 10; ++language) {
        SCOPED_TRACE(stems[language]);
        CPaintManagerUI::SetLanguage(language);
        BOOL handled = TRUE;
        mgr->OnLanguageChanged(0, 0, 0, handled);
        ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncalltask"));
        ua::PumpMessages();
        CListUI* all = List("playbackalltaskdownloadlist");
        ASSERT_EQ(all->GetCount(), 6);
        const TListInfoUI* info = all->GetListInfo();
        const RECT cell = info->rcColumn[5];
        const int room = cell.right - cell.left - info->rcTextPadding.left - info->rcTextPadding.right;
        ASSERT_GT(room, 0);
        for (int i = 0; i < all->GetCount(); ++i) {
            const std::string text = Text("playbackalltaskdownloadlist", i, 5);
            RECT calc{0, 0, 9999, 9999};
            int links = 0;
            CRenderEngine::DrawHtmlText(nullptr, ua::ManagerOf(hwnd), calc, text.c_str(), 0, nullptr, nullptr, links,
                                        DT_SINGLELINE | DT_CALCRECT);
            EXPECT_LE(calc.right - calc.left, room) << "row " << i << ": \"" << text << "\"";
        }
        ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncbatch"));
    }
    CPaintManagerUI::SetLanguage(3);
    BOOL handled = TRUE;
    mgr->OnLanguageChanged(0, 0, 0, handled);
}

// The wait icon turns through frames 1..8 while a task pane shows a downloading task, and
// stands still with the batch pane shown; opening the downloading pane clears the badge.
TEST_F(MgrTest, WaitIconTurnsOnlyInTheTaskPanesAndTheDownloadingPaneClearsTheBadge) {
    TRecDownloadTask& t = tab.Records().m_vecDownloadTask.emplace_back();
    t.m_dwTaskId = 10000, t.m_nState = 2;
    tab.Records().m_nNewTaskCount = 3;
    mgr->UpdateTaskCount(3);
    EXPECT_EQ(ua::GetText(hwnd, "playbackdownloataskcount"), "3");
    ua::AdvanceClock(200);
    EXPECT_EQ(mgr->WaitFrame(), 1);
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncloading"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackdownloataskcount"));
    EXPECT_EQ(tab.Records().m_nNewTaskCount, 0);
    for (int i = 0; i < 8; ++i) ua::AdvanceClock(50);
    EXPECT_EQ(mgr->WaitFrame(), 1);  // eight steps: once round
    ua::AdvanceClock(50);
    EXPECT_EQ(mgr->WaitFrame(), 2);
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncbatch"));
    ua::AdvanceClock(500);
    EXPECT_EQ(mgr->WaitFrame(), 2);
}

// The typed range: a start after the end shows the red tip and keeps the range; a good
// one is taken in the NVR's clock and, with the range for all, given to every batch task.
TEST_F(MgrTest, TypedRangeIsCheckedAndCanGoToAllCameras) {
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    mgr->AddDroppedCamera(Packed(1, 4, 0));
    Month(10000, 0);
    Month(10001, 0);
    CPaintManagerUI& pm = *ua::ManagerOf(hwnd);
    auto put = [&](const char* date, const char* time, int h) {
        auto* c = static_cast<CDuiTimeCtrl*>(pm.FindControl(time)->GetInterface("duiTimeCtrl"));
        c->SetTime(MakeTime64(2026, 12, 27, h, 0, 0));
        (void)date;
    };
    put("recdownloadstartdate", "recdownloadstarttime", 10);
    put("recdownloadenddate", "recdownloadendtime", 9);
    const uint32_t before = Task(10001).m_dwStartTime;
    ASSERT_TRUE(ua::Click(hwnd, "playback_download_goto"));
    EXPECT_EQ(ua::GetText(hwnd, "batchdownload_errtips"), CPaintManagerUI::GetLangString(50224));
    EXPECT_EQ(static_cast<CLabelUI*>(pm.FindControl("batchdownload_errtips"))->GetTextColor(), 0xFFFF0000u);
    EXPECT_EQ(Task(10001).m_dwStartTime, before);
    ua::AdvanceClock(4000);
    EXPECT_EQ(ua::GetText(hwnd, "batchdownload_errtips"), "");
    ASSERT_TRUE(ua::Click(hwnd, "recdownloadunifiedtime"));
    put("recdownloadenddate", "recdownloadendtime", 11);
    ASSERT_TRUE(ua::Click(hwnd, "playback_download_goto"));
    for (uint32_t id : {10000u, 10001u}) {
        EXPECT_EQ(Task(id).m_dwStartTime, Midnight() + 36000) << id;
        EXPECT_EQ(Task(id).m_dwEndTime, Midnight() + 39600) << id;
    }
    // A row that comes in unchecks the range for all.
    mgr->AddDroppedCamera(Packed(1, 6, 0));
    Month(10002, 0);
    auto* unified = static_cast<CCheckButtonUI*>(pm.FindControl("recdownloadunifiedtime")->GetInterface("CheckButton"));
    EXPECT_FALSE(unified->GetCheck());
}

// Starting the batch: free space 450 MB above the sum of every task asks the question; no
// leaves the batch as it is; yes queues the tasks with records and drops the empty one
// from view; the badge counts the queued ones only; a missing right stops the start.
TEST_F(MgrTest, StartAsksForSpaceQueuesAndHidesEmptyTasks) {
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    mgr->AddDroppedCamera(Packed(1, 4, 0));
    Month(10000, 1u << 26);
    Day(10000, {Rec(Midnight() + 3600, Midnight() + 7200, 1, 300 * 1024)});
    Month(10001, 0);
    TRecDownloadTask& done = tab.Records().m_vecDownloadTask.emplace_back();
    done.m_dwTaskId = tab.Records().m_dwNextDownloadId++;
    done.m_nState = 3;
    done.AddDayRecords(2026, 12, 26,
                       std::vector<TNvrRecItem>{Rec(Midnight() - 7200, Midnight() - 3600, 1, 200 * 1024)}.data(), 1, 0);
    done.m_dwStartTime = Midnight() - 7200, done.m_dwEndTime = Midnight() - 3600;
    const uint64_t sum = Task(10000).GetTotalSize(Task(10000).m_dwStartTime, Task(10000).m_dwEndTime) +
                         done.GetTotalSize(done.m_dwStartTime, done.m_dwEndTime);
    ASSERT_GT(sum, 600u);
    env.freeMb = static_cast<int64_t>(sum) + 450;  // 450 above the sum with the finished task, enough for each task
    env.answer = false;
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadbtn"));
    EXPECT_EQ(env.asked, 1);
    EXPECT_EQ(Task(10000).m_nState, 0);
    EXPECT_EQ(List("playbackbatchdownloadlist")->GetCount(), 2);
    env.answer = true;
    env.right = false;
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadbtn"));
    EXPECT_EQ(Task(10000).m_nState, 0);
    env.right = true;
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadbtn"));
    EXPECT_NE(Task(10000).m_nState, 0);
    EXPECT_EQ(Task(10001).m_nState, 4);
    EXPECT_EQ(tab.Records().m_nNewTaskCount, 1);
    EXPECT_EQ(ua::GetText(hwnd, "playbackdownloataskcount"), "1");
    EXPECT_EQ(List("playbackbatchdownloadlist")->GetCount(), 0);
    EXPECT_EQ(mgr->ShownTask(), 0u);
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackdownloadcameraname"));
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncalltask"));
    EXPECT_EQ(List("playbackalltaskdownloadlist")->GetCount(), 2);  // not the empty one
}

// The icons of a task row by click position: the folder icon of the all-tasks list opens
// the file's folder, the remove icon deletes the task and hides its row; a click on a batch
// row's remove icon deletes a batch task.
TEST_F(MgrTest, RowIconsOpenTheFolderAndRemoveTasks) {
    for (int i = 0; i < 2; ++i) {
        TRecDownloadTask& t = tab.Records().m_vecDownloadTask.emplace_back();
        t.m_dwTaskId = tab.Records().m_dwNextDownloadId++;
        t.m_nState = 3;
        t.m_strFilePath = "/rec/2026-12-27/cam" + std::to_string(i) + ".asf";
    }
    std::vector<std::string> opened;
    mgr->m_fnOpenFolder = [&](const std::string& f) {
        opened.push_back(f);
        return true;
    };
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncalltask"));
    ua::PumpMessages();
    CListUI* all = List("playbackalltaskdownloadlist");
    auto at = [&](const char* header, int row) {
        const RECT h = ua::FindControl(hwnd, header)->GetPos(), r = all->GetItemAt(row)->GetPos();
        return POINT{h.left + 20, (r.top + r.bottom) / 2};
    };
    ASSERT_TRUE(ua::ClickAt(hwnd, at("playbackdownloadalltaskfolder", 1)));
    EXPECT_EQ(opened, std::vector<std::string>{"/rec/2026-12-27"});
    ASSERT_TRUE(ua::ClickAt(hwnd, at("playbackdownloadalltaskclose", 0)));
    EXPECT_EQ(tab.Records().FindDownloadTask(10000), nullptr);
    EXPECT_FALSE(all->GetItemAt(0)->IsVisible());
    EXPECT_NE(tab.Records().FindDownloadTask(10001), nullptr);

    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncbatch"));
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    Month(10002, 0);
    ua::PumpMessages();
    const RECT r = List("playbackbatchdownloadlist")->GetItemAt(0)->GetPos();
    ASSERT_TRUE(ua::ClickAt(hwnd, POINT{r.left + 14, (r.top + r.bottom) / 2}));
    EXPECT_EQ(tab.Records().FindDownloadTask(10002), nullptr);
    EXPECT_EQ(mgr->ShownTask(), 0u);
}

// Closing the window drops the batch tasks that were never started and keeps the others.
TEST_F(MgrTest, CloseDropsTheUnstartedBatch) {
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    Month(10000, 0);
    TRecDownloadTask& t = tab.Records().m_vecDownloadTask.emplace_back();
    t.m_dwTaskId = tab.Records().m_dwNextDownloadId++;
    t.m_nState = 1;
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadclosebtn"));
    EXPECT_EQ(tab.Records().FindDownloadTask(10000), nullptr);
    EXPECT_NE(tab.Records().FindDownloadTask(10001), nullptr);
}

// The tracking group's download: the first tracking pane's first record start plus the
// half width, only while the group is ready, plays or is paused.
TEST(TrackDownload, HandsTheGroupsCamerasAndTime) {
    TEnv env;
    CPlaybackTab tab{&env};
    std::vector<uint32_t> times;
    std::vector<uint8_t> nvrs;
    tab.m_fnDownloadITRecord = [&](uint8_t nvr, const uint8_t types[4], uint32_t t) {
        nvrs.push_back(nvr);
        times.push_back(t);
        EXPECT_EQ(types[1], 7);
    };
    const uint8_t types[4] = {0, 7, 0, 0};
    tab.PlaybackStartITPlay(kDay + 1000, 2, types, 0);
    tab.Context().byTrackState = 3;
    tab.DownloadITRecord();
    tab.Context().byTrackState = 0;
    tab.DownloadITRecord();
    EXPECT_EQ(times, (std::vector<uint32_t>{kDay + 1000 - 120 + 120, 0}));
    EXPECT_EQ(nvrs, (std::vector<uint8_t>{2, 0}));
}

}  // namespace

namespace {

class ScaleTest : public MgrTest {
protected:
    void SetUp() override {
        MgrTest::SetUp();
        mgr->AddDroppedCamera(Packed(1, 2, 3));
        Month(10000, 0);
        ua::PumpMessages();
        scale = Scale();
        const RECT r = scale->GetPos();
        y = (r.top + r.bottom) / 2;
    }
    CPlaybackDownloadScaleUI* scale = nullptr;
    int y = 0;
};

// A click between the bars nearer bar A moves bar B to it, and the task takes the
// narrowed range; a click left of the range moves bar A.
TEST_F(ScaleTest, ClickMovesTheFartherBarAndTheTaskTakesTheRange) {
    const uint32_t pixel = scale->GetSecondsPer20Px() / 20;
    ASSERT_EQ(Task(10000).m_dwStartTime, Midnight());
    const int x = scale->XOfTime(Midnight() + 3 * 3600);
    ASSERT_TRUE(ua::ClickAt(hwnd, POINT{x, y}));
    ua::PumpMessages();
    EXPECT_EQ(Task(10000).m_dwStartTime, Midnight());
    EXPECT_NEAR(Task(10000).m_dwEndTime, Midnight() + 3 * 3600, pixel);
    EXPECT_EQ(Text("playbackbatchdownloadlist", 0, 5), " " + LocalText(Task(10000).m_dwEndTime));
    // Between the bars again, now nearer B: A moves.
    ASSERT_TRUE(ua::ClickAt(hwnd, POINT{scale->XOfTime(Midnight() + 2 * 3600), y}));
    ua::PumpMessages();
    EXPECT_NEAR(Task(10000).m_dwStartTime, Midnight() + 2 * 3600, pixel);
    EXPECT_NEAR(Task(10000).m_dwEndTime, Midnight() + 3 * 3600, pixel);
}

// Dragging the strip moves the view under the bars, so the range follows; the release
// asks for the day that now covers most of the view.
TEST_F(ScaleTest, DragMovesTheViewAndTheRangeFollowsTheBars) {
    const uint32_t v0 = scale->ViewStart(), a0 = scale->GetBarATime();
    Task(10000).SetMonthDays(2026, 12, 1u << 27);  // the 28th holds records
    const size_t asked = env.rec.days.size();
    const int x = scale->XOfTime(Midnight() + 12 * 3600);
    ASSERT_TRUE(ua::Drag(hwnd, POINT{x, y}, POINT{x - 600, y}));
    ua::PumpMessages();
    EXPECT_EQ(scale->ViewStart(), v0 + 600 * (86400 / scale->Width()));
    EXPECT_EQ(Task(10000).m_dwStartTime, scale->GetBarATime());
    EXPECT_GT(scale->GetBarATime(), a0);
    // The view now lies mostly on the 28th: that day is asked for.
    EXPECT_EQ(Task(10000).m_nDay, 28);
    EXPECT_EQ(Task(10000).m_bQueryPending, 1);
    ASSERT_EQ(env.rec.days.size(), asked + 1);
    EXPECT_EQ(env.rec.dayOwners.back(), 10000);
    // Its records arrive: the scale is repainted, the range stays.
    const uint32_t start = Task(10000).m_dwStartTime;
    Day(10000, {Rec(Midnight() + 86400 + 60, Midnight() + 86400 + 120)});
    EXPECT_EQ(Task(10000).m_bQueryPending, 0);
    EXPECT_EQ(Task(10000).m_dwStartTime, start);
}

// The wheel zooms around the time under the mouse; up at level 4 and down at level 1
// change nothing.
TEST_F(ScaleTest, WheelKeepsTheTimeUnderTheMouseAndStopsAtTheEnds) {
    const RECT r = scale->GetPos();
    const int x = (r.left + r.right) / 2;
    ASSERT_TRUE(ua::Wheel(hwnd, "playbackdownloadtimescale", -120));
    EXPECT_EQ(scale->Level(), 1);
    for (int level = 2; level <= 4; ++level) {
        const uint32_t under = scale->TimeAtX(x);
        ASSERT_TRUE(ua::Wheel(hwnd, "playbackdownloadtimescale", 120));
        EXPECT_EQ(scale->Level(), level);
        EXPECT_EQ(scale->TimeAtX(x), under) << level;
    }
    const uint32_t v = scale->ViewStart();
    ASSERT_TRUE(ua::Wheel(hwnd, "playbackdownloadtimescale", 120));
    EXPECT_EQ(scale->Level(), 4);
    EXPECT_EQ(scale->ViewStart(), v);
    EXPECT_EQ(scale->GetSecondsPer20Px(), 20u);
}

// The record layer: a record that ends two seconds before the view still shows as one
// pixel at the left edge (one second a pixel), and a view over two dates draws each
// date's records cut to their own day.
TEST_F(ScaleTest, RecordLayerExtendsEndsAndCutsRecordsToTheirDay) {
    TRecDownloadTask& t = Task(10000);
    const uint32_t noon = Midnight() + 43200, next = Midnight() + 86400;
    const TNvrRecItem day27[] = {Rec(noon - 100, noon - 2), Rec(next - 3600, next + 3600)};
    const TNvrRecItem day28[] = {Rec(next + 1800, next + 2400)};
    t.AddDayRecords(2026, 12, 27, day27, 2, 1);
    t.AddDayRecords(2026, 12, 28, day28, 1, 1);
    scale->SetView(noon, 1);
    corvane::win32::Image layer;
    scale->DrawRecordLayer(&layer);
    const int W = layer.width;
    auto green = [&](uint32_t at) {
        const int x = static_cast<int>(static_cast<double>(at - noon) * W / scale->Span());
        return layer.pixels[static_cast<size_t>(5) * W + x] == 0xFF569E08u;
    };
    EXPECT_TRUE(green(next - 1800));
    EXPECT_FALSE(green(next + 900));  // the 27th's record stops at midnight
    EXPECT_TRUE(green(next + 2000));
    EXPECT_FALSE(green(next + 3000));
    scale->SetView(noon, 4);
    scale->DrawRecordLayer(&layer);
    EXPECT_TRUE(green(noon));
    EXPECT_FALSE(green(noon + 1));
}

// The client core's record handler goes on with the tab's tasks through the tab: the open
// manager drops the row of a waiting task whose day has no records, puts in the row of one
// whose day is known with the whole day less one scale pixel as its range, and a download
// start the NVR accepted runs in the tab's download tool.
struct TCoreLink : INcRecLink {
    bool HasNvr(uint16_t) override { return true; }
    uint16_t NvrVersion(uint16_t) override { return 0x3214; }
    uint32_t NvrAddress(uint16_t) override { return 0; }
    bool ProxyInfo(uint16_t, uint32_t* a) override { return *a = 0, false; }
    void ProxyChnPort(uint16_t, uint8_t, uint16_t* v, uint16_t* a) override { *v = *a = 0; }
    void DecParam(uint16_t, uint32_t out[4]) override { std::fill(out, out + 4, 0u); }
    void TryNat(uint16_t, uint16_t) override {}
    INVRRecord* Record(uint16_t) override { return nullptr; }
};

struct TCoreFrame : CFakeMainFrame, INcPlaybackSink {
    INcPlaybackTab* tab = nullptr;
    NcPlaybackSinkSlot::Registration reg{this};
    INcPlaybackTab* PlaybackTab() override { return tab; }
    void RefreshPlayback(uint16_t) override {}
};

TEST_F(MgrTest, TheRecordHandlerGoesOnWithTheTasksOfTheOpenManager) {
    TCoreLink link;
    TCoreFrame frame;
    frame.tab = &tab;
    CNclibMsgNVRRecordHandle handler(&frame, &link);
    auto core = [&](UINT msg, WPARAM w, std::vector<uint8_t> rec) {
        handler.Handle(nullptr, msg, w, reinterpret_cast<LPARAM>(rec.data()));
    };
    auto month = [&](uint32_t task, uint32_t mask) {
        std::vector<uint8_t> r(14, 0);
        std::memcpy(r.data(), &mask, 4);
        r[12] = static_cast<uint8_t>(task), r[13] = static_cast<uint8_t>(task >> 8);
        core(kMonthListRes, WPARAM(1) << 16, r);
    };
    // Two batch tasks of the manager, each with its row; the core knows them by their ids.
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    mgr->AddDroppedCamera(Packed(1, 2, 4));
    Month(10000, 1u << 26);
    Day(10000, {Rec(Midnight() + 3600, Midnight() + 7200)});
    Month(10001, 1u << 26);
    Day(10001, {Rec(Midnight() + 3600, Midnight() + 7200)});
    CListUI* batch = List("playbackbatchdownloadlist");
    ASSERT_EQ(batch->GetCount(), 2);
    for (uint32_t id : {10000u, 10001u}) {
        TNcRecDownloadTask& t = tab.Context().lstDownload.emplace_back();
        t.dwTaskId = id;
        t.wInsId = 1;
        t.byChnType = 2;
        t.byChn = static_cast<uint8_t>(id == 10000 ? 3 : 4);
        t.tDate = {2026, 12, 26};
    }

    // 10000 waits for a day without records: its row goes, and the task with it.
    tab.Context().FindDownloadTask(10000)->bPending = true;
    month(10000, 1u << 3);
    ASSERT_EQ(batch->GetCount(), 1);
    EXPECT_EQ(batch->GetItemAt(0)->GetTag(), 10001u);
    EXPECT_EQ(tab.Records().FindDownloadTask(10000), nullptr);

    // 10001's day (the 26th) has none either, not waited for: its row shows that day.
    month(10001, 1u << 3);
    ASSERT_EQ(batch->GetCount(), 1);
    EXPECT_EQ(batch->GetCurSel(), 0);
    EXPECT_EQ(mgr->ShownTask(), 10001u);
    const uint32_t day = tab.MakeNvrTime(2026, 12, 26, 0, 0, 0, 1);
    ASSERT_GT(mgr->SecondsPerPixel(), 0u);
    EXPECT_EQ(Task(10001).m_dwStartTime, day);
    EXPECT_EQ(Task(10001).m_dwEndTime, day + 86399 - mgr->SecondsPerPixel());

    // The NVR accepts the start of 10001: the tab's download tool takes its transfer (the
    // environment has no record sender, so the transfer fails the task at once).
    Task(10001).m_nState = 1;
    std::vector<uint8_t> started(118, 0);
    started[116] = static_cast<uint8_t>(10001 & 0xFF), started[117] = static_cast<uint8_t>(10001 >> 8);
    ASSERT_TRUE(tab.DownloadToolIdle());
    core(kDownloadStartRes, WPARAM(1) << 16, started);
    EXPECT_EQ(Task(10001).m_nState, 5);
    EXPECT_EQ(Task(10001).m_strFailText, "StrNum='9316'");
    EXPECT_EQ(tab.Context().dwDownloadingTask, 10001u);
}

// A bar dragged past the strip's right end stops 6 pixels beyond it; the tip shows the
// bar's time while it moves and goes on release.
TEST_F(ScaleTest, BarDragStopsAtTheStripEndAndShowsItsTime) {
    CControlUI* b = ua::FindControl(hwnd, "playbackdownloadb");
    const RECT r = scale->GetPos(), br = b->GetPos();
    const POINT from{(br.left + br.right) / 2, (br.top + br.bottom) / 2};
    auto* bar = static_cast<CPlaybackDownloadBarUI*>(b->GetInterface("PlaybackDownloadBar"));
    TEventUI down{};
    down.Type = UIEVENT_BUTTONDOWN;
    down.ptMouse = from;
    bar->DoEvent(down);
    TEventUI move = down;
    move.Type = UIEVENT_MOUSEMOVE;
    move.ptMouse.x = from.x + 400;
    bar->DoEvent(move);
    ua::PumpMessages();
    EXPECT_EQ(b->GetPos().right, r.right + 6);
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackdownloadtimetip"));
    const std::tm tm = TimeGetLocalTm(scale->GetBarBTime());
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    EXPECT_EQ(ua::GetText(hwnd, "playbackdownloadtimetip"), text);
    EXPECT_EQ(Task(10000).m_dwEndTime, scale->GetBarBTime());
    TEventUI up = move;
    up.Type = UIEVENT_BUTTONUP;
    bar->DoEvent(up);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackdownloadtimetip"));
}

}  // namespace

namespace {

// Typed as an operator does: a click on a field of the range's times, then its two digits;
// each field keeps both, as the control's own window does.
TEST_F(MgrTest, EachFieldOfTheTypedRangeTakesTwoDigits) {
    mgr->AddDroppedCamera(Packed(1, 2, 3));
    Month(10000, 0);
    CPaintManagerUI& pm = *ua::ManagerOf(hwnd);
    auto* c = static_cast<CDuiTimeCtrl*>(pm.FindControl("recdownloadstarttime")->GetInterface("duiTimeCtrl"));
    ASSERT_NE(c, nullptr);
    c->SetTime(MakeTime64(2026, 12, 27, 0, 0, 0));
    ua::PumpMessages();
    const RECT r = c->GetPos();
    const int g = (r.right - r.left - 10) / 4;
    struct TCase {
        int field;
        const char* typed;
        int hour, minute, second;
    } cases[] = {{0, "13", 13, 0, 0}, {1, "25", 13, 25, 0}, {2, "40", 13, 25, 40}};
    for (const TCase& k : cases) {
        const POINT at{r.left + 3 + k.field * (g + 5) + g / 2, (r.top + r.bottom) / 2};
        ASSERT_TRUE(ua::ClickAt(hwnd, at));
        ua::TypeText(k.typed);
        ua::PumpMessages();
        const std::tm tm = TimeGetLocalTm(c->GetTime());
        EXPECT_EQ(tm.tm_hour, k.hour) << k.typed;
        EXPECT_EQ(tm.tm_min, k.minute) << k.typed;
        EXPECT_EQ(tm.tm_sec, k.second) << k.typed;
    }
}

}  // namespace
