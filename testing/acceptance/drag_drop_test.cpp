// A camera dragged from the device tree plays in the pane it is dropped on; one dragged from
// the playback list onto the download manager becomes a download task, which the manager's
// start button sends to the NVR.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

TEST(DragDrop, ACameraDraggedFromTheTreePlaysInThePaneItIsDroppedOn) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    // Dropped on the fourth pane, not the first idle one a double click would take.
    s.Screen().Drag(kTreeX, TreeCameraY(1), PaneInside(2, 3).CenterX(), PaneInside(2, 3).CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 3)); }, 30000, 100))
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
// The manager's start button, its all-tasks tab and the first row of that list.
constexpr int kStartDownloadX = 1313, kStartDownloadY = 777;
constexpr int kAllTasksTabX = 702, kAllTasksTabY = 322;
const TRect kAllTasksFirstRow{500, 368, 900, 22};

// The download starts that reached the NVR, with the task numbers they carry.
int DownloadStarts(const std::string& log, uint16_t* task = nullptr) {
    int n = 0;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_START_DOWNLOAD_REQ) {
            n++;
            if (task) *task = r.wValue;
        }
    return n;
}

// The first camera of the playback list dragged onto the batch list until its row shows
// (a loaded machine may lose a drag's first moves; a second drop of the camera finds its
// task, it adds none).
bool DropFirstCameraOnBatch(CDeskSession& s) {
    return corvane_test::WaitUntil(
        [&] {
            s.Screen().Drag(kPlaybackListX, kPlaybackFirstCameraY, kBatchList.CenterX(), kBatchList.CenterY());
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBatchFirstRow, 8) >= 3; }, 6000,
                                           100);
        },
        30000, 10);
}

bool OpenDownloadManager(CDeskSession& s) {
    s.Screen().Click(kDownloadManagerX, kDownloadManagerY);
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBatchHeader, 8) >= 4; }, 30000, 100) &&
           corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBatchFirstRow, 8) == 1; }, 30000, 100);
}

TEST(DragDrop, ACameraDraggedFromThePlaybackListBecomesABatchDownloadTask) {
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, {}));
    ASSERT_TRUE(OpenDownloadManager(s)) << "no download manager with an empty batch list";
    EXPECT_TRUE(DropFirstCameraOnBatch(s)) << "the dropped camera is not a task of the batch list";
    s.Keep("batch_task");
}

// With the day's records on the NVR the task's row comes once their last page is in; Start
// Download sends the task to the NVR and lists it among all tasks.
TEST(DragDrop, ACameraWithRecordsDraggedToTheDownloadManagerIsDownloadedOnStart) {
    corvane_test::CTempDir tmp("acc_download");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("600:" + std::to_string(TodaysStart()), log)));
    ASSERT_TRUE(OpenDownloadManager(s)) << "no download manager with an empty batch list";
    ASSERT_TRUE(DropFirstCameraOnBatch(s)) << "the dropped camera with records is not a task of the batch list";
    EXPECT_EQ(DownloadStarts(log), 0) << "a download started before the operator asked";

    s.Screen().Click(kStartDownloadX, kStartDownloadY);
    uint16_t task = 0;
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return DownloadStarts(log, &task) > 0; }, 30000, 100))
        << "Start Download sent nothing to the NVR";
    EXPECT_EQ(DownloadStarts(log), 1);
    EXPECT_EQ(task, 10000) << "the start does not carry the first task's number";
    s.Screen().Click(kAllTasksTabX, kAllTasksTabY);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kAllTasksFirstRow, 8) >= 3; }, 30000, 100))
        << "the started task is not among all tasks";
    s.Keep("download_started");
}

}  // namespace
}  // namespace acceptance
