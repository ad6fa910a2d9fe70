// Outline masks of analysis rectangles and their painting into I420 pictures.
#include <gtest/gtest.h>

#include <vector>

#include "media/codec/draw_mask.h"

namespace {

TEST(DrawMask, TwoPixelOutlinesMappedFromTheWindow) {
    // Window 128 x 96 over a 64 x 48 picture: window (9, 9, 41, 33) maps to (4, 4, 20, 16).
    const TDrawRect r{9, 9, 41, 33};
    std::vector<uint8_t> m;
    ASSERT_TRUE(BuildRectMask(&r, 1, 64, 48, 128, 96, &m));
    ASSERT_EQ(m.size(), 64u * 48u);
    auto at = [&](int x, int y) { return int(m[size_t(y) * 64 + x]); };
    struct Case {
        int x, y, marked;
    } cases[] = {
        {4, 4, 1},   {19, 4, 1},  {20, 4, 1},  {21, 4, 1},  {22, 4, 0},  // top rows 4, 5 over columns 4..19
        {4, 5, 1},   {12, 5, 1},  {12, 6, 0},                            // and sides at 20, 21
        {4, 10, 1},  {5, 10, 1},  {6, 10, 0},  {19, 10, 0}, {20, 10, 1}, {21, 10, 1},
        {12, 16, 1}, {12, 17, 1}, {20, 16, 1}, {20, 17, 0}, {4, 17, 1},  // bottom rows 16, 17; sides stop at 16
        {3, 4, 0},   {12, 3, 0},  {12, 18, 0}, {12, 10, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.marked) << c.x << "," << c.y;
}

TEST(DrawMask, RefusesEmptySizesAndClipsToThePicture) {
    const TDrawRect r{0, 0, 200, 200};
    std::vector<uint8_t> m;
    EXPECT_FALSE(BuildRectMask(&r, 1, 16, 16, 0, 16, &m));
    EXPECT_FALSE(BuildRectMask(&r, 1, 16, 16, 16, 0, &m));
    EXPECT_FALSE(BuildRectMask(&r, 1, 0, 16, 16, 16, &m));
    ASSERT_TRUE(BuildRectMask(&r, 1, 16, 16, 16, 16, &m));  // reaches past the edges
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[size_t(8) * 16 + 8], 0);
}

TEST(DrawMask, PaintsTheColourIntoLumaAndChroma) {
    const int w = 4, h = 4;
    std::vector<uint8_t> pic(w * h * 3 / 2, 50);
    std::vector<uint8_t> mask(w * h, 0);
    mask[0] = 1;      // first pixel of the first pair: luma and the pair's chroma
    mask[3] = 1;      // second pixel of a pair: luma only
    mask[w + 2] = 1;  // second row: luma only
    ASSERT_EQ(DrawMaskOnYuv(mask.data(), pic.data(), h, w, 0, 255, 0), 0);
    // Green: Y = ((129 * 255 + 128) >> 8) + 16 = 144, U = (-18742 >> 8) + 128 = 54,
    // V = (-23842 >> 8) + 128 = 34.
    EXPECT_EQ(pic[0], 144);
    EXPECT_EQ(pic[1], 50);
    EXPECT_EQ(pic[3], 144);
    EXPECT_EQ(pic[w + 2], 144);
    EXPECT_EQ(pic[16], 54);  // U of block (0, 0)
    EXPECT_EQ(pic[17], 50);  // U of block (1, 0): its marked pixel was a second one
    EXPECT_EQ(pic[20], 34);  // V of block (0, 0)
    EXPECT_EQ(pic[21], 50);
    EXPECT_EQ(DrawMaskOnYuv(nullptr, pic.data(), h, w, 0, 255, 0), -1);
    EXPECT_EQ(DrawMaskOnYuv(mask.data(), nullptr, h, w, 0, 255, 0), -1);
}

}  // namespace
