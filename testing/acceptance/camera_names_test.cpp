// One camera, one name: the main window's device tree and the playback page's list show the
// same text for the same camera (its number and its name), so its drawn text is as wide in
// both.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

constexpr int kPlaybackTabX = 372, kPlaybackListX = 360, kPlaybackNvrY = 74, kPlaybackFirstCameraY = 98;

// The width of the dark text drawn on the row centred at `y` between x0 and x1 (0 for none).
int TextWidth(const TShot& s, int x0, int x1, int y) {
    int left = x1, right = x0 - 1;
    for (int yy = y - 7; yy <= y + 7; yy++)
        for (int x = x0; x <= x1; x++) {
            const uint32_t p = s.At(x, yy);
            if (((p >> 16) & 0xFF) < 110 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return right >= left ? right - left + 1 : 0;
}

TEST(CameraNames, TheTreeAndThePlaybackListNameACameraAlike) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    // The text right of the camera's icon in each list.
    int inTree = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return (inTree = TextWidth(s.Screen().Shot(), 58, 260, TreeCameraY(1))) > 0; }, 10000, 100));

    s.Screen().Click(kPlaybackTabX, kTitleY);
    const TRect firstCamera{kPlaybackListX - 20, kPlaybackFirstCameraY - 8, 80, 16};
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().DoubleClick(kPlaybackListX - 50, kPlaybackNvrY);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(firstCamera, 8) >= 3; }, 2000, 100);
        },
        20000, 100))
        << "the playback list shows no cameras";
    const int inList = TextWidth(s.Screen().Shot(), 333, 515, kPlaybackFirstCameraY);
    s.Keep("playback_list");
    EXPECT_GT(inList, 0);
    EXPECT_LE(std::abs(inTree - inList), 3) << "the tree's name is " << inTree << " px wide, the list's " << inList;
}

}  // namespace
}  // namespace acceptance
