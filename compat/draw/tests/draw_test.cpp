// Drawing I420 pictures into headless window surfaces: scaling, crop, quarter turns,
// callbacks over the picture, redraw of the kept picture and clear.
#include <gtest/gtest.h>

#include <vector>

#include "compat/draw/draw.h"
#include "compat/draw/surface.h"
#include "compat/draw/tests/window_fixture.h"

using namespace corvane::draw;

namespace {

using draw_tests::MakeWindow;
using draw_tests::WindowPixel;

// A picture whose left half is dark and right half bright (grey, so colour conversion does
// not matter), and a helper telling bright from dark.
std::vector<uint8_t> HalfPicture(int w, int h, bool topBottom = false) {
    // Filling everything with 128 makes both chroma planes neutral; the loop then overwrites only
    // the luma. For 32 x 16 that is 512 luma bytes out of 768.
    std::vector<uint8_t> p(size_t(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = (topBottom ? y >= h / 2 : x >= w / 2) ? 235 : 16;
    return p;
}
// Reads the green byte alone, which is enough for grey pictures.
bool Bright(uint32_t argb) { return ((argb >> 8) & 0xFF) > 128; }

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd_ = MakeWindow(64, 48);
        ASSERT_NE(hwnd_, nullptr);
        painter_.SetWindow(hwnd_);
    }
    // Runs before the fixture's members are destroyed, so painter_ outlives the window it was
    // given.
    void TearDown() override { DestroyWindow(hwnd_); }
    HWND hwnd_ = nullptr;
    VideoPainter painter_;
};

TEST_F(DrawTest, ScalesToTheClientArea) {
    const auto pic = HalfPicture(32, 16);
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    // The picture is doubled in width, so the edge between the halves falls at x = 32; both sample
    // points stay far from it, where filtering cannot blend dark with bright.
    EXPECT_FALSE(Bright(WindowPixel(hwnd_, 2, 2)));
    EXPECT_TRUE(Bright(WindowPixel(hwnd_, 61, 45)));
    EXPECT_EQ(WindowPixel(hwnd_, 2, 2) >> 24, 0xFFu);  // opaque
}

TEST_F(DrawTest, OddClientWidthsHoldThePictureToTheLastColumn) {
    const auto pic = HalfPicture(32, 16);
    for (int turns : {0, 1}) {
        HWND odd = MakeWindow(63, 47);
        ASSERT_NE(odd, nullptr);
        VideoPainter painter;
        painter.SetWindow(odd);
        painter.SetRotation(turns);
        // Blue cannot come from a grey picture, so a column the painter failed to cover would
        // still show it.
        ASSERT_TRUE(FillWindow(odd, 0x0000FF));
        ASSERT_EQ(painter.Draw(pic.data(), 32, 16), kDrawOk);
        for (int y : {0, 23, 46}) {
            const uint32_t last = WindowPixel(odd, 62, y);
            EXPECT_NE(last & 0xFFFFFF, 0x0000FFu) << turns << " row " << y;
            // An odd width is scaled as 62 columns and the last one repeated, so columns 61 and 62
            // must match exactly. Rows 0, 23 and 46 are the top, middle and bottom of 47.
            EXPECT_EQ(last, WindowPixel(odd, 61, y)) << turns << " row " << y;
        }
        DestroyWindow(odd);
    }
}

TEST_F(DrawTest, QuarterTurnsMoveTheBrightHalf) {
    const auto pic = HalfPicture(32, 32);  // bright right half
    struct Case {
        int turns;
        int x, y;    // a point that must be bright
        int dx, dy;  // a point that must be dark
    } cases[] = {{0, 60, 24, 3, 24}, {1, 32, 44, 32, 3}, {2, 3, 24, 60, 24}, {3, 32, 3, 32, 44}};
    for (const auto& c : cases) {
        painter_.SetRotation(c.turns);
        ASSERT_EQ(painter_.Draw(pic.data(), 32, 32), kDrawOk);
        EXPECT_TRUE(Bright(WindowPixel(hwnd_, c.x, c.y))) << c.turns;
        EXPECT_FALSE(Bright(WindowPixel(hwnd_, c.dx, c.dy))) << c.turns;
    }
}

TEST_F(DrawTest, CropShowsOnlyThePartAsked) {
    const auto pic = HalfPicture(32, 16);
    // Without the crop, x = 1 would show the dark half, so a bright pixel there proves that the
    // crop was stretched over the full width.
    painter_.SetCrop({16, 0, 16, 16});  // the bright right half only
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    EXPECT_TRUE(Bright(WindowPixel(hwnd_, 1, 1)));
    EXPECT_TRUE(Bright(WindowPixel(hwnd_, 62, 46)));
}

TEST_F(DrawTest, CallbackDrawsOverThePictureRedrawAndClear) {
    struct Seen {
        int calls = 0;
        int pictureWidth = 0;
    } seen;
    painter_.SetCallback(
        [](DrawContext* dc, void* user) {
            auto* s = static_cast<Seen*>(user);
            ++s->calls;
            s->pictureWidth = dc->pictureWidth;
            dc->pixels[0] = 0xFF00FF00;  // an overlay mark
        },
        &seen);
    const auto pic = HalfPicture(32, 16);
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.pictureWidth, 32);
    EXPECT_EQ(WindowPixel(hwnd_, 0, 0), 0xFF00FF00u);

    ASSERT_EQ(painter_.Clear(0xFF102030), kDrawOk);
    EXPECT_EQ(WindowPixel(hwnd_, 40, 40), 0xFF102030u);
    EXPECT_EQ(painter_.Redraw(), kDrawBadArgs);  // clear forgets the kept picture
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    ASSERT_EQ(painter_.Clear(0xFF000000), kDrawOk);
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    // Growing the window from 64 x 48 to 80 x 60 puts the point (78, 58) outside the old client
    // area, so it can be bright only if Redraw scales the kept picture to the new size. The draw
    // just before is needed because Clear dropped the earlier picture.
    ASSERT_TRUE(MoveWindow(hwnd_, 0, 0, 80, 60, FALSE));
    ASSERT_EQ(painter_.Redraw(), kDrawOk);
    EXPECT_TRUE(Bright(WindowPixel(hwnd_, 78, 58)));
}

TEST_F(DrawTest, RefusesBadPicturesAndMissingWindows) {
    const auto pic = HalfPicture(32, 16);
    EXPECT_EQ(painter_.Draw(nullptr, 32, 16), kDrawBadArgs);
    // The buffer is large enough for this size, so it is the odd width alone that must be refused.
    EXPECT_EQ(painter_.Draw(pic.data(), 31, 16), kDrawBadArgs);
    VideoPainter lonely;
    // The picture is valid here, so the result must come from the window that was never set.
    EXPECT_EQ(lonely.Draw(pic.data(), 32, 16), kDrawNoWindow);
}

}  // namespace
