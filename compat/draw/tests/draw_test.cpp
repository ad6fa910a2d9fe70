// Drawing I420 pictures into headless window surfaces: scaling, crop, quarter turns,
// callbacks over the picture, redraw of the kept picture and clear.
#include <gtest/gtest.h>

#include <vector>

#include "compat/draw/draw.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

using namespace corvane::draw;

namespace {

HWND MakeWindow(int w, int h) {
    static const char* cls = [] {
        corvane::win32::SelectBackend("headless");
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DrawTestWindow";
        RegisterClassExA(&wc);
        return "DrawTestWindow";
    }();
    return CreateWindowExA(0, cls, "draw", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

uint32_t Pixel(HWND hwnd, int x, int y) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0;
    const uint32_t p = s.pixels[y * s.pitch + x];
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return p;
}

// A picture whose left half is dark and right half bright (grey, so colour conversion does
// not matter), and a helper telling bright from dark.
std::vector<uint8_t> HalfPicture(int w, int h, bool topBottom = false) {
    std::vector<uint8_t> p(size_t(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = (topBottom ? y >= h / 2 : x >= w / 2) ? 235 : 16;
    return p;
}
bool Bright(uint32_t argb) { return ((argb >> 8) & 0xFF) > 128; }

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd_ = MakeWindow(64, 48);
        ASSERT_NE(hwnd_, nullptr);
        painter_.SetWindow(hwnd_);
    }
    void TearDown() override { DestroyWindow(hwnd_); }
    HWND hwnd_ = nullptr;
    VideoPainter painter_;
};

TEST_F(DrawTest, ScalesToTheClientArea) {
    const auto pic = HalfPicture(32, 16);
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    EXPECT_FALSE(Bright(Pixel(hwnd_, 2, 2)));
    EXPECT_TRUE(Bright(Pixel(hwnd_, 61, 45)));
    EXPECT_EQ(Pixel(hwnd_, 2, 2) >> 24, 0xFFu);  // opaque
}

TEST_F(DrawTest, QuarterTurnsMoveTheBrightHalf) {
    const auto pic = HalfPicture(32, 32);  // bright right half
    struct Case {
        int turns;
        int x, y;  // a point that must be bright
        int dx, dy;  // a point that must be dark
    } cases[] = {{0, 60, 24, 3, 24}, {1, 32, 44, 32, 3}, {2, 3, 24, 60, 24}, {3, 32, 3, 32, 44}};
    for (const auto& c : cases) {
        painter_.SetRotation(c.turns);
        ASSERT_EQ(painter_.Draw(pic.data(), 32, 32), kDrawOk);
        EXPECT_TRUE(Bright(Pixel(hwnd_, c.x, c.y))) << c.turns;
        EXPECT_FALSE(Bright(Pixel(hwnd_, c.dx, c.dy))) << c.turns;
    }
}

TEST_F(DrawTest, CropShowsOnlyThePartAsked) {
    const auto pic = HalfPicture(32, 16);
    painter_.SetCrop({16, 0, 16, 16});  // the bright right half only
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    EXPECT_TRUE(Bright(Pixel(hwnd_, 1, 1)));
    EXPECT_TRUE(Bright(Pixel(hwnd_, 62, 46)));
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
    EXPECT_EQ(Pixel(hwnd_, 0, 0), 0xFF00FF00u);

    ASSERT_EQ(painter_.Clear(0xFF102030), kDrawOk);
    EXPECT_EQ(Pixel(hwnd_, 40, 40), 0xFF102030u);
    EXPECT_EQ(painter_.Redraw(), kDrawBadArgs);  // clear forgets the kept picture
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    ASSERT_EQ(painter_.Clear(0xFF000000), kDrawOk);
    ASSERT_EQ(painter_.Draw(pic.data(), 32, 16), kDrawOk);
    ASSERT_TRUE(MoveWindow(hwnd_, 0, 0, 80, 60, FALSE));
    ASSERT_EQ(painter_.Redraw(), kDrawOk);
    EXPECT_TRUE(Bright(Pixel(hwnd_, 78, 58)));
}

TEST_F(DrawTest, RefusesBadPicturesAndMissingWindows) {
    const auto pic = HalfPicture(32, 16);
    EXPECT_EQ(painter_.Draw(nullptr, 32, 16), kDrawBadArgs);
    EXPECT_EQ(painter_.Draw(pic.data(), 31, 16), kDrawBadArgs);
    VideoPainter lonely;
    EXPECT_EQ(lonely.Draw(pic.data(), 32, 16), kDrawNoWindow);
}

}  // namespace
