// The PTZ pad of the main window steers the camera whose video the e-map's own window shows:
// with camera 1 playing in the live page's first pane and camera 2's video open on the map of
// the e-map window, a press on the pad's left arrow turns camera 2.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/emap/emap_ini_file.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/emap_gate_map.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

constexpr int kEMapTabX = 495;
const TRect kBody{522, 70, 1388, 946};
constexpr int kModeBarY = 54, kSingleBtnX = 1306;
// The e-map device list below the map tree: the NVR's row with its expander, its cameras below.
constexpr int kListX = 400, kListNvrY = 565, kListRowH = 25, kListExpanderX = 305;
// The bar that opens the PTZ panel and the left arrow of its direction pad.
constexpr int kPtzBarX = 137, kPtzBarY = 1035;
constexpr int kPadLeftX = 45, kPadLeftY = 932;
// In the e-map window of its own: a point of the map's picture, and the dropped camera's icon.
constexpr int kSingleMapDx = 450, kSingleMapDy = 330, kSingleCameraDx = 618, kSingleCameraDy = 416;

// The devices the camera-control commands that reached the NVR were for, in order.
std::vector<uint8_t> CommandDevices(const std::string& log) {
    std::vector<uint8_t> out;
    for (const auto& r : corvane_test::SimRequestsOf(log, NC_NVR_CAMCTRL_CMD))
        if (!r.body.empty()) out.push_back(r.body[0]);
    return out;
}

TEST(EMapWindowPtz, ThePtzPadSteersTheCameraOfTheEMapWindowsVideo) {
    corvane_test::CTempDir dir("acc_emap_ptz");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--device", "1:cam-1:online:10.0.0.1:1", "--device", "2:cam-2:online:10.0.0.2:1"};
    CDeskSession s;
    std::string file;
    ASSERT_TRUE(StartWithGateMap(s, sim, kGreyPlan, &file));

    // Camera 1 plays in the live page's first pane.
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "camera 1 does not play in the first pane";

    // Camera 2 goes from the e-map's device list onto the middle of the map.
    s.Screen().Click(kEMapTabX, kTitleY);
    const int x = kBody.CenterX(), y = kBody.CenterY();
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return IsMapGrey(s.Screen().Shot().At(x + 200, y + 200)); }, 30000, 100))
        << "the map's picture is not shown";
    s.Screen().Click(kListExpanderX, kListNvrY);
    s.Screen().Drag(kListX, kListNvrY + 2 * kListRowH, x, y);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return CEMapIniFile(CompanionIniPath(file)).GetInt("TotalCamera", "Num") == EMAP_FILE_FIRST_POINT_ENTRY + 1;
        },
        30000, 100))
        << "the dropped camera is not in the map's file";

    // The e-map moves to its own window; the main window shows the live page again.
    s.Screen().Click(kSingleBtnX, kModeBarY);
    TWindow single;
    ASSERT_TRUE(s.Screen().WaitWindow("EMAP", 30000, &single)) << "the e-map's own window does not open";
    // Its map shows the camera where it was dropped: a double click there opens its video.
    const auto at = [&](int dx, int dy) {
        single = s.Screen().Find("EMAP");
        return std::make_pair(single.rect.x + dx, single.rect.y + dy);
    };
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const auto [gx, gy] = at(kSingleMapDx, kSingleMapDy);
            return single.rect.w > 0 && IsMapGrey(s.Screen().Shot().At(gx, gy));
        },
        30000, 100))
        << "the e-map window shows no map";
    const auto [cx, cy] = at(kSingleCameraDx, kSingleCameraDy);
    s.Screen().DoubleClick(cx, cy);
    TWindow video;
    ASSERT_TRUE(s.Screen().WaitWindow("EmapPlayWnd", 30000, &video)) << "no video window opens in the e-map window";
    s.Keep("emap_ptz_video");

    // The pad's left arrow in the main window's PTZ panel.
    s.Screen().Click(kPtzBarX, kPtzBarY);
    s.Screen().Move(900, 600);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kPadLeftX, kPadLeftY);
            return corvane_test::WaitUntil([&] { return !CommandDevices(log).empty(); }, 2000, 50);
        },
        30000, 10))
        << "the pad sends no command";
    s.Keep("emap_ptz_pad");
    EXPECT_EQ(CommandDevices(log).front(), 2) << "the pad steers the live page's camera";
}

}  // namespace
}  // namespace acceptance
