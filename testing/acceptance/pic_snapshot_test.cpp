// A manual snapshot from the device tree: the camera's menu opens the snapshot window, which
// asks the NVR to take a picture of that camera at once; the NVR takes it and the window
// shows it is waiting for the file. Cancel then deletes the new picture on the NVR again and
// the window goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The camera menu's "Snapshot" beside the point of the right click; the window centred over
// the main window and its Cancel button.
inline constexpr int kMenuSnapDx = 79, kMenuSnapDy = 61;
inline const TRect kWindowArea{730, 286, 460, 508};
inline constexpr int kCancelX = 1137, kCancelY = 770;

constexpr size_t kPicLen = 524;
constexpr size_t kDevAt = 8, kChnAt = 13, kTypeAt = 16;
constexpr uint8_t kManualSnapshot = 4;

TEST(PicSnapShot, TheCamerasMenuTakesAPictureAndCancelDeletesItOnTheNvr) {
    corvane_test::CTempDir dir("acc_pic_snapshot");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        << "the camera's menu does not open";
    s.Screen().Click(kTreeX + kMenuSnapDx, TreeCameraY(1) + kMenuSnapDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_START_GRABP_REQ).empty(); }, 30000, 50))
        << "no snapshot reached the NVR";
    const auto grabs = corvane_test::SimRequestsOf(log, NC_NVR_START_GRABP_REQ);
    ASSERT_EQ(grabs.size(), 1u);
    ASSERT_EQ(grabs[0].body.size(), kPicLen);
    EXPECT_EQ(grabs[0].body[kDevAt], 1) << "not the first camera";
    EXPECT_EQ(grabs[0].body[kChnAt], 0);
    EXPECT_EQ(grabs[0].body[kTypeAt], kManualSnapshot);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kWindowArea) > 0.3; }, 30000, 50))
        << "the snapshot window does not show";
    // The NVR's picture is known once the window asks where to fetch it from.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_GET_FTP_INFO_REQ).empty(); }, 30000, 50))
        << "the window does not ask for the picture's FTP account";
    s.Keep("pic_snapshot_window");

    // Cancel waits while the file is fetched; it is usable once that ended.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kCancelX, kCancelY);
            return !corvane_test::SimRequestsOf(log, NC_NVR_DEL_GRABP_REQ).empty();
        },
        30000, 500))
        << "Cancel deletes nothing on the NVR";
    const auto deletes = corvane_test::SimRequestsOf(log, NC_NVR_DEL_GRABP_REQ);
    ASSERT_EQ(deletes.size(), 1u);
    ASSERT_EQ(deletes[0].body.size(), kPicLen);
    EXPECT_EQ(deletes[0].body[kDevAt], 1);
    EXPECT_NE(deletes[0].body[0] | deletes[0].body[1] << 8, 0) << "the deleted record has no picture id";
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kWindowArea) < 0.05; }, 30000, 50))
        << "the snapshot window does not close";
}

}  // namespace
}  // namespace acceptance
