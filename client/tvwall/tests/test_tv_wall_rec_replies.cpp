// The NVR's record replies of the TV wall's play tasks, as the record dispatcher hands them
// to the main window: which replies are the wall's, and what each does to its task and which
// requests follow. The records are built by hand from the dispatcher's layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "client/tvwall/tests/fake_record.h"
#include "client/tvwall/tv_wall_rec_replies.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

using tvwalltest::RecordingRecord;
using tvwalltest::U32;
using tvwalltest::Utc;

constexpr int kTask = 2;
constexpr uint8_t kNvr = 4;
constexpr uint16_t kOwner = 5000 + kTask;
constexpr uintptr_t kOk = uintptr_t(kNvr) << 16;
constexpr uintptr_t kRefused = kOk | 51;

std::vector<uint8_t> MonthRec(uint32_t mask, int y, int m, uint16_t owner) {
    std::vector<uint8_t> r(14, 0);
    StoreLe32(&r[0], mask);
    r[4] = kNvr;
    StoreLe16(&r[8], uint16_t(y));
    r[10] = uint8_t(m);
    StoreLe16(&r[12], owner);
    return r;
}

// A page of a day query: count, the query with the page's first index, the total, the
// items and the owner.
std::vector<uint8_t> Page(uint32_t dayStart, uint32_t n, uint16_t first, uint32_t total, uint32_t itemSize,
                          uint16_t owner) {
    std::vector<uint8_t> r(23 + n * itemSize + 2, 0);
    StoreLe32(&r[0], n);
    r[4 + 1] = 0;
    r[4 + 2] = 31;
    StoreLe32(&r[4 + 3], dayStart);
    StoreLe32(&r[4 + 7], dayStart + 86399);
    StoreLe16(&r[4 + 11], first);
    StoreLe32(&r[19], total);
    for (uint32_t i = 0; i < n && itemSize == 42; ++i) {
        StoreLe32(&r[23 + i * 42 + 12], dayStart + 3600 + 60 * (first + i));
        StoreLe32(&r[23 + i * 42 + 16], dayStart + 3600 + 60 * (first + i) + 50);
    }
    StoreLe16(&r[r.size() - 2], owner);
    return r;
}

// The start (and, echoed, the stop) notification in the single form.
std::vector<uint8_t> PlayNty(uint32_t playTask, uint32_t dragTime, uint16_t owner, bool refused = false) {
    std::vector<uint8_t> r(refused ? 65 : 63, 0);
    r[0] = 1;
    StoreLe32(&r[1], playTask);
    StoreLe32(&r[1 + 54], dragTime);
    r[60] = refused ? 1 : 0;
    if (refused) {
        StoreLe16(&r[61], 55001);
        StoreLe16(&r[63], owner);
    } else {
        StoreLe16(&r[61], owner);
    }
    return r;
}

std::vector<uint8_t> Progress(uint32_t playTask, uint8_t type, uint8_t speed, bool end, uint32_t t) {
    std::vector<uint8_t> r(16, 0);
    StoreLe32(&r[0], playTask);
    r[4] = type;
    r[6] = speed;
    r[7] = end ? 1 : 0;
    StoreLe32(&r[8], t);
    return r;
}

class TvWallRecRepliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTvWallReplyEnv e;
        e.play.fnRecord = [this](uint8_t nvr) -> INVRRecord* { return nvr == kNvr ? &rec_ : nullptr; };
        e.play.fnTask = [this](int i) { return &tasks_[i]; };
        e.play.fnMakeNvrTime = [](int y, int mo, int d, int h, int mi, int s, uint8_t) {
            return Utc(y, mo, d, h, mi, s);
        };
        e.play.fnSplitNvrTime = [](uint32_t t, uint8_t, int v[6]) {
            const time_t tt = t;
            std::tm tm{};
            gmtime_r(&tt, &tm);
            const int out[6] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
            std::memcpy(v, out, sizeof out);
        };
        e.play.fnUpdatePlayTitle = [this](int task) { titles_.push_back(task); };
        e.fnNvrVersion = [this](uint8_t) { return version_; };
        e.fnErrorText = [](uint16_t code) { return std::to_string(code); };
        replies_ = std::make_unique<CTvWallRecReplies>(std::move(e));
        Task().m_byNvrId = kNvr;
        Task().m_byDevId = 1;
        Task().m_nYear = 2026, Task().m_nMonth = 8, Task().m_nDay = 3;
    }
    bool Send(uint32_t msg, uintptr_t w, const std::vector<uint8_t>& r) { return replies_->Handle(msg, w, r.data()); }
    TRecPlayTaskInfo& Task() { return tasks_[kTask]; }

    RecordingRecord rec_;
    TRecPlayTaskInfo tasks_[kTvWallPlayTasks];
    std::vector<int> titles_;
    uint16_t version_ = 12801;
    std::unique_ptr<CTvWallRecReplies> replies_;
};

TEST_F(TvWallRecRepliesTest, OnlyTheWallsOwnersAndPlayTasksAreTaken) {
    Task().m_dwPlayTaskId = 77;
    Task().m_nPlayState = kPlayPlaying;
    struct Case {
        uint32_t msg;
        std::vector<uint8_t> rec;
        bool taken;
    };
    const Case cases[] = {
        {WM_NCLIB30_GET_RECMONTHLIST_RES, MonthRec(1, 2026, 8, 3), false},
        {WM_NCLIB30_GET_RECMONTHLIST_RES, MonthRec(1, 2026, 8, 5016), false},
        {WM_NCLIB30_GET_RECMONTHLIST_RES, MonthRec(1, 2026, 8, 4999), false},
        {WM_NCLIB30_GET_RECMONTHLIST_RES, MonthRec(0, 2026, 8, kOwner), true},
        {WM_NCLIB30_QUERY_DVSREC_NTY, Page(Utc(2026, 8, 3), 0, 0, 0, 42, 1300), false},
        {WM_NCLIB30_STOP_PLAYREC_NTY, PlayNty(77, 0, 1), false},
        {WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(78, 11, 50, false, 5),
         false},  // another play task: the record handler's
        {WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(77, 11, 50, false, 5), true},
        {WM_NCLIB_NVR_REC_PAR_CHA_NTY, MonthRec(0, 2026, 8, kOwner), false},  // not a reply of the wall
    };
    for (const Case& c : cases) EXPECT_EQ(Send(c.msg, kOk, c.rec), c.taken) << c.msg;
    EXPECT_FALSE(replies_->Handle(WM_NCLIB30_GET_RECMONTHLIST_RES, kOk, nullptr));
    // The same play task id of another NVR is not the task's.
    EXPECT_FALSE(Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, uintptr_t(kNvr + 1) << 16, Progress(77, 11, 50, false, 5)));
}

TEST_F(TvWallRecRepliesTest, MonthListDayPagesAndTheirNextPageReachTheTask) {
    const uint32_t day = Utc(2026, 8, 3);
    Task().m_nReqState = kReqMonthList;
    // The shown day has records: the day query follows, with the task's user data.
    ASSERT_TRUE(Send(WM_NCLIB30_GET_RECMONTHLIST_RES, kOk, MonthRec(1u << 2, 2026, 8, kOwner)));
    EXPECT_EQ(Task().m_nPlayState, kPlayDayHasRecords);
    uint32_t mask = 0;
    EXPECT_TRUE(Task().GetMonthDaysEx(2026, 8, &mask));
    EXPECT_EQ(mask, 4u);
    ASSERT_EQ(rec_.Ops(), std::vector<std::string>{"day"});
    EXPECT_EQ(rec_.calls[0].value, kOwner);
    EXPECT_EQ(U32(rec_.calls[0].bytes, 3), day);
    // A first page of 512 of 600 records asks for the next page of records.
    rec_.calls.clear();
    ASSERT_TRUE(Send(WM_NCLIB30_QUERY_DVSREC_NTY, kOk, Page(day, 512, 0, 600, 42, kOwner)));
    ASSERT_EQ(rec_.Ops(), std::vector<std::string>{"day"});
    EXPECT_EQ(rec_.calls[0].bytes[2], 0);
    EXPECT_EQ(LoadLe16(&rec_.calls[0].bytes[11]), 512);
    EXPECT_EQ(rec_.calls[0].value, kOwner);
    ASSERT_TRUE(Send(WM_NCLIB30_QUERY_DVSREC_NTY, kOk, Page(day, 88, 512, 600, 42, kOwner)));
    ASSERT_TRUE(Send(WM_NCLIB30_QUERY_ALARM_NTY, kOk, Page(day, 0, 0, 0, 18, kOwner)));
    EXPECT_EQ(Task().m_byKinds, 3);
    ASSERT_TRUE(Send(WM_NCLIB30_QUERY_TAG_NTY, kOk, Page(day, 0, 0, 0, 39, kOwner)));
    EXPECT_EQ(Task().m_byKinds, 7);
    const TRecDayInfo* d = Task().FindDayInfo(2026, 8, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_vecRec.size(), 512u + 88u);
    uint32_t first = 0, last = 0;
    ASSERT_TRUE(Task().GetFirstLastRecord(&first, &last));
    EXPECT_EQ(first, day + 3600);
    // The same day asked again replaces the records of its first page.
    ASSERT_TRUE(Send(WM_NCLIB30_QUERY_DVSREC_NTY, kOk, Page(day, 1, 0, 1, 42, kOwner)));
    EXPECT_EQ(Task().FindDayInfo(2026, 8, 3)->m_vecRec.size(), 1u);
    // No window shows the task: nothing is started by itself.
    EXPECT_EQ(rec_.Ops().size(), 1u);
    // A reply for the task's camera of another NVR changes nothing.
    EXPECT_TRUE(Send(WM_NCLIB30_GET_RECMONTHLIST_RES, uintptr_t(9) << 16, MonthRec(0, 2026, 8, kOwner)));
    EXPECT_EQ(Task().m_nPlayState, kPlayDayHasRecords);
}

TEST_F(TvWallRecRepliesTest, StartProgressEndAndStopOfAPlaybackOnTheOutput) {
    Task().m_nPlayState = kPlayDayHasRecords;
    Task().m_nReqState = kReqStart;
    const uint32_t at = Utc(2026, 8, 3, 9, 30);
    ASSERT_TRUE(Send(WM_NCLIB30_START_PLAYREC_NTY, kOk, PlayNty(7001, at, kOwner)));
    EXPECT_EQ(Task().m_dwPlayTaskId, 7001u);
    EXPECT_EQ(Task().m_nPlayState, kPlayPlaying);
    EXPECT_EQ(Task().m_nReqState, kReqNone);
    EXPECT_EQ(Task().m_nPlayDay, 3);
    // The NVR is told to begin at the chosen position.
    ASSERT_EQ(rec_.Ops(), std::vector<std::string>{"vcr"});
    EXPECT_EQ(U32(rec_.calls[0].bytes, 0), 7001u);
    EXPECT_EQ(rec_.calls[0].bytes[4], 2);
    EXPECT_EQ(U32(rec_.calls[0].bytes, 7), at);
    EXPECT_EQ(titles_.back(), kTask);

    ASSERT_TRUE(Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, kOk, Progress(7001, 26, 60, false, at + 5)));
    EXPECT_EQ(Task().m_dwCurTime, at + 5);
    EXPECT_EQ(Task().m_byPlayType, 11);
    EXPECT_EQ(Task().m_bySpeedStep, 60);
    EXPECT_EQ(Task().m_nPlayState, kPlayPlaying);
    ASSERT_TRUE(Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, kOk, Progress(7001, 11, 50, true, at + 9)));
    EXPECT_EQ(Task().m_nPlayState, kPlayDayHasRecords);
    EXPECT_EQ(Task().m_nPlayDay, 0);

    // A stop asked on closing resets the task when the NVR confirms it.
    Task().m_nPlayState = kPlayPaused;
    Task().m_nReqState = kReqStopClose;
    ASSERT_TRUE(Send(WM_NCLIB30_STOP_PLAYREC_NTY, kOk, PlayNty(7001, at, kOwner)));
    EXPECT_EQ(Task().m_nPlayState, kPlayNoCamera);
    EXPECT_EQ(Task().m_dwPlayTaskId, 0u);
    EXPECT_EQ(Task().m_byNvrId, 0);
}

TEST_F(TvWallRecRepliesTest, AGrowingRecordStretchesTheNewestRecordOrFollowsItWithTheMark) {
    const uint32_t nine = Utc(2026, 8, 3, 9);
    Task().m_dwPlayTaskId = 7001;
    Task().m_nPlayState = kPlayPlaying;
    TNvrRecItem first = tvwalltest::Rec(nine, nine + 600);
    first.dwId = kLiveRecId;
    Task().AddDayRecords(2026, 8, 3, &first, 1, 0);
    auto grow = [&](uint32_t s, uint32_t e) {
        std::vector<uint8_t> r(16, 0);
        StoreLe32(&r[0], 7001);
        r[5] = 1;
        StoreLe32(&r[8], s);
        StoreLe32(&r[12], e);
        return Send(WM_NCLIB30_RPREC_PROGRESS_NTY, kOk, r);
    };
    ASSERT_TRUE(grow(nine + 300, nine + 1200));
    const std::vector<TNvrRecItem>& recs = Task().FindDayInfo(2026, 8, 3)->m_vecRec;
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(+recs[0].dwEnd, nine + 1200);
    ASSERT_TRUE(grow(nine + 1201, nine + 1300));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(+recs[0].dwId, 0u);
    EXPECT_EQ(+recs[1].dwId, kLiveRecId);
    EXPECT_EQ(+recs[1].dwStart, nine + 1201);
    EXPECT_EQ(+recs[1].dwEnd, nine + 1300);
    // Another play task is the record handler's.
    Task().m_dwPlayTaskId = 7002;
    EXPECT_FALSE(grow(nine + 1301, nine + 1400));
}

TEST_F(TvWallRecRepliesTest, RefusalsClearThePendingRequestOnly) {
    Task().m_nPlayState = kPlayDayHasRecords;
    struct Case {
        uint32_t msg;
        uintptr_t w;
        std::vector<uint8_t> rec;
        int pending;
    };
    std::vector<uint8_t> startRes(14, 0), stopRes(10, 0), monthErr(4, 0);
    StoreLe16(&startRes[12], kOwner);
    StoreLe16(&stopRes[8], kOwner);
    StoreLe16(&monthErr[2], kOwner);
    const Case cases[] = {
        {WM_NCLIB30_START_PLAYREC_NTY, kOk, PlayNty(0, 0, kOwner, true), kReqStart},
        {WM_NCLIB30_START_PLAYREC_RES, kRefused, startRes, kReqStart},
        {WM_NCLIB30_STOP_PLAYREC_RES, kRefused, stopRes, kReqStopDay},
        {WM_NCLIB30_GET_RECMONTHLIST_RES, kRefused, monthErr, kReqMonthList},
        {WM_NCLIB30_GET_RECMONTHLIST_RES, kOk | 1, monthErr, kReqMonthList},  // timed out
    };
    for (const Case& c : cases) {
        Task().m_nReqState = c.pending;
        EXPECT_TRUE(Send(c.msg, c.w, c.rec)) << c.msg;
        EXPECT_EQ(Task().m_nReqState, kReqNone) << c.msg;
        EXPECT_EQ(Task().m_nPlayState, kPlayDayHasRecords) << c.msg;
    }
    // A start acknowledged without refusal leaves the pending start for its notification.
    Task().m_nReqState = kReqStart;
    EXPECT_TRUE(Send(WM_NCLIB30_START_PLAYREC_RES, kOk, startRes));
    EXPECT_EQ(Task().m_nReqState, kReqStart);
    // An NVR below the version that takes the resume command is not sent one.
    version_ = 12800;
    ASSERT_TRUE(Send(WM_NCLIB30_START_PLAYREC_NTY, kOk, PlayNty(7002, 5, kOwner)));
    EXPECT_EQ(Task().m_nPlayState, kPlayPlaying);
    EXPECT_TRUE(rec_.calls.empty());
}

}  // namespace
