#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "client/playback/playback_tab.h"
#include "client/playback/tests/tab_fixture.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "testing/support/test_support.h"

namespace {

struct CSynopsisRecord : CSeenRecord {
    std::vector<std::vector<uint8_t>> creates;
    std::vector<uint32_t> gets;
    int createResult = 0, getResult = 0;
    int CreateSummaryTask(const void* rec, uint32_t size) override {
        const auto* p = static_cast<const uint8_t*>(rec);
        creates.emplace_back(p, p + size);
        return createResult;
    }
    int GetSingleSummaryTask(const TSummaryTaskInfo& task) override {
        gets.push_back(task.dwTaskId);
        return getResult;
    }
    std::vector<std::vector<uint8_t>> extQueries;
    int QueryDvsEventExt(const uint8_t req[30], uint16_t value) override {
        extQueries.emplace_back(req, req + 30);
        return value;
    }
};

struct TSynopsisEnv : TEnv {
    CSynopsisRecord syn;
    int deviceType = 116;
    bool right = true;
    std::vector<std::string> errors;
    INVRRecord* Record(uint8_t) override { return &syn; }
    int NvrDeviceType(uint8_t) override { return deviceType; }
    bool CheckNvrRight(uint8_t, uint16_t r) override { return r == 16 && right; }
    void ShowErrorBox(const std::string& t) override { errors.push_back(t); }
    std::string ResultText(uint32_t code) override { return "code " + std::to_string(code); }
};

std::string Lang(int n) {
    const char* s = CPaintManagerUI::GetLangString(n);
    return s ? s : "";
}

TNvrRecItem Rec(uint32_t from, uint32_t to, uint32_t task, uint32_t sizeMb = 0) {
    TNvrRecItem r;
    r.dwStart = from;
    r.dwEnd = to;
    r.dwValue8 = task;
    r.dwValue20 = sizeMb;
    return r;
}

class SummaryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPaintManagerUI::SetLanguage(3);
        CPaintManagerUI::LoadLangStrings();
    }
    void SetUp() override {
        env.now = tab.MakeNvrTime(2026, 12, 27, 12, 0, 0, 0);
        pbtest::WatchTaskTips(tab, env.tips);
        day = tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 1);
        tab.Scale(0).SetPos(0, 0, 1040, 40);
        tab.Scale(0).SetView(day, 1);
    }
    void Put(int i, uint8_t state = 3) {
        TNcRecPlayView& v = tab.View(i);
        v.wInsId = 1, v.byChnType = 5, v.byChn = static_cast<uint8_t>(i + 2), v.byState = state;
        tab.SetPaneDate(i, 2026, 12, 27);
        tab.Records().m_nCurPane = i + 1;
    }
    void AddRecords(int i, std::vector<TNvrRecItem> recs) {
        tab.Records().m_atPane[i].AddDayRecords(2026, 12, 27, recs.data(), static_cast<int>(recs.size()), 0);
    }
    // The setting area's range as the operator typed it (local times of the NVR's day).
    void Type(uint32_t from, uint32_t to) {
        tab.SummarySetting().start = MakeTime64(2026, 12, 27, 0, 0, 0) + (from - day);
        tab.SummarySetting().end = MakeTime64(2026, 12, 27, 0, 0, 0) + (to - day);
    }
    TSynopsisEnv env;
    CPlaybackTab tab{&env};
    uint32_t day = 0;
};

TEST(SummaryRequest, CreateRequestHoldsCameraRangeAreasAndSegments) {
    const std::vector<TAreaRect> areas = {{10, 20, 110, 70}, {0, 0, 352, 288}};
    const TSegmentList segs = {{1000, 1500}, {1600, 2000}};
    std::vector<uint8_t> req = BuildSummaryCreateRequest(5, 3, 900, 2000, 2, areas, segs);
    ASSERT_EQ(req.size(), 725u + 16u);
    std::vector<uint8_t> want(req.size(), 0);
    want[6] = 5;  // the parameter block starts at byte 5: channel type at its byte 1, channel at 6
    want[11] = 3;
    StoreLe32(want.data() + 22, 900);
    StoreLe32(want.data() + 26, 2000);
    want[30] = 2;
    want[35] = 2;
    const uint16_t a[8] = {10, 20, 100, 50, 0, 0, 352, 288};
    for (int k = 0; k < 8; ++k) StoreLe16(want.data() + 36 + 2 * k, a[k]);
    StoreLe32(want.data() + 721, 2);
    StoreLe32(want.data() + 725, 1000);
    StoreLe32(want.data() + 729, 1500);
    StoreLe32(want.data() + 733, 1600);
    StoreLe32(want.data() + 737, 2000);
    EXPECT_EQ(req, want);
    // Eleven areas: only ten go.
    std::vector<TAreaRect> many(11, TAreaRect{1, 1, 9, 9});
    req = BuildSummaryCreateRequest(5, 3, 900, 2000, 0, many, {});
    EXPECT_EQ(req.size(), 725u);
    EXPECT_EQ(req[35], 10);
    EXPECT_EQ(LoadLe16(req.data() + 36 + 8 * 9 + 4), 8);
    EXPECT_EQ(LoadLe16(req.data() + 36 + 8 * 10), 0);
}

TEST_F(SummaryTest, SizeTextByMegabytes) {
    const std::string word = Lang(50068);
    const struct {
        uint64_t mb;
        const char* text;
    } cases[] = {{0, ":0MB"}, {1, ":1MB"}, {512, ":512MB"}, {1023, ":1023MB"}, {1024, ":1.00GB"}, {1536, ":1.50GB"}};
    for (const auto& c : cases) EXPECT_EQ(RangeSizeText(c.mb), word + c.text) << c.mb;
}

TEST_F(SummaryTest, TabButtonTogglesSelectionAndRefusesPanesAndModels) {
    Put(0);
    tab.OnScaleSummaryBtn();
    const TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    EXPECT_EQ(p.m_bSummarySelect, 1);
    EXPECT_EQ(p.m_nSummaryKind, 1);
    EXPECT_TRUE(tab.Scale(0).SummaryRectShown());
    // The rectangle's first place: the middle quarter of the row, (1040 - 80) / 8 = 120.
    EXPECT_EQ(tab.Scale(0).SummaryRectLeft(), 3 * 120 + 86);
    EXPECT_EQ(tab.Scale(0).SummaryRectRight(), 5 * 120 + 86);
    const TSummarySettingArea& a = tab.SummarySetting();
    EXPECT_TRUE(a.shown);
    EXPECT_EQ(a.pane, 1);
    EXPECT_EQ(a.nvr, 1);
    // (446 - 80) x 86400 / 960 seconds after the view start; without a clock bias the
    // NVR's times are the local ones.
    const uint32_t v = tab.Scale(0).ViewStart();
    EXPECT_EQ(tab.Scale(0).GetSummarySelStart(), v + 366 * 90);
    EXPECT_EQ(a.start, static_cast<int64_t>(v) + 366 * 90);
    EXPECT_EQ(a.end - a.start, 240 * 90);
    tab.OnScaleSummaryBtn();
    EXPECT_EQ(p.m_bSummarySelect, 0);
    EXPECT_FALSE(tab.Scale(0).SummaryRectShown());
    EXPECT_FALSE(a.shown);
    EXPECT_TRUE(env.tips.empty());

    tab.View(0).byState = 0;
    tab.OnScaleSummaryBtn();
    ASSERT_EQ(env.tips.size(), 1u);
    EXPECT_EQ(env.tips[0], Lang(391));
    tab.View(0).byState = 3;
    env.deviceType = 60;
    tab.OnScaleSummaryBtn();
    ASSERT_EQ(env.tips.size(), 2u);
    EXPECT_EQ(env.tips[1], Lang(50086));
    env.deviceType = 116;
    env.right = false;
    tab.OnScaleSummaryBtn();
    EXPECT_EQ(p.m_bSummarySelect, 0);
    EXPECT_EQ(env.tips.size(), 2u);
}

TEST_F(SummaryTest, OnlyOnePaneSelectsAndBackEndsIt) {
    Put(0);
    Put(1, 4);
    tab.Records().m_nCurPane = 1;
    tab.OnScaleSummaryBtn();
    tab.Records().m_nCurPane = 2;
    tab.OnScaleSummaryBtn();
    EXPECT_EQ(tab.Records().m_atPane[0].m_bSummarySelect, 0);
    EXPECT_FALSE(tab.Scale(0).SummaryRectShown());
    EXPECT_EQ(tab.Records().m_atPane[1].m_bSummarySelect, 1);
    EXPECT_EQ(tab.SummarySetting().pane, 2);
    // Back switches the chosen pane's selection off and the tips area returns.
    tab.OnSummarySettingBack();
    EXPECT_EQ(tab.Records().m_atPane[1].m_bSummarySelect, 0);
    EXPECT_FALSE(tab.SummarySetting().shown);
}

TEST_F(SummaryTest, StartSendsTheSegmentsOfTheRange) {
    const uint32_t lo = day + 3600, hi = day + 7200;
    std::string line;
    int lineShow = -1;
    tab.m_fnTaskInfoTip = [&](const std::string& text, int show) { line = text, lineShow = show; };
    const struct {
        const char* name;
        std::vector<TNvrRecItem> recs;
        TSegmentList want;
    } cases[] = {
        // Three records of one recording task: the last of them in start order.
        {"one task",
         {Rec(lo + 10, lo + 100, 7), Rec(lo + 200, lo + 300, 7), Rec(lo + 400, lo + 500, 7)},
         {{lo + 400, lo + 500}}},
        // Three tasks, the first beginning before the range, the last ending after it.
        {"three tasks",
         {Rec(lo - 100, lo + 100, 1), Rec(lo + 200, lo + 300, 2), Rec(hi - 50, hi + 50, 3)},
         {{lo, lo + 100}, {lo + 200, lo + 300}, {hi - 50, hi}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tab.Records().m_atPane[0].ResetRecords();
        env.syn.creates.clear();
        Put(0);
        AddRecords(0, c.recs);
        tab.OnScaleSummaryBtn();
        Type(lo, hi);
        tab.SummarySetting().resolution = 2;
        tab.OnSummarySettingStart();
        ASSERT_EQ(env.syn.creates.size(), 1u);
        const std::vector<uint8_t>& req = env.syn.creates[0];
        ASSERT_EQ(req.size(), 725 + 8 * c.want.size());
        EXPECT_EQ(req[6], 5);
        EXPECT_EQ(req[11], 2);
        EXPECT_EQ(LoadLe32(req.data() + 22), lo);
        EXPECT_EQ(LoadLe32(req.data() + 26), hi);
        EXPECT_EQ(req[30], 2);
        EXPECT_EQ(LoadLe32(req.data() + 721), c.want.size());
        for (size_t k = 0; k < c.want.size(); ++k) {
            EXPECT_EQ(LoadLe32(req.data() + 725 + 8 * k), c.want[k].first) << k;
            EXPECT_EQ(LoadLe32(req.data() + 729 + 8 * k), c.want[k].second) << k;
        }
        // Accepted: the selection ends with the news in the tab's task tip line.
        EXPECT_EQ(tab.Records().m_atPane[0].m_bSummarySelect, 0);
        EXPECT_EQ(line, Lang(60074));
        EXPECT_EQ(lineShow, kTaskTipNotice);
        line.clear();
    }
}

// The records of the range and the segments left of them go to the debug log, each with its
// resolution and times, the segments with their number.
TEST_F(SummaryTest, StartLogsTheRecordsAndSegmentsItSends) {
    corvane_test::CTempDir dir;
    const std::string before = NcLibLogDir();
    const uint8_t level = g_byNcLogLevel;
    const uint32_t file = g_bNcLogFile;
    NcLibSetLogDir(dir.Path().c_str());
    g_byNcLogLevel = NCLOG_DEBUG;
    g_bNcLogFile = 1;
    const uint32_t lo = day + 3600, hi = day + 7200;
    Put(0);
    TNvrRecItem first = Rec(lo - 100, lo + 100, 1);
    first.abyChn[2] = 4;  // its resolution code
    AddRecords(0, {first, Rec(hi - 50, hi + 50, 3)});
    tab.OnScaleSummaryBtn();
    Type(lo, hi);
    tab.OnSummarySettingStart();
    g_byNcLogLevel = level;
    g_bNcLogFile = file;
    NcLibSetLogDir(before.c_str());
    ASSERT_EQ(env.syn.creates.size(), 1u);
    std::ifstream in(dir.File("gui.log"), std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    auto t = [](uint32_t v) { return std::to_string(v); };
    for (const std::string& line : {"该录像分辨率为4，起始时间从" + t(lo - 100) + "到" + t(lo + 100) + "\n",
                                    "该录像分辨率为0，起始时间从" + t(hi - 50) + "到" + t(hi + 50) + "\n",
                                    "摘要删除重复后总数=2，开始时间 = " + t(lo) + ", 结束时间 = " + t(lo + 100) + "\n",
                                    "摘要删除重复后总数=2，开始时间 = " + t(hi - 50) + ", 结束时间 = " + t(hi) + "\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

TEST_F(SummaryTest, StartRefusals) {
    Put(0);
    AddRecords(0, {Rec(day + 100, day + 900, 1)});
    tab.OnScaleSummaryBtn();
    // The start not before the end: the setting area's error tip, nothing sent.
    Type(day + 500, day + 500);
    tab.OnSummarySettingStart();
    EXPECT_TRUE(tab.SummarySetting().errShown);
    EXPECT_EQ(tab.SummarySetting().errTip, Lang(50224));
    tab.ShowSummarySettingErrTip("", false);
    EXPECT_FALSE(tab.SummarySetting().errShown);
    // No record in the range: the error box.
    Type(day + 1000, day + 2000);
    tab.OnSummarySettingStart();
    ASSERT_EQ(env.errors.size(), 1u);
    EXPECT_EQ(env.errors[0], Lang(60113));
    EXPECT_TRUE(env.syn.creates.empty());
    // The NVR refuses: its code's text, and the selection stays for a corrected range.
    env.syn.createResult = 13;
    Type(day + 200, day + 800);
    tab.OnSummarySettingStart();
    EXPECT_EQ(env.syn.creates.size(), 1u);
    ASSERT_EQ(env.errors.size(), 2u);
    EXPECT_EQ(env.errors[1], "code 13");
    EXPECT_EQ(tab.Records().m_atPane[0].m_bSummarySelect, 1);
}

TEST_F(SummaryTest, TypedRangeIsReadInTheNvrClock) {
    // An NVR one hour ahead: the setting area shows local times and sends NVR times.
    struct TBiasEnv : TSynopsisEnv {
        int TimeZoneBias(uint8_t) override { return 1; }
    } biased;
    CPlaybackTab t{&biased};
    const uint32_t d = t.MakeNvrTime(2026, 12, 27, 0, 0, 0, 1);
    TNcRecPlayView& v = t.View(0);
    v.wInsId = 1, v.byChnType = 5, v.byChn = 2, v.byState = 3;
    t.SetPaneDate(0, 2026, 12, 27);
    TNvrRecItem r = Rec(d + 100, d + 900, 1);
    t.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &r, 1, 0);
    t.SetSummarySetting(1, d + 200, d + 800, 1);
    EXPECT_EQ(t.SummarySetting().start, MakeTime64(2026, 12, 27, 0, 3, 20));
    t.OnSummarySettingStart();
    ASSERT_EQ(biased.syn.creates.size(), 1u);
    EXPECT_EQ(LoadLe32(biased.syn.creates[0].data() + 22), d + 200);
    EXPECT_EQ(LoadLe32(biased.syn.creates[0].data() + 26), d + 800);
}

TEST_F(SummaryTest, InformationButtons) {
    tab.OnDisplaySummaryInfoBtn(true);
    EXPECT_EQ(tab.Records().m_bMotionObjMode, 1);
    tab.OnRefreshSummaryInfoBtn(true);
    EXPECT_EQ(tab.Records().m_bShowSummaryInfo, 1);
    // Unchecking the display also clears the refresh flag.
    tab.OnDisplaySummaryInfoBtn(false);
    EXPECT_EQ(tab.Records().m_bMotionObjMode, 0);
    EXPECT_EQ(tab.Records().m_bShowSummaryInfo, 0);
}

TEST_F(SummaryTest, DisplayingTheMarksAsksTheNvrForTheShownDaysStretches) {
    Put(0);
    Put(1, 0);  // no camera played: not asked
    // What the scales held of the NVR goes; another NVR's stretch stays.
    TSummaryExtInfo old{1, 5, 2, 7, day, day + 60}, other{2, 5, 2, 8, day, day + 60};
    tab.Records().m_vecSummaryExtInfo = {old, other};
    tab.OnDisplaySummaryInfoBtn(true);
    ASSERT_EQ(env.syn.extQueries.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        std::vector<uint8_t> want(30, 0);
        want[0] = 5, want[1] = 2;
        StoreLe32(&want[2], k == 0 ? 1 : 16);
        StoreLe32(&want[6], day);
        StoreLe32(&want[10], day + 86399);
        EXPECT_EQ(env.syn.extQueries[k], want) << k;
    }
    ASSERT_EQ(tab.Records().m_vecSummaryExtInfo.size(), 1u);
    EXPECT_EQ(tab.Records().m_vecSummaryExtInfo[0].m_byNvrId, 2);
    // The stretches the NVR sends: one per camera and key; the task button finds it.
    uint8_t item[14] = {5, 2};
    StoreLe32(item + 2, 100);
    StoreLe32(item + 6, day + 600);
    StoreLe32(item + 10, day + 720);
    tab.AddSummarySpan(1, item);
    tab.AddSummarySpan(1, item);
    EXPECT_EQ(tab.Records().m_vecSummaryExtInfo.size(), 2u);
    const TSummaryExtInfo* seg = tab.Records().FindSummaryExtInfo(day + 650, 1, 5, 2);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->m_dwKey, 100u);
    EXPECT_EQ(seg->m_dwEndTime, day + 720);
    // An NVR that makes no synopses is not asked.
    env.deviceType = 20;
    tab.OnDisplaySummaryInfoBtn(true);
    EXPECT_EQ(env.syn.extQueries.size(), 2u);
}

TEST_F(SummaryTest, TaskMarkAsksForTheTaskAndOpensTheView) {
    Put(0);
    int opened = 0;
    tab.m_fnOpenSummaryView = [&] { ++opened; };
    tab.OnSummaryTaskBtn(0, 1, 4242);
    ASSERT_EQ(env.syn.gets.size(), 1u);
    EXPECT_EQ(env.syn.gets[0], 4242u);
    EXPECT_EQ(opened, 1);
    // A refused get is only logged; no task NVR: the view opens without asking.
    env.syn.getResult = 51;
    tab.OnSummaryTaskBtn(0, 1, 4242);
    EXPECT_EQ(opened, 1);
    tab.OnSummaryTaskBtn(0, 0, 4242);
    EXPECT_EQ(env.syn.gets.size(), 2u);
    EXPECT_EQ(opened, 2);
    env.right = false;
    tab.OnSummaryTaskBtn(0, 1, 4242);
    EXPECT_EQ(opened, 2);
}

TEST_F(SummaryTest, DownloadSubModeQueuesTheTypedRange) {
    env.freeMb = 100000;
    Put(0);
    AddRecords(0, {Rec(day + 100, day + 3700, 1, 600)});
    tab.OnScaleDownloadBtn();
    const TSummarySettingArea& a = tab.SummarySetting();
    EXPECT_EQ(a.tag, 1);
    EXPECT_EQ(tab.Records().m_atPane[0].m_bSummarySelect, 1);
    EXPECT_EQ(tab.Records().m_atPane[0].m_nSummaryKind, 0);
    EXPECT_FALSE(a.sizeText.empty());
    Type(day + 100, day + 1900);
    tab.UpdateSummarySettingSize();
    EXPECT_EQ(a.sizeText, RangeSizeText(tab.Records().m_atPane[0].EstimateRangeSize(day + 100, day + 1900)));
    tab.OnSummarySettingStartRecDownload();
    ASSERT_EQ(tab.Records().m_vecDownloadTask.size(), 1u);
    const TRecDownloadTask& t = tab.Records().m_vecDownloadTask[0];
    EXPECT_EQ(t.m_dwStartTime, day + 100);
    EXPECT_EQ(t.m_dwEndTime, day + 1900);
    EXPECT_EQ(t.m_nState == 1 || t.m_nState == 2, true);
    EXPECT_EQ(tab.Records().m_nNewTaskCount, 1);
    EXPECT_EQ(tab.Records().m_atPane[0].m_bSummarySelect, 0);
    // A pane that does not play: text 390.
    tab.View(0).byState = 2;
    tab.OnScaleDownloadBtn();
    ASSERT_FALSE(env.tips.empty());
    EXPECT_EQ(env.tips.back(), Lang(390));
}

TEST_F(SummaryTest, DownloadBarsShowTheirSizeOnTheScale) {
    env.freeMb = 100000;
    Put(0);
    AddRecords(0, {Rec(day, day + 86399, 1, 4 << 20)});
    tab.ToggleRecDownloadBars(0);
    const std::string shown = tab.Scale(0).SizeText();
    const CPlaybackScaleUI& s = tab.Scale(0);
    const uint32_t a = s.GetDownloadBarATime(), b = s.GetDownloadBarBTime();
    EXPECT_EQ(shown, RangeSizeText(tab.Records().m_atPane[0].EstimateRangeSize(std::min(a, b), std::max(a, b))));
    EXPECT_NE(shown.find("MB"), std::string::npos);
    // The bars moved: the text follows and the task takes the range.
    tab.Scale(0).SetDownloadBarLefts(74, 1034);
    tab.OnScaleProgressBarMove(CPlaybackScaleUI::kDownloadBarB, 1);
    const uint32_t vs = tab.Scale(0).ViewStart(), ve = tab.Scale(0).GetViewEndTime();
    EXPECT_EQ(tab.Scale(0).SizeText(), RangeSizeText(tab.Records().m_atPane[0].EstimateRangeSize(vs, ve)));
    EXPECT_NE(tab.Scale(0).SizeText(), shown);
    const TRecDownloadTask* t = tab.Records().FindDownloadTask(tab.Records().m_atPane[0].m_nRangeKind);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_dwStartTime, tab.Scale(0).ViewStart());
    // Only the getter with its store flag writes the range.
    tab.Scale(0).SetDownloadBarLefts(500, 600);
    tab.GetPaneRangeSizeText(1, 0);
    EXPECT_EQ(t->m_dwStartTime, tab.Scale(0).ViewStart());
    tab.ToggleRecDownloadBars(0);
    EXPECT_TRUE(tab.Scale(0).SizeText().empty());
}

TEST_F(SummaryTest, SynopsisViewQueuesItsRange) {
    TNcRecPlayView& v = tab.Context().tSummary;
    v.wInsId = 1, v.byChnType = 5, v.byChn = 2, v.byState = 0;
    v.tShownDate = TNcRecDate{2026, 12, 27};
    TNvrRecItem r = Rec(day + 100, day + 900, 1, 50);
    tab.Records().m_tSummaryPane.AddDayRecords(2026, 12, 27, &r, 1, 0);
    tab.SetSummaryRange(day + 200, day + 800);
    tab.StartSummaryPaneRecDownload();
    EXPECT_TRUE(tab.Records().m_vecDownloadTask.empty());
    v.byState = 3;
    tab.StartSummaryPaneRecDownload();
    ASSERT_EQ(tab.Records().m_vecDownloadTask.size(), 1u);
    EXPECT_NE(tab.Records().m_vecDownloadTask[0].m_nState, 0);
    EXPECT_EQ(tab.Records().m_vecDownloadTask[0].m_dwStartTime, day + 200);
    EXPECT_EQ(tab.Records().m_nNewTaskCount, 1);
}

}  // namespace

namespace {

// The calendar follows the day a pane plays into; in synchronous mode the group's date moves
// only once the group has one.
TEST_F(SummaryTest, CalendarFollowsThePlayDate) {
    Put(0);
    std::vector<int> calendars;
    tab.m_fnUpdateCalendar = [&](int index) { calendars.push_back(index); };
    tab.View(0).tPlayDate = TNcRecDate{2026, 12, 27};
    tab.UpdatePaneProgress(1, day + 3600, false);
    EXPECT_TRUE(calendars.empty());
    tab.UpdatePaneProgress(1, day + 86400 + 10, false);
    EXPECT_EQ(calendars, std::vector<int>{0});
    EXPECT_EQ(tab.View(0).tPlayDate, (TNcRecDate{2026, 12, 28}));
    EXPECT_EQ(tab.View(0).tShownDate, (TNcRecDate{2026, 12, 28}));
    EXPECT_EQ(tab.Records().m_atPane[0].m_nDay, 28);
    // A pane that does not play, or no position, changes nothing.
    tab.View(0).byState = 1;
    tab.UpdatePaneProgress(1, day + 2 * 86400, false);
    EXPECT_EQ(tab.View(0).tPlayDate.byDay, 28);

    tab.View(0).byState = 3;
    tab.SetPlayMode(1);
    tab.Context().tSync.tPlayDate = TNcRecDate{};
    tab.UpdatePaneProgress(1, day + 2 * 86400, false);
    EXPECT_EQ(tab.Context().tSync.tPlayDate, TNcRecDate{});
    EXPECT_EQ(calendars.size(), 2u);
    tab.Context().tSync.tPlayDate = TNcRecDate{2026, 12, 28};
    tab.UpdatePaneProgress(1, day + 2 * 86400, false);
    EXPECT_EQ(tab.Context().tSync.tPlayDate, (TNcRecDate{2026, 12, 29}));
    EXPECT_EQ(tab.Context().tSync.tShownDate, (TNcRecDate{2026, 12, 29}));
    EXPECT_EQ(calendars.size(), 3u);
}

}  // namespace

namespace {

TEST(TrackControls, TimeTextAndButtonsByState) {
    const uint32_t f = 1000;
    const struct {
        uint32_t pos, last;
        const char* text;
    } cases[] = {{0, f, "00:00:00"},
                 {65, f + 3600, "00:01:05 / 01:00:00"},
                 {4000, f + 3600, "01:06:40"},                   // past the records' length
                 {3600, f + 30 * 3600, "01:00:00 / 06:00:00"}};  // 30 hours wrap to 06:00:00
    for (const auto& c : cases) EXPECT_EQ(ITRecTimeText(c.pos, f, c.last), c.text) << c.pos;

    const TITRecButtons idle = ITRecPlayButtons(0), ready = ITRecPlayButtons(1), playing = ITRecPlayButtons(3),
                        paused = ITRecPlayButtons(4), other = ITRecPlayButtons(5);
    EXPECT_EQ(idle.playEnabled, 0);
    EXPECT_EQ(ready.playEnabled, 1);
    EXPECT_EQ(ready.sliderValue, 0);
    EXPECT_EQ(ready.stopEnabled, 0);
    EXPECT_TRUE(ready.clearTimeText);
    EXPECT_STREQ(playing.playImages[0], "file='summary_pause_btn_nor.png'");
    EXPECT_STREQ(paused.playImages[2], "summary_play_btn_push.png");
    EXPECT_EQ(playing.stopEnabled, 1);
    EXPECT_EQ(playing.sliderValue, -1);
    EXPECT_FALSE(paused.clearTimeText);
    EXPECT_EQ(other.playImages, nullptr);
    EXPECT_EQ(other.sliderEnabled, -1);
}

TEST_F(SummaryTest, TrackProgressOverTheFirstPaneWithACamera) {
    uint32_t pos = 0;
    std::string text;
    EXPECT_FALSE(tab.ITRecProgress(day + 100, &pos, &text));
    TNcRecPlayView& v = tab.Context().aTracking[1];
    v.wInsId = 1, v.byChnType = 3;
    TNvrRecItem r = Rec(day + 600, day + 4200, 1);
    tab.Records().m_atTrackPane[1].AddDayRecords(2026, 12, 27, &r, 1, 0);
    ASSERT_TRUE(tab.ITRecProgress(day + 665, &pos, &text));
    EXPECT_EQ(pos, 65u);
    EXPECT_EQ(text, "00:01:05 / 01:00:00");
    ASSERT_TRUE(tab.ITRecProgress(day + 10, &pos, &text));
    EXPECT_EQ(pos, 0u);
}

}  // namespace

namespace {

// The client core ends the selection (pane number) once a waiting download range committed;
// it never switches one on.
TEST_F(SummaryTest, CoreEndsTheSelectionByPaneNumber) {
    Put(2);
    tab.OnScaleDownloadBtn();
    ASSERT_EQ(tab.Records().m_atPane[2].m_bSummarySelect, 1);
    tab.TogglePaneSummaryMode(3);
    EXPECT_EQ(tab.Records().m_atPane[2].m_bSummarySelect, 0);
    tab.TogglePaneSummaryMode(3);
    EXPECT_EQ(tab.Records().m_atPane[2].m_bSummarySelect, 0);
    EXPECT_FALSE(tab.SummarySetting().shown);
}

}  // namespace

// The motion objects the record handler keeps a playing pane to in motion-object mode: the
// camera's object holding a time, and the start of the next one after it among the records of
// the pane that plays the camera.
TEST_F(SummaryTest, CameraMotionObjectsAndTheNextOnesStart) {
    Put(0);
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    p.m_byNvrId = 1, p.m_byChnType = 5, p.m_byChnId = 2;
    TNvrRecItem rec;
    rec.dwStart = day + 3000;
    rec.dwEnd = day + 9000;
    AddRecords(0, {rec});
    auto& objs = tab.Records().m_vecMotionObj;
    objs.push_back({1, 5, 2, 1, 1, day + 7200, day + 7500, {}, {}});
    objs.push_back({1, 5, 2, 2, 2, day + 3600, day + 3900, {}, {}});
    objs.push_back({1, 5, 3, 3, 3, day + 5000, day + 5100, {}, {}});  // another camera
    objs.push_back({1, 5, 2, 4, 4, day + 9500, day + 9600, {}, {}});  // after the pane's records
    struct {
        uint32_t t;
        bool inside;
        uint32_t next;
    } cases[] = {
        {day + 100, false, day + 3600}, {day + 3700, true, day + 7200}, {day + 5050, false, day + 7200},
        {day + 7500, true, 0},          {day + 8000, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tab.FindCameraSegment(c.t, 1, 5, 2), c.inside) << c.t - day;
        EXPECT_EQ(tab.NextCameraSegmentStart(c.t, 1, 5, 2), c.next) << c.t - day;
    }
    EXPECT_FALSE(tab.FindCameraSegment(day + 3700, 2, 5, 2));
    // No pane plays the camera: no next object.
    tab.View(0).byState = 1;
    EXPECT_EQ(tab.NextCameraSegmentStart(day + 100, 1, 5, 2), 0u);
}

// While the marks show, a pane's new day asks again for its camera over the days of every
// pane of that camera (once a day); the other cameras' marks stay.
TEST_F(SummaryTest, ANewDayAsksAgainForTheCamerasShownDays) {
    Put(0);
    Put(1);
    Put(2);
    tab.View(1).byChn = tab.View(0).byChn;  // panes 1 and 2 show one camera
    tab.OnDisplaySummaryInfoBtn(true);
    EXPECT_EQ(env.syn.extQueries.size(), 4u) << "two cameras, one day";
    env.syn.extQueries.clear();
    TSummaryExtInfo third{1, 5, 4, 9, day, day + 60};
    tab.Records().m_vecSummaryExtInfo = {third};
    tab.SetPaneDate(1, 2026, 12, 26);
    ASSERT_EQ(env.syn.extQueries.size(), 4u);
    const uint32_t before = tab.MakeNvrTime(2026, 12, 26, 0, 0, 0, 1);
    EXPECT_EQ(LoadLe32(&env.syn.extQueries[0][6]), day);
    EXPECT_EQ(LoadLe32(&env.syn.extQueries[2][6]), before);
    for (const auto& q : env.syn.extQueries) EXPECT_EQ(q[1], 2);
    EXPECT_EQ(tab.Records().m_vecSummaryExtInfo.size(), 1u);
    // The same day again asks nothing.
    tab.SetPaneDate(1, 2026, 12, 26);
    EXPECT_EQ(env.syn.extQueries.size(), 4u);
    // A camera placed in an empty pane (which takes today as its day and asks for the month)
    // asks once for its marks.
    env.syn.extQueries.clear();
    tab.PlaceCamera(3, 1, 5, 9);
    ASSERT_EQ(env.syn.extQueries.size(), 2u);
    EXPECT_EQ(env.syn.extQueries[0][1], 9);
}

// Motion objects: once per camera, second key and time; their details reach the object of
// the same camera and keys only.
TEST_F(SummaryTest, MotionObjectsAreFiledOnceAndTakeTheirDetails) {
    uint8_t obj[TPlaybackContext::kMotionObjSize] = {5, 2};
    StoreLe32(obj + 2, 100);
    StoreLe32(obj + 6, 3);
    StoreLe32(obj + 19, day + 600);
    StoreLe32(obj + 23, day + 625);
    tab.AddSummaryObject(1, obj);
    tab.AddSummaryObject(1, obj);
    ASSERT_EQ(tab.Records().m_vecMotionObj.size(), 1u);
    EXPECT_EQ(tab.Records().m_vecMotionObj[0].m_dwEndTime, day + 625);
    // The details: the same record with the snapshot's folder at 31 and its name at 281.
    uint8_t detail[TPlaybackContext::kMotionObjSize] = {};
    std::memcpy(detail, obj, 31);
    std::strcpy(reinterpret_cast<char*>(detail + 31), "/RECBASE/disk/a");
    std::strcpy(reinterpret_cast<char*>(detail + 281), "p3");
    tab.SetSummaryObject(2, detail);  // another NVR's object
    EXPECT_TRUE(tab.Records().m_vecMotionObj[0].m_strFolder.empty());
    tab.SetSummaryObject(1, detail);
    EXPECT_EQ(tab.Records().m_vecMotionObj[0].m_strFolder, "/RECBASE/disk/a");
    EXPECT_EQ(tab.Records().m_vecMotionObj[0].m_strPicName, "p3");
}
