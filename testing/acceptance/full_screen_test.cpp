// Full screen and back: the bottom bar's button shows the focus pane's video over the whole
// screen; a double click on it brings the operator back to the main window as it was,
// maximised, with the pane playing in its place.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

constexpr const char* kMainTitle = "Corvane Desk";
constexpr const char* kFullScreenTitle = "WndSingleMonitorFullScr";

bool CoversTheScreen(const TWindow& w) {
    return w.rect.x == 0 && w.rect.y == 0 && w.rect.w == 1920 && w.rect.h == 1080;
}

TEST(FullScreen, TheFocusPaneFillsTheScreenAndTheMainWindowStaysMaximisedAfter) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100));
    ASSERT_TRUE(CoversTheScreen(s.Screen().Find(kMainTitle))) << "the main window does not start maximised";

    s.Screen().Click(kFullScreenX, kBarY);
    TWindow full;
    ASSERT_TRUE(s.Screen().WaitWindow(kFullScreenTitle, 30000, &full)) << "no full-screen window";
    const TRect middle{560, 300, 800, 480};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), middle); }, 30000, 100))
        << "the full-screen window shows no video";
    s.Keep("full_screen");

    s.Screen().DoubleClick(middle.CenterX(), middle.CenterY());
    ASSERT_TRUE(s.Screen().WaitNoWindow(kFullScreenTitle, 30000)) << "a double click does not leave full screen";
    EXPECT_TRUE(CoversTheScreen(s.Screen().Find(kMainTitle)))
        << "the main window is no longer maximised after full screen";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the pane does not play in the main window again";
}

}  // namespace
}  // namespace acceptance
