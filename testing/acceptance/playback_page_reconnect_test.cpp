// The playback page in front while the NVR drops and comes back: the live panes behind it
// take their cameras again, and their pictures stay behind the page until the operator
// goes back to the live page.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

size_t Requests(const std::string& log, uint16_t event) {
    size_t n = 0;
    for (const auto& r : corvane_test::ReadSimRequestLog(log)) n += r.wEvent == event;
    return n;
}

TEST(PlaybackPageReconnect, TheLivePanesTakenBackAfterAReconnectStayBehindThePlaybackPage) {
    corvane_test::CTempDir tmp("playback_page_reconnect");
    const std::string log = tmp.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim) && s.LogIn() && s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TRect pane = PaneInside(2, 0);
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), pane); }, 30000, 100))
        << "the first camera does not play";

    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list shows no cameras";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !ShowsVideo(s.Screen().Shot(), pane); }, 30000, 100))
        << "the playback page does not cover the live pane";

    // The NVR drops and comes back; the client takes the live camera again by itself.
    ASSERT_TRUE(s.StopSim());
    ASSERT_TRUE(s.Sim().WaitNoClient(60000)) << "the client does not see the NVR go";
    ASSERT_TRUE(s.RestartSim());
    ASSERT_TRUE(s.Sim().WaitClients(1, 60000)) << "the client does not connect again";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Requests(log, NC_NVR_START_MONITOR_REQ) > 0; }, 60000, 100))
        << "the live pane does not ask for its camera again";

    // Its picture does not come over the playback page's list and panes.
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), pane); }, 10000, 100))
        << "the live picture paints over the playback page";
    s.Keep("playback_page_after_reconnect");

    // The live page shows the camera playing again.
    s.Screen().Click(kLiveTabX, kTitleY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), pane); }, 30000, 100))
        << "the camera does not play on the live page after the reconnect";
}

}  // namespace
}  // namespace acceptance
