// One camera, one name: the main window's device tree and the playback page's list show the
// same text for the same camera (its number and its name), so its drawn text is as wide in
// both.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The width of the dark text drawn on the row centred at `y` between x0 and x1 (0 for none).
int TextWidth(const TShot& s, int x0, int x1, int y) {
    return DarkTextWidth(s, TRect{x0, y - 7, x1 - x0 + 1, 15}, 0x6E6E6E);
}

TEST(CameraNames, TheTreeAndThePlaybackListNameACameraAlike) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    // The text right of the camera's icon in each list.
    int inTree = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return (inTree = TextWidth(s.Screen().Shot(), 58, 260, TreeCameraY(1))) > 0; }, 30000, 100));

    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list shows no cameras";
    const int inList = TextWidth(s.Screen().Shot(), 333, 515, kPlaybackFirstCameraY);
    s.Keep("playback_list");
    EXPECT_GT(inList, 0);
    EXPECT_LE(std::abs(inTree - inList), 3) << "the tree's name is " << inTree << " px wide, the list's " << inList;
}

}  // namespace
}  // namespace acceptance
