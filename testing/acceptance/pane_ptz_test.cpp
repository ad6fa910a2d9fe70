// PTZ from a live pane: with the pane's mouse PTZ button on, a press on the play window's
// left edge starts the camera moving left and letting go stops it; an arrow key let go over
// the main window stops the focus pane's camera (its key presses belong to the tracking
// view). The commands reach the NVR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The pane tool bar's mouse PTZ button, and the command byte after the channel address.
constexpr int kMousePtzButton = 2;
constexpr size_t kCommandAt = 8;
constexpr uint8_t kMoveLeft = 3, kStopMoving = 6;

// The camera commands the NVR got, by command code, in order.
std::vector<uint8_t> LoggedCommands(const std::string& log) {
    std::vector<uint8_t> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR_CAMCTRL_CMD && r.body.size() > kCommandAt) out.push_back(r.body[kCommandAt]);
    return out;
}

int Count(const std::string& log, uint8_t code) {
    int n = 0;
    for (uint8_t c : LoggedCommands(log)) n += c == code;
    return n;
}

bool Logged(const std::string& log, uint8_t code) { return Count(log, code) > 0; }

// The mouse PTZ button, then presses on the play window's left edge until one more move to
// the left than `before` reached the NVR.
bool MoveLeftByMouse(CDeskSession& s, const std::string& log, int before) {
    s.Screen().Click(PaneToolX(2, 0, kMousePtzButton), PaneToolY(2, 0));
    const TRect pane = Pane(2, 0);
    return corvane_test::WaitUntil(
        [&] {
            s.Screen().Press(pane.x + 8, pane.y + pane.h / 2);
            const bool moved = corvane_test::WaitUntil([&] { return Count(log, kMoveLeft) > before; }, 2000, 50);
            s.Screen().Release();
            return moved;
        },
        30000, 10);
}

// Started with a request log, logged in, the first camera playing in the first pane.
bool StartPlayingLogged(CDeskSession& s, const std::string& log, bool fixedBars) {
    TSimSpec sim;
    sim.args = {"--request-log", log};
    if (!s.Start(sim) || !s.LogIn()) return false;
    if (!s.WaitTreeFilled()) {
        ADD_FAILURE() << "the device tree shows no cameras";
        return false;
    }
    if (fixedBars) s.Screen().Click(kFixedBarsX, kBarY);
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    if (!corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100)) {
        ADD_FAILURE() << "the camera does not play in the first pane";
        return false;
    }
    return true;
}

TEST(PanePtz, APressOnThePlayWindowsLeftEdgeMovesTheCameraUntilReleased) {
    corvane_test::CTempDir dir("acc_pane_ptz");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartPlayingLogged(s, log, true));

    s.Screen().Click(PaneToolX(2, 0, kMousePtzButton), PaneToolY(2, 0));
    const TRect pane = Pane(2, 0);
    const int leftEdgeX = pane.x + 8, midY = pane.y + pane.h / 2;
    // The press starts the move (again while a loaded machine turns the mode on late).
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Press(leftEdgeX, midY);
            const bool moved = corvane_test::WaitUntil([&] { return Logged(log, kMoveLeft); }, 2000, 50);
            s.Screen().Release();
            return moved;
        },
        30000, 10))
        << "no move to the left reached the NVR";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, kStopMoving); }, 30000, 50))
        << "letting go sent no stop";
    s.Keep("pane_mouse_ptz");
}

// A stopped pane leaves mouse PTZ: when the camera plays there again, the button turns the
// mode on once more (it does not turn a mode left over off).
TEST(PanePtz, AStoppedPaneLeavesMousePtz) {
    corvane_test::CTempDir dir("acc_pane_ptz_stop");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartPlayingLogged(s, log, true));
    ASSERT_TRUE(MoveLeftByMouse(s, log, 0)) << "no move to the left reached the NVR";

    s.Screen().Click(PaneStopX(2, 0), PaneTitleY(2, 0));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the pane does not stop";
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the camera does not play again";
    EXPECT_TRUE(MoveLeftByMouse(s, log, Count(log, kMoveLeft))) << "the button turned a mode left over off";
}

TEST(PanePtz, AnArrowKeyLetGoOverTheMainWindowStopsTheFocusPanesCamera) {
    corvane_test::CTempDir dir("acc_pane_keys");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartPlayingLogged(s, log, false));
    const TRect inside = PaneInside(2, 0);
    s.Screen().Click(inside.x + 20, inside.y + 20);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().KeyDown("Left");
            s.Screen().KeyUp("Left");
            return corvane_test::WaitUntil([&] { return Logged(log, kStopMoving); }, 2000, 50);
        },
        30000, 10))
        << "no stop reached the NVR";
    EXPECT_FALSE(Logged(log, kMoveLeft)) << "the main window moved the camera on a key press";
}

}  // namespace
}  // namespace acceptance
