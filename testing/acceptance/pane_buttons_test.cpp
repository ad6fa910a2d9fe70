// The live panes' bars in the main window, shown fixed by the bottom bar's button: the
// title bar's stop button ends the pane's view.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

TEST(PaneButtons, TheStopButtonOfAPaneEndsItsView) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Click(kFixedBarsX, kBarY);
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 20000, 100));

    // A loaded machine may show the pane's bar a moment after its video: click again then,
    // as an operator would.
    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; attempt++) {
        s.Screen().Click(PaneStopX(2, 0), PaneTitleY(2, 0));
        stopped =
            corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(PaneInside(2, 0), 8) < 3; }, 4000, 100);
    }
    EXPECT_TRUE(stopped) << "the pane's stop button does not end its view";
}

}  // namespace
}  // namespace acceptance
