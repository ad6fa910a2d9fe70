// The download queue and tool without an NVR: cutting a range into segments of at most
// 2048 MB along the records, safe file names from NVR names, the free-space rule, the
// receiver events and the sender's clock of each NVR model.
#include <gtest/gtest.h>

#include <cstring>

#include "client/core/tests/center_fixture.h"
#include "client/playback/playback_dc_env.h"
#include "client/playback/playback_tab.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/tests/null_record.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

TNvrRecItem Rec(uint32_t s, uint32_t e, uint32_t mb, uint32_t task = 7) {
    TNvrRecItem r;
    r.dwStart = s;
    r.dwEnd = e;
    r.dwValue20 = mb;
    r.dwValue8 = task;
    return r;
}

std::vector<std::pair<uint32_t, uint32_t>> Cut(std::vector<TNvrRecItem> recs, uint32_t lo, uint32_t hi) {
    CRecPlaybackDownloadTool tool;
    TRecDayInfo day;
    day.m_vecRec = std::move(recs);
    uint64_t total = 0;
    uint32_t last = 0;
    tool.CutSegments(day, lo, hi, &total, &last);
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const TNvrRecItem& s : tool.m_vecSegment) out.emplace_back(+s.dwStart, +s.dwEnd);
    return out;
}

using Segs = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(DownloadSegments, FollowTheRecordsWithoutOverlap) {
    // Inside the previous segment: nothing; past its end: from its end. Zero length: nothing.
    EXPECT_EQ(Cut({Rec(100, 200, 1), Rec(150, 180, 1), Rec(150, 250, 1), Rec(300, 300, 1)}, 0, 1000),
              (Segs{{100, 200}, {200, 250}}));
    // The range cuts the records it overlaps.
    EXPECT_EQ(Cut({Rec(100, 200, 1), Rec(300, 400, 1), Rec(500, 600, 1)}, 150, 350), (Segs{{150, 200}, {300, 350}}));
    // A record that ends at the range's first second or starts at its last adds nothing.
    EXPECT_EQ(Cut({Rec(50, 150, 1), Rec(151, 249, 1), Rec(250, 300, 1)}, 150, 250), (Segs{{151, 249}}));
}

TEST(DownloadSegments, LargeRecordsAreCutAt2048Megabytes) {
    // Sizes whose estimate (size x 1.1 x 2 / 1024) is 4096 and 6144 MB.
    EXPECT_EQ(Cut({Rec(0, 1000, 1906502)}, 0, 1000), (Segs{{0, 500}, {500, 1000}}));
    EXPECT_EQ(Cut({Rec(0, 1200, 2859753)}, 0, 1200), (Segs{{0, 400}, {400, 800}, {800, 1200}}));
    // The estimate stays in 64 bits: a size whose doubled estimate passes 2^32 still cuts.
    const Segs big = Cut({Rec(0, 86400, 0x0FFFFFFF)}, 0, 86400);
    EXPECT_GT(big.size(), 100u);
    EXPECT_EQ(big.front().first, 0u);
    EXPECT_EQ(big.back().second, 86400u);
}

TEST(SafeFileName, NvrNamesBecomeOneLocalName) {
    const std::pair<const char*, const char*> cases[] = {{"cam:1/front", "cam_1_front"},
                                                         {"..", "_"},
                                                         {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
                                                         {"ok name", "ok name"},
                                                         {"tab\there", "tab_here"}};
    for (auto [in, want] : cases) EXPECT_EQ(SafeFileName(in), want) << in;
}

struct CDownloadRecord : CNullRecord {
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
    int starts = 0, stops = 0;
    std::string user;
    int StartDownload30(const TNvrDownloadHead& head, const TNvrRecItem*, uint16_t) override {
        ++starts;
        user = head.achUser;
        return 0;
    }
    int StopDownload30(const TNvrDownloadHead&, const TNvrRecItem*) override { return ++stops, 0; }
};

struct TEnv : IPlaybackTabEnv {
    CDownloadRecord rec;
    uint32_t freeMb = 0;
    bool freeKnown = true;
    int asked = 0;
    INVRRecord* Record(uint8_t) override { return &rec; }
    uint16_t NvrVersion(uint8_t) override { return 0x3214; }
    bool PlayChnRecord(uint8_t, int, uint8_t*) override { return false; }
    bool NvrAccount(uint8_t, std::string* u, std::string* p) override {
        *u = "operator";
        *p = "pw";
        return true;
    }
    bool FreeSpaceMb(const std::string&, uint32_t* mb) override {
        *mb = freeMb;
        return freeKnown;
    }
    bool AskLowSpace() override { return ++asked, false; }
};

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        TNcRecPlayView& v = tab.View(0);
        v.wInsId = 1;
        v.byChnType = 1;
        v.byState = 1;
        // One record of 1000 MB (estimate 2148 MB) on the pane's day.
        const uint32_t t = tab.MakeNvrTime(2026, 12, 27, 10, 0, 0, 1);
        TNvrRecItem r = Rec(t, t + 1000, 1000);
        tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &r, 1, 0);
        from = t;
    }
    uint64_t Need() {
        TRecDownloadTask probe;
        probe.CopyRecordsFrom(tab.Records().m_atPane[0]);
        return probe.GetTotalSize(from, from + 1000);
    }
    TEnv env;
    CPlaybackTab tab{&env};
    uint32_t from = 0;
};

// The NVR's clock runs five hours off the PC's: a range in the last hour of the NVR's day
// takes the records filed under that day, and a range over the NVR's midnight those of both.
TEST(DownloadTool, TakesTheDayGroupsOfTheNvrsDate) {
    struct TBiasEnv : TEnv {
        int TimeZoneBias(uint8_t) override { return 5; }
    } env;
    env.freeMb = UINT32_MAX;
    CPlaybackTab tab{&env};
    TNcRecPlayView& v = tab.View(0);
    v.wInsId = 1, v.byChnType = 1, v.byState = 1;
    const uint32_t late = tab.MakeNvrTime(2026, 12, 27, 23, 0, 0, 1),
                   early = tab.MakeNvrTime(2026, 12, 28, 0, 10, 0, 1);
    TNvrRecItem a = Rec(late, late + 1800, 10), b = Rec(early, early + 600, 10);
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &a, 1, 0);
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 28, &b, 1, 0);
    TDownloadNvr nvr;
    nvr.nTimeBias = 5;
    const std::string folder = ::testing::TempDir();
    const struct {
        uint32_t from, to;
        Segs segments;
    } cases[] = {{late + 60, late + 1200, {{late + 60, late + 1200}}},
                 {late + 600, early + 300, {{late + 600, late + 1800}, {early, early + 300}}}};
    for (const auto& c : cases) {
        CRecPlaybackDownloadTool& tool = tab.DownloadTool();
        tool.m_dwTaskId = tab.QueuePaneRangeDownload(0, c.from, c.to);
        ASSERT_NE(tool.m_dwTaskId, 0u);
        tool.m_vecSegment.clear();
        EXPECT_EQ(tool.PrepareDownload(tab.Records(), nvr, folder + "/rec"), 1) << c.from;
        Segs got;
        for (const TNvrRecItem& seg : tool.m_vecSegment) got.emplace_back(+seg.dwStart, +seg.dwEnd);
        EXPECT_EQ(got, c.segments) << c.from;
    }
}

TEST_F(QueueTest, FreeSpaceMustLeave300Megabytes) {
    const uint64_t need = Need();
    ASSERT_GT(need, 0u);
    env.freeMb = static_cast<uint32_t>(need + 300);
    const uint32_t a = tab.QueuePaneRangeDownload(0, from, from + 1000);
    EXPECT_EQ(env.rec.starts, 1);
    EXPECT_EQ(env.rec.user, "operator");
    EXPECT_EQ(env.asked, 0);
    EXPECT_EQ(tab.Records().FindDownloadTask(a)->m_nState, 1);  // until the NVR answers

    // The NVR refuses it (the failure text is the refusal's).
    uint8_t refused[4] = {0, 0, static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8)};
    tab.OnRecordQueryMsg(WM_NCLIB30_NVR_BEG_LOA_REC_RES, 51, refused, sizeof refused);
    EXPECT_EQ(tab.Records().FindDownloadTask(a)->m_nState, 5);

    // One megabyte less: the operator is asked; "no" fails the task and sends no start.
    env.freeMb = static_cast<uint32_t>(need + 299);
    const uint32_t b = tab.QueuePaneRangeDownload(0, from, from + 1000);
    EXPECT_EQ(env.asked, 1);
    EXPECT_EQ(env.rec.starts, 1);
    EXPECT_EQ(tab.Records().FindDownloadTask(b)->m_nState, 5);

    // A free-space query that fails counts as too little space.
    env.freeKnown = false;
    env.freeMb = UINT32_MAX;
    const uint32_t c = tab.QueuePaneRangeDownload(0, from, from + 1000);
    EXPECT_EQ(env.asked, 2);
    EXPECT_EQ(tab.Records().FindDownloadTask(c)->m_nState, 5);
}

TEST_F(QueueTest, StartRepliesAndReceiverEvents) {
    env.freeMb = UINT32_MAX;
    const uint32_t a = tab.QueuePaneRangeDownload(0, from, from + 1000);
    const uint32_t b = tab.QueuePaneRangeDownload(0, from, from + 1000);
    EXPECT_EQ(env.rec.starts, 1);  // one download at a time
    // A time-out of the start reply fails the task and starts the next one.
    uint8_t timeout[4] = {0, 0, static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8)};
    tab.OnRecordQueryMsg(WM_NCLIB30_NVR_BEG_LOA_REC_RES, 1, timeout, sizeof timeout);
    EXPECT_EQ(tab.Records().FindDownloadTask(a)->m_nState, 5);
    EXPECT_EQ(tab.Records().FindDownloadTask(a)->m_strFailText, "StrNum='9328'");
    EXPECT_EQ(env.rec.starts, 2);

    // Task b runs; events 4, 5, 6, 8 and 10 change nothing, progress is held to 100.
    TRecDownloadTask* t = tab.Records().FindDownloadTask(b);
    t->m_nState = 2;
    CRecPlaybackDownloadTool& tool = tab.DownloadTool();
    tool.m_dwTaskId = b;
    tool.m_dwTotalDuration = 100;
    tool.m_dwCurStart = 1000;
    tool.m_dwRecDownloadPos = 1050;
    tab.OnRecDownloadEvent(7, 0);
    EXPECT_EQ(t->m_nProgress, 50);
    tool.m_dwRecDownloadPos = 1300;
    tab.OnRecDownloadEvent(7, 0);
    EXPECT_EQ(t->m_nProgress, 100);
    for (uint32_t e : {4u, 5u, 6u, 8u, 10u}) tab.OnRecDownloadEvent(e, 0);
    EXPECT_EQ(t->m_nState, 2);
    EXPECT_TRUE(t->m_strFailText.empty());
    // A task of no length shows no progress rather than dividing by zero.
    tool.m_dwTotalDuration = 0;
    t->m_nProgress = 7;
    tab.OnRecDownloadEvent(7, 0);
    EXPECT_EQ(t->m_nProgress, 7);
    // The NVR refusing the receiver's parameters (12) fails the task instead of holding the queue.
    tab.OnRecDownloadEvent(12, 0);
    EXPECT_EQ(t->m_nState, 5);
    EXPECT_EQ(t->m_strFailText, "StrNum='9316'");
}

}  // namespace

namespace {

// The download parameters the data centre's environment gives for an NVR of each model: the
// record sender is asked in its own clock, 8 hours ahead, on the models that keep it.
class DownloadNvrOfTheDataCentre : public CenterTest {};

TEST_F(DownloadNvrOfTheDataCentre, SenderShiftFollowsTheNvrModel) {
    OpenAsAdmin();
    TNvrInfo n = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &n));
    CNCLibData* lib = m_center->GetNvrData(ins)->GetLibData();
    CNCInsCfg* cfg = NcLibGetInsCfg(ins);
    ASSERT_TRUE(lib && cfg && cfg->m_ptConInfo);
    cfg->m_atChnPort[1] = {0x21, 4, 3, 1, 0x0100007Fu, 31000};
    auto env = CreatePlaybackTabEnv(m_center.get());
    const struct {
        uint8_t byTypeCode;
        uint32_t dwShift;
    } cases[] = {{6, 28800},  {19, 28800},  {20, 0},      {40, 28800}, {67, 0},
                 {69, 28800}, {190, 28800}, {205, 28800}, {3, 0},      {206, 0}};
    for (const auto& c : cases) {
        lib->SetTypeCode(c.byTypeCode);
        TDownloadNvr dl;
        ASSERT_TRUE(env->DownloadNvr(static_cast<uint8_t>(ins), 1, 0, &dl));
        EXPECT_EQ(dl.dwSenderShift, c.dwShift) << "type " << int(c.byTypeCode);
    }
}

}  // namespace
