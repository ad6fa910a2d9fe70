// A camera dragged from the device tree plays in the pane it is dropped on.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

TEST(DragDrop, ACameraDraggedFromTheTreePlaysInThePaneItIsDroppedOn) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    // Dropped on the fourth pane, not the first idle one a double click would take.
    s.Screen().Drag(kTreeX, TreeCameraY(1), PaneInside(2, 3).CenterX(), PaneInside(2, 3).CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 3)); }, 20000, 100))
        << "the dropped camera does not play in the pane under the pointer";
    EXPECT_FALSE(ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)));
    s.Keep("dropped_on_fourth_pane");
}

}  // namespace
}  // namespace acceptance
