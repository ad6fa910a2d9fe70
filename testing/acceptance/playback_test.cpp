// The playback page as an operator uses it: a camera double-clicked in the playback list
// searches its day (the NVR is asked, the records fill the pane's time scale), the pane's
// play button starts the recording (the NVR is asked to play it, the pane shows moving
// video), and pause, the faster speed and a drag of the time scale reach the NVR and show.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The first pane's time scale (in the first row below the panes) right of the current day's
// start, and the play button of the pane's tool bar while the pane is ready.
const TRect kScaleAfterDayStart{PlaybackScaleDayStartX() + 30, PlaybackScaleRow(0).y + 4, 200, 20};
constexpr int kPaneToolPlayX = 548;
// The scale's row (dragged to seek) shows its time at the left end.
const int kScaleDragY = PlaybackScaleRow(0).CenterY();
const TRect kScaleTime{PlaybackScaleRow(0).x + 4, PlaybackScaleRow(0).y + 2, 70, kPlaybackScaleRowH - 4};

// The page's synchronous mode button, the list's second camera and the second pane's inside.
constexpr int kSyncModeX = 810, kSyncModeY = 85, kPlaybackSecondCameraY = 124;
const TRect kSecondPaneInside{kPaneInside.x + PlaybackPane(1).x - PlaybackPane(0).x, kPaneInside.y, kPaneInside.w,
                              kPaneInside.h};

// Started, logged in, and the playback list open, with today's records on the simulator.
testing::AssertionResult OpenPlayback(CDeskSession& s, const std::string& log) {
    return StartInPlaybackList(s, PlaybackSim("1400:" + std::to_string(TodaysStart()), log));
}

// The first camera of the list double-clicked, until the NVR is asked for its records.
bool SearchFirstCamera(CDeskSession& s, const std::string& log) {
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    return corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_QUERY_DVSEVENT_REQ); }, 30000, 100);
}

// The play button, again until the NVR is asked to play (the bar shows a moment late).
bool ClickPlay(CDeskSession& s, const std::string& log) {
    return corvane_test::WaitUntil(
        [&] {
            ClickPaneTool(s, 0, kPaneToolPlayX);
            return corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_START_PLAYREC_REQ); }, 3000, 100);
        },
        30000, 100);
}

// Playing automatically is on in a new profile: the day's records, once all have arrived
// (1,400 of them, in three pages), start the pane by themselves.
bool WaitAutoPlay(const std::string& log) {
    return corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_START_PLAYREC_REQ); }, 30000, 100);
}

TEST(Playback, ADoubleClickedCameraSearchesItsDayAndPlaysItOnceItsRecordsHaveArrived) {
    corvane_test::CTempDir tmp("playback");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(OpenPlayback(s, log)) << "the playback list shows no cameras";

    const TShot before = s.Screen().Shot();
    EXPECT_TRUE(SearchFirstCamera(s, log)) << "the NVR was not asked for the camera's records";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kScaleAfterDayStart) > 0.5; },
                                        30000, 100))
        << "the day's records do not show on the pane's time scale";

    ASSERT_TRUE(WaitAutoPlay(log)) << "the pane did not start playing once its day's records had arrived";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), kPaneInside); }, 30000, 100))
        << "the pane shows no recorded video";
    const TShot playing = s.Screen().Shot();
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(playing, kPaneInside) > 0.01; }, 30000, 100))
        << "the pane's picture does not move";
    s.Keep("playing");
}

TEST(Playback, PauseSpeedAndADragOfTheScaleReachTheNvrAndShow) {
    corvane_test::CTempDir tmp("playback_vcr");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(OpenPlayback(s, log)) << "the playback list shows no cameras";
    ASSERT_TRUE(SearchFirstCamera(s, log)) << "the NVR was not asked for the camera's records";
    ASSERT_TRUE(WaitAutoPlay(log)) << "the pane did not start playing once its day's records had arrived";
    // Paused before its first frame, the pane would have no picture to keep: the NVR sends
    // nothing while paused.
    ASSERT_TRUE(WaitMovingVideo(s, kPaneInside)) << "the pane shows no recorded video";

    // The pane's play task: the one its start began, which the client's first command (play
    // from the start position) names.
    TVcr play;
    ASSERT_TRUE(WaitVcr(log, 0, 2, &play)) << "the pane's playback was not started at its position";

    // Pause: the NVR is told for the pane's task, and the picture stands still. The pointer
    // leaves the pane first, so that nothing the pointer brings (the floating bars, a tip, a
    // hover) is drawn over the pane while its picture is compared.
    size_t seen = VcrCommands(log).size();
    ASSERT_TRUE(ShowPaneToolBar(s)) << "the pointer on the pane shows no tool bar";
    ASSERT_TRUE(ClickPaneTool(s, kPaneToolPause)) << "the pane's tool bar does not show";
    ASSERT_TRUE(WaitVcr(log, seen, 1, nullptr, play.task)) << "pause did not reach the NVR";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).size(), 1u)
        << "the pane's camera was started more than once: another task may stream to it";
    s.Screen().Move(kPlaybackListX, 900);
    TShot last = s.Screen().Shot();
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot now = s.Screen().Shot();
            const bool still = now.Changed(last, kPaneInside) == 0;
            last = now;
            return still && ShowsVideo(now, kPaneInside);
        },
        30000, 500))
        << "the paused pane's picture does not stand still";

    // Play again, then faster: twice the normal speed.
    seen = VcrCommands(log).size();
    ASSERT_TRUE(ClickPaneTool(s, kPaneToolPause)) << "the paused pane's tool bar does not show";
    ASSERT_TRUE(WaitVcr(log, seen, 2)) << "play after pause did not reach the NVR";
    const TShot resumed = s.Screen().Shot();
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(resumed, kPaneInside) > 0.01; }, 30000, 100))
        << "the picture does not move again";
    seen = VcrCommands(log).size();
    ASSERT_TRUE(ClickPaneTool(s, kPaneToolFast)) << "the playing pane's tool bar does not show";
    TVcr fast;
    ASSERT_TRUE(WaitVcr(log, seen, 3, &fast)) << "the faster speed did not reach the NVR";
    EXPECT_EQ(fast.step, 60) << "faster from the normal speed is not twice the speed";

    // A drag of the scale to the left seeks later in the day, and the scale shows the time.
    seen = VcrCommands(log).size();
    s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
    const TShot beforeSeek = s.Screen().Shot();
    s.Screen().Drag(1000, kScaleDragY, 900, kScaleDragY);
    TVcr seek;
    ASSERT_TRUE(WaitVcr(log, seen, 4, &seek)) << "the drag of the scale did not seek";
    EXPECT_GT(seek.time, TodaysStart() + 3600) << "the seek does not go later in the day";
    EXPECT_LT(seek.time, TodaysStart() + 86400);
    s.Screen().Move(kPaneInside.CenterX(), 900);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(beforeSeek, kScaleTime) > 0.05; }, 30000, 100))
        << "the time on the scale does not move";
    s.Keep("after_seek");
}

// The cameras of a group start that reached the NVR: its entries taken for a camera.
int GroupStartCameras(const std::string& log) {
    constexpr size_t kEntriesAt = 1 + 13, kEntryLen = 34;
    for (const auto& r : corvane_test::ReadSimRequestLog(log)) {
        if (r.wEvent != NC_NVR30_START_PLAYREC_REQ || r.body.empty() || r.body[0] != 2) continue;
        int n = 0;
        for (size_t k = 0; k < 4 && kEntriesAt + k * kEntryLen + 1 < r.body.size(); k++)
            n += r.body[kEntriesAt + k * kEntryLen + 1] == 3 ? 1 : 0;
        return n;
    }
    return 0;
}

TEST(Playback, TwoCamerasPlayTogetherInSynchronousMode) {
    corvane_test::CTempDir tmp("playback_sync");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(OpenPlayback(s, log)) << "the playback list shows no cameras";
    s.Screen().Click(kSyncModeX, kSyncModeY);
    ASSERT_TRUE(SearchFirstCamera(s, log)) << "the NVR was not asked for the camera's records";
    // The second pane's scale is the second row below the panes.
    const TRect secondScale{kScaleAfterDayStart.x,
                            kScaleAfterDayStart.y + PlaybackScaleRow(1).y - PlaybackScaleRow(0).y,
                            kScaleAfterDayStart.w, kScaleAfterDayStart.h};
    const TShot before = s.Screen().Shot();
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackSecondCameraY);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, secondScale) > 0.5; }, 30000, 100))
        << "the second camera's records do not show on the second pane's scale";

    ASSERT_TRUE(ClickPlay(s, log)) << "the play button did not ask the NVR to play";
    EXPECT_EQ(GroupStartCameras(log), 2) << "the two cameras were not started as one group";
    EXPECT_TRUE(WaitMovingVideo(s, kPaneInside)) << "the first pane shows no recorded video";
    EXPECT_TRUE(WaitMovingVideo(s, kSecondPaneInside)) << "the second pane shows no recorded video";
    s.Keep("synchronous");
}

// Two cameras playing as one group: the calendar's previous-month arrow stops the group, and
// once the NVR has stopped it each camera is asked for that month's record days.
TEST(Playback, AMonthChosenWhileTheGroupPlaysIsAskedForByEveryCamera) {
    corvane_test::CTempDir tmp("playback_sync_month");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(OpenPlayback(s, log)) << "the playback list shows no cameras";
    s.Screen().Click(kSyncModeX, kSyncModeY);
    ASSERT_TRUE(SearchFirstCamera(s, log)) << "the NVR was not asked for the camera's records";
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackSecondCameraY);
    ASSERT_TRUE(ClickPlay(s, log)) << "the play button did not ask the NVR to play";
    ASSERT_EQ(GroupStartCameras(log), 2) << "the two cameras were not started as one group";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return ShowsVideo(shot, kPaneInside) && ShowsVideo(shot, kSecondPaneInside);
        },
        30000, 100))
        << "the two panes do not both show recorded video";
    time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    const int prevMonth = lt.tm_mon == 0 ? 12 : lt.tm_mon;
    // The cameras (device bytes) asked for the month before.
    auto askedCameras = [&] {
        std::vector<uint8_t> devs;
        for (const auto& r : corvane_test::ReadSimRequestLog(log))
            if (r.wEvent == NC_NVR30_GET_RECMONTHLIST_REQ && r.body.size() >= 7 && r.body[6] == prevMonth &&
                std::find(devs.begin(), devs.end(), r.body[1]) == devs.end())
                devs.push_back(r.body[1]);
        return devs.size();
    };
    ASSERT_EQ(askedCameras(), 0u);
    constexpr int kCalendarPrevX = 1665, kCalendarPrevY = 115;
    s.Screen().Click(kCalendarPrevX, kCalendarPrevY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_STOP_PLAYREC_REQ); }, 15000, 100))
        << "the group was not stopped";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return askedCameras() == 2; }, 30000, 100))
        << "after the stop " << askedCameras() << " of the two cameras asked for the chosen month";
    s.Keep("synchronous_month");
}

}  // namespace
}  // namespace acceptance
