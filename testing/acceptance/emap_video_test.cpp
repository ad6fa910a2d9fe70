// Live video on the e-map: a camera dragged from the e-map's device list onto a map opens its
// video window on a double click, and the window shows the simulated NVR's stream until it is
// closed.
#include <gtest/gtest.h>

#include <string>

#include "client/core/tests/disk_capture.h"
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
// The video window's caption bar and its close button at the right end of it.
constexpr int kCaptionH = 26, kCloseFromRight = 14;
constexpr int kModeBarY = 54, kSingleBtnX = 1306;
// The e-map device list below the map tree: the NVR's row with its expander, its cameras below.
constexpr int kListX = 400, kListNvrY = 565, kListRowH = 25, kListExpanderX = 305;

// The tool bar along the bottom of the video, shown while the pointer is over the video: its
// click-to-zoom (PTZ) button and its call button, from the window's left edge.
constexpr int kToolbarFromBottom = 11, kStretchDx = 12, kCallDx = 32;
// The camera-control command byte in the request's body.
constexpr size_t kCamCmdAt = 8;
constexpr uint8_t kPtzLeft = 3, kPtzStop = 6, kPtzZoomRectIn = 46;
constexpr uint32_t kDragBoxGreen = 0x00FF00;

// The camera-control commands that reached the NVR, in order.
std::vector<uint8_t> CameraCommands(const std::string& log) {
    std::vector<uint8_t> out;
    for (const auto& r : corvane_test::SimRequestsOf(log, NC_NVR_CAMCTRL_CMD))
        if (r.body.size() > kCamCmdAt) out.push_back(r.body[kCamCmdAt]);
    return out;
}

size_t Requests(const std::string& log, uint16_t event) { return corvane_test::SimRequestsOf(log, event).size(); }

// A highlighted tool bar button: its blue.
bool ShowsHighlight(const TShot& shot, int x, int y) {
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            const uint32_t p = shot.At(x + dx, y + dy);
            if (((p >> 16) & 0xFF) < 0x60 && (p & 0xFF) > 0xC0) return true;
        }
    return false;
}

TEST(EMapVideo, ADoubleClickOnAMapCameraPlaysItsLiveVideoInAWindowOfItsOwn) {
    // The client's talk-back reads its microphone from SDL's disk driver, a tone.
    CDiskCapture microphone;
    corvane_test::CTempDir dir("acc_emap_video");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    std::string file;
    ASSERT_TRUE(StartWithGateMap(s, sim, kGreyPlan, &file));

    // The e-map page shows the plain grey map; camera 1 is dropped on its middle.
    s.Screen().Click(kEMapTabX, kTitleY);
    const int x = kBody.CenterX(), y = kBody.CenterY();
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return IsMapGrey(s.Screen().Shot().At(x + 200, y + 200)); }, 30000, 100))
        << "the map's picture is not shown";
    // Camera 1 comes from the e-map's own device list: its NVR unfolds by its expander.
    s.Screen().Click(kListExpanderX, kListNvrY);
    s.Keep("emap_device_list");
    s.Screen().Drag(kListX, kListNvrY + kListRowH, x, y);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return CEMapIniFile(CompanionIniPath(file)).GetInt("TotalCamera", "Num") == 11; }, 30000, 100))
        << "the dropped camera is not in the map's file";

    // A double click on its icon opens the camera's window with the stream playing in it.
    s.Screen().DoubleClick(x, y);
    TWindow video;
    ASSERT_TRUE(s.Screen().WaitWindow("EmapPlayWnd", 30000, &video)) << "no video window opens";
    // The window opens beside the camera's icon; its inside below the caption plays.
    auto inside = [&] {
        video = s.Screen().Find("EmapPlayWnd");
        return TRect{video.rect.x + 8, video.rect.y + kCaptionH + 8, video.rect.w - 16, video.rect.h - kCaptionH - 16};
    };
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TRect r = inside();
            return r.x >= x && r.y >= y && ShowsVideo(s.Screen().Shot(), r);
        },
        30000, 100))
        << "the video window shows no video beside the camera";
    s.Keep("emap_camera_video");

    // Over the video its tool bar shows: PTZ on, then a press on the video's left edge turns
    // the camera left until the button is let go, here outside the window.
    const TRect r = inside();
    const int barY = video.rect.y + video.rect.h - kToolbarFromBottom;
    s.Screen().Move(r.CenterX(), r.CenterY());
    s.Screen().Move(r.CenterX() + 10, barY);
    s.Screen().Click(video.rect.x + kStretchDx, barY);
    s.Screen().Drag(r.x + 4, r.CenterY(), r.x - 150, r.y - 100);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return CameraCommands(log).size() >= 2; }, 30000, 50))
        << "the press on the edge and its release outside send " << CameraCommands(log).size() << " commands";
    EXPECT_EQ(CameraCommands(log), (std::vector<uint8_t>{kPtzLeft, kPtzStop}));

    // A drag in the middle draws its zoom box over the playing picture while the button is
    // held: dotted green from the press to the pointer, nothing filled; let go, the box goes
    // and the camera zooms to it.
    const int bx0 = r.x + r.w / 3, by0 = r.y + r.h / 4, bx1 = r.x + r.w * 2 / 3, by1 = r.y + r.h / 2;
    const auto green = [](uint32_t p) { return (p & 0xFFFFFF) == kDragBoxGreen; };
    const auto edgeGreen = [&](const TShot& shot) {
        int n = 0;
        for (int px = bx0; px <= bx1; ++px) n += green(shot.At(px, by0)) + green(shot.At(px, by1));
        for (int py = by0; py <= by1; ++py) n += green(shot.At(bx0, py)) + green(shot.At(bx1, py));
        return n;
    };
    const auto insideGreen = [&](const TShot& shot) {
        int n = 0;
        for (int py = by0 + 3; py < by1 - 3; ++py)
            for (int px = bx0 + 3; px < bx1 - 3; ++px) n += green(shot.At(px, py));
        return n;
    };
    const int perimeter = 2 * (bx1 - bx0 + by1 - by0 + 2);
    s.Screen().Move(bx0, by0);
    s.Screen().Press(bx0, by0);
    s.Screen().Move((bx0 + bx1) / 2, (by0 + by1) / 2);
    s.Screen().Move(bx1, by1);
    TShot held;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            held = s.Screen().Shot();
            return edgeGreen(held) >= perimeter / 3;
        },
        30000, 100))
        << "the held drag shows no box: " << edgeGreen(held) << " green pixels on its " << perimeter;
    s.Keep("emap_camera_zoom_box");
    EXPECT_LE(edgeGreen(held), perimeter * 2 / 3) << "the box's edges are not dotted";
    EXPECT_EQ(insideGreen(held), 0) << "the box is filled";
    s.Screen().Release();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return edgeGreen(s.Screen().Shot()) == 0; }, 30000, 100))
        << "the box stays after the button is let go";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return CameraCommands(log).size() >= 3; }, 30000, 50))
        << "the drag's release sends no zoom";
    EXPECT_EQ(CameraCommands(log).back(), kPtzZoomRectIn);

    // The call button asks the NVR to send the operator's voice to the camera's device.
    s.Screen().Move(r.CenterX(), r.CenterY());
    s.Screen().Move(r.CenterX() + 10, barY);
    s.Screen().Click(video.rect.x + kCallDx, barY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Requests(log, NC_NVR_START_SENDAUDIOTODVS_REQ) == 1; }, 30000, 50))
        << "the call button asks nothing of the NVR";
    const auto call = corvane_test::SimRequestsOf(log, NC_NVR_START_SENDAUDIOTODVS_REQ)[0];
    ASSERT_GE(call.body.size(), 3u);
    EXPECT_EQ(call.body[0], 1) << "the camera's device";
    EXPECT_GE(call.body[1], 84) << "the window's number";
    // The NVR agrees: the button shows the call; a second click ends it at the NVR.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(r.CenterX() + 10, barY);
            return ShowsHighlight(s.Screen().Shot(), video.rect.x + kCallDx, barY);
        },
        30000, 100))
        << "the call button does not show the call";
    s.Keep("emap_camera_call");
    s.Screen().Click(video.rect.x + kCallDx, barY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Requests(log, NC_NVR_STOP_SENDAUDIOTODVS_REQ) == 1; }, 30000, 50))
        << "the second click does not end the call";

    // Its close button ends the stream and the window.
    const size_t stops = Requests(log, NC_NVR_STOP_MONITOR_REQ);
    s.Screen().Click(video.rect.x + video.rect.w - kCloseFromRight, video.rect.y + kCaptionH / 2);
    EXPECT_TRUE(s.Screen().WaitNoWindow("EmapPlayWnd", 30000)) << "the video window stays open";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Requests(log, NC_NVR_STOP_MONITOR_REQ) > stops; }, 30000, 50))
        << "closing the window does not stop the stream";
}

TEST(EMapVideo, TheEMapOpensInAWindowOfItsOwnAndComesBackWhenItCloses) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    s.Screen().Click(kEMapTabX, kTitleY);
    // "New Window", the last button of the mode bar.
    const TRect button{kSingleBtnX - 50, kModeBarY - 10, 100, 20};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(button, 8) >= 3; }, 30000, 100))
        << "the mode bar shows no button";
    const TShot page = s.Screen().Shot();
    s.Screen().Click(kSingleBtnX, kModeBarY);
    TWindow single;
    ASSERT_TRUE(s.Screen().WaitWindow("EMAP", 30000, &single)) << "the e-map's own window does not open";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            single = s.Screen().Find("EMAP");
            return single.rect.w > 0 &&
                   s.Screen().Shot().Colours({single.rect.x, single.rect.y, single.rect.w, 30}, 8) >= 4;
        },
        30000, 100))
        << "the window shows nothing";
    s.Keep("emap_single_window");
    // Meanwhile the page, whose views hear nothing, offers no mode buttons.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(page, button) > 0.05; }, 30000, 100))
        << "the page keeps its mode bar while the e-map has its own window";
    s.Screen().Click(single.rect.x + single.rect.w - 16, single.rect.y + 15);
    EXPECT_TRUE(s.Screen().WaitNoWindow("EMAP", 30000)) << "the e-map's own window stays open";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(page, button) < 0.01; }, 30000, 100))
        << "the page's mode bar does not come back";
}

}  // namespace
}  // namespace acceptance
