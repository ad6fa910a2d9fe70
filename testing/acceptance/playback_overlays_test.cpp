// What the playback pane draws over its playing picture while the operator works on it: the
// digital zoom's rubber band while the mouse drags it; in the synopsis selection the count
// box in the picture's lower right corner and the outline of an area dragged out, the box
// counting it; and with the intelligent drawing on, the temperature and humidity the camera
// sends with its pictures, in green at the picture's top left.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

const int kToolY = PlaybackPaneToolY(0);
// The calendar panel's Video Synopsis button, which puts the current pane in selection.
constexpr int kSynopsisBtnX = 1714, kSynopsisBtnY = 335;
// The overlay's colours as they reach the screen: the band dotted in white and blue, the
// synopsis outlines in green, the count box's inner outline in orange.
constexpr uint32_t kWhite = 0xFFFFFF, kBandDot = 0x0000FF, kGreen = 0x00FF00, kOrange = 0xFF9600;

// Pixels of `colour` on the row y from x0 to x1.
int OnRow(const TShot& s, int y, int x0, int x1, uint32_t colour) {
    int n = 0;
    for (int x = x0; x < x1; x++) n += s.At(x, y) == colour;
    return n;
}

struct TPoint {
    int x = -1, y = -1;
};

// The most pixels of `colour` on one row near y (within four rows), from x0 to x1: a line
// drawn from picture pixels back to the window's may lie a row or two off.
int NearRow(const TShot& s, int y, int x0, int x1, uint32_t colour) {
    int most = 0;
    for (int r = y - 4; r <= y + 4; r++) most = std::max(most, OnRow(s, r, x0, x1, colour));
    return most;
}

// Strong green pixels in `r` (the climate texts are smoothed).
int Greens(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            n += ((p >> 8) & 0xFF) > 180 && ((p >> 16) & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    return n;
}

// The count box: its green frame 24 x 18 with the orange inner outline two pixels in. Its
// top left corner in the pane, or x -1.
TPoint CountBox(const TShot& s) {
    const TRect pane = PlaybackPane(0);
    for (int y = pane.y; y < pane.y + pane.h - 20; y++)
        for (int x = pane.x; x < pane.x + pane.w - 26; x++)
            if (s.At(x, y) == kGreen && s.At(x + 2, y + 2) == kOrange && s.At(x + 23, y) == kGreen &&
                s.At(x, y + 17) == kGreen && s.At(x + 20, y + 2) == kOrange)
                return TPoint{x, y};
    return TPoint{};
}

// The green pixels inside the count box at `box`: its figure (its smoothed edges blend
// with the picture, so any strong green counts).
int Figure(const TShot& s, TPoint box) {
    int n = 0;
    for (int y = box.y + 3; y < box.y + 15; y++)
        for (int x = box.x + 3; x < box.x + 21; x++) {
            const uint32_t p = s.At(x, y);
            n += ((p >> 8) & 0xFF) > 150 && ((p >> 16) & 0xFF) < 110 && (p & 0xFF) < 110;
        }
    return n;
}

TEST(PlaybackOverlays, TheZoomBandAndTheSynopsisAreasAreDrawnOverThePlayingPicture) {
    corvane_test::CTempDir tmp("playback_overlays");
    const std::string log = tmp.File("requests.log");
    TSimSpec sim;
    sim.records = {"1400:" + std::to_string(TodaysStart())};
    // An NVR that makes synopses, whose camera sends its climate values with each picture.
    sim.args = {"--type-code", "115", "--clip-climate", "25.5:40.25", "--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, sim));
    ASSERT_TRUE(PlayFirstCamera(s, log));

    // The bars pinned, the pane's digital zoom (the sixteenth button while the pane plays),
    // until its tools show in the pane's title.
    s.Screen().Click(kPlaybackPinBarsX, kPlaybackPinBarsY);
    const TRect pane = PlaybackPane(0);
    const TRect tools{pane.x + pane.w - 203, pane.y + 1, 40, 20};
    ASSERT_TRUE(SwitchOnDigitalZoom(s, tools)) << "the digital zoom does not come on";

    // The band follows the held mouse: its top edge dotted in white and blue.
    const int x0 = kPaneInside.x + 20, y0 = kPaneInside.y + 20, x1 = x0 + 200, y1 = y0 + 150;
    s.Screen().Press(x0, y0);
    s.Screen().Move(x0 + 100, y0 + 80);
    s.Screen().Move(x1, y1);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return OnRow(shot, y0, x0 + 10, x1 - 10, kWhite) > 30 && OnRow(shot, y0, x0 + 10, x1 - 10, kBandDot) > 30;
        },
        30000, 100))
        << "no rubber band is drawn over the picture";
    s.Keep("zoom_band");
    // Let go up and to the left of the start: the whole picture stays, and the band goes.
    s.Screen().Move(x0 - 10, y0 - 10);
    s.Screen().Release();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return OnRow(s.Screen().Shot(), y0, x0 + 10, x1 - 10, kBandDot) < 5; },
                                        30000, 100))
        << "the rubber band stays once the mouse is let go";

    // The synopsis selection (it switches the zoom off): the count box in the lower right.
    s.Screen().Click(kSynopsisBtnX, kSynopsisBtnY);
    TPoint box;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            box = CountBox(s.Screen().Shot());
            return box.x >= 0;
        },
        30000, 100))
        << "the synopsis selection draws no count box over the picture";
    EXPECT_GT(box.x, kPaneInside.x + kPaneInside.w - 20) << "the count box is not in the picture's lower right";
    EXPECT_GT(box.y, kPaneInside.y + kPaneInside.h - 20) << "the count box is not in the picture's lower right";
    const int none = Figure(s.Screen().Shot(), box);

    // An area dragged out on the picture: outlined in green (kept in picture pixels, drawn
    // back at the window's scale), and the box counts one.
    const int a0 = kPaneInside.x + 40, b0 = kPaneInside.y + 40, a1 = a0 + 120, b1 = b0 + 90;
    s.Screen().Drag(a0, b0, a1, b1);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return NearRow(shot, b0, a0 + 5, a1 - 5, kGreen) > 90 && Figure(shot, box) > 0 && Figure(shot, box) != none;
        },
        30000, 100))
        << "the area dragged out is not outlined, or the box does not count it";
    s.Keep("synopsis_area");

    // The intelligent drawing (the bar's fifteenth button): the two climate lines.
    const TRect corner{pane.x, pane.y + 20, 320, 130};
    const int greens = Greens(s.Screen().Shot(), corner);
    const int smartX = pane.x + 15 + 24 * 14;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(smartX, kToolY);
            s.Screen().Move(kPlaybackListX, 900);
            return corvane_test::WaitUntil([&] { return Greens(s.Screen().Shot(), corner) > greens + 150; }, 3000, 100);
        },
        30000, 10))
        << "the camera's temperature and humidity are not drawn over the picture";
    s.Keep("climate");
}

}  // namespace
}  // namespace acceptance
