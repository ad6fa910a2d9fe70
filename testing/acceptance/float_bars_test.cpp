// The panes' bars as a new user meets them: they float (the default), so the pointer moved
// over a playing pane brings its title bar and tool bar onto it, they follow the pointer to
// the next pane, and the floating title bar's stop button ends the view. Escape takes the
// operator back from full screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The bars' face colour (the skin's dark strip behind the bars' texts and buttons).
constexpr uint32_t kBarFace = 0x292C2F;

// Share (0..1) of the pixels of `r` in the bars' face colour.
double BarShare(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(int((p >> shift) & 0xFF) - int((kBarFace >> shift) & 0xFF)) <= 10;
            n += near;
        }
    return double(n) / (r.w * r.h);
}

// A plain stretch of a pane's title bar (right of its number and name) and of its tool bar
// (between the buttons at the left and the volume at the right).
TRect TitleStrip(int side, int index) {
    const TRect p = Pane(side, index);
    return {p.x + p.w / 2, p.y + 6, p.w / 4, 14};
}
TRect ToolStrip(int side, int index) {
    const TRect p = Pane(side, index);
    return {p.x + p.w / 2, p.y + p.h - 24, p.w / 5, 14};
}

bool BarsOn(const TShot& s, int side, int index) {
    return BarShare(s, TitleStrip(side, index)) > 0.8 && BarShare(s, ToolStrip(side, index)) > 0.8;
}

// The pointer moved into a pane as a hand moves it: two steps inside.
void MoveInto(CDeskSession& s, const TRect& r) {
    s.Screen().Move(r.CenterX(), r.CenterY());
    s.Screen().Move(r.CenterX() + 7, r.CenterY() + 5);
}

TEST(FloatBars, ThePointerOverAPaneBringsItsBarsWhichFollowItAndStopTheView) {
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, false));
    s.Screen().Move(kTreeX, kTreeNvrY);
    ASSERT_FALSE(BarsOn(s.Screen().Shot(), 2, 0)) << "the bars stand on the pane before the pointer comes";

    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; attempt++) {
        MoveInto(s, PaneInside(2, 0));
        shown = corvane_test::WaitUntil([&] { return BarsOn(s.Screen().Shot(), 2, 0); }, 10000, 100);
    }
    s.Keep("float_bars_first_pane");
    ASSERT_TRUE(shown) << "the pointer over the playing pane shows neither its title bar nor its tool bar";

    // On to the pane beside it: the bars go with the pointer, the first pane's picture shows
    // again where they were.
    MoveInto(s, PaneInside(2, 1));
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return BarsOn(shot, 2, 1) && BarShare(shot, TitleStrip(2, 0)) < 0.2;
        },
        30000, 100))
        << "the bars do not follow the pointer to the next pane";

    // Back on the playing pane, its floating title bar's stop button ends the view.
    MoveInto(s, PaneInside(2, 0));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return BarsOn(s.Screen().Shot(), 2, 0); }, 30000, 100));
    s.Screen().Move(PaneStopX(2, 0), PaneTitleY(2, 0));
    s.Screen().Click(PaneStopX(2, 0), PaneTitleY(2, 0));
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(PaneInside(2, 0), 8) < 3; }, 30000, 100))
        << "the floating title bar's stop button does not end the pane's view";
}

// Share (0..1) of the pixels of a pane's tool button `button` in the toggles' lit blue.
double LitShare(const TShot& s, int button) {
    const TRect p = Pane(2, 0);
    const TRect r{PaneToolX(2, 0, button) - 10, p.y + p.h - 26, 20, 22};
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t c = s.At(x, y);
            n += ((c >> 16) & 0xFF) < 0x70 && (c & 0xFF) > 0xC0;
        }
    return double(n) / (r.w * r.h);
}

// Sharpness and analysis turned on on the float bar show lit on the fixed bar once the bars
// are fixed, and there one click turns each off.
TEST(FloatBars, TogglesLitOnTheFloatBarShowLitOnTheFixedBar) {
    constexpr int kSharpness = 1, kAnalysis = 8;
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, false));
    const TRect p = Pane(2, 0);
    const int barY = p.y + p.h - 16;
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; attempt++) {
        MoveInto(s, PaneInside(2, 0));
        shown = corvane_test::WaitUntil([&] { return BarsOn(s.Screen().Shot(), 2, 0); }, 10000, 100);
    }
    ASSERT_TRUE(shown) << "no float bars over the playing pane";
    for (int button : {kSharpness, kAnalysis}) {
        s.Screen().Move(PaneToolX(2, 0, button) - 1, barY);
        s.Screen().Click(PaneToolX(2, 0, button) - 1, barY);
        MoveInto(s, PaneInside(2, 0));  // off the button, whose hover face would cover its look
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return LitShare(s.Screen().Shot(), button) > 0.2; }, 10000, 100))
            << "float bar button " << button << " does not light";
    }
    s.Screen().Click(kFixedBarsX, kBarY);
    s.Screen().Move(kTreeX, kTreeNvrY);
    for (int button : {kSharpness, kAnalysis})
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return LitShare(s.Screen().Shot(), button) > 0.2; }, 10000, 100))
            << "fixed bar button " << button << " looks off";
    s.Keep("fixed_bar_lit_toggles");
    for (int button : {kSharpness, kAnalysis}) {
        s.Screen().Click(PaneToolX(2, 0, button), PaneToolY(2, 0));
        s.Screen().Move(kTreeX, kTreeNvrY);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return LitShare(s.Screen().Shot(), button) < 0.05; }, 10000, 100))
            << "fixed bar button " << button << " stays lit after its click";
    }
}

TEST(FloatBars, AnEnlargedPaneShowsItsBarsUnderThePointerToo) {
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, false));
    // A double click on the playing pane enlarges it over the whole pane area.
    const TRect first = PaneInside(2, 0);
    s.Screen().DoubleClick(first.CenterX(), first.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 3)); }, 30000, 100))
        << "the double-clicked pane is not enlarged";
    s.Screen().Move(kTreeX, kTreeNvrY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !BarsOn(s.Screen().Shot(), 1, 0); }, 30000, 100))
        << "the bars stand on the enlarged pane before the pointer comes";

    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; attempt++) {
        MoveInto(s, PaneInside(1, 0));
        shown = corvane_test::WaitUntil([&] { return BarsOn(s.Screen().Shot(), 1, 0); }, 10000, 100);
    }
    s.Keep("float_bars_enlarged_pane");
    EXPECT_TRUE(shown) << "the pointer over the enlarged pane shows neither its title bar nor its tool bar";
}

TEST(FloatBars, EscapeLeavesFullScreenAndThePanePlaysOnInTheMainWindow) {
    constexpr const char* kFullScreenTitle = "WndSingleMonitorFullScr";
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, false));
    s.Screen().Click(kFullScreenX, kBarY);
    ASSERT_TRUE(s.Screen().WaitWindow(kFullScreenTitle, 30000)) << "no full-screen window";
    const TRect middle{560, 300, 800, 480};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), middle); }, 30000, 100));

    s.Screen().Key("Escape");
    EXPECT_TRUE(s.Screen().WaitNoWindow(kFullScreenTitle, 30000)) << "Escape does not leave full screen";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the pane does not play in the main window again";
    // Escape in the main window itself closes nothing.
    s.Screen().Key("Escape");
    EXPECT_FALSE(s.Screen().WaitNoWindow("Corvane Desk", 2000)) << "Escape closed the main window";
}

}  // namespace
}  // namespace acceptance
