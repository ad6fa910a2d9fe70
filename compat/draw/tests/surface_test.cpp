// Off-screen surfaces: creation limits, converting and stretching blits, clipping,
// presentation onto window surfaces, bottom-up bitmaps and the textured quad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "compat/draw/halve.h"
#include "compat/draw/packed_scale.h"
#include "compat/draw/quad.h"
#include "compat/draw/surface.h"
#include "compat/draw/tests/window_fixture.h"

using namespace corvane::draw;

namespace {

using draw_tests::MakeWindow;
using draw_tests::WindowPixel;

uint32_t At(Surface& s, int x, int y) {
    uint32_t p;
    std::memcpy(&p, s.Bits() + size_t(y) * s.Pitch() + size_t(x) * 4, 4);
    return p & 0xFFFFFF;
}

RECT Whole(const Surface& s) { return RECT{0, 0, s.Width(), s.Height()}; }

TEST(Surface, CreationRefusesSizesTheFormatCannotHold) {
    struct Case {
        SurfaceFormat f;
        int w, h;
        bool ok;
    } cases[] = {
        {SurfaceFormat::Rgb32, 3, 3, true}, {SurfaceFormat::Rgb32, 0, 4, false}, {SurfaceFormat::Rgb32, 4, -1, false},
        {SurfaceFormat::Yuy2, 3, 4, false}, {SurfaceFormat::Yuy2, 4, 3, true},   {SurfaceFormat::Yv12, 4, 3, false},
        {SurfaceFormat::Yv12, 4, 4, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::Create(c.f, c.w, c.h) != nullptr, c.ok) << c.w << "x" << c.h;
    auto yv12 = Surface::Create(SurfaceFormat::Yv12, 8, 4);
    EXPECT_EQ(yv12->Size(), 48u);
    auto yuy2 = Surface::Create(SurfaceFormat::Yuy2, 8, 4);
    EXPECT_EQ(yuy2->Pitch(), 16);
}

TEST(Surface, BlitsConvertAndStretch) {
    // RGB32 one-to-one is an exact copy of the rectangle.
    auto src = Surface::Create(SurfaceFormat::Rgb32, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t v = uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 7;
            std::memcpy(src->Bits() + y * src->Pitch() + x * 4, &v, 4);
        }
    auto dst = Surface::Create(SurfaceFormat::Rgb32, 4, 4);
    ASSERT_TRUE(Blit(*dst, Whole(*dst), *src, RECT{2, 3, 6, 7}));
    EXPECT_EQ(At(*dst, 0, 0), (32u << 16) | (48u << 8) | 7);
    EXPECT_EQ(At(*dst, 3, 3), (80u << 16) | (96u << 8) | 7);

    // YUY2 and YV12 grey come out in video range; in YV12 the V plane comes first.
    auto yuy2 = Surface::Create(SurfaceFormat::Yuy2, 16, 8);
    for (size_t i = 0; i < yuy2->Size(); i += 2) yuy2->Bits()[i] = 235, yuy2->Bits()[i + 1] = 128;
    auto big = Surface::Create(SurfaceFormat::Rgb32, 32, 16);
    ASSERT_TRUE(Blit(*big, Whole(*big), *yuy2, Whole(*yuy2)));
    EXPECT_NEAR(int(At(*big, 20, 10) & 0xFF), 255, 1);
    auto yv12 = Surface::Create(SurfaceFormat::Yv12, 16, 8);
    std::memset(yv12->Bits(), 128, 16 * 8);
    std::memset(yv12->Bits() + 128, 240, 32);  // V high: red
    std::memset(yv12->Bits() + 160, 128, 32);  // U neutral
    ASSERT_TRUE(Blit(*big, Whole(*big), *yv12, Whole(*yv12)));
    const uint32_t p = At(*big, 5, 5);
    EXPECT_GT(int(p >> 16), int((p >> 8) & 0xFF) + 100) << std::hex << p;

    // Nothing to blit into a YUV surface or from an empty rectangle.
    EXPECT_FALSE(Blit(*yuy2, Whole(*yuy2), *src, Whole(*src)));
    EXPECT_FALSE(Blit(*dst, Whole(*dst), *src, RECT{4, 4, 4, 8}));
    EXPECT_FALSE(Blit(*dst, Whole(*dst), *src, RECT{20, 20, 30, 30}));
}

// An I420 picture goes into an RGB32 surface in one conversion: source rectangles crop it
// (from even origins), the result is opaque, and pictures the format cannot hold are refused.
TEST(Surface, I420PicturesAreCroppedAndScaledInOneConversion) {
    const int w = 16, h = 8;
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic[size_t(y) * w + x] = x < 8 ? 16 : 235;  // black | white
    auto dst = Surface::Create(SurfaceFormat::Rgb32, 32, 16);
    ASSERT_TRUE(BlitI420(*dst, Whole(*dst), pic.data(), w, h, RECT{0, 0, w, h}));
    EXPECT_NEAR(int(At(*dst, 2, 8) & 0xFF), 0, 2);
    EXPECT_NEAR(int(At(*dst, 29, 8) & 0xFF), 255, 2);
    uint32_t raw;
    std::memcpy(&raw, dst->Bits(), 4);
    EXPECT_EQ(raw >> 24, 0xFFu);
    ASSERT_TRUE(BlitI420(*dst, Whole(*dst), pic.data(), w, h, RECT{9, 0, w, h}));  // taken from x = 8
    EXPECT_NEAR(int(At(*dst, 0, 0) & 0xFF), 255, 2);
    EXPECT_FALSE(BlitI420(*dst, Whole(*dst), pic.data(), 15, h, RECT{0, 0, 15, h}));
    EXPECT_FALSE(BlitI420(*dst, Whole(*dst), nullptr, w, h, RECT{0, 0, w, h}));
    EXPECT_FALSE(BlitI420(*dst, Whole(*dst), pic.data(), w, h, RECT{20, 0, 30, h}));
    auto yuy2 = Surface::Create(SurfaceFormat::Yuy2, 16, 8);
    EXPECT_FALSE(BlitI420(*yuy2, Whole(*yuy2), pic.data(), w, h, RECT{0, 0, w, h}));
}

// An odd width is scaled to the even width below it with its last column repeated: every
// column of the target holds the picture, the last as bright as the one before it.
TEST(Surface, OddWidthsAreFilledToTheLastColumn) {
    const int w = 16, h = 8;
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic[size_t(y) * w + x] = x < 8 ? 16 : 235;
    for (int dw : {1, 3, 31, 33}) {
        auto dst = Surface::Create(SurfaceFormat::Rgb32, dw, 15);
        ASSERT_TRUE(dst);
        dst->Fill(0x0000FF);  // blue: no picture
        ASSERT_TRUE(BlitI420(*dst, Whole(*dst), pic.data(), w, h, RECT{0, 0, w, h})) << dw;
        for (int y : {0, 7, 14}) {
            if (dw > 3) {
                EXPECT_GT(int(At(*dst, dw - 1, y) >> 16), 200) << dw << " row " << y;
            }
            EXPECT_NE(At(*dst, dw - 1, y), 0x0000FFu) << dw << " row " << y;
            EXPECT_EQ(At(*dst, dw - 1, y), At(*dst, std::max(dw - 2, 0), y)) << dw << " row " << y;
        }
        if (dw > 2) {
            EXPECT_LT(int(At(*dst, 0, 7) >> 16), 64) << dw;
        }
    }
}

TEST(Surface, DestinationRectanglesAreClipped) {
    auto src = Surface::Create(SurfaceFormat::Rgb32, 4, 4);
    src->Fill(0x00FF00);
    auto dst = Surface::Create(SurfaceFormat::Rgb32, 8, 8);
    dst->Fill(0x0000FF);
    ASSERT_TRUE(Blit(*dst, RECT{6, -2, 10, 2}, *src, Whole(*src)));
    EXPECT_EQ(At(*dst, 6, 0), 0x00FF00u);
    EXPECT_EQ(At(*dst, 7, 1), 0x00FF00u);
    EXPECT_EQ(At(*dst, 5, 0), 0x0000FFu);
    EXPECT_EQ(At(*dst, 6, 2), 0x0000FFu);
    EXPECT_FALSE(Blit(*dst, RECT{9, 9, 12, 12}, *src, Whole(*src)));
}

// A picture drawn straight into a window: converted and scaled into the asked part of the
// client surface (clipped), the callback drawing over it in that surface, opaque.
TEST(Surface, I420PicturesAreDrawnStraightIntoTheWindowWithTheCallbackOverThem) {
    HWND hwnd = MakeWindow(33, 16);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(FillWindow(hwnd, 0x0000FF));
    const int w = 16, h = 8;
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic[size_t(y) * w + x] = x < 8 ? 16 : 235;
    auto scaler = Surface::Create(SurfaceFormat::Rgb32, 1, 1);
    struct Seen {
        DrawContext dc;
        int calls = 0;
    } seen;
    auto mark = [](DrawContext* dc, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->dc = *dc;
        ++s->calls;
        dc->pixels[size_t(dc->height - 1) * dc->pitch + 1] = 0xFFE02020u;
    };
    ASSERT_TRUE(DrawI420ToWindow(hwnd, RECT{0, 0, 33, 16}, pic.data(), w, h, RECT{0, 0, w, h}, *scaler, mark, &seen));
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.dc.hwnd, hwnd);
    EXPECT_EQ(seen.dc.width, 33);
    EXPECT_EQ(seen.dc.height, 16);
    EXPECT_GE(seen.dc.pitch, 33);
    EXPECT_EQ(seen.dc.pictureWidth, w);
    EXPECT_EQ(seen.dc.pictureHeight, h);
    EXPECT_LT(int(WindowPixel(hwnd, 2, 4) >> 16 & 0xFF), 64);
    EXPECT_GT(int(WindowPixel(hwnd, 32, 4) >> 16 & 0xFF), 200);
    EXPECT_EQ(WindowPixel(hwnd, 2, 4) >> 24, 0xFFu);
    EXPECT_EQ(WindowPixel(hwnd, 1, 15), 0xFFE02020u);
    // Part of the window, beyond its right edge: the rest keeps what it had.
    ASSERT_TRUE(FillWindow(hwnd, 0x0000FF));
    ASSERT_TRUE(
        DrawI420ToWindow(hwnd, RECT{20, 0, 40, 16}, pic.data(), w, h, RECT{0, 0, w, h}, *scaler, nullptr, nullptr));
    EXPECT_EQ(WindowPixel(hwnd, 19, 4), 0xFF0000FFu);
    EXPECT_LT(int(WindowPixel(hwnd, 21, 4) >> 16 & 0xFF), 64);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(
        DrawI420ToWindow(hwnd, RECT{0, 0, 33, 16}, pic.data(), 15, h, RECT{0, 0, 15, h}, *scaler, nullptr, nullptr));
    EXPECT_FALSE(
        DrawI420ToWindow(nullptr, RECT{0, 0, 33, 16}, pic.data(), w, h, RECT{0, 0, w, h}, *scaler, nullptr, nullptr));
    DestroyWindow(hwnd);
}

// A picture shrunk into a small pane averages what each pane pixel covers: stripes one pixel
// wide come out as even grey, not as stripes or flat black or white of a sampling filter.
TEST(Surface, AnI420PictureShrunkIntoAWindowAveragesThePixelsEachCovers) {
    const int pw = 32, ph = 32, w = 128, h = 128;
    HWND hwnd = MakeWindow(pw, ph);
    ASSERT_NE(hwnd, nullptr);
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic[size_t(y) * w + x] = (x & 1) ? 235 : 16;
    auto scaler = Surface::Create(SurfaceFormat::Rgb32, 1, 1);
    ASSERT_TRUE(
        DrawI420ToWindow(hwnd, RECT{0, 0, pw, ph}, pic.data(), w, h, RECT{0, 0, w, h}, *scaler, nullptr, nullptr));
    for (int x = 1; x < pw - 1; ++x) {
        const int g = int(WindowPixel(hwnd, x, ph / 2) >> 8 & 0xFF);
        EXPECT_NEAR(g, 128, 12) << "x " << x;
    }
    DestroyWindow(hwnd);
}

// Halving: every output byte is the rounded mean of its 2 x 2 block, in the vector steps and
// in the bytes left over after them, with rows longer than the plane on both sides.
TEST(Surface, HalvedPlanesAreTheMeansOfTheirBlocks) {
    for (int w : {1, 7, 16, 17, 40}) {
        const int h = 3, srcStride = 2 * w + 5, dstStride = w + 3;
        std::vector<uint8_t> src(size_t(srcStride) * 2 * h), dst(size_t(dstStride) * h, 0xEE);
        for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 37 + (i >> 3) * 11);
        HalvePlane(src.data(), srcStride, dst.data(), dstStride, w, h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* a = &src[size_t(2 * y) * srcStride];
            const uint8_t* b = a + srcStride;
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(dst[size_t(y) * dstStride + x], (a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) / 4)
                    << w << ": " << x << "," << y;
            for (int x = w; x < dstStride; ++x) ASSERT_EQ(dst[size_t(y) * dstStride + x], 0xEE) << "past the row";
        }
    }
}

// A large picture in a small pane is halved before the scaler shrinks the rest: it matches the
// scaler's own shrink of the whole picture, keeps its geometry and honours the source crop.
TEST(Surface, ALargePictureInASmallPaneMatchesTheScalersOwnShrink) {
    const int w = 1920, h = 1080, pw = 472, ph = 262;
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2);
    uint8_t* u = pic.data() + size_t(w) * h;
    uint8_t* v = u + size_t(w / 2) * (h / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic[size_t(y) * w + x] = uint8_t(16 + (x * 200 / w + y * 19 / h) + ((x ^ y) & 3));
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            u[size_t(y) * (w / 2) + x] = uint8_t(64 + y * 128 / (h / 2));
            v[size_t(y) * (w / 2) + x] = uint8_t(192 - x * 128 / (w / 2));
        }
    HWND hwnd = MakeWindow(pw, ph);
    ASSERT_NE(hwnd, nullptr);
    auto scaler = Surface::Create(SurfaceFormat::Rgb32, 1, 1);
    ASSERT_TRUE(
        DrawI420ToWindow(hwnd, RECT{0, 0, pw, ph}, pic.data(), w, h, RECT{0, 0, w, h}, *scaler, nullptr, nullptr));
    std::vector<uint32_t> want(size_t(pw) * ph);
    const uint8_t* planes[4] = {pic.data(), u, v, nullptr};
    const int strides[4] = {w, w / 2, w / 2, 0};
    SwsContext* sws = nullptr;
    ASSERT_TRUE(ScalePacked32(&sws, SWS_AREA, planes, strides, w, h, AV_PIX_FMT_YUV420P,
                              reinterpret_cast<uint8_t*>(want.data()), pw * 4, pw, ph, AV_PIX_FMT_BGRA));
    sws_freeContext(sws);
    int worst = 0;
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const uint32_t got = WindowPixel(hwnd, x, y), ref = want[size_t(y) * pw + x];
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int(got >> shift & 0xFF) - int(ref >> shift & 0xFF)));
        }
    EXPECT_LE(worst, 6) << "largest difference to the scaler's shrink";

    // The right half only: its left edge (luma about 116) fills the pane's left edge.
    ASSERT_TRUE(DrawI420ToWindow(hwnd, RECT{0, 0, pw / 2, ph / 2}, pic.data(), w, h, RECT{w / 2, 0, w, h}, *scaler,
                                 nullptr, nullptr));
    const uint32_t left = WindowPixel(hwnd, 1, ph / 4), right = WindowPixel(hwnd, pw / 2 - 2, ph / 4);
    EXPECT_NEAR(int(left >> 8 & 0xFF), int(want[size_t(ph / 2) * pw + pw / 2] >> 8 & 0xFF), 8);
    EXPECT_NEAR(int(right >> 8 & 0xFF), int(want[size_t(ph / 2) * pw + pw - 2] >> 8 & 0xFF), 8);
    DestroyWindow(hwnd);
}

// A picture drawn one to one, of a width that is no multiple of 16, stays inside its
// rectangle; planes with rows longer than the picture are read row by row.
TEST(Surface, AnUnscaledPictureStaysInsideItsRectangleAndPlanesKeepTheirRows) {
    const int w = 40, h = 8, stride = 64, ww = 56;
    HWND hwnd = MakeWindow(ww, h);
    ASSERT_NE(hwnd, nullptr);
    // Luma 180 in the picture, 16 in the padding of each row; neutral chroma, 0 in padding.
    std::vector<uint8_t> y(size_t(stride) * h, 16), u(size_t(stride / 2) * (h / 2), 0), v(u);
    for (int r = 0; r < h; ++r) std::fill_n(y.begin() + r * stride, w, uint8_t(180));
    for (int r = 0; r < h / 2; ++r) {
        std::fill_n(u.begin() + r * stride / 2, w / 2, uint8_t(128));
        std::fill_n(v.begin() + r * stride / 2, w / 2, uint8_t(128));
    }
    const I420Planes planes{y.data(), u.data(), v.data(), stride, stride / 2, w, h};
    auto scaler = Surface::Create(SurfaceFormat::Rgb32, 1, 1);
    ASSERT_TRUE(FillWindow(hwnd, 0x0000FF));
    ASSERT_TRUE(DrawI420ToWindow(hwnd, RECT{0, 0, w, h}, planes, RECT{0, 0, w, h}, *scaler, nullptr, nullptr));
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = WindowPixel(hwnd, x, r);
            ASSERT_NEAR(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), 3) << x << "," << r << " grey, no padding";
            ASSERT_GT(int(p >> 8 & 0xFF), 160) << x << "," << r;
        }
        for (int x = w; x < ww; ++x) ASSERT_EQ(WindowPixel(hwnd, x, r), 0xFF0000FFu) << x << "," << r;
    }
    DestroyWindow(hwnd);
}

TEST(Surface, PresentationAndBitmapsReachTheWindowOpaque) {
    HWND hwnd = MakeWindow(16, 8);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(FillWindow(hwnd, 0x102030));
    EXPECT_EQ(WindowPixel(hwnd, 3, 3), 0xFF102030u);

    auto s = Surface::Create(SurfaceFormat::Rgb32, 8, 4);
    s->Fill(0x00ABCDEF);  // the fourth byte is 0 in the surface
    ASSERT_TRUE(PresentToWindow(hwnd, RECT{0, 0, 16, 8}, *s, Whole(*s)));
    EXPECT_EQ(WindowPixel(hwnd, 15, 7), 0xFFABCDEFu);

    // A bottom-up bitmap: the first stored row is the bottom of the picture.
    std::vector<uint32_t> bits(8 * 4, 0x00FF0000);     // red
    for (int x = 0; x < 8; ++x) bits[x] = 0x000000FF;  // stored row 0: blue
    ASSERT_TRUE(DrawBottomUpBitmapToWindow(hwnd, RECT{0, 0, 8, 4}, reinterpret_cast<uint8_t*>(bits.data()), 8, 4,
                                           RECT{0, 0, 8, 4}));
    EXPECT_EQ(WindowPixel(hwnd, 2, 3), 0xFF0000FFu);  // bottom row blue
    EXPECT_EQ(WindowPixel(hwnd, 2, 0), 0xFFFF0000u);
    // Source rectangles count from the picture's top: the top two rows are red only.
    auto mem = Surface::Create(SurfaceFormat::Rgb32, 8, 4);
    ASSERT_TRUE(DrawBottomUpBitmap(*mem, Whole(*mem), reinterpret_cast<uint8_t*>(bits.data()), 8, 4, RECT{0, 0, 8, 2}));
    EXPECT_EQ(At(*mem, 4, 3), 0xFF0000u);
    DestroyWindow(hwnd);
    EXPECT_FALSE(PresentToWindow(hwnd, RECT{0, 0, 16, 8}, *s, Whole(*s)));
    EXPECT_FALSE(FillWindow(hwnd, 0));
}

TEST(Surface, TexturedQuadFollowsTheCornerCoordinates) {
    auto tex = Surface::Create(SurfaceFormat::Rgb32, 2, 2);
    const uint32_t texels[4] = {1, 2, 3, 4};  // top-left, top-right, bottom-left, bottom-right
    for (int i = 0; i < 4; ++i) std::memcpy(tex->Bits() + (i / 2) * tex->Pitch() + (i % 2) * 4, &texels[i], 4);
    auto target = Surface::Create(SurfaceFormat::Rgb32, 4, 4);
    struct Case {
        QuadCoords coords;
        uint32_t tl, tr, bl, br;
    } cases[] = {
        {{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, 1, 2, 3, 4},
        {{{{1, 0}, {1, 1}, {0, 0}, {0, 1}}}, 2, 4, 1, 3},  // quarter turn counter-clockwise
        {{{{1, 1}, {0, 1}, {1, 0}, {0, 0}}}, 4, 3, 2, 1},  // half turn
        {{{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}, 3, 1, 4, 2},  // quarter turn clockwise
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(DrawTexturedQuad(*target, *tex, c.coords));
        EXPECT_EQ(At(*target, 0, 0), c.tl);
        EXPECT_EQ(At(*target, 3, 0), c.tr);
        EXPECT_EQ(At(*target, 0, 3), c.bl);
        EXPECT_EQ(At(*target, 3, 3), c.br);
    }
    auto yuv = Surface::Create(SurfaceFormat::Yuy2, 2, 2);
    EXPECT_FALSE(DrawTexturedQuad(*target, *yuv, cases[0].coords));
}

}  // namespace
