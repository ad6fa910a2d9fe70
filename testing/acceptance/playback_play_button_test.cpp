// A pane whose playback was stopped keeps its camera and day: over its black screen it offers
// a large play button, and a click on that button plays the camera's records again. In full
// screen the empty panes ask for a camera to be dragged onto them.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The first playback pane of four, its picture's inside, and the tool bar over its bottom
// while the pointer is on it: play, then stop, 24 pixels apart.
const TRect kPaneInside{640, 150, 340, 300};
const int kToolY = PlaybackPaneToolY(0);
constexpr int kToolStep = 24;
const int kToolStopX = PlaybackPane(0).x + 1 + kToolStep / 2 + kToolStep;

bool ToolBarShown(const TShot& shot) {
    const uint32_t p = shot.At(kToolStopX - kToolStep - 5, kToolY);
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

// The play button in the middle of the pane's screen: a white triangle in a white ring.
TRect ButtonArea() {
    const TRect p = PlaybackPane(0);
    return {p.CenterX() - 40, p.CenterY() - 50, 80, 100};
}
int WhitePixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            n += ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && (p & 0xFF) > 220;
        }
    return n;
}

// The full-screen button of the page's top row, and the middle of the second pane of four in
// full screen, where its camera hint (a grey camera over a light line of text) shows.
constexpr int kFullScreenX = 1866, kFullScreenY = 54;
const TRect kFullSecondPaneMiddle{1920 / 2 + 140, 1080 / 4 - 60, 1920 / 2 - 280, 120};
int HintPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
            n += red > 150 && red < 235 && green > 160 && blue > 170 && blue < 245;
        }
    return n;
}

size_t Starts(const std::string& log) { return corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).size(); }

TEST(PlaybackPlayButton, AStoppedPaneOffersItsPlayButtonWhichPlaysItAgain) {
    corvane_test::CTempDir tmp("playback_play_button");
    const std::string log = tmp.File("requests.log");
    TSimSpec sim;
    sim.records = {"120:" + std::to_string(static_cast<uint32_t>(time(nullptr)) - 3 * 3600)};
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim) && s.LogIn() && s.WaitTreeFilled() && s.OpenPlaybackList())
        << "the playback list shows no cameras";
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Starts(log) == 1; }, 30000, 100))
        << "the pane did not start playing the camera's records";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), kPaneInside); }, 30000, 100));
    EXPECT_LT(WhitePixels(s.Screen().Shot(), ButtonArea()), 2000);

    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
            s.Screen().Move(kPaneInside.CenterX() + 5, kPaneInside.CenterY() + 5);
            return corvane_test::WaitUntil([&] { return ToolBarShown(s.Screen().Shot()); }, 2000, 100);
        },
        30000, 10))
        << "the pane's tool bar does not show";
    s.Screen().Move(kToolStopX, kToolY);
    s.Screen().Click(kToolStopX, kToolY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return WhitePixels(s.Screen().Shot(), ButtonArea()) > 150; }, 30000, 100))
        << "the stopped pane shows no play button";
    s.Keep("playback_play_button");

    const TRect b = ButtonArea();
    s.Screen().Move(b.CenterX(), b.CenterY());
    s.Screen().Click(b.CenterX(), b.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Starts(log) == 2; }, 30000, 100))
        << "the play button did not play the pane again";
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return ShowsVideo(shot, kPaneInside) && WhitePixels(shot, ButtonArea()) < 150;
        },
        30000, 100))
        << "the pane shows no picture after its play button";

    s.Screen().Click(kFullScreenX, kFullScreenY);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return HintPixels(s.Screen().Shot(), kFullSecondPaneMiddle) > 40; }, 30000, 100))
        << "an empty pane in full screen does not ask for a camera";
    s.Keep("playback_full_screen_hint");
}

}  // namespace
}  // namespace acceptance
