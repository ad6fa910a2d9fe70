// A camera's double click in the device tree plays it in the first idle pane of the layout,
// whichever pane has the focus; with every shown pane busy it plays in the next pane and the
// layout grows to show it.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

bool PlaysIn(CDeskSession& s, int side, int index) {
    return corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(side, index)); }, 30000, 100);
}

TEST(DoubleClick, TheCameraGoesToTheFirstIdlePaneAndTheLayoutGrowsWhenAllAreBusy) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(PlaysIn(s, 2, 0)) << "the first camera does not play in the first pane";

    // The third pane takes the focus; the next camera still goes to the second pane.
    s.Screen().Click(PaneInside(2, 2).CenterX(), PaneInside(2, 2).CenterY());
    s.Screen().DoubleClick(kTreeX, TreeCameraY(2));
    EXPECT_TRUE(PlaysIn(s, 2, 1)) << "the camera does not go to the first idle pane";
    EXPECT_FALSE(ShowsVideo(s.Screen().Shot(), PaneInside(2, 3)));

    s.Screen().DoubleClick(kTreeX, TreeCameraY(3));
    EXPECT_TRUE(PlaysIn(s, 2, 2));
    s.Screen().DoubleClick(kTreeX, TreeCameraY(4));
    EXPECT_TRUE(PlaysIn(s, 2, 3));

    // All four busy: the fifth pane, shown by the nine-pane layout.
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    // The nine-pane layout shows: the last pane of its bottom row (which the four panes'
    // fourth one covered) is idle now.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(PaneInside(3, 8), 8) < 3; }, 30000, 100))
        << "the layout does not grow for the camera";
    EXPECT_TRUE(PlaysIn(s, 3, 4)) << "the layout does not grow for the camera";
    s.Keep("nine_panes");
}

}  // namespace
}  // namespace acceptance
