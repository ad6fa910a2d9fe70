// The PTZ panel's tips go to the main window's information tip: a press on the direction
// pad's centre for a camera the login user may watch but not steer says so there, and
// nothing reaches the NVR.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The bar that opens the panel, the centre of its direction pad, and the information tip.
constexpr int kPtzBarX = 137, kPtzBarY = 1035;
constexpr int kPadCentreX = 85, kPadCentreY = 932;
const TRect kInfoTip{0, 1050, 400, 30};

// The tip's red text.
int RedPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            n += ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    return n;
}

TEST(PtzTip, ThePadsCentreWithoutTheControlRightTellsTheMainWindowsTip) {
    corvane_test::CTempDir dir("acc_ptz_tip");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    // The first camera may be watched (right 2) but not steered (right 1).
    sim.args = {"--request-log", log,
                "--device",      "1:cam-1:online:10.0.0.1:1:IPC2100:2",
                "--device",      "2:cam-2:offline:10.0.0.2:1"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the camera does not play in the first pane";
    s.Screen().Click(kPtzBarX, kPtzBarY);
    const TShot before = s.Screen().Shot();
    ASSERT_EQ(RedPixels(before, kInfoTip), 0) << "a tip shows before the press";
    s.Screen().Move(900, 600);
    s.Keep("ptz_tip_panel");
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kPadCentreX, kPadCentreY);
            return corvane_test::WaitUntil([&] { return RedPixels(s.Screen().Shot(), kInfoTip) > 20; }, 2000, 50);
        },
        30000, 10))
        << "the pad's centre shows no tip in the main window";
    s.Keep("ptz_tip");
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_CAMCTRL_CMD).empty()) << "a command reached the NVR";
}

}  // namespace
}  // namespace acceptance
