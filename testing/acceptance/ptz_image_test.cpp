// The PTZ panel's picture page shows the focus camera's brightness, contrast and saturation as
// the NVR reports them, and moving a slider sends the changed block back to the NVR; a camera
// model the profile lists as an older one has no contrast to set there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/test_support.h"

namespace acceptance {
namespace {

// The bar that opens the panel, its second page button, and the brightness slider's row
// (the simulator's cameras report 128, which puts the knob at the slider's middle).
constexpr int kPtzBarX = 137, kPtzBarY = 1035;
constexpr int kPicturePageX = 55, kPageButtonsY = 842;
constexpr int kBrightnessY = 868, kBrightnessKnobX = 169, kBrightnessLowX = 116;
const TRect kBrightnessValue{236, 860, 34, 16};
const TRect kContrastValue{238, 886, 26, 16};  // inside the panel's frame

constexpr uint8_t kVideoEncBlock = 8;
constexpr size_t kBlockAt = 11, kBrightnessByte = 13;

// The brightness of the last picture block written to the NVR; -1 when none was.
int WrittenBrightness(const std::string& log) {
    int value = -1;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR_DVS_SET_CONFIG_REQ && r.body.size() > kBlockAt + kBrightnessByte &&
            r.body[8] == kVideoEncBlock)
            value = r.body[kBlockAt + kBrightnessByte];
    return value;
}

TEST(PtzImage, ThePicturePageShowsTheCamerasValuesAndASliderMoveWritesThem) {
    corvane_test::CTempDir tmp("acc_ptz_image");
    const std::string log = tmp.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(LogInWithTree(s));
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the camera does not play in the first pane";
    s.Screen().Click(kPtzBarX, kPtzBarY);
    // The playing pane becomes the focus pane: the panel follows its camera.
    s.Screen().Click(PaneInside(2, 0).CenterX(), PaneInside(2, 0).CenterY());
    s.Screen().Click(kPicturePageX, kPageButtonsY);
    s.Screen().Move(900, 600);
    // The value label beside the slider shows the camera's level.
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBrightnessValue, 8) >= 2; }, 30000, 100))
        << "the brightness shows no value";
    s.Keep("ptz_picture_page");
    EXPECT_EQ(WrittenBrightness(log), -1) << "a picture block was written before the operator moved a slider";

    s.Screen().Drag(kBrightnessKnobX, kBrightnessY, kBrightnessLowX, kBrightnessY);
    int written = -1;
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return (written = WrittenBrightness(log)) >= 0; }, 30000, 100))
        << "moving the brightness slider sent nothing to the NVR";
    EXPECT_LT(written, 128) << "the slider moved down but the brightness sent is " << written;
    s.Keep("ptz_brightness_lowered");
}

// The brightest grey level (0..255) of the pixels in `r`: a label's text drawn enabled is
// near white, disabled a mid grey.
int Brightest(const TShot& shot, const TRect& r) {
    int most = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = shot.At(x, y);
            most = std::max(most, int(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3));
        }
    return most;
}

// The profile, edited while the client is down, lists the first camera's model as an older,
// level-scaled one: after a restart the picture page of the second camera offers its
// contrast, that of the first shows it disabled.
TEST(PtzImage, AModelTheProfileListsAsOlderHasNoContrastOnThePicturePage) {
    constexpr int kEnabledText = 0xD0, kDisabledText = 0xB8;
    TSimSpec sim;
    sim.devices[0] = "1:Entrance:online:127.0.0.1:1:CAM-OLD";
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(LogInWithTree(s));
    ASSERT_TRUE(StopDesk(s));
    std::ofstream(s.RunDir() + "/data/corvane/dovivo.ini", std::ios::app) << "[PtzCameraModels]\nLevelScaled=CAM-OLD\n";
    ASSERT_TRUE(RestartLoggedIn(s));

    for (int camera : {1, 2}) {
        s.Screen().DoubleClick(kTreeX, TreeCameraY(camera));
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, camera - 1)); },
                                            30000, 100))
            << "camera " << camera << " does not play";
    }
    s.Screen().Click(kPtzBarX, kPtzBarY);
    const struct {
        int pane;
        bool contrast;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        s.Screen().Click(PaneInside(2, c.pane).CenterX(), PaneInside(2, c.pane).CenterY());
        s.Screen().Click(kPicturePageX, kPageButtonsY);
        s.Screen().Move(900, 600);
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                const int text = Brightest(s.Screen().Shot(), kContrastValue);
                return c.contrast ? text >= kEnabledText : text <= kDisabledText && text > 0x60;
            },
            30000, 100))
            << "the contrast value's text is at " << Brightest(s.Screen().Shot(), kContrastValue);
        s.Keep(c.contrast ? "ptz_picture_contrast" : "ptz_picture_no_contrast");
    }
}

}  // namespace
}  // namespace acceptance
