// The play logic of the TV-wall playback window against a recording record dispatcher and a
// recording view: requests sent with their bytes, the task's state and pending request.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "client/tvwall/tv_wall_play_ctrl.h"
#include "client/tvwall/tests/fake_record.h"

namespace {

using tvwalltest::Call;
using tvwalltest::Rec;
using tvwalltest::RecordingRecord;
using tvwalltest::U32;
using tvwalltest::Utc;

class RecordingView : public ITvWallPlayView {
public:
    uint32_t progress = 0;
    int shownState = -1, dateRebuilds = 0, scaleResets = 0;
    uint32_t scaleStart = 0, scaleCur = 0;
    std::string camera, date, time;
    void UpdateDateIndex() override { ++dateRebuilds; }
    void ResetScale() override { ++scaleResets; }
    void SetScaleStart(uint32_t t) override { scaleStart = t; }
    void SetScaleCurTime(uint32_t t, bool) override { scaleCur = t; }
    uint32_t ScaleProgressTime() override { return progress; }
    void UpdateCameraListIcons(uint8_t) override {}
    void ShowPlayControls(int state) override { shownState = state; }
    void SetCameraText(const std::string& t) override { camera = t; }
    void SetDateText(const std::string& t) override { date = t; }
    void SetTimeText(const std::string& t) override { time = t; }
};

constexpr int kTask = 3;
constexpr uint8_t kNvr = 7;

class TvWallPlayCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.fnRecord = [this](uint8_t nvr) -> INVRRecord* { return nvr == kNvr && present_ ? &rec_ : nullptr; };
        env_.fnTask = [this](int i) { return &tasks_[i]; };
        env_.fnMakeNvrTime = [](int y, int mo, int d, int h, int mi, int s, uint8_t) {
            return Utc(y, mo, d, h, mi, s);
        };
        env_.fnSplitNvrTime = [](uint32_t t, uint8_t, int v[6]) {
            const std::time_t tt = t;
            std::tm tm{};
            gmtime_r(&tt, &tm);
            const int out[6] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
            std::memcpy(v, out, sizeof out);
        };
        env_.fnToday = [](int ymd[3]) {
            ymd[0] = 2026;
            ymd[1] = 12;
            ymd[2] = 27;
        };
        env_.fnChnName = [](uint8_t, uint8_t, uint8_t) { return std::string("gate"); };
        env_.bAutoPlay = false;
        ctrl_ = std::make_unique<CTvWallPlayCtrl>(env_, &view_);
        ctrl_->SetTarget(kNvr, kTask);
        Task().m_nYear = 2026;
        Task().m_nMonth = 3;
        Task().m_nDay = 15;
    }
    TRecPlayTaskInfo& Task() { return tasks_[kTask]; }
    // A camera chosen, its month listed with records on the 15th and the 20th.
    void ReadyWithRecords() {
        ctrl_->SelectCamera(kTask, 0x13000000u + kNvr * 0x10000u + 0x0201u);
        ctrl_->OnMonthListReply(kTask, 2026, 3, (1u << 14) | (1u << 19));
        Task().AddDayRecords(2026, 3, 15, std::array{Rec(Utc(2026, 3, 15, 8), Utc(2026, 3, 15, 9))}.data(), 1, 1);
        rec_.calls.clear();
    }
    void Playing(uint8_t type = 11, uint8_t speed = 50) {
        ReadyWithRecords();
        ctrl_->PlayOrPause(kTask);
        ctrl_->OnStartReply(kTask, 42);
        Task().m_byPlayType = type;
        Task().m_bySpeedStep = speed;
        Task().m_dwCurTime = Utc(2026, 3, 15, 8, 30);
        rec_.calls.clear();
    }

    bool present_ = true;
    RecordingRecord rec_;
    RecordingView view_;
    TRecPlayTaskInfo tasks_[kTvWallPlayTasks];
    TTvWallPlayEnv env_;
    std::unique_ptr<CTvWallPlayCtrl> ctrl_;
};

TEST(TvWallPlayTask, RequestRecordsHoldTheirFieldsAtTheirOffsets) {
    TRecPlayTaskInfo t;
    t.m_byDevId = 2;
    t.m_byChnId = 1;
    t.m_byDecDev = 9;
    t.m_byDecChn = 4;
    const std::array<uint8_t, 60> r = TvWallStartReq(t, 0x11223344, 0x55667788, 0x01020304);
    std::array<uint8_t, 60> want{};
    want[0] = 3, want[6] = 2, want[11] = 1, want[22] = 9, want[27] = 4;
    const uint8_t tail[] = {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 3, 0, 1, 50};
    std::memcpy(&want[38], tail, sizeof tail);
    const uint8_t play[] = {0x04, 0x03, 0x02, 0x01};
    std::memcpy(&want[55], play, 4);
    EXPECT_EQ(r, want);
    EXPECT_EQ(TvWallVcrCmd(0x0A0B0C0D, kVcrSeek, 60, 0x01020304),
              (std::array<uint8_t, 11>{0x0D, 0x0C, 0x0B, 0x0A, 4, 1, 60, 0x04, 0x03, 0x02, 0x01}));
}

TEST(TvWallPlayTask, AFreeTaskIsNotHeldByAPaneEvenBeforeItHasACamera) {
    TRecPlayTaskInfo tasks[3];
    EXPECT_EQ(FindFreeRecPlayTask(tasks, 3), 0);
    tasks[0].m_bBound = true;  // a pane opened the window, no camera chosen yet
    tasks[0].Reset();
    tasks[1].m_nPlayState = kPlayDayEmpty;
    EXPECT_EQ(FindFreeRecPlayTask(tasks, 3), 2);
    tasks[2].m_nReqState = kReqMonthList;
    EXPECT_EQ(FindFreeRecPlayTask(tasks, 3), -1);
}

TEST(TvWallPlayTask, SpeedStepsAndTheirTexts) {
    struct {
        uint8_t step, faster, slower;
        int text;
    } cases[] = {{10, 20, 50, 51411}, {40, 50, 30, 51405}, {50, 60, 40, 51406},
                 {60, 70, 50, 51407}, {90, 50, 80, 51412}, {55, 50, 50, 51406}};
    for (const auto& c : cases) {
        EXPECT_EQ(+TvWallFasterStep(c.step), +c.faster) << +c.step;
        EXPECT_EQ(+TvWallSlowerStep(c.step), +c.slower) << +c.step;
        EXPECT_EQ(TvWallSpeedTextNum(13, c.step).Number(), c.text) << +c.step;
    }
    EXPECT_EQ(TvWallSpeedTextNum(12, 10).Number(), 51413);
    EXPECT_EQ(TvWallSpeedTextNum(24, 90).Number(), 51413);
    EXPECT_EQ(TvWallSpeedTextNum(26, 10).Number(), 51406);
}

TEST(TvWallPlayTask, CalendarOfAMonth) {
    struct {
        int y, m, days, first;
    } cases[] = {{2026, 8, 31, 6}, {2026, 2, 28, 0}, {2024, 2, 29, 4}, {2000, 1, 31, 6}, {2026, 12, 31, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(DaysOfMonth(c.y, c.m), c.days) << c.y << "-" << c.m;
        EXPECT_EQ(FirstWeekdayOfMonth(c.y, c.m), c.first) << c.y << "-" << c.m;
    }
}

TEST(TvWallPlayTask, EventPointsInsideRecordsAroundThePlayPosition) {
    TRecPlayTaskInfo t;
    const uint32_t base = Utc(2026, 3, 15, 8);
    t.AddDayRecords(2026, 3, 15, std::array{Rec(base, base + 3600)}.data(), 1, 1);
    TNvrRecEvent e{};
    e.m_dwStartTime = base + 1033;  // point at base + 1000
    TNvrRecEvent outside{};
    outside.m_dwStartTime = base + 4000;  // point after the record
    t.AddDayEvents(2026, 3, 15, std::array{e, outside}.data(), 2, 1);
    TRecTagInfo g{};
    SetTagTime(&g, base + 2000);
    t.AddDayTags(2026, 3, 15, &g, 1, 1);
    t.m_dwCurTime = base + 1500;
    EXPECT_EQ(t.FindNextEvent(), 0u);  // neither playing nor paused
    t.m_nPlayState = kPlayPlaying;
    EXPECT_EQ(t.FindPrevEvent(), base + 1000);
    EXPECT_EQ(t.FindNextEvent(), base + 2000);
    t.m_dwCurTime = base + 1998;  // within 3 s before the tag: not next
    EXPECT_EQ(t.FindNextEvent(), 0u);
    t.m_dwCurTime = base + 1005;  // within 6 s after the event point: not previous
    EXPECT_EQ(t.FindPrevEvent(), 0u);
}

TEST_F(TvWallPlayCtrlTest, ChoosingACameraAsksForTheShownMonthAndTheDay) {
    ctrl_->SelectCamera(kTask, 0x13000000u + kNvr * 0x10000u + 0x0201u);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"month"}));
    EXPECT_EQ(rec_.calls[0].bytes, (std::vector<uint8_t>{kNvr, 2, 1, 0, 0xEA, 0x07, 3, 0}));
    EXPECT_EQ(rec_.calls[0].value, 5003u);
    EXPECT_EQ(Task().m_nReqState, kReqMonthList);
    // Another camera while the month list is asked for is ignored.
    ctrl_->SelectCamera(kTask, 0x13000000u + kNvr * 0x10000u + 0x0305u);
    EXPECT_EQ(rec_.calls.size(), 1u);
    EXPECT_EQ(+Task().m_byDevId, 2);

    ctrl_->OnMonthListReply(kTask, 2026, 3, 1u << 14);
    EXPECT_EQ(Task().m_nPlayState, kPlayDayHasRecords);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"month", "day"}));
    const std::vector<uint8_t>& d = rec_.calls[1].bytes;
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 3), (std::vector<uint8_t>{2, 1, 31}));
    EXPECT_EQ(U32(d, 3), Utc(2026, 3, 15));
    EXPECT_EQ(U32(d, 7), Utc(2026, 3, 15, 23, 59, 59));
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + 11, d.end()), (std::vector<uint8_t>{0, 0, 0, 2}));
    EXPECT_EQ(view_.camera.rfind("gate(", 0), 0u);
    EXPECT_EQ(view_.date, "2026-03-15");
}

TEST_F(TvWallPlayCtrlTest, ThePlayStartFollowsTheProgressHandleInsideTheRecords) {
    const uint32_t first = Utc(2026, 3, 15, 8), last = Utc(2026, 3, 15, 9);
    struct {
        uint32_t progress, start;
    } cases[] = {{first + 60, first + 60},      // inside
                 {Utc(2026, 3, 15, 7), first},  // before the first record: the record start
                 {last, first},                 // the last end is outside
                 {0, Utc(2026, 2, 1)}};         // no progress: the search start
    for (const auto& c : cases) {
        ReadyWithRecords();
        view_.progress = c.progress;
        ctrl_->PlayOrPause(kTask);
        ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"start"})) << c.progress;
        EXPECT_EQ(U32(rec_.calls[0].bytes, 55), c.start) << c.progress;
        EXPECT_EQ(U32(rec_.calls[0].bytes, 38), Utc(2026, 2, 1));
        EXPECT_EQ(U32(rec_.calls[0].bytes, 42), Utc(2026, 12, 27, 23, 59, 59));  // today is later
        EXPECT_EQ(rec_.calls[0].value, 5003u);
        EXPECT_EQ(Task().m_nReqState, kReqStart);
        Task().m_nReqState = kReqNone;
    }
    // Without records the search start is taken; January's search starts in December.
    Task().Reset();
    Task().m_nYear = 2027, Task().m_nMonth = 1, Task().m_nDay = 5;
    Task().m_byNvrId = kNvr;
    Task().m_nPlayState = kPlayDayHasRecords;
    view_.progress = first;
    rec_.calls.clear();
    ctrl_->PlayOrPause(kTask);
    ASSERT_EQ(rec_.calls.size(), 1u);
    EXPECT_EQ(U32(rec_.calls[0].bytes, 55), Utc(2026, 12, 1));
    EXPECT_EQ(U32(rec_.calls[0].bytes, 42), Utc(2027, 1, 5, 23, 59, 59));  // the shown day is later
}

TEST_F(TvWallPlayCtrlTest, VcrCommandsByStateAndPlayType) {
    Playing(11, 40);
    ctrl_->PlayFaster(kTask);
    ctrl_->PlaySlower(kTask);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"vcr", "vcr"}));
    EXPECT_EQ(+rec_.calls[0].bytes[4], kVcrSpeed);
    EXPECT_EQ(+rec_.calls[0].bytes[6], 50);
    EXPECT_EQ(+rec_.calls[1].bytes[6], 30);
    EXPECT_EQ(+Task().m_bySpeedStep, 40);  // left to the NVR's progress reports
    EXPECT_EQ(view_.time, "08:30:00");

    // Single frame on a playing task: the pause only.
    rec_.calls.clear();
    ctrl_->PausePlay(kTask);
    ctrl_->StepOneFrame(kTask);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"vcr"}));
    EXPECT_EQ(U32(rec_.calls[0].bytes, 0), 42u);
    EXPECT_EQ(+rec_.calls[0].bytes[4], kVcrPause);
    EXPECT_EQ(U32(rec_.calls[0].bytes, 7), Utc(2026, 3, 15, 8, 30));
    EXPECT_EQ(Task().m_nPlayState, kPlayPaused);
    EXPECT_EQ(view_.shownState, kPlayPaused);
    // Once the reports carry the frame play type, each press steps.
    Task().m_byPlayType = 12;
    ctrl_->StepOneFrame(kTask);
    EXPECT_EQ(+rec_.calls.back().bytes[4], kVcrFrame);
    // Faster and slower need a playing task of a normal play type.
    ctrl_->PlayFaster(kTask);
    EXPECT_EQ(rec_.calls.size(), 2u);
    // Play on a paused task resumes.
    ctrl_->PlayOrPause(kTask);
    EXPECT_EQ(+rec_.calls.back().bytes[4], kVcrResume);
    EXPECT_EQ(Task().m_nPlayState, kPlayPlaying);
    // Seeking: play types 11 to 14 and 24 only.
    ctrl_->SeekPlay(kTask, 123);
    EXPECT_EQ(U32(rec_.calls.back().bytes, 7), 123u);
    Task().m_byPlayType = 26;
    ctrl_->SeekPlay(kTask, 124);
    EXPECT_EQ(U32(rec_.calls.back().bytes, 7), 123u);
}

TEST_F(TvWallPlayCtrlTest, NothingIsSentWithoutTheNvr) {
    Playing();
    present_ = false;
    ctrl_->PausePlay(kTask);
    ctrl_->StopPlay(kTask);
    ctrl_->SelectCamera(kTask, 0x13000000u + kNvr * 0x10000u + 0x0305u);
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_EQ(Task().m_nPlayState, kPlayPlaying);
}

TEST_F(TvWallPlayCtrlTest, StopsAndWhatTheirRepliesDo) {
    // Another camera while playing: stop with pending 4, then the new camera's month list.
    Playing();
    ctrl_->SelectCamera(kTask, 0x13000000u + kNvr * 0x10000u + 0x0305u);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"stop"}));
    EXPECT_EQ(rec_.calls[0].value, 42u * 100000u + 5003u);
    EXPECT_EQ(Task().m_nReqState, kReqStopCamera);
    ctrl_->StopPlay(kTask);  // a request is pending: nothing
    EXPECT_EQ(rec_.calls.size(), 1u);
    ctrl_->OnStopReply(kTask);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"stop", "month"}));
    EXPECT_EQ(rec_.calls[1].bytes[1], 3);
    EXPECT_EQ(rec_.calls[1].bytes[2], 5);

    // Closing the player of a playing task stops it; the reply resets the task.
    Playing();
    ctrl_->ClosePlayer(kTask);
    EXPECT_EQ(Task().m_nReqState, kReqStopClose);
    ctrl_->OnStopReply(kTask);
    EXPECT_EQ(Task().m_nPlayState, kPlayNoCamera);
    EXPECT_EQ(Task().m_nReqState, kReqNone);
    EXPECT_EQ(Task().m_nDay, 15);  // the shown date stays
    EXPECT_EQ(view_.camera, "");

    // Another day cell while playing: stop with pending 5; the reply asks for the day.
    Playing();
    ctrl_->SelectDateCell(20);
    EXPECT_EQ(Task().m_nReqState, kReqStopDay);
    EXPECT_EQ(Task().m_nDay, 20);
    ctrl_->OnStopReply(kTask);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"stop", "day"}));
    EXPECT_EQ(U32(rec_.calls[1].bytes, 3), Utc(2026, 3, 20));
    EXPECT_EQ(Task().m_nPlayState, kPlayDayHasRecords);
    EXPECT_EQ(view_.scaleStart, Utc(2026, 3, 20));
}

TEST_F(TvWallPlayCtrlTest, DayCellsAndMonthSteps) {
    ReadyWithRecords();
    ctrl_->SelectDateCell(15);  // the shown day again
    ctrl_->SelectDateCell(16);  // no records
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_EQ(Task().m_nPlayState, kPlayDayEmpty);
    EXPECT_EQ(view_.scaleCur, Utc(2026, 3, 16));
    ctrl_->SelectDateCell(20);
    EXPECT_EQ(rec_.Ops(), (std::vector<std::string>{"day"}));
    EXPECT_EQ(Task().m_nPlayState, kPlayDayHasRecords);

    // The 31st into a month of 30 days shows the 30th, and asks for that month.
    rec_.calls.clear();
    Task().m_nDay = 31;
    ctrl_->SelectDate(2026, 4, 31);
    EXPECT_EQ(Task().m_nDay, 30);
    EXPECT_EQ(view_.scaleStart, Utc(2026, 4, 30));
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"month"}));
    EXPECT_EQ(rec_.calls[0].bytes[6], 4);
}

TEST_F(TvWallPlayCtrlTest, TheScaleDraggedIntoAnotherDay) {
    ReadyWithRecords();
    // Into the 20th (records, not held): the day is asked for and shown.
    ctrl_->OnScaleDayQuery(kTask, Utc(2026, 3, 20, 1));
    EXPECT_EQ(rec_.Ops(), (std::vector<std::string>{"day"}));
    EXPECT_EQ(Task().m_nDay, 15);
    ctrl_->OnScaleDayChanged(kTask, Utc(2026, 3, 20, 1));
    EXPECT_EQ(rec_.Ops(), (std::vector<std::string>{"day", "day"}));
    EXPECT_EQ(Task().m_nDay, 20);
    // Into another month that is not held: its month list.
    ctrl_->OnScaleDayChanged(kTask, Utc(2026, 4, 1, 1));
    EXPECT_EQ(rec_.calls.back().op, "month");
    EXPECT_EQ(Task().m_nReqState, kReqMonthList);
    EXPECT_EQ(Task().m_nMonth, 4);
}

}  // namespace

namespace {

// The day's records complete: the playback starts by itself only while the setting is on as
// the records arrive, for the shown day.
TEST_F(TvWallPlayCtrlTest, TheDaysRecordsStartThePlaybackWhileTheSettingIsOn) {
    bool autoPlay = false;
    env_.fnAutoPlay = [&] { return autoPlay; };
    ctrl_ = std::make_unique<CTvWallPlayCtrl>(env_, &view_);
    ctrl_->SetTarget(kNvr, kTask);
    ReadyWithRecords();
    ctrl_->OnDayReply(kTask, 2026, 3, 15);
    EXPECT_TRUE(rec_.calls.empty());
    autoPlay = true;
    ctrl_->OnDayReply(kTask, 2026, 3, 20);  // not the shown day
    EXPECT_TRUE(rec_.calls.empty());
    ctrl_->OnDayReply(kTask, 2026, 3, 15);
    EXPECT_EQ(rec_.Ops(), std::vector<std::string>{"start"});
}

}  // namespace
