// The bottom bar's layout buttons: 16, 9, 4 and 1 panes, each with a camera dragged onto its
// last pane or double-clicked into its first idle pane, playing where it was put.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

bool PlaysIn(CDeskSession& s, const TRect& inside) {
    return corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), inside); }, 30000, 100);
}

// An idle pane of the layout is one flat colour.
bool Idle(CDeskSession& s, int side, int index) {
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(PaneInside(side, index), 8) < 3; }, 30000,
                                   100);
}

TEST(Layouts, EachLayoutButtonShowsItsPanesAndACameraPlaysWhereItIsPut) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    s.Screen().Click(kSixteenPanesX, kBarY);
    s.Screen().Drag(kTreeX, TreeCameraY(1), PaneInside(4, 15).CenterX(), PaneInside(4, 15).CenterY());
    EXPECT_TRUE(PlaysIn(s, PaneInside(4, 15))) << "the camera does not play in the last of 16 panes";
    EXPECT_TRUE(Idle(s, 4, 14));
    s.Keep("sixteen_panes");

    s.Screen().Click(kNinePanesX, kBarY);
    s.Screen().Drag(kTreeX, TreeCameraY(2), PaneInside(3, 8).CenterX(), PaneInside(3, 8).CenterY());
    EXPECT_TRUE(PlaysIn(s, PaneInside(3, 8))) << "the camera does not play in the last of 9 panes";
    EXPECT_TRUE(Idle(s, 3, 7));

    s.Screen().Click(kFourPanesX, kBarY);
    s.Screen().DoubleClick(kTreeX, TreeCameraY(3));
    EXPECT_TRUE(PlaysIn(s, PaneInside(2, 0))) << "the camera does not play in the first of 4 panes";
    EXPECT_TRUE(Idle(s, 2, 1));

    // One pane: the focus pane's video reaches into what was the fourth pane's place.
    s.Screen().Click(kOnePaneX, kBarY);
    EXPECT_TRUE(PlaysIn(s, PaneInside(2, 3))) << "the single pane does not fill the pane area";
}

}  // namespace
}  // namespace acceptance
