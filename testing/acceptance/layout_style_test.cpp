// The live page's layout-style button opens the layout-style window over the main window; a
// layout picked there lays the main window's panes out, and the window stays open for the
// next pick.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The button right of the pane-bar buttons, and the layout-style window's 5x5 button (second
// row, fourth column, from the window's corner).
constexpr int kLayoutStyleX = 1121;
constexpr int kFiveByFiveDx = 334, kFiveByFiveDy = 95;

TEST(LayoutStyle, TheMainWindowsButtonOpensTheWindowAndItsLayoutReachesThePanes) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    s.Screen().Click(kLayoutStyleX, kBarY);
    TWindow styles;
    ASSERT_TRUE(s.Screen().WaitWindow("MonitorLayoutStyleWnd", 30000, &styles))
        << "the layout-style button opens no window";
    s.Keep("layout_style_window");
    s.Screen().Click(styles.rect.x + kFiveByFiveDx, styles.rect.y + kFiveByFiveDy);
    // The camera dragged onto the last of 25 panes plays there; the pane before stays idle.
    const TRect last = PaneInside(5, 24);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Drag(kTreeX, TreeCameraY(1), last.CenterX(), last.CenterY());
            return corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), last); }, 5000, 100);
        },
        60000, 10))
        << "the camera does not play in the last of 25 panes";
    EXPECT_LT(s.Screen().Shot().Colours(PaneInside(5, 23), 8), 3) << "the 24th of 25 panes is not idle";
    EXPECT_NE(s.Screen().Find("MonitorLayoutStyleWnd").id, 0u) << "the window closed after the pick";
    s.Keep("layout_five_by_five");
}

}  // namespace
}  // namespace acceptance
