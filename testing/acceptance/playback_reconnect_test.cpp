// The playback page after the NVR went away and came back: a camera double-clicked in the
// list again asks the NVR for its records, as it did before the drop.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The month and day queries the NVR has received (its log starts again with each start).
size_t RecordQueries(const std::string& log) {
    size_t n = 0;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_GET_RECMONTHLIST_REQ || r.wEvent == NC_NVR30_QUERY_DVSEVENT_REQ) n++;
    return n;
}

bool CameraListed(CDeskSession& s) {
    const TRect firstCamera{kPlaybackListX - 20, kPlaybackFirstCameraY - 8, 80, 16};
    return s.Screen().Shot().Colours(firstCamera, 8) >= 3;
}

// The first (or another) camera double-clicked until the NVR is asked for its records.
bool SearchFirstCamera(CDeskSession& s, const std::string& log, int y = kPlaybackFirstCameraY) {
    const size_t before = RecordQueries(log);
    return corvane_test::WaitUntil(
        [&] {
            s.Screen().DoubleClick(kPlaybackListX, y);
            return corvane_test::WaitUntil([&] { return RecordQueries(log) > before; }, 5000, 100);
        },
        30000, 100);
}

// The starts of a single pane (1) or of the synchronous group (2) the NVR has received.
size_t Starts(const std::string& log, uint8_t kind) {
    size_t n = 0;
    for (const auto& r : corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ))
        if (!r.body.empty() && r.body[0] == kind) n++;
    return n;
}

// The page's mode buttons, the first pane's inside and the play button of its tool bar (shown
// while the pointer is on the pane).
constexpr int kMultiModeX = 630, kSyncModeX = 810, kModeY = 85;
constexpr int kPaneToolPlayX = 548, kSecondCameraY = 124;

TEST(PlaybackReconnect, ACameraPickedAfterTheNvrCameBackAsksItForRecords) {
    corvane_test::CTempDir tmp("playback-reconnect");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("1400:" + std::to_string(TodaysStart()), log)));
    ASSERT_TRUE(SearchFirstCamera(s, log)) << "the NVR was not asked for the camera's records";
    // The day's records start the pane by themselves.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).empty(); }, 30000, 100))
        << "the pane did not start playing";

    // The NVR goes while the pane plays; the list forgets its cameras.
    ASSERT_TRUE(s.StopSim());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !CameraListed(s); }, 60000, 200))
        << "the playback list keeps the cameras of the NVR that went";
    s.Keep("playback_reconnect_gone");

    ASSERT_TRUE(s.RestartSim());
    ASSERT_TRUE(s.Sim().WaitClients(1, 60000)) << "the client does not connect again to the NVR";
    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list does not show the cameras again";
    EXPECT_TRUE(SearchFirstCamera(s, log)) << "after the reconnect the NVR is not asked for the camera's records";
    s.Keep("playback_reconnect_back");
}

TEST(PlaybackReconnect, ACameraPickedAfterTheNvrResetItsSessionAsksItForRecords) {
    corvane_test::CTempDir tmp("playback-reset");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("1400:" + std::to_string(TodaysStart()), log)));
    // The month query is left unanswered, and the NVR drops the session with the query open.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "fault 15715 silent 1"), "ok");
    ASSERT_TRUE(SearchFirstCamera(s, log)) << "the NVR was not asked for the camera's records";
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "reset"), "ok");
    ASSERT_TRUE(s.Sim().WaitClients(1, 60000)) << "the client does not connect again to the NVR";
    s.Keep("playback_reset_back");
    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list does not show the cameras again";
    EXPECT_TRUE(SearchFirstCamera(s, log)) << "after the reset the NVR is not asked for the camera's records";
    s.Keep("playback_reset_searched");
}

TEST(PlaybackReconnect, APlaybackPageOpenedBeforeTheNvrConnectsAsksItForRecords) {
    corvane_test::CTempDir tmp("playback-early");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(s.Start(PlaybackSim("1400:" + std::to_string(TodaysStart()), log)));
    // The NVR answers its login late: the page is open before it is connected.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "fault 13021 delay 4000 1"), "ok");
    ASSERT_TRUE(s.LogInLocally());
    s.Screen().Click(kPlaybackTabX, kTitleY);
    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list shows no cameras";
    EXPECT_TRUE(SearchFirstCamera(s, log)) << "the NVR is not asked for the camera's records";
    s.Keep("playback_early_searched");
}

// Independent mode asked for while the group plays: the group's stop goes unanswered and the
// NVR goes. Once it is back the page is in independent mode, as its buttons say: a camera's
// day of records starts its pane by itself, alone.
TEST(PlaybackReconnect, ALeaveOfSynchronousModeCutShortByTheNvrGoingIsFinished) {
    corvane_test::CTempDir tmp("playback-leave-sync");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("1400:" + std::to_string(TodaysStart()), log)));
    s.Screen().Click(kSyncModeX, kModeY);
    ASSERT_TRUE(SearchFirstCamera(s, log)) << "the NVR was not asked for the camera's records";
    ASSERT_TRUE(SearchFirstCamera(s, log, kSecondCameraY)) << "the NVR was not asked for the second camera's records";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
            s.Screen().Move(kPaneToolPlayX, PlaybackPaneToolY(0));
            s.Screen().Click(kPaneToolPlayX, PlaybackPaneToolY(0));
            return corvane_test::WaitUntil([&] { return Starts(log, 2) > 0; }, 3000, 100);
        },
        30000, 100))
        << "the play button did not start the group";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), kPaneInside); }, 30000, 100))
        << "the group does not play";

    ASSERT_EQ(
        corvane_test::SimControl(s.SimControlPort(), "fault " + std::to_string(NC_NVR30_STOP_PLAYREC_REQ) + " silent"),
        "ok");
    s.Screen().Click(kMultiModeX, kModeY);
    // The question whether to stop the group, answered Yes.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Key("Return");
            return corvane_test::WaitUntil(
                [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_STOP_PLAYREC_REQ).empty(); }, 2000, 100);
        },
        30000, 100))
        << "leaving synchronous mode did not stop the group";
    s.Keep("playback_leave_sync_asked");

    ASSERT_TRUE(s.StopSim());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !CameraListed(s); }, 60000, 200))
        << "the playback list keeps the cameras of the NVR that went";
    ASSERT_TRUE(s.RestartSim());
    ASSERT_TRUE(s.Sim().WaitClients(1, 60000)) << "the client does not connect again to the NVR";
    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list does not show the cameras again";
    ASSERT_TRUE(SearchFirstCamera(s, log)) << "after the reconnect the NVR is not asked for the camera's records";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Starts(log, 1) > 0; }, 30000, 100))
        << "the page stayed in synchronous mode: the camera's records do not start its pane";
    EXPECT_EQ(Starts(log, 2), 0u);
    s.Keep("playback_leave_sync_back");
}

}  // namespace
}  // namespace acceptance
