// The NVR lost and back: with the simulator stopped and started again on its port, the
// client connects again by itself, and its cameras play again. The lost pane shows no
// picture; the camera's next double click plays it in a pane.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

bool PaneShowsVideo(CDeskSession& s, int side, int index, int timeoutMs) {
    return corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(side, index)); }, timeoutMs,
                                   100);
}

TEST(Reconnect, TheClientConnectsAgainWhenTheNvrIsBack) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(PaneShowsVideo(s, 2, 0, 30000)) << "the camera does not play in the first pane";

    ASSERT_TRUE(s.StopSim());
    // The loss stops the pane's video.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(PaneInside(2, 0), 8) < 3; }, 60000, 200))
        << "the lost camera's pane keeps its last picture";
    ASSERT_TRUE(s.RestartSim());
    EXPECT_TRUE(s.Sim().WaitClients(1, 60000)) << "the client does not connect again to the NVR that is back";
    // Its cameras play again (once the NVR's data is back, a double click starts a view).
    auto anyPane = [&](int timeoutMs) {
        return corvane_test::WaitUntil(
            [&] {
                const TShot shot = s.Screen().Shot();
                for (int i = 0; i < 4; i++)
                    if (ShowsVideo(shot, PaneInside(2, i))) return true;
                return false;
            },
            timeoutMs, 100);
    };
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
            return anyPane(3000);
        },
        30000, 10))
        << "the camera does not play after the reconnect";
}

}  // namespace
}  // namespace acceptance
