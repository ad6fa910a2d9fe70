// Colour histogram bins and co-occurrence texture of a picture patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "synopsis/motionscan/vs_features.h"

namespace {

// A 16 x 16 patch in a buffer with room for both routines' scratch (16.5 N, and 2.5 N plus
// the four matrices): luma from f(x, y), chroma 128.
template <class F>
std::vector<u8> Patch(F f, l32 n = 16) {
    const size_t N = size_t(n) * n;
    std::vector<u8> b(std::max(33 * N / 2, 5 * N / 2 + 4096), 0);
    for (l32 y = 0; y < n; ++y)
        for (l32 x = 0; x < n; ++x) b[size_t(y) * n + x] = u8(f(x, y));
    std::fill(b.begin() + l32(N), b.begin() + l32(3 * N / 2), 128);
    return b;
}

l32 Bin(u8 b, u8 g, u8 r) {
    const u8 px[3] = {b, g, r};
    float hsv[3];
    VSRGB24ToHSV(px, hsv, 1, 1);
    return VSHSVBin(hsv[0], hsv[1], hsv[2]);
}

}  // namespace

TEST(MotionScanFeatures, HsvBinsFollowTheClassBands) {
    struct TCase {
        const char* what;
        float h, s, v;
        l32 bin;
    } cases[] = {
        {"15 degrees is class 0", 15.0f / 360.0f, 0, 0, 0},
        {"345 degrees is class 15", 345.0f / 360.0f, 0, 0, 240},
        {"345.5 degrees is class 0", 345.5f / 360.0f, 0, 0, 0},
        {"saturation 0.75 is class 2", 0, 0.75f, 0, 8},
        {"saturation 1 is class 3", 0, 1.0f, 0, 12},
        {"value 0.15 is class 0, 0.16 class 1", 0, 0, 0.16f, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(VSHSVBin(c.h, c.s, c.v), c.bin) << c.what;
    EXPECT_EQ(Bin(0, 0, 255), 15);     // red
    EXPECT_EQ(Bin(0, 255, 0), 111);    // green, 120 degrees
    EXPECT_EQ(Bin(255, 0, 0), 175);    // blue, 240 degrees
    EXPECT_EQ(Bin(255, 255, 255), 3);  // white
    EXPECT_EQ(Bin(90, 90, 90), 1);     // grey: hue and saturation 0
}

TEST(MotionScanFeatures, HistogramOfGreyAndWhitePatches) {
    auto grey = Patch([](l32, l32) { return 128; });
    std::vector<float> h(256);
    VSCalcHSVHist(grey.data(), h.data(), 16, 16);
    EXPECT_FLOAT_EQ(h[2], 1.0f);
    auto mixed = Patch([](l32 x, l32) { return x < 8 ? 235 : 40; });
    VSCalcHSVHist(mixed.data(), h.data(), 16, 16);
    EXPECT_FLOAT_EQ(h[3], 0.5f);  // white
    EXPECT_NEAR(std::accumulate(h.begin(), h.end(), 0.0f), 1.0f, 1e-6);
    for (l32 k = 4; k < 256; ++k) EXPECT_EQ(h[size_t(k)], 0.0f) << k;
    // The patch itself is never overwritten.
    EXPECT_EQ(mixed[0], 235);
    EXPECT_EQ(mixed[256], 128);
}

TEST(MotionScanFeatures, TextureOfFlatAndStripedPatches) {
    std::vector<float> t(8);
    auto flat = Patch([](l32, l32) { return 100; });
    VSCalcTextureFeature(flat.data(), t.data(), 16, 16);
    EXPECT_FLOAT_EQ(t[0], 1.0f);  // energy
    EXPECT_FLOAT_EQ(t[1], 0.0f);
    EXPECT_FLOAT_EQ(t[2], 0.0f);  // entropy term
    EXPECT_FLOAT_EQ(t[4], 0.0f);  // contrast
    EXPECT_TRUE(std::isnan(t[6]));
    EXPECT_TRUE(std::isnan(t[7]));
    // Vertical stripes 0 / 15: right and diagonal pair unlike levels, down pairs like ones.
    auto stripes = Patch([](l32 x, l32) { return x % 2 ? 0xF0 : 0x00; });
    VSCalcTextureFeature(stripes.data(), t.data(), 16, 16);
    // Energy 0.5 in directions 0, 1 and 3, 0.5 also down (two equal-level cells of 0.5).
    EXPECT_NEAR(t[0], 0.5f, 1e-6);
    EXPECT_NEAR(t[2], std::log(0.5f), 1e-5);
    // Contrast 225 in three directions and 0 down: mean 168.75, variance 3 x 56.25^2 + 168.75^2 over 4.
    EXPECT_NEAR(t[4], 168.75f, 1e-3);
    EXPECT_NEAR(t[5], (3 * 56.25f * 56.25f + 168.75f * 168.75f) / 4, 0.5);
}
