// The NVR's row of the device tree comes folded once its cameras are listed, with its fold
// mark; the mark shows the cameras.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

TEST(TreeFold, TheNvrRowComesFoldedAndItsFoldMarkShowsItsCameras) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    const TRect foldMark{kTreeFoldX - 6, kTreeNvrY - 6, 12, 12};
    const TRect cameraRow{kTreeX - 40, TreeCameraY(1) - 8, 120, 16};
    // The mark comes with the cameras' rows, under the folded row.
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(foldMark, 8) >= 2; }, 30000, 100))
        << "the NVR's row shows no fold mark";
    EXPECT_LT(s.Screen().Shot().Colours(cameraRow, 8), 3) << "the NVR's row comes unfolded";
    s.Keep("nvr_folded");
    s.Screen().Click(kTreeFoldX, kTreeNvrY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(cameraRow, 8) >= 3; }, 10000, 100))
        << "the fold mark shows no cameras";
}

}  // namespace
}  // namespace acceptance
