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

// The playback page's download manager, and the manager's batch list with
// the place of its first row.
constexpr int kDownloadManagerX = 400, kDownloadManagerY = 1034;
const TRect kBatchList{490, 370, 940, 260};
const TRect kBatchHeader{490, 346, 940, 20};
const TRect kBatchFirstRow{540, 368, 800, 22};

TEST(DragDrop, ACameraDraggedFromThePlaybackListBecomesABatchDownloadTask) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list shows no cameras";
    s.Screen().Click(kDownloadManagerX, kDownloadManagerY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBatchHeader, 8) >= 4; }, 10000, 100))
        << "no download manager";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBatchFirstRow, 8) == 1; }, 10000, 100))
        << "the batch list is not shown empty";
    s.Screen().Drag(kPlaybackListX, kPlaybackFirstCameraY, kBatchList.CenterX(), kBatchList.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBatchFirstRow, 8) >= 3; }, 10000, 100))
        << "the dropped camera is not a task of the batch list";
    s.Keep("batch_task");
}

}  // namespace
}  // namespace acceptance
