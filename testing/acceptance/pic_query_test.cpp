// The picture query from the device tree: the camera's menu opens the picture query window
// for the NVR; Search asks the NVR for today's pictures, the first 20 of the 45 it keeps
// fill the list, and the next page asks for the pictures from the 21st on.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The camera menu's "Picture Query" beside the point of the right click; the window centred
// over the main window, its Search and next-page buttons and its list.
inline constexpr int kMenuQueryDx = 79, kMenuQueryDy = 85;
inline const TRect kWindowArea{440, 220, 1040, 640};
inline const TRect kListArea{452, 370, 660, 420};
inline constexpr int kSearchX = 1068, kSearchY = 301, kNextX = 1061, kNextY = 807;

constexpr size_t kQueryLen = 27, kFlagsAt = 0, kStartAt = 11, kEndAt = 15, kFirstAt = 19, kSizeAt = 23;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}

// The client logged in with 45 pictures of today on the NVR, one each ten minutes from 01:00,
// and the picture query window open from the first camera's menu; `before` is the screen
// before the window showed. False with the failed step in `why`.
bool OpenPictureQuery(CDeskSession& s, const TSimSpec& sim, const std::string& log, TShot* before, std::string* why) {
    if (!s.Start(sim) || !s.LogIn()) {
        *why = "the client does not start and log in";
        return false;
    }
    if (!s.WaitTreeFilled()) {
        *why = "the device tree shows no cameras";
        return false;
    }
    std::time_t now = std::time(nullptr);
    std::tm day = *std::localtime(&now);
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    const long midnight = long(std::mktime(&day));
    if (corvane_test::SimControl(s.SimControlPort(), "pictures 45 " + std::to_string(midnight + 3600) + " 600") !=
        "ok 45") {
        *why = "the simulator takes no pictures";
        return false;
    }
    *before = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(*before, kTreeArea) > 0.01; }, 30000, 50)) {
        *why = "the camera's menu does not open";
        return false;
    }
    s.Screen().Click(kTreeX + kMenuQueryDx, TreeCameraY(1) + kMenuQueryDy);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(*before, kWindowArea) > 0.3; }, 30000, 50)) {
        *why = "the picture query window does not show";
        return false;
    }
    if (!corvane_test::WaitUntil(
            [&] { return !corvane_test::SimRequestsOf(log, NC_NVR20_GET_GRABPTAGCONTENT_REQ).empty(); }, 30000, 50)) {
        *why = "the window does not ask for the NVR's tag names";
        return false;
    }
    return true;
}

TEST(PicQuery, TheCamerasMenuSearchesTheNvrsPicturesOfTodayAndPagesThem) {
    corvane_test::CTempDir dir("acc_pic_query");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    TShot before;
    std::string why;
    ASSERT_TRUE(OpenPictureQuery(s, sim, log, &before, &why)) << why;

    const TShot empty = s.Screen().Shot();
    s.Screen().Click(kSearchX, kSearchY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_QUERY_GRABP_REQ).empty(); }, 30000, 50))
        << "Search asks the NVR nothing";
    const auto first = corvane_test::SimRequestsOf(log, NC_NVR_QUERY_GRABP_REQ)[0].body;
    ASSERT_EQ(first.size(), kQueryLen);
    EXPECT_EQ(first[kFlagsAt] & 0x01, 0x01) << "no time range";
    EXPECT_EQ(Le32(first, kEndAt) - Le32(first, kStartAt), 24u * 3600) << "not a day";
    EXPECT_EQ(Le32(first, kFirstAt), 0u);
    EXPECT_EQ(Le32(first, kSizeAt), 20u);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(empty, kListArea) > 0.02; }, 30000, 50))
        << "the list shows no pictures";
    s.Keep("pic_query_window");

    s.Screen().Click(kNextX, kNextY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_QUERY_GRABP_REQ).size() == 2; }, 30000, 50))
        << "the next page asks the NVR nothing";
    EXPECT_EQ(Le32(corvane_test::SimRequestsOf(log, NC_NVR_QUERY_GRABP_REQ)[1].body, kFirstAt), 20u);
}

// The rows' check boxes, Download and the window's close button.
inline constexpr int kCheckX = 460, kFirstCheckY = 382, kSecondCheckY = 407;
inline constexpr int kDownloadX = 957, kDownloadY = 837, kCloseX = 1463, kCloseY = 237;

// Two checked pictures downloaded from an NVR whose FTP service cannot be reached: each
// transfer fails (not for a missing file), the download goes on to the end, and the window's
// close button, under the download's cover while it runs, closes the window once it is done.
TEST(PicQuery, ADownloadThatFailsLeavesTheWindowClosable) {
    corvane_test::CTempDir dir("acc_pic_query_fail");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    TShot before;
    std::string why;
    ASSERT_TRUE(OpenPictureQuery(s, sim, log, &before, &why)) << why;
    const TShot empty = s.Screen().Shot();
    s.Screen().Click(kSearchX, kSearchY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(empty, kListArea) > 0.02; }, 30000, 50))
        << "the list shows no pictures";
    s.Screen().Click(kCheckX, kFirstCheckY);
    s.Screen().Click(kCheckX, kSecondCheckY);
    s.Screen().Click(kDownloadX, kDownloadY);
    s.Keep("pic_query_download_started");
    // The close button is pressed until the window goes (the cover takes the presses while
    // the download runs).
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kCloseX, kCloseY);
            return s.Screen().Shot().Changed(before, kWindowArea) < 0.05;
        },
        30000, 500))
        << "the window cannot be closed after the failed download";
    s.Keep("pic_query_after_close");
}

}  // namespace
}  // namespace acceptance
