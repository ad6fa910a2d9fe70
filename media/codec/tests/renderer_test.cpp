// The renderer behind the video output: back ends, the kept picture, margins, zoom, draw
// modes, rotation, analysis outlines, callbacks, the window-gone report and the
// draw-interval statistics, read back from headless window surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "compat/draw/surface.h"
#include "media/codec/codec_dump.h"
#include "media/codec/codec_log.h"
#include "media/codec/tests/window_support.h"
#include "media/codec/video_out.h"
#include "media/codec/video_picture.h"

namespace {

using codectest::MakePlayWindow;
using codectest::ReadSurface;

// An I420 picture of one luma value and neutral chroma (grey on every path).
std::vector<u8> Grey(int w, int h, u8 y) {
    // Luma takes w x h bytes and the two chroma planes a quarter of that each: 64 x 48 gives 3072
    // + 768 + 768 = 4608 bytes. Everything starts as neutral 128, then the luma part is
    // overwritten.
    std::vector<u8> p(size_t(w) * h * 3 / 2, 128);
    std::fill_n(p.begin(), size_t(w) * h, y);
    return p;
}

// Reads the whole surface back for one pixel. The top byte may be set, as the bitmap test shows
// with 0xFF, so comparisons with a plain colour mask it off. A point right of or below the surface
// gives 0.
uint32_t PixelAt(HWND hwnd, int x, int y) {
    int w = 0, h = 0;
    const auto px = ReadSurface(hwnd, &w, &h);
    if (x >= w || y >= h) return 0;
    return px[size_t(y) * w + x];
}

int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
int Green(uint32_t p) { return int((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return int(p & 0xFF); }

// The video-range expansion of the surface path: 1.164 x (Y - 16), within rounding.
void ExpectVideoRangeGrey(uint32_t p, int y, const char* what) {
    // Luma 16 maps to 0 and 235 to 255; values beyond are clamped. For Y = 200: 184 x 255 / 219 =
    // 214.2, so 214; for Y = 60 it is 51.
    const int want = std::clamp(int((y - 16) * 255.0 / 219.0 + 0.5), 0, 255);
    EXPECT_NEAR(Red(p), want, 2) << what;
    EXPECT_NEAR(Green(p), want, 2) << what;
    EXPECT_NEAR(Blue(p), want, 2) << what;
}

// Each test gets fresh records and its own windows. The outputs under test work on param_ and
// state_, so a test reads error codes from param_ after a call.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { corvane::draw::SetSurfaceBackendAvailable(true); }
    void TearDown() override {
        // The switch belongs to no single output, so a test that turned surfaces off would
        // otherwise leave them off for the next one.
        corvane::draw::SetSurfaceBackendAvailable(true);
        for (HWND h : windows_)
            if (IsWindow(h)) DestroyWindow(h);
    }
    // Also makes the new window the play window in param_, so it has to be called before the
    // SetFormat that is to use it.
    HWND Window(int w, int h) {
        HWND hwnd = MakePlayWindow(w, h);
        windows_.push_back(hwnd);
        param_.m_hwPlayVideo = hwnd;
        return hwnd;
    }
    // Sets the output up and draws one picture that is shown (not only kept).
    s32 Show(CVxvVideoOut& out, std::vector<u8>& pic, int w, int h) {
        // -1 sets a refused format apart from Draw's own 0 and 1. The fresh flag is cleared after
        // SetFormat because a fresh picture would be kept without being shown. The picture is not
        // const: Draw may paint outlines into it.
        if (!out.SetFormat(&param_, &state_, w, h)) return -1;
        out.SetFreshPicture(0);
        return out.Draw(pic.data(), s32(pic.size()));
    }

    TDecoderParam param_{};
    TDecoderState state_{};
    std::vector<HWND> windows_;
};

TEST_F(RendererTest, BitmapFallbackDrawsTheFullRangeConversion) {
    corvane::draw::SetSurfaceBackendAvailable(false);
    const int w = 32, h = 16;
    HWND hwnd = Window(w, h);
    CVxvVideoOut out;
    std::vector<u8> pic(size_t(w) * h * 3 / 2);
    // Both ramps wrap at 256, so the picture mixes dark and bright luma with strong chroma of
    // either sign, and the clamps at 0 and 255 are both reached.
    for (int i = 0; i < w * h; ++i) pic[i] = u8(i * 7);
    for (int i = 0; i < w * h / 2; ++i) pic[w * h + i] = u8(60 + i * 3);
    ASSERT_EQ(Show(out, pic, w, h), 1);
    EXPECT_EQ(out.Renderer()->ActiveBackend(), CDShowDraw::Backend::Bitmap);
    int sw = 0, sh = 0;
    const auto px = ReadSurface(hwnd, &sw, &sh);
    ASSERT_EQ(sw, w);
    ASSERT_EQ(sh, h);
    const u8* U = pic.data() + w * h;
    const u8* V = U + w * h / 4;
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // One chroma sample serves a 2 x 2 block of pixels, hence the halved coordinates. At
            // (0, 0) the bytes are Y 0, U 60 and V 188, so u = -68 and v = 60: red is 5400 >> 6 =
            // 84, while green and blue come out negative and clamp to 0.
            const int Y = pic[y * w + x], u = U[(y / 2) * (w / 2) + x / 2] - 128,
                      v = V[(y / 2) * (w / 2) + x / 2] - 128;
            const uint32_t p = px[size_t(y) * w + x];
            ASSERT_EQ(Red(p), clamp((64 * Y + 90 * v) >> 6)) << x << "," << y;
            ASSERT_EQ(Green(p), clamp((64 * Y - 22 * u - 46 * v) >> 6)) << x << "," << y;
            ASSERT_EQ(Blue(p), clamp((64 * Y + 113 * u) >> 6)) << x << "," << y;
            ASSERT_EQ(p >> 24, 0xFFu);
        }
    }
}

TEST_F(RendererTest, MarginsCropTheSource) {
    corvane::draw::SetSurfaceBackendAvailable(false);  // exact pixels: one-to-one bitmap drawing
    const int w = 704, h = 576;
    std::vector<u8> pic(size_t(w) * h * 3 / 2, 128);
    // Luma steps by 1 per column and 3 per row, so a crop that is off by a single pixel in one
    // direction changes the values read below.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic[size_t(y) * w + x] = u8((x + 3 * y) & 0xFF);
    CVxvVideoOut out;
    // 8 on every side in 352 x 288 units is 16 pixels of a 704 x 576 picture.
    HWND hwnd = Window(w - 32, h - 32);
    // The window is 672 x 544, exactly the cropped source (688 - 16 by 560 - 16), so no scaling
    // blurs the pixels compared below.
    out.SetShowMargins(8, 8, 8, 8, 1);
    ASSERT_EQ(Show(out, pic, w, h), 1);
    const RECT src = out.Renderer()->SourceRect();
    EXPECT_EQ(src.left, 16);
    EXPECT_EQ(src.top, 16);
    EXPECT_EQ(src.right, 688);
    EXPECT_EQ(src.bottom, 560);
    // With neutral chroma the full-range conversion gives red = luma. The window's first pixel is
    // source pixel (16, 16), value 64; its last is (687, 559), value 2364 & 0xFF = 60, because
    // right and bottom of the source rectangle are exclusive.
    EXPECT_EQ(Red(PixelAt(hwnd, 0, 0)), (16 + 3 * 16) & 0xFF);
    EXPECT_EQ(Red(PixelAt(hwnd, w - 33, h - 33)), (687 + 3 * 559) & 0xFF);

    // Plain pixels, recomputed at once for the known picture size.
    out.SetShowMargins(3, 5, 7, 9, 0);
    // Four different margins show the argument order: left, top, right, bottom. No draw or
    // SetFormat comes between, so the call itself has to renew the rectangle: 704 - 7 = 697 and
    // 576 - 9 = 567.
    const RECT plain = out.Renderer()->SourceRect();
    EXPECT_EQ(plain.left, 3);
    EXPECT_EQ(plain.top, 5);
    EXPECT_EQ(plain.right, w - 7);
    EXPECT_EQ(plain.bottom, h - 9);
}

TEST_F(RendererTest, FreshPicturesAreKeptAndShownWhenDrawnAgain) {
    const int w = 64, h = 48;
    HWND hwnd = Window(w, h);
    CVxvVideoOut out;
    ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
    EXPECT_EQ(out.Renderer()->ActiveBackend(), CDShowDraw::Backend::Surfaces);
    // A known colour in the window makes it visible whether a later call drew anything.
    ASSERT_TRUE(corvane::draw::FillWindow(hwnd, 0x123456));

    auto a = Grey(w, h, 200), b = Grey(w, h, 60);
    out.SetFreshPicture(1);
    ASSERT_EQ(out.Draw(a.data(), s32(a.size())), 1);
    EXPECT_EQ(PixelAt(hwnd, 10, 10) & 0xFFFFFF, 0x123456u) << "a fresh picture is only kept";
    out.SetFreshPicture(0);
    ASSERT_EQ(out.Draw(a.data(), s32(a.size())), 1);
    ExpectVideoRangeGrey(PixelAt(hwnd, 10, 10), 200, "shown when drawn again");

    out.SetFreshPicture(1);
    ASSERT_EQ(out.Draw(b.data(), s32(b.size())), 1);
    // The window still shows the first picture here, since the second was handed in as fresh and
    // was not drawn. The redraw has to take the kept picture, not the one last shown.
    ASSERT_EQ(out.RedrawLastFrame(), 1);
    ExpectVideoRangeGrey(PixelAt(hwnd, 10, 10), 60, "redraw shows the kept picture");
    std::vector<u8> last;
    s32 lw = 0, lh = 0;
    ASSERT_TRUE(out.GetLastFrame(&last, &lw, &lh));
    EXPECT_EQ(lw, w);
    EXPECT_EQ(lh, h);
    EXPECT_EQ(last, b);

    // The same size again keeps the renderer and its picture; switching keeping off drops it.
    ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
    EXPECT_TRUE(out.GetLastFrame(&last, &lw, &lh));
    // The second argument is the keep switch. With 0 the kept picture and its buffer go at once,
    // so the redraw and the snapshot below both fail.
    ASSERT_EQ(out.SetPlayHwnd(hwnd, 0), 1);
    EXPECT_EQ(out.Renderer()->KeepBufferBytes(), 0u) << "the copy goes with the kept picture";
    EXPECT_EQ(out.RedrawLastFrame(), 0);
    EXPECT_FALSE(out.GetLastFrame(&last, &lw, &lh));
    EXPECT_EQ(out.IsSaveLastFrame(), 0);
    // Without keeping, a fresh picture is drawn straight away.
    out.SetFreshPicture(1);
    ASSERT_EQ(out.Draw(a.data(), s32(a.size())), 1);
    ExpectVideoRangeGrey(PixelAt(hwnd, 10, 10), 200, "drawn at once");
}

TEST_F(RendererTest, AHiddenWindowKeepsThePictureButIsNotDrawnInto) {
    const int w = 64, h = 48;
    HWND hwnd = Window(w, h);
    CVxvVideoOut out;
    ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
    ASSERT_TRUE(corvane::draw::FillWindow(hwnd, 0x123456));
    ShowWindow(hwnd, SW_HIDE);
    auto a = Grey(w, h, 200);
    out.SetFreshPicture(1);
    ASSERT_EQ(out.Draw(a.data(), s32(a.size())), 1);
    // A picture that is not fresh would normally be drawn now, so the untouched fill colour is due
    // to the hidden window and not to keeping.
    out.SetFreshPicture(0);
    ASSERT_EQ(out.Draw(a.data(), s32(a.size())), 1);
    EXPECT_EQ(PixelAt(hwnd, 10, 10) & 0xFFFFFF, 0x123456u) << "nothing drawn while hidden";
    std::vector<u8> last;
    s32 lw = 0, lh = 0;
    ASSERT_TRUE(out.GetLastFrame(&last, &lw, &lh));
    EXPECT_EQ(last, a) << "the picture is kept for a snapshot";
    ShowWindow(hwnd, SW_SHOW);
    ASSERT_EQ(out.RedrawLastFrame(), 1);
    ExpectVideoRangeGrey(PixelAt(hwnd, 10, 10), 200, "shown again, the kept picture is drawn");
}

// A picture laid out as a decoder lays it out: rows of `stride` bytes (the padding a garish
// 255 luma and 0 chroma), held by the returned buffer.
struct TPadded {
    // Shares ownership with pic.pHold, so the use count is 2 when Padded returns. Further owners
    // show up in the count, which is how the tests see whether the renderer holds or has released
    // the picture.
    std::shared_ptr<u8[]> buf;
    TVideoPicture pic;
};
TPadded Padded(int w, int h, u8 y, int stride) {
    TPadded p;
    // For 64 x 48 with rows of 96 bytes, luma takes 4608 bytes and each chroma plane 48 x 24 =
    // 1152.
    const size_t ySize = size_t(stride) * h, cSize = size_t(stride / 2) * (h / 2);
    p.buf.reset(new u8[ySize + 2 * cSize]);
    std::fill_n(p.buf.get(), ySize, u8(255));
    std::fill_n(p.buf.get() + ySize, 2 * cSize, u8(0));
    for (int r = 0; r < h; ++r) std::fill_n(p.buf.get() + size_t(r) * stride, w, y);
    for (int r = 0; r < h; ++r) std::fill_n(p.buf.get() + ySize + size_t(r / 2) * (stride / 2), w / 2, u8(128));
    for (int r = 0; r < h / 2; ++r) std::fill_n(p.buf.get() + ySize + cSize + size_t(r) * (stride / 2), w / 2, u8(128));
    // The plane pointers are plain addresses into buf and keep nothing alive; pHold does that for
    // whoever copies the picture.
    p.pic.pbyY = p.buf.get();
    p.pic.pbyU = p.buf.get() + ySize;
    p.pic.pbyV = p.buf.get() + ySize + cSize;
    p.pic.nYStride = stride;
    p.pic.nUVStride = stride / 2;
    p.pic.nWidth = w;
    p.pic.nHeight = h;
    p.pic.pHold = p.buf;
    return p;
}

TEST_F(RendererTest, APictureOfTheDecodersPlanesIsDrawnWhereItLiesAndKeptByHoldingIt) {
    const int w = 64, h = 48;
    struct Case {
        const char* name;
        bool surfaces;
    } cases[] = {{"surfaces", true}, {"bitmap", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        corvane::draw::SetSurfaceBackendAvailable(c.surfaces);
        HWND hwnd = Window(w, h);
        CVxvVideoOut out;
        ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
        TPadded a = Padded(w, h, 200, 96);
        out.SetFreshPicture(1);
        ASSERT_EQ(out.DrawPicture(a.pic), 1);
        // The three owners are a.buf, a.pic.pHold and the renderer's copy.
        EXPECT_EQ(a.buf.use_count(), 3) << "the renderer holds the picture";
        EXPECT_EQ(out.Renderer()->KeepBufferBytes(), 0u) << "no copy is made of a held picture";
        // Leaves a.buf and the renderer as owners, so a count of 1 further down can only mean that
        // the renderer let go.
        a.pic.pHold.reset();
        std::vector<u8> last;
        s32 lw = 0, lh = 0;
        ASSERT_TRUE(out.GetLastFrame(&last, &lw, &lh));
        // The snapshot is packed to 4608 bytes, although the rows it comes from are 96 bytes
        // apart.
        EXPECT_EQ(last, Grey(w, h, 200)) << "the kept picture without the padding";
        ASSERT_EQ(out.RedrawLastFrame(), 1);
        int sw = 0, sh = 0;
        const auto px = ReadSurface(hwnd, &sw, &sh);
        ASSERT_EQ(sw, w);
        // No padding (white, green-tinted by its chroma) anywhere in the window.
        for (int i = 0; i < sw * sh; ++i) ASSERT_NEAR(Green(px[i]), Red(px[i]), 4) << i;
        // The last visible column lies right beside the padding. Luma 200 shows as 200 through the
        // bitmap and about 214 through surfaces, so 150 fits both.
        EXPECT_GT(Red(px[size_t(h / 2) * w + w - 1]), 150);

        // A contiguous picture without a holder is copied; the held one is let go.
        auto b = Grey(w, h, 60);
        // The fresh flag is still 1, so this picture replaces the kept one without being shown.
        ASSERT_EQ(out.Draw(b.data(), s32(b.size())), 1);
        EXPECT_EQ(a.buf.use_count(), 1);
        EXPECT_EQ(out.Renderer()->KeepBufferBytes(), b.size()) << "the copy is made when first needed";
        std::fill(b.begin(), b.end(), u8(0));  // the caller reuses its buffer
        ASSERT_TRUE(out.GetLastFrame(&last, &lw, &lh));
        // If the renderer had kept the address instead of the bytes, the snapshot would now be all
        // zeros.
        EXPECT_EQ(last, Grey(w, h, 60));

        // Clearing the window lets a held picture go and leaves no picture to hand out.
        a.pic.pHold = a.buf;
        ASSERT_EQ(out.DrawPicture(a.pic), 1);
        a.pic.pHold.reset();
        // After the local holder is dropped, the owners left are a.buf and the renderer.
        // ClearWindow has to bring the count down to 1.
        EXPECT_EQ(a.buf.use_count(), 2);
        ASSERT_EQ(out.ClearWindow(), 1);
        EXPECT_EQ(a.buf.use_count(), 1);
        EXPECT_FALSE(out.GetLastFrame(&last, &lw, &lh));
        EXPECT_EQ(out.RedrawLastFrame(), 0);
    }
}

TEST_F(RendererTest, OutlinesAreDrawnAndSnappedWithoutWritingTheDecodersPlanes) {
    const int w = 64, h = 48;
    HWND hwnd = Window(w, h);
    CVxvVideoOut out;
    ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
    const TDrawRect rect{8, 8, 40, 32};
    ASSERT_EQ(out.SetRects(&rect, 1), 1);
    // Colours given to SetRectColor have red in the low byte, the reverse of the pixels PixelAt
    // returns, where red is in bits 16 to 23.
    ASSERT_EQ(out.SetRectColor(0x0000FF), 1);  // red
    TPadded a = Padded(w, h, 90, 80);
    // Copies the whole buffer with its padding, 80 x 48 x 3 / 2 = 5760 bytes, so a stray write
    // beside the visible rows is noticed too.
    const std::vector<u8> before(a.buf.get(), a.buf.get() + size_t(80) * h * 3 / 2);
    // Keeping, drawing and redrawing all run with the outline set, and the snapshot follows,
    // before the planes are compared with their first state.
    out.SetFreshPicture(1);
    ASSERT_EQ(out.DrawPicture(a.pic), 1);
    out.SetFreshPicture(0);
    ASSERT_EQ(out.DrawPicture(a.pic), 1);
    ASSERT_EQ(out.RedrawLastFrame(), 1);
    EXPECT_GT(Red(PixelAt(hwnd, 8, 8)), Green(PixelAt(hwnd, 8, 8)) + 60) << "the outline is drawn";
    std::vector<u8> last;
    s32 lw = 0, lh = 0;
    ASSERT_TRUE(out.GetLastFrame(&last, &lw, &lh));
    EXPECT_NE(last, Grey(w, h, 90)) << "the snapshot has the outline";
    EXPECT_TRUE(std::equal(before.begin(), before.end(), a.buf.get())) << "the decoder's planes were written";
}

TEST_F(RendererTest, PicturesOfOtherLengthsAreRefused) {
    const int w = 32, h = 16;
    Window(w, h);
    CVxvVideoOut out;
    ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
    out.SetFreshPicture(0);
    // Large enough for the longest case. For 32 x 16 two lengths pass: 768 bytes, 3/2 per pixel,
    // and 1024 bytes, two per pixel. One byte either side of 768 is refused.
    std::vector<u8> buf(size_t(w) * h * 2, 128);
    struct Case {
        s32 len;
        s32 result;
    } cases[] = {{w * h, 0}, {w * h * 3 / 2 - 1, 0}, {w * h * 3 / 2, 1}, {w * h * 3 / 2 + 1, 0}, {w * h * 2, 1}};
    for (const auto& c : cases) EXPECT_EQ(out.Draw(buf.data(), c.len), c.result) << c.len;
    EXPECT_EQ(out.Draw(nullptr, w * h * 3 / 2), 0);
    // Records missing, or sizes a planar picture cannot have.
    EXPECT_EQ(out.SetFormat(nullptr, &state_, w, h), 0);
    EXPECT_EQ(out.SetFormat(&param_, nullptr, w, h), 0);
    EXPECT_EQ(out.SetFormat(&param_, &state_, 33, 16), 0);
    EXPECT_EQ(out.SetFormat(&param_, &state_, 0, 16), 0);
}

TEST_F(RendererTest, DrawModeOneCompressesLumaAndRebuildsTheSurface) {
    const int w = 32, h = 16;
    HWND hwnd = Window(w, h);
    CVxvVideoOut out;
    auto white = Grey(w, h, 235);
    ASSERT_EQ(Show(out, white, w, h), 1);
    EXPECT_NEAR(Red(PixelAt(hwnd, 5, 5)), 255, 1);  // YUY2 surface, luma taken as it is

    out.SetDrawMode(1);
    // The new mode is taken up by the next draw, so the renderer still reports the mode of the
    // last one.
    EXPECT_NE(out.Renderer()->LastDrawMode(), 1);
    white = Grey(w, h, 235);
    ASSERT_EQ(Show(out, white, w, h), 1);
    EXPECT_EQ(out.Renderer()->LastDrawMode(), 1);
    // YV12 surface: (235 x 220 >> 8) + 16 = 217, shown as about 1.164 x (217 - 16) = 234.
    ExpectVideoRangeGrey(PixelAt(hwnd, 5, 5), 217, "compressed luma");
    // The compressed white shows as about 234 and the uncompressed one as 255, so 240 separates
    // the two modes.
    EXPECT_LT(Red(PixelAt(hwnd, 5, 5)), 240);

    // The plain conversion gives the same picture as the block one.
    out.SetDrawMode(0);
    auto grey = Grey(w, h, 100);
    ASSERT_EQ(Show(out, grey, w, h), 1);
    const uint32_t block = PixelAt(hwnd, 7, 7);
    // Switches to the plain conversion. The next check compares whole pixel values without a
    // tolerance, so both conversions have to agree to the bit.
    ASSERT_EQ(out.SetChgYuv(1), 1);
    ASSERT_EQ(Show(out, grey, w, h), 1);
    EXPECT_EQ(PixelAt(hwnd, 7, 7), block);
}

TEST_F(RendererTest, ZoomLevelFollowsTheWindowUnlessForced) {
    const int w = 1920, h = 1080;
    auto pic = Grey(w, h, 128);
    struct Case {
        int windowWidth;
        u8 forced;
        s32 level;
    } cases[] = {
        {1000, kDrawZoomAuto, 0},  // not below half the width
        {900, kDrawZoomAuto, 1},   // below 960
        {300, kDrawZoomAuto, 2},   // below 960 and 480, not below 240
        {200, kDrawZoomAuto, 3},
        {300, 0, 0},  // forced: straight from the source rectangle
        {1000, 2, 2},
    };
    // In the automatic cases the level equals how many of 960, 480 and 240 the window width is
    // below: 300 is below two of them, 200 below all three. The height stays at 600. Each case has
    // its own output, so no level carries over.
    for (const auto& c : cases) {
        HWND hwnd = Window(c.windowWidth, 600);
        CVxvVideoOut out;
        out.SetZoomLevel(c.forced);
        ASSERT_EQ(Show(out, pic, w, h), 1) << c.windowWidth;
        EXPECT_EQ(out.Renderer()->LastZoomLevel(), c.level) << c.windowWidth << " forced " << int(c.forced);
        ExpectVideoRangeGrey(PixelAt(hwnd, c.windowWidth / 2, 300), 128, "drawn through the zoom surfaces");
        // A zoom surface that was stretched with the wrong source size would leave the far edge
        // unpainted or fetch other pixels there.
        ExpectVideoRangeGrey(PixelAt(hwnd, c.windowWidth - 1, 599), 128, "to the window's far corner");
    }
}

// The callback is a plain function without a context argument, so what it saw goes into static
// members. They outlive a test, which is why the counter is zeroed before use.
struct ErrorLog {
    static inline int calls = 0;
    static inline u32 code = 0;
    static inline HWND hwnd = nullptr;
    static void Proc(u32 c, HWND h) {
        ++calls;
        code = c;
        hwnd = h;
    }
};

TEST_F(RendererTest, AVanishedWindowIsReportedOncePerRunOfFailures) {
    const int w = 32, h = 16;
    HWND first = Window(w, h);
    CVxvVideoOut out;
    ErrorLog::calls = 0;
    out.SetErrorCallBack(&ErrorLog::Proc, 0);
    auto pic = Grey(w, h, 128);
    ASSERT_EQ(Show(out, pic, w, h), 1);
    DestroyWindow(first);
    // All three draws fail, yet the callback runs for the first failure and stays quiet for the
    // rest of the run.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out.Draw(pic.data(), s32(pic.size())), 0);
    EXPECT_EQ(ErrorLog::calls, 1);
    EXPECT_EQ(ErrorLog::code, DRAW_ERR_WINDOW_GONE);
    EXPECT_EQ(ErrorLog::hwnd, first);
    // The global record holds a different code from the one the callback received, with the same
    // window.
    EXPECT_EQ(g_wLastDrawError, DRAW_ERR_INVALID_WINDOW);
    EXPECT_EQ(g_hLastDrawErrorWnd, first);

    // A good draw into another window ends the run; its loss is reported again.
    HWND second = MakePlayWindow(w, h);
    windows_.push_back(second);
    // The new window goes straight to the output, while param_ still names the destroyed one. No
    // new SetFormat is needed: the next draw succeeds and so arms the report again.
    ASSERT_EQ(out.SetPlayHwnd(second, 1), 1);
    ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
    DestroyWindow(second);
    EXPECT_EQ(out.Draw(pic.data(), s32(pic.size())), 0);
    EXPECT_EQ(ErrorLog::calls, 2);
    EXPECT_EQ(ErrorLog::hwnd, second);
}

TEST_F(RendererTest, RotationTurnsThePictureInsideItsFrame) {
    const int w = 64, h = 32;
    HWND hwnd = Window(w, h);
    // Bright top-right quadrant.
    std::vector<u8> pic = Grey(w, h, 16);
    for (int y = 0; y < h / 2; ++y)
        for (int x = w / 2; x < w; ++x) pic[size_t(y) * w + x] = 235;
    // The frame stays 64 x 32 for every code, so the bright quadrant moves from corner to corner.
    // A half turn takes its centre (48, 8) to (64 - 48, 32 - 8) = (16, 24).
    struct Case {
        s32 code;
        int brightX, brightY;  // centre of the quadrant that must be bright
        CDShowDraw::Backend backend;
    } cases[] = {
        {0, 48, 8, CDShowDraw::Backend::Surfaces},
        {1, 16, 8, CDShowDraw::Backend::Quad},   // quarter turn counter-clockwise
        {2, 16, 24, CDShowDraw::Backend::Quad},  // half turn
        {3, 48, 24, CDShowDraw::Backend::Quad},  // quarter turn clockwise
    };
    // One output goes through all the codes, so SetFormat also has to change the back end of an
    // existing renderer when the rotation changes.
    CVxvVideoOut out;
    for (const auto& c : cases) {
        out.SetRotationAngle(c.code);
        auto p = pic;
        ASSERT_EQ(Show(out, p, w, h), 1) << c.code;
        EXPECT_EQ(out.Renderer()->ActiveBackend(), c.backend) << c.code;
        // The centres of the four quadrants. All are checked, so a picture with more than one
        // bright quadrant fails as well.
        const int quadrants[4][2] = {{16, 8}, {48, 8}, {16, 24}, {48, 24}};
        for (const auto& q : quadrants) {
            const bool bright = q[0] == c.brightX && q[1] == c.brightY;
            EXPECT_EQ(Green(PixelAt(hwnd, q[0], q[1])) > 128, bright)
                << "code " << c.code << " at " << q[0] << "," << q[1];
        }
    }
}

TEST_F(RendererTest, AnalysisRectanglesArePaintedIntoThePicture) {
    const int w = 64, h = 48;
    HWND hwnd = Window(2 * w, 2 * h);  // rectangles are given in window coordinates
    CVxvVideoOut out;
    ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
    const TDrawRect rects[2] = {{8, 8, 40, 32}, {60, 40, 100, 80}};  // (4, 4, 20, 16) and (30, 20, 50, 40)
    ASSERT_EQ(out.SetRects(rects, 2), 1);
    ASSERT_EQ(out.SetRectColor(0x0000FF00), 1);
    auto pic = Grey(w, h, 80);
    ASSERT_EQ(Show(out, pic, w, h), 1);
    // Reads the caller's buffer after the draw: for a contiguous picture without a holder the
    // outline is painted into that very memory.
    auto Y = [&](int x, int y) { return int(pic[size_t(y) * w + x]); };
    EXPECT_EQ(Y(4, 4), 144);
    // The first rectangle's right edge halves to 20 and the second's to 50; the outline also
    // covers the column after it, 21 and 51.
    EXPECT_EQ(Y(21, 10), 144);
    EXPECT_EQ(Y(30, 20), 144);
    EXPECT_EQ(Y(51, 39), 144);
    EXPECT_EQ(Y(10, 10), 80);  // inside
    EXPECT_EQ(Y(40, 30), 80);
    const u8* U = pic.data() + w * h;
    const u8* V = U + w * h / 4;
    // Chroma sample (2, 2) serves luma pixels 4 and 5 in both directions, the top left corner of
    // the first outline.
    EXPECT_EQ(U[2 * (w / 2) + 2], 54);
    EXPECT_EQ(V[2 * (w / 2) + 2], 34);
    // The window is twice the picture, so (9, 9) shows picture pixel (4, 4) on the outline and
    // (20, 20) shows (10, 10) inside it.
    const uint32_t edge = PixelAt(hwnd, 9, 9), inside = PixelAt(hwnd, 20, 20);
    EXPECT_GT(Green(edge), Red(edge) + 60) << "green outline on screen";
    EXPECT_NEAR(Green(inside), Red(inside), 3);

    // Clearing the list leaves later pictures alone.
    ASSERT_EQ(out.SetRects(nullptr, 0), 1);
    auto clean = Grey(w, h, 80);
    ASSERT_EQ(Show(out, clean, w, h), 1);
    EXPECT_EQ(clean, Grey(w, h, 80));
}

struct CallbackLog {
    int drawCalls = 0;
    int drawWidth = 0;
    int metaCalls = 0;
    int metaWidth = 0;
    TFrameHdr* meta = nullptr;
};

// The context value is the address of the test's CallbackLog, so the log has to exist for as long
// as draws can call this.
void MarkCorner(corvane::draw::DrawContext* dc, uintptr_t ctx) {
    auto* log = reinterpret_cast<CallbackLog*>(ctx);
    ++log->drawCalls;
    log->drawWidth = dc->width;
    // Magenta reads the same with red and blue exchanged, and a grey picture cannot produce it by
    // itself.
    dc->pixels[0] = 0xFF00FF;  // magenta over the picture
}

void SeeMeta(corvane::draw::DrawContext* dc, TFrameHdr* meta, uintptr_t ctx) {
    auto* log = reinterpret_cast<CallbackLog*>(ctx);
    ++log->metaCalls;
    log->metaWidth = dc->width;
    log->meta = meta;
}

TEST_F(RendererTest, CallbacksDrawOverThePictureOnEveryBackEnd) {
    const int w = 32, h = 16;
    for (bool surfaces : {true, false}) {
        corvane::draw::SetSurfaceBackendAvailable(surfaces);
        HWND hwnd = Window(2 * w, 2 * h);
        CVxvVideoOut out;
        CallbackLog log;
        ASSERT_EQ(out.SetDrawCallBack(&MarkCorner, reinterpret_cast<uintptr_t>(&log)), 1);
        // The record comes into being with the analysis callback; before that there is none to
        // fill in.
        EXPECT_EQ(out.GetMetaRecord(), nullptr);
        ASSERT_EQ(out.SetIntelligentCallBack(&SeeMeta, reinterpret_cast<uintptr_t>(&log)), 1);
        TFrameHdr* meta = out.GetMetaRecord();
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->m_byMediaType, 255);
        auto pic = Grey(w, h, 128);
        ASSERT_EQ(Show(out, pic, w, h), 1);
        EXPECT_EQ(log.drawCalls, 1) << surfaces;
        EXPECT_EQ(log.drawWidth, 2 * w) << "the context has the window's size";
        EXPECT_EQ(PixelAt(hwnd, 0, 0) & 0xFFFFFF, 0xFF00FFu) << surfaces;
        if (surfaces) {
            EXPECT_EQ(log.metaCalls, 1);
            EXPECT_EQ(log.metaWidth, w) << "the analysis surface has the picture's size";
            EXPECT_EQ(log.meta, meta);
        } else {
            EXPECT_EQ(log.metaCalls, 0) << "the bitmap path has no analysis surface";
        }
        // A null function switches the callback off.
        out.SetDrawCallBack(nullptr, 0);
        // The draw covers the whole window again, so the magenta corner from the draw before
        // disappears.
        ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
        EXPECT_EQ(log.drawCalls, 1);
        EXPECT_NE(PixelAt(hwnd, 0, 0) & 0xFFFFFF, 0xFF00FFu);
    }
}

TEST_F(RendererTest, TheQuadCallsTheAnalysisCallbackOnlyWithData) {
    const int w = 32, h = 16;
    Window(w, h);
    CVxvVideoOut out;
    CallbackLog log;
    // Rotation moves drawing to the quad back end, which the test confirms after the first draw.
    out.SetRotationAngle(2);
    ASSERT_EQ(out.SetIntelligentCallBack(&SeeMeta, reinterpret_cast<uintptr_t>(&log)), 1);
    ASSERT_EQ(out.SetDrawCallBack(&MarkCorner, reinterpret_cast<uintptr_t>(&log)), 1);
    TFrameHdr* meta = out.GetMetaRecord();
    ASSERT_NE(meta, nullptr);
    auto pic = Grey(w, h, 128);
    ASSERT_EQ(Show(out, pic, w, h), 1);
    ASSERT_EQ(out.Renderer()->ActiveBackend(), CDShowDraw::Backend::Quad);
    EXPECT_EQ(log.metaCalls, 0) << "no analysis bytes in the record";
    EXPECT_EQ(log.drawCalls, 1);
    EXPECT_EQ(log.drawWidth, w) << "the quad's back buffer has the picture's size";
    u8 bytes[5] = {1, 2, 3, 4, 5};
    // The pointer leads to the output's own record, so filling it in is enough for the next draw
    // to see data. The bytes are a local array and have to outlive that draw.
    meta->m_pData = bytes;
    meta->m_dwDataSize = sizeof bytes;
    ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
    EXPECT_EQ(log.metaCalls, 1);
    EXPECT_EQ(log.meta, meta);
}

TEST_F(RendererTest, PlayWindowResultsPerBackEnd) {
    const int w = 32, h = 16;
    HWND hwnd = Window(w, h);
    // A window made and destroyed at once leaves a handle that no longer names a window.
    HWND gone = MakePlayWindow(w, h);
    DestroyWindow(gone);
    for (bool surfaces : {true, false}) {
        corvane::draw::SetSurfaceBackendAvailable(surfaces);
        CVxvVideoOut out;
        EXPECT_EQ(out.SetPlayHwnd(gone, 1), 1) << "nothing made yet: only stored";
        ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
        // Asked directly, the renderer answers a dead window with 3 on surfaces and 1 on the
        // bitmap path. Through the output the result is 0 for both, while a null window is
        // accepted.
        EXPECT_EQ(out.Renderer()->SetPlayWnd(gone, 1), surfaces ? 3 : 1);
        EXPECT_EQ(out.SetPlayHwnd(gone, 1), 0);
        EXPECT_EQ(out.SetPlayHwnd(nullptr, 1), 1);
        EXPECT_EQ(out.SetPlayHwnd(hwnd, 1), 1);
    }
}

TEST_F(RendererTest, DrawIntervalsAreCountedInBins) {
    // A clock moved by hand makes the intervals exact numbers of milliseconds.
    corvane::win32::UseTestClock(1000);
    const int w = 32, h = 16;
    Window(w, h);
    CVxvVideoOut out;
    auto pic = Grey(w, h, 128);
    ASSERT_EQ(Show(out, pic, w, h), 1);  // logging is off: not counted
    DrawIntervalLogOn(1);
    // With the first step of 0 the intervals are 1000, 10, 20, 40, 45 and 200 ms, which gives the
    // six counts below.
    for (int step : {0, 10, 20, 40, 45, 200}) {
        corvane::win32::AdvanceTestClock(step);
        ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
    }
    // A reference into the renderer, so the checks further down see the values after later draws
    // without fetching them again.
    const TDrawIntervalStat& st = out.Renderer()->IntervalStat();
    // The first interval runs from time 0 (nothing counted before) to 1000 ms.
    EXPECT_EQ(st.dwCount, 6u);
    EXPECT_EQ(st.dwMax, 1000u);
    EXPECT_EQ(st.dwMin, 10u);
    const u32 bins[10] = {1, 1, 0, 0, 0, 1, 1, 0, 0, 2};  // 10; 20; 40 < 42; 45 < 50; 200 and 1000
    for (int i = 0; i < 10; ++i) EXPECT_EQ(st.adwBin[i], bins[i]) << "bin " << i;

    // A print request is served by the next draw, which then starts the statistics afresh.
    DrawIntervalShow();
    corvane::win32::AdvanceTestClock(30);
    ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
    EXPECT_EQ(g_bDrawIntervalShow, 0);
    EXPECT_EQ(st.dwCount, 0u);
    // The minimum restarts at the largest value, so that the first interval counted afterwards
    // replaces it.
    EXPECT_EQ(st.dwMin, 0xFFFFFFFFu);
    DrawIntervalLogOn(0);
    corvane::win32::AdvanceTestClock(30);
    ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
    EXPECT_EQ(st.dwCount, 0u);
    // The clock is shared with the tests that follow in this process, so the real one has to come
    // back.
    corvane::win32::UseRealClock();
}

TEST_F(RendererTest, ClearWindowBlackensAndForgetsTheKeptPicture) {
    const int w = 32, h = 16;
    CVxvVideoOut out;
    // No play window: 10005.
    param_.m_hwPlayVideo = nullptr;
    // A missing window does not stop the format from being set. ClearWindow is what fails, and it
    // leaves its code in param_.
    EXPECT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
    EXPECT_EQ(out.ClearWindow(), 0);
    EXPECT_EQ(param_.dwErrorId, u32(DEC_ERR_NO_PLAY_WINDOW));

    HWND hwnd = Window(w, h);
    // SetFormat is not called again, so the output has to be told of the window directly.
    ASSERT_EQ(out.SetPlayHwnd(hwnd, 1), 1);
    auto pic = Grey(w, h, 200);
    out.SetFreshPicture(1);
    // The picture is first kept as fresh and then shown by the redraw, so the window and the kept
    // copy both hold something for ClearWindow to remove.
    ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
    ASSERT_EQ(out.RedrawLastFrame(), 1);
    EXPECT_GT(Red(PixelAt(hwnd, 3, 3)), 150);
    ASSERT_EQ(out.ClearWindow(), 1);
    EXPECT_EQ(PixelAt(hwnd, 3, 3) & 0xFFFFFF, 0u);
    std::vector<u8> last;
    s32 lw = 0, lh = 0;
    EXPECT_FALSE(out.GetLastFrame(&last, &lw, &lh));
    EXPECT_EQ(out.RedrawLastFrame(), 0);
}

TEST_F(RendererTest, DebugLevelsDumpPicturesIntoTheDumpFolder) {
    const auto dir = std::filesystem::temp_directory_path() / ("renderer_dump_" + std::to_string(getpid()));
    DecSetDumpDir(dir.string().c_str());
    const int w = 16, h = 8;
    Window(w, h);
    CVxvVideoOut out;
    auto pic = Grey(w, h, 90);
    ASSERT_EQ(out.SetFormat(&param_, &state_, w, h), 1);
    g_nDecDebugLevel = 1;
    out.SetFreshPicture(1);
    ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
    std::vector<u8> last;
    s32 lw = 0, lh = 0;
    ASSERT_TRUE(out.GetLastFrame(&last, &lw, &lh));
    g_nDecDebugLevel = 28;
    out.SetFreshPicture(0);
    ASSERT_EQ(out.Draw(pic.data(), s32(pic.size())), 1);
    // The level is a global, so it goes back to 0 before later tests draw.
    g_nDecDebugLevel = 0;
    // The I420 dumps have 16 x 8 x 3 / 2 = 192 bytes, the packed one two bytes per pixel, 256.
    EXPECT_EQ(std::filesystem::file_size(dir / "Draw"), pic.size());
    EXPECT_EQ(std::filesystem::file_size(dir / "GetLastFrame"), pic.size());
    ASSERT_EQ(std::filesystem::file_size(dir / "UYVY"), size_t(w) * h * 2);
    std::ifstream yuy2(dir / "UYVY", std::ios::binary);
    char first[2] = {};
    yuy2.read(first, 2);
    // Luma comes first and chroma second, so the bytes are in YUY2 order although the file is
    // named UYVY.
    EXPECT_EQ(u8(first[0]), 90);  // Y0 U Y1 V
    EXPECT_EQ(u8(first[1]), 128);
    std::filesystem::remove_all(dir);
}

}  // namespace
