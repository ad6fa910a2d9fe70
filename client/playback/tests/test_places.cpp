// The playback places outside the panes: the alarm-record pane and its record helpers, the
// synopsis pane, and the tracking group around a hit.
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/tab_fixture.h"

namespace {

struct TAlarmWnd : INcRecAlarmWnd {
    uint32_t start = 0, end = 0;
    int updates = 0;
    std::vector<std::string> tips;
    void UpdateRecPlayWnd() override { ++updates; }
    void ShowRecPlayTip(const std::string& t, int) override { tips.push_back(t); }
    uint32_t AlarmStart() override { return start; }
    uint32_t AlarmEndWithTail() override { return end; }
};

class PlacesTest : public TabTest {
protected:
    static void SetUpTestSuite() { LoadPlaybackSkinTexts(); }
    void SetUp() override {
        TabTest::SetUp();
        ten = tab.MakeNvrTime(2026, 12, 27, 10, 0, 0, 0);
        tab.SetAlarmWnd(&alarmWnd);
        alarmWnd.start = ten;
        alarmWnd.end = ten + 30;
        // An alarm at 10:00:00 ending 10:00:20 with a 10-second tail.
        const uint32_t until = ten + 20, tail = 10;
        std::memcpy(reinterpret_cast<uint8_t*>(&alarm) + 13, &ten, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&alarm) + 17, &until, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&alarm) + 793, &tail, 4);
        // Records 09:59:00..10:00:05 and 10:00:15..10:01:00 in the alarm pane.
        const TNvrRecItem recs[] = {Rec(ten - 60, ten + 5), Rec(ten + 15, ten + 60)};
        tab.Records().m_tAlarmPane.AddDayRecords(2026, 12, 27, recs, 2, 0);
        TNcRecPlayView& v = tab.Context().tAlarm;
        v.wInsId = 1, v.byChnType = 2, v.byChn = 3, v.byState = 1;
    }
    uint32_t ten = 0;
    TNvrAlarmInfo alarm;
    TAlarmWnd alarmWnd;
};

TEST_F(PlacesTest, AlarmWindowAndRecordedSeconds) {
    uint32_t lo, hi, s = 0, e = 0;
    AlarmRecordWindow(alarm, &lo, &hi);
    EXPECT_EQ(lo, ten - 33);
    EXPECT_EQ(hi, ten + 30);
    ASSERT_TRUE(tab.GetAlarmPaneRecordRange(alarm, &s, &e));
    EXPECT_EQ(s, lo);
    EXPECT_EQ(e, hi);
    // 09:59:27..10:00:05 (39 s) and 10:00:15..10:00:30 (16 s).
    EXPECT_EQ(tab.CountAlarmPaneRecordSeconds(alarm), 55u);
    struct {
        uint32_t t, seconds;
    } until[] = {{ten - 34, 0},  {ten - 33, 1},  {ten + 5, 39}, {ten + 10, 39},
                 {ten + 15, 40}, {ten + 30, 55}, {ten + 31, 0}};
    for (const auto& c : until) EXPECT_EQ(tab.CountAlarmPaneSecondsUntil(alarm, c.t), c.seconds) << c.t - ten;
    struct {
        uint32_t count, t;
    } at[] = {{1, ten - 33}, {39, ten + 5}, {40, ten + 15}, {55, ten + 30}, {56, ten + 30}};
    for (const auto& c : at) EXPECT_EQ(tab.AlarmPaneTimeAtSeconds(alarm, c.count), c.t) << c.count;
    // No records in the window.
    TPlaybackPlayerInfo empty;
    EXPECT_FALSE(RecordRangeIn(empty, lo, hi, &s, &e));
}

TEST_F(PlacesTest, AlarmStartPlaysTheRecordsOfTheAlarmWindow) {
    tab.PlaybackStartAlarmPlay();
    ASSERT_EQ(env.rec.starts.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], 2003);
    const std::vector<uint8_t>& q = env.rec.starts[0];
    ASSERT_EQ(q.size(), 60u);
    EXPECT_EQ(q[0], 1);
    EXPECT_EQ(q[1 + 21 + 12], 84);  // the play channel record of channel 84
    EXPECT_EQ(q[1 + 5], 2);
    EXPECT_EQ(q[1 + 10], 3);
    EXPECT_EQ(LoadLe32(q.data() + 1 + 37), ten - 33);
    EXPECT_EQ(LoadLe32(q.data() + 1 + 41), ten + 30);
    EXPECT_EQ(LoadLe32(q.data() + 1 + 54), ten - 33);
    EXPECT_EQ(q[1 + 45], 3);
    EXPECT_EQ(q[1 + 48], 50);
    EXPECT_EQ(tab.Context().tAlarm.byPending, 2);
    // A second start while the first is unanswered sends nothing.
    tab.PlaybackStartAlarmPlay();
    EXPECT_EQ(env.rec.starts.size(), 1u);
}

TEST_F(PlacesTest, AlarmCameraSwitchAsksForTheAlarmsMonthAndStopsAPlayingCameraFirst) {
    // An alarm ten seconds after midnight: its window, and so the day shown, starts the day
    // before.
    std::vector<uint8_t> rec(797, 0);
    const uint32_t start = tab.MakeNvrTime(2026, 12, 27, 0, 0, 10, 0);
    std::memcpy(&rec[13], &start, 4);
    TNcRecPlayView& v = tab.Context().tAlarm;
    tab.AlarmPaneSwitchCamera(1, 5, 0, rec.data(), rec.size());
    ASSERT_EQ(env.rec.months.size(), 1u);
    EXPECT_EQ(env.rec.monthOwners[0], 2003);
    const std::vector<uint8_t>& m = env.rec.months[0];
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[1], 5);
    EXPECT_EQ(m[2], 0);
    EXPECT_EQ(LoadLe16(&m[4]), 2026);
    EXPECT_EQ(m[6], 12);
    EXPECT_EQ(v.tShownDate.byDay, 26);
    EXPECT_EQ(v.byPending, 1);
    EXPECT_EQ(v.byState, 0);
    // The records of the camera before are gone, the alarm is kept for the record helpers.
    EXPECT_FALSE(tab.Records().m_tAlarmPane.HasDayRecords(2026, 12, 27));
    EXPECT_EQ(std::memcmp(&tab.AlarmPaneAlarm(), rec.data(), rec.size()), 0);
    // Nothing more while the month list is out.
    tab.AlarmPaneSwitchCamera(1, 6, 0, rec.data(), rec.size());
    EXPECT_EQ(env.rec.months.size(), 1u);
    EXPECT_EQ(v.byChnType, 5);

    // Playing: the task is stopped, and the stop's reply goes on with the new camera.
    v.byPending = 0, v.byState = 3;
    v.abyStartInfo[0] = 41;
    tab.AlarmPaneSwitchCamera(1, 6, 0, rec.data(), rec.size());
    EXPECT_EQ(env.rec.stops, std::vector<uint32_t>{41});
    EXPECT_EQ(env.rec.stopOwners, std::vector<uint16_t>{2003});
    EXPECT_EQ(v.byPending, 4);
    EXPECT_EQ(v.byChnType, 6);
    EXPECT_EQ(env.rec.months.size(), 1u);
}

// The NVR goes while the alarm pane waits for its month list (or plays): the pane is emptied
// with its records and decoder, so that the next alarm's camera asks the NVR again; an alarm
// pane on another NVR is kept.
TEST_F(PlacesTest, AnNvrGoingAwayEmptiesTheAlarmPaneSoTheNextAlarmAsksAgain) {
    std::vector<uint8_t> rec(797, 0);
    std::memcpy(&rec[13], &ten, 4);
    TNcRecPlayView& v = tab.Context().tAlarm;
    v.byState = 0;
    tab.AlarmPaneSwitchCamera(1, 5, 0, rec.data(), rec.size());
    ASSERT_EQ(env.rec.months.size(), 1u);
    ASSERT_EQ(v.byPending, 1);
    tab.OnPlaybackNvrDisconnect(2);
    EXPECT_EQ(v.byPending, 1);
    tab.OnPlaybackNvrDisconnect(1);
    EXPECT_EQ(v.byPending, 0);
    EXPECT_FALSE(v.HasCamera());
    tab.AlarmPaneSwitchCamera(1, 5, 0, rec.data(), rec.size());
    EXPECT_EQ(env.rec.months.size(), 2u) << "the next alarm's camera was refused";

    // Playing when the NVR goes: no task is left to stop, the decoder is let go.
    v.byPending = 0, v.byState = 3;
    v.abyStartInfo[0] = 41;
    tab.AlarmDecoder().m_nPicWidth = 1920;
    tab.Records().m_tAlarmPane.AddDayRecords(2026, 12, 27, nullptr, 0, 0);
    const int updates = alarmWnd.updates;
    tab.OnPlaybackNvrDisconnect(1);
    EXPECT_EQ(v.byState, 0);
    EXPECT_EQ(v.TaskId(), 0u);
    EXPECT_EQ(tab.AlarmDecoder().m_nPicWidth, 352);
    EXPECT_EQ(tab.AlarmDecoder().m_bMute, 1);
    EXPECT_GT(alarmWnd.updates, updates);
    tab.AlarmPaneSwitchCamera(1, 6, 0, rec.data(), rec.size());
    EXPECT_TRUE(env.rec.stops.empty());
    EXPECT_EQ(env.rec.months.size(), 3u);
}

TEST_F(PlacesTest, AlarmStartRefusals) {
    // Versions that cannot play here.
    env.version = 12812;
    tab.PlaybackStartAlarmPlay();
    EXPECT_TRUE(env.rec.starts.empty());
    env.version = 12813;
    // No record in the window: the player's tip.
    alarmWnd.start = ten + 3600;
    alarmWnd.end = ten + 3700;
    tab.PlaybackStartAlarmPlay();
    EXPECT_TRUE(env.rec.starts.empty());
    ASSERT_EQ(alarmWnd.tips.size(), 1u);
    EXPECT_EQ(alarmWnd.tips[0], CPaintManagerUI::GetLangString(9312));
}

TEST_F(PlacesTest, AlarmAndSynopsisCommandsFollowThePlayType) {
    TNcRecPlayView& a = tab.Context().tAlarm;
    a.byState = 3;
    a.abyStartInfo[0] = 41;
    a.adwProgress[0] = 12 | 50u << 16;  // play type 12 takes no pause
    tab.PlaybackStartAlarmPlay();
    EXPECT_EQ(a.byState, 3);
    EXPECT_TRUE(env.rec.vcrs.empty());
    a.adwProgress[0] = 11 | 50u << 16;
    a.adwProgress[1] = ten;
    tab.PlaybackStartAlarmPlay();
    EXPECT_EQ(a.byState, 4);
    ASSERT_EQ(env.rec.vcrs.size(), 1u);
    EXPECT_EQ(env.rec.vcrs[0][4], 1);
    EXPECT_EQ(alarmWnd.updates, 1);
    tab.PlaybackStartAlarmPlay();  // resumes
    EXPECT_EQ(a.byState, 3);
    EXPECT_EQ(env.rec.vcrs.back()[4], 2);
    tab.StopAlarmRecPlayback();
    EXPECT_EQ(env.rec.stopOwners, std::vector<uint16_t>{2003});

    // The synopsis pane speeds up from 60 to 70: no cycle rule here.
    TNcRecPlayView& s = tab.Context().tSummary;
    s.wInsId = 1, s.byChnType = 2, s.byState = 3;
    s.abyStartInfo[0] = 42;
    s.adwProgress[0] = 11 | 60u << 16;
    tab.FastSummaryPlayback();
    EXPECT_EQ(env.rec.vcrs.back()[4], 3);
    EXPECT_EQ(env.rec.vcrs.back()[6], 70);
    s.adwProgress[0] = 11 | 70u << 16;
    tab.LimitSummarySpeed();
    EXPECT_EQ(env.rec.vcrs.back()[6], 50);
}

TEST_F(PlacesTest, SynopsisStartUsesTheViewsRangeAndShowsTheWaitWindow) {
    TNcRecPlayView& s = tab.Context().tSummary;
    s.wInsId = 1, s.byChnType = 2, s.byChn = 1, s.byState = 1;
    int waitShown = 0;
    tab.m_fnPlaybackWaitWnd = [&](int show) { return waitShown = show; };
    tab.SetSummaryPlayRange(ten, ten + 600);
    tab.PlaybackStartSummaryPlay();
    ASSERT_EQ(env.rec.starts.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], 2022);
    EXPECT_EQ(env.rec.starts[0][1 + 21 + 12], 86);
    EXPECT_EQ(LoadLe32(env.rec.starts[0].data() + 1 + 37), ten);
    EXPECT_EQ(LoadLe32(env.rec.starts[0].data() + 1 + 41), ten + 600);
    EXPECT_EQ(waitShown, 1);
}

TEST_F(PlacesTest, TrackingHitPlaysTheFourPanesAsOneGroup) {
    const uint8_t types[4] = {5, 0, 7, 0};
    bool live = true;
    tab.m_fnTrackLiveMonitor = [&] { return live; };
    const uint32_t hit = ten;
    tab.PlaybackStartITPlay(hit, 1, types, 1);
    ASSERT_EQ(env.rec.starts.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], 2028);
    const std::vector<uint8_t>& q = env.rec.starts[0];
    ASSERT_EQ(q.size(), 162u);
    EXPECT_EQ(q[0], 2);
    EXPECT_EQ(LoadLe32(q.data() + 1 + 5), hit - 5);
    EXPECT_EQ(LoadLe32(q.data() + 1 + 9), hit + 5);
    EXPECT_EQ(LoadLe32(q.data() + 1 + 157), hit - 6);  // before the window's start
    // Entries for tracking panes 0 and 2, with play channels 124 and 126.
    EXPECT_EQ(q[1 + 13 + 2], 5);
    EXPECT_EQ(q[1 + 13 + 18 + 12], 124);
    EXPECT_EQ(q[1 + 13 + 34 + 2], 7);
    EXPECT_EQ(q[1 + 13 + 34 + 18 + 12], 126);
    EXPECT_EQ(q[1 + 13 + 68 + 2], 0);
    EXPECT_EQ(tab.Context().byTrackState, 5);
    // While the request is out nothing else starts.
    tab.PlaybackStartITPlay(hit, 1, types, 1);
    EXPECT_EQ(env.rec.starts.size(), 1u);
    // Without live monitoring the window is two minutes each way.
    tab.Context().byTrackState = 1;
    live = false;
    tab.PlaybackStartITPlay(hit, 1, types, 1);
    ASSERT_EQ(env.rec.starts.size(), 2u);
    EXPECT_EQ(LoadLe32(env.rec.starts[1].data() + 1 + 5), hit - 120);
    EXPECT_EQ(LoadLe32(env.rec.starts[1].data() + 1 + 157), hit - 6);
    // No camera at all: the task tip.
    tab.Context().byTrackState = 1;
    const uint8_t none[4] = {};
    tab.PlaybackStartITPlay(hit, 1, none, 0);
    EXPECT_EQ(env.rec.starts.size(), 2u);
    ASSERT_EQ(env.tips.size(), 1u);
    EXPECT_EQ(env.tips[0], CPaintManagerUI::GetLangString(50058));
}

TEST_F(PlacesTest, TrackingSeekPauseStopAndReset) {
    const uint8_t types[4] = {5, 0, 0, 0};
    tab.PlaybackStartITPlay(ten, 1, types, 0);
    // The group started: the client core stored it and set the panes playing.
    TNcPlaybackContext& c = tab.Context();
    c.byTrackState = 3;
    c.aTracking[0].byState = 3;
    c.tTrack.abyGroup[0] = 9;
    c.tTrack.adwProgress[0] = 11 | 50u << 16;
    struct {
        uint32_t seconds;
        bool sent;
    } seeks[] = {{0, true}, {100, true}, {239, true}, {240, false}, {500, false}};
    for (const auto& s : seeks) {
        const size_t before = env.rec.vcrs.size();
        tab.SeekITPlayback(s.seconds);
        ASSERT_EQ(env.rec.vcrs.size(), before + (s.sent ? 1 : 0)) << s.seconds;
        if (s.sent) {
            EXPECT_EQ(LoadLe32(env.rec.vcrs.back().data() + 7), ten - 120 + s.seconds);
        }
    }
    tab.PauseITPlayback();
    EXPECT_EQ(c.byTrackState, 4);
    EXPECT_EQ(c.aTracking[0].byState, 4);
    tab.ResumeITPlayback();
    EXPECT_EQ(c.byTrackState, 3);
    tab.StopITPlayback();
    EXPECT_EQ(c.byTrackState, 5);
    EXPECT_EQ(env.rec.stopOwners, std::vector<uint16_t>{2028});
    // Another NVR going away leaves the group; the loss of its own NVR resets it.
    tab.OnPlaybackNvrDisconnect(2);
    EXPECT_EQ(c.byTrackState, 5);
    tab.OnPlaybackNvrDisconnect(1);
    EXPECT_EQ(c.byTrackState, 0);
    EXPECT_EQ(c.aTracking[0].byState, 0);
    EXPECT_FALSE(tab.Records().m_atTrackPane[0].HasDayInfo(2026, 12, 27));
}

// A second sighting while the first plays stops the group and waits for the stop; a third
// before the stop has completed is not taken; the stop's end plays the second.
TEST_F(PlacesTest, ASightingChosenWhileAnotherPlaysWaitsForItsStop) {
    const uint8_t first[4] = {3, 5, 0, 0}, second[4] = {2, 0, 0, 0}, third[4] = {7, 0, 0, 0};
    tab.StartITRecordPlay(1, first, ten, false);
    ASSERT_EQ(env.rec.starts.size(), 1u);
    TNcPlaybackContext& c = tab.Context();
    EXPECT_EQ(c.aTracking[0].byChnType, 3);
    EXPECT_EQ(c.aTracking[1].byChnType, 5);
    EXPECT_FALSE(c.aTracking[2].HasCamera());
    // The group plays.
    c.byTrackState = 3;
    c.aTracking[0].byState = c.aTracking[1].byState = 3;
    c.tTrack.abyGroup[0] = 9;
    tab.StartITRecordPlay(1, second, ten + 600, true);
    ASSERT_EQ(env.rec.stops.size(), 1u);
    EXPECT_EQ(c.byTrackWaiting, 2);
    tab.StartITRecordPlay(1, third, ten + 900, false);
    EXPECT_EQ(env.rec.stops.size(), 1u);
    EXPECT_EQ(env.rec.starts.size(), 1u);
    // The client core's end of the stop: the waiting sighting plays.
    c.byTrackState = 1;
    c.byTrackWaiting = 0;
    tab.PlaybackStartITPlay(1);
    ASSERT_EQ(env.rec.starts.size(), 2u);
    EXPECT_EQ(LoadLe32(env.rec.starts[1].data() + 1 + 5), ten + 600 - 120);
    EXPECT_EQ(env.rec.starts[1][1 + 13 + 2], 2);
    EXPECT_EQ(env.rec.starts[1][1 + 13 + 34 + 2], 0);
}

TEST_F(PlacesTest, AlarmPaneRecordsComeThroughTheClientCore) {
    TPlaybackPlayerInfo& p = tab.Records().m_tAlarmPane;
    const TNvrRecItem fresh[] = {Rec(ten + 100, ten + 200)};
    tab.AddDayItems(2003, 0, tab.SplitNvrTime(ten, nullptr), reinterpret_cast<const uint8_t*>(fresh), 1, true);
    const TRecDayInfo* d = p.FindDayInfo(2026, 12, 27);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->m_vecRec.size(), 1u);  // the first page replaced the day
    EXPECT_EQ(d->m_vecRec[0].dwStart, ten + 100);
}

}  // namespace

namespace {

TEST_F(TabTest, OneFrameButtonPausesFirstThenStepsFrames) {
    Playing(2, 11, 50, env.now);
    tab.OnPaneOneFrame(2);
    EXPECT_EQ(tab.View(2).byState, 4);
    ASSERT_EQ(env.rec.vcrs.size(), 1u);
    EXPECT_EQ(env.rec.vcrs[0][4], 1);
    // The NVR reports the pause as play type 12: each click now steps.
    tab.View(2).adwProgress[0] = 12 | 50u << 16;
    tab.OnPaneOneFrame(2);
    tab.OnPaneOneFrame(2);
    ASSERT_EQ(env.rec.vcrs.size(), 3u);
    EXPECT_EQ(env.rec.vcrs[1][4], 5);
    EXPECT_EQ(env.rec.vcrs[2][4], 5);
    // Paused with play type 13: no pause again and no step.
    tab.View(2).adwProgress[0] = 13 | 50u << 16;
    tab.OnPaneOneFrame(2);
    EXPECT_EQ(env.rec.vcrs.size(), 3u);
}

TEST_F(TabTest, OrphanPlayTaskIsPausedAndStoppedForNoPane) {
    TPlayStatus st;
    st.m_bySpeedStep = 60;
    st.m_dwPlayTime = 1234;
    tab.StopOrphanPlayTask(3, 88, st);
    ASSERT_EQ(env.rec.vcrs.size(), 1u);
    const uint8_t want[11] = {88, 0, 0, 0, 1, 0, 60, 0xD2, 0x04, 0, 0};
    EXPECT_EQ(std::memcmp(env.rec.vcrs[0].data(), want, 11), 0);
    EXPECT_EQ(env.rec.stopOwners, std::vector<uint16_t>{24464});
    tab.StopOrphanPlayTask(200, 88, st);  // no such NVR
    EXPECT_EQ(env.rec.vcrs.size(), 1u);
}

}  // namespace
