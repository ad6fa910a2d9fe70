// Overlay text bands: window size, row refinement, selection, growth and merging.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_textregion.h"

namespace {

bool Same(const TVSRect& a, const TVSRect& b) {
    return a.l32Left == b.l32Left && a.l32Top == b.l32Top && a.l32Width == b.l32Width && a.l32Height == b.l32Height;
}

// Sets 1 without clipping, so the rectangle must lie within the plane.
void Fill(std::vector<u8>& m, l32 W, const TVSRect& r) {
    for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
        for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) m[size_t(y) * W + x] = 1;
}

}  // namespace

TEST(MotionScanTextRegion, WindowGrowsWithTheFrameWidth) {
    // The pairs sit on both sides of each step: the last width of one window size and the first of
    // the next.
    const l32 cases[][2] = {{352, 7}, {353, 11}, {704, 11}, {705, 15}, {1080, 15}, {1081, 19}};
    for (const auto& c : cases) EXPECT_EQ(VSOverlayTextWindow(c[0]), c[1]) << c[0];
}

TEST(MotionScanTextRegion, RowsNarrowToTheBusyBandWithAQuietRowEachSide) {
    const l32 W = 30;
    // Edge pixels per row of the box, which starts at plane row 3. Entries 2..6 exceed 10, which
    // is plane rows 5..9; one quiet row on each side gives 4..10, hence top 4 and height 7.
    const l32 profile[12] = {0, 0, 12, 15, 20, 15, 12, 0, 0, 0, 0, 0};
    std::vector<u8> gx(size_t(W) * 20, 0);
    for (l32 r = 0; r < 12; ++r)
        for (l32 x = 0; x < profile[r]; ++x) gx[size_t(r + 3) * W + 2 + x] = 1;
    // One count for each row of the box.
    std::vector<l32> scratch(12);
    TVSRect r{2, 3, 24, 12};
    VSRefineTextRows(gx.data(), r, scratch.data(), W);
    EXPECT_TRUE(Same(r, {2, 4, 24, 7}));
    // No row with more than 10 edge pixels: emptied.
    TVSRect quiet{2, 3, 10, 12};
    // This box is 10 wide, so even a full row cannot exceed 10 edge pixels.
    VSRefineTextRows(gx.data(), quiet, scratch.data(), W);
    EXPECT_EQ(quiet.l32Width, 0);
    EXPECT_EQ(quiet.l32Height, 0);
}

TEST(MotionScanTextRegion, BandsAreSelectedInTheOuterQuartersAndGrown) {
    // The quarter limits are rows 24 and 72. A band at 18 with height 7 has its last row at 24 and
    // is refused, just like one starting there.
    const l32 W = 128, H = 96;
    struct TCase {
        const char* what;
        TVSRect band;
        std::vector<TVSRect> want;
    } cases[] = {
        {"20 x 7 at the top", {10, 5, 20, 7}, {{8, 2, 25, 14}}},
        {"8 wide", {10, 5, 8, 7}, {}},
        {"top at H / 4", {10, 24, 20, 7}, {}},
        {"as high as wide", {10, 2, 20, 20}, {}},
        {"bottom reaching row H / 4", {10, 18, 20, 7}, {}},
        {"bottom quarter, clamped", {110, 85, 18, 7}, {{108, 82, 20, 14}}},
        {"top at 3 H / 4", {10, 72, 20, 7}, {}},
    };
    for (const auto& c : cases) {
        std::vector<u8> gx(size_t(W) * H, 0), gy(size_t(W) * H, 0), t(size_t(W) * H, 0);
        // Both edge planes are solid inside the band, so size and position alone decide. An
        // accepted band grows by 2 to the left, 3 to the right, 3 up and 4 down: {10, 5, 20, 7}
        // becomes {8, 2, 25, 14}. At the right border the width is cut from 25 to 20, since 108 +
        // 20 is the frame width.
        Fill(gx, W, c.band);
        Fill(gy, W, c.band);
        std::vector<TVSRect> list;
        VSSelectTextBands({c.band}, gx.data(), gy.data(), t.data(), W, H, list);
        ASSERT_EQ(list.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(Same(list[i], c.want[i])) << c.what;
    }
}

TEST(MotionScanTextRegion, OverlappingBandsLeaveTheLaterOne) {
    const l32 W = 128, H = 96;
    std::vector<u8> gx(size_t(W) * H, 0), t(size_t(W) * H, 0);
    // Columns 10..70 cover both bands in full, so neither is weaker than the other.
    Fill(gx, W, {10, 5, 61, 7});
    std::vector<u8> gy = gx;
    std::vector<TVSRect> list;
    VSSelectTextBands({{10, 5, 60, 7}, {11, 5, 60, 7}}, gx.data(), gy.data(), t.data(), W, H, list);
    ASSERT_EQ(list.size(), 1u);
    // The second band grown, 11 - 2 = 9 and 60 + 5 = 65. It is not a union, which would start at 8
    // and be 66 wide.
    EXPECT_TRUE(Same(list[0], {9, 2, 65, 14}));
    // Text-map cover instead of GY edges also accepts a band.
    std::vector<u8> none(size_t(W) * H, 0);
    list.clear();
    // The GY plane is empty here and the filled plane is passed as the text map.
    VSSelectTextBands({{10, 5, 60, 7}}, gx.data(), none.data(), gx.data(), W, H, list);
    EXPECT_EQ(list.size(), 1u);
}

TEST(MotionScanTextRegion, PlainFrameHasNoText) {
    const l32 W = 176, H = 144;
    std::vector<u8> luma(size_t(W) * H);
    for (l32 y = 0; y < H; ++y)
        for (l32 x = 0; x < W; ++x) luma[size_t(y) * W + x] = u8(60 + x / 4);
    // The ramp rises by one level every four columns, from 60 to 103: a gradient without strokes.
    std::vector<TVSRect> list;
    EXPECT_EQ(VSDetectOverlayText(luma.data(), list, W, H), 0);
    EXPECT_TRUE(list.empty());
}

TEST(MotionScanTextRegion, BurntInTextBandIsFound) {
    // Glyph-like strokes (235 on 16) in rows 12..25, columns 40..219, of a grey 352 x 288 frame.
    const l32 W = 352, H = 288;
    std::vector<u8> luma(size_t(W) * H, 100);
    for (l32 r = 12; r < 26; ++r)
        for (l32 c = 40; c < 220; ++c) {
            // Each glyph repeats after 9 columns: strokes at 0, 1 and 5, bars over 0..5 in rows 0,
            // 6 and 13, then a gap of three.
            const l32 cc = (c - 40) % 9, rr = r - 12;
            const bool on = cc < 2 || cc == 5 || ((rr == 0 || rr == 6 || rr == 13) && cc < 6);
            luma[size_t(r) * W + c] = on ? 235 : 16;
        }
    std::vector<TVSRect> list;
    // The result is 0 here as in the plain frame, so it does not tell whether text was found; the
    // list does.
    EXPECT_EQ(VSDetectOverlayText(luma.data(), list, W, H), 0);
    ASSERT_EQ(list.size(), 1u);
    const TVSRect& t = list[0];
    // The band may be grown, so the checks ask that it covers the strokes, not for exact edges.
    EXPECT_LE(t.l32Left, 40);
    EXPECT_GE(t.l32Left + t.l32Width, 220);
    EXPECT_LE(t.l32Top, 12);
    EXPECT_GE(t.l32Top + t.l32Height, 26);
    // The last row must stay below 72, inside the top quarter.
    EXPECT_LT(4 * (t.l32Top + t.l32Height - 1), H);
}
