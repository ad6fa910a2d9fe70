// The NVR lost and back with the panes' state: a pane that played one of its cameras shows
// that it lost it, and once the client has connected again by itself the pane plays the
// camera again without the operator's help, its title naming the camera again.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"

namespace acceptance {
namespace {

// The title bar of a pane, clear of its number and of its stop button.
TRect PaneTitle(int side, int index) {
    const TRect pane = Pane(side, index);
    return {pane.x + 20, pane.y + 2, pane.w / 2, 22};
}

TEST(ReconnectPanes, ALostPanePlaysAgainOnceTheNvrIsBack) {
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(2, true));

    ASSERT_TRUE(s.StopSim());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(PaneInside(2, 0), 8) < 3; }, 60000, 200))
        << "the lost camera's pane keeps its picture";
    const TShot lost = s.Screen().Shot();

    ASSERT_TRUE(s.RestartSim());
    ASSERT_TRUE(s.Sim().WaitClients(1, 60000)) << "the client does not connect again";
    // No click: the pane takes its camera back by itself.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the pane does not play its camera again after the reconnect";
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(lost, PaneTitle(2, 0)) > 0.01; }, 30000, 100))
        << "the pane's title still says what it said while the NVR was lost";
}

// The NVR drops the link again at the first camera it is asked for after its return, while
// the other panes still wait their turn to ask: once it is back for good, every pane plays
// its camera again, not only the one that asked before the drop.
TEST(ReconnectPanes, PanesWaitingToAskWhenTheNvrDropsAgainPlayOnceItIsBack) {
    constexpr int kCameras = 4;
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, true));
    for (int c = 2; c <= kCameras; ++c) {
        s.Screen().DoubleClick(kTreeX, TreeCameraY(c));
        ASSERT_TRUE(
            corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, c - 1)); }, 30000, 100))
            << "camera " << c << " does not play in pane " << c;
    }

    ASSERT_TRUE(s.StopSim());
    ASSERT_TRUE(s.RestartSim());
    // Set before the client is back: the simulator drops the client's node at its first
    // start request after the return (the client asks again every few seconds).
    ASSERT_EQ(
        corvane_test::SimControl(s.SimControlPort(), "fault " + std::to_string(NC_NVR_START_MONITOR_REQ) + " drop 1"),
        "ok");
    ASSERT_TRUE(s.Sim().WaitClients(1, 60000)) << "the client does not connect again";
    for (int p = 0; p < kCameras; ++p)
        EXPECT_TRUE(
            corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, p)); }, 60000, 100))
            << "pane " << p + 1 << " does not play its camera again after the NVR is back";
}

}  // namespace
}  // namespace acceptance
