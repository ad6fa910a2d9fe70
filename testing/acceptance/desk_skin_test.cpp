// The main window's skin chooser as an operator uses it: the caption's skin button opens six
// pictures, the one clicked becomes the caption bar's look at once, and the next start of the
// client shows it again.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The caption's skin button and a place of the caption bar with nothing drawn on it; the
// chooser's size and, in it, the fourth picture (amber, first of the second row).
constexpr int kSkinX = 1588, kBandX = 1200, kBandY = 3;
constexpr int kChooserW = 232, kChooserH = 118;
const TRect kAmberTile{8, 70, 64, 40};
constexpr int kTileStep = 73;  // from one tile of a row to the next
// The top of the first picture (the caption bar's navy) and of the fourth; the frame a tile
// under the pointer shows.
constexpr uint32_t kNavy = 0x1B4876, kAmber = 0xB7791F, kHotFrame = 0x2F7BD6;

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 24) return false;
    return true;
}

bool BandIs(CDeskSession& s, uint32_t colour, uint32_t* seen) {
    return corvane_test::WaitUntil(
        [&] {
            *seen = s.Screen().Shot().At(kBandX, kBandY);
            return Near(*seen, colour);
        },
        30000, 100);
}

TWindow OpenChooser(CDeskSession& s) {
    TWindow pop;
    corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kSkinX, kTitleY);
            return corvane_test::WaitUntil(
                [&] {
                    for (const TWindow& w : s.Screen().Windows())
                        if (w.rect.w == kChooserW && w.rect.h == kChooserH) return pop = w, true;
                    return false;
                },
                5000, 100);
        },
        30000, 10);
    return pop;
}

bool ChooserOpen(CDeskSession& s) {
    for (const TWindow& w : s.Screen().Windows())
        if (w.rect.w == kChooserW && w.rect.h == kChooserH) return true;
    return false;
}

bool ChooserCloses(CDeskSession& s) {
    return corvane_test::WaitUntil([&] { return !ChooserOpen(s); }, 30000, 100);
}

TEST(DeskSkin, TheTileUnderThePointerIsFramedAndACaptionPressClosesTheChooser) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());

    // Opened and left alone, the chooser closes on a press on the caption bar's empty part.
    ASSERT_NE(OpenChooser(s).id, 0u) << "the skin button opens no chooser";
    s.Screen().Click(kBandX, kBandY + 8);
    EXPECT_TRUE(ChooserCloses(s)) << "a press on the caption bar leaves the fresh chooser open";

    const TWindow pop = OpenChooser(s);
    ASSERT_NE(pop.id, 0u) << "the skin button opens no chooser again";
    const TRect amber{pop.rect.x + kAmberTile.x, pop.rect.y + kAmberTile.y, kAmberTile.w, kAmberTile.h};
    // A point on the tile's left side, inside its one-pixel border.
    const int edgeX = amber.x + 1, edgeY = amber.CenterY();
    auto framed = [&] { return Near(s.Screen().Shot().At(edgeX, edgeY) & 0xFFFFFF, kHotFrame); };
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(amber) >= 12; }, 30000, 100))
        << "the chooser shows no pictures";
    EXPECT_FALSE(framed()) << "a tile is framed with no pointer over it";
    s.Screen().Move(amber.CenterX(), amber.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil(framed, 30000, 100)) << "the tile under the pointer shows no hover look";
    s.Keep("desk_skin_tile_hot");
    // Moved to the next tile, the frame follows the pointer.
    s.Screen().Move(amber.CenterX() + kTileStep, amber.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !framed(); }, 30000, 100)) << "the frame stays on a tile left";
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return Near(s.Screen().Shot().At(edgeX + kTileStep, edgeY) & 0xFFFFFF, kHotFrame); }, 30000, 100))
        << "the next tile shows no hover look";

    // After a choice the chooser holds the focus; the caption press still closes it.
    s.Screen().Click(amber.CenterX(), amber.CenterY());
    uint32_t band = 0;
    EXPECT_TRUE(BandIs(s, kAmber, &band)) << std::hex << "caption bar " << band << ": the chosen picture does not show";
    s.Screen().Click(kBandX, kBandY + 8);
    EXPECT_TRUE(ChooserCloses(s)) << "a press on the caption bar leaves the chooser open";
}

TEST(DeskSkin, AChosenPictureIsTheCaptionBarsLookAndIsKeptAfterARestart) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    uint32_t band = 0;
    EXPECT_TRUE(BandIs(s, kNavy, &band)) << std::hex << "caption bar " << band << " at start";

    const TWindow pop = OpenChooser(s);
    ASSERT_NE(pop.id, 0u) << "the skin button opens no chooser";
    // Each choice shows its picture (a gradient), not a flat colour.
    const TRect amber{pop.rect.x + kAmberTile.x, pop.rect.y + kAmberTile.y, kAmberTile.w, kAmberTile.h};
    const TRect inside{amber.x + 2, amber.y + 2, amber.w - 4, amber.h - 4};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(inside) >= 12; }, 30000, 100))
        << "the chooser shows no pictures";
    s.Keep("desk_skin_chooser");
    s.Screen().Click(amber.CenterX(), amber.CenterY());
    EXPECT_TRUE(BandIs(s, kAmber, &band)) << std::hex << "caption bar " << band << ": the chosen picture does not show";
    s.Keep("desk_skin_chosen");
    // A click elsewhere (the pane area) closes the chooser.
    s.Screen().Click(kPaneArea.CenterX(), kPaneArea.CenterY());
    EXPECT_TRUE(ChooserCloses(s)) << "the chooser stays open";

    ASSERT_EQ(kill(s.DeskPid(), SIGTERM), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 50)) << "the client does not end";
    s.Desk().Stop();
    ASSERT_TRUE(s.RestartDesk());
    ASSERT_TRUE(s.LogIn());
    EXPECT_TRUE(BandIs(s, kAmber, &band)) << std::hex << "caption bar " << band << ": the choice is lost on restart";
    s.Keep("desk_skin_restarted");
}

}  // namespace
}  // namespace acceptance
