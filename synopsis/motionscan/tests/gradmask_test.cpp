// Byte Sobel gradients and the above-mean edge mask.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_gradmask.h"

namespace {

const l32 W = 8, H = 6;

struct TGrads {
    std::vector<u8> gx, gy, mask;
};

TGrads Grads(const std::vector<u8>& src) {
    TGrads g{std::vector<u8>(W * H), std::vector<u8>(W * H), std::vector<u8>(W * H)};
    std::vector<u8> ring(4 * W), scratch(2 * W * H + 4 * W);
    VSSobelGradX(src.data(), g.gx.data(), ring.data(), W, H);
    VSSobelGradY(src.data(), g.gy.data(), ring.data(), W, H);
    VSEdgeMaskAboveMean(src.data(), g.mask.data(), H, W, scratch.data());
    return g;
}

}  // namespace

TEST(MotionScanGradMask, AFlatPlaneHasNoGradientAndNoEdge) {
    const TGrads g = Grads(std::vector<u8>(W * H, 77));
    for (l32 i = 0; i < W * H; ++i) {
        EXPECT_EQ(g.gx[size_t(i)], 128);
        EXPECT_EQ(g.gy[size_t(i)], 128);
        EXPECT_EQ(g.mask[size_t(i)], 0);
    }
}

TEST(MotionScanGradMask, AVerticalStepShowsInTheHorizontalGradientBesideIt) {
    std::vector<u8> src(W * H, 0);
    for (l32 y = 0; y < H; ++y)
        for (l32 x = 4; x < W; ++x) src[size_t(y * W + x)] = 255;
    const TGrads g = Grads(src);
    for (l32 y = 0; y < H; ++y) {
        // (255 - 0) / 2 in the averages' rounding on both columns next to the step
        EXPECT_EQ(g.gx[size_t(y * W + 3)], 0) << y;  // +128 wraps to the code 0
        EXPECT_EQ(g.gx[size_t(y * W + 4)], 128 + 127) << y;
        EXPECT_EQ(g.gx[size_t(y * W + 1)], 128);
        EXPECT_EQ(g.gy[size_t(y * W + 3)], 128);
        EXPECT_EQ(g.gy[size_t(y * W + 4)], 128);
    }
    // Magnitudes avg(128, 0) and avg(127, 0) are both 64, far above the mean of 16.
    EXPECT_EQ(g.mask[size_t(2 * W + 3)], 255);
    EXPECT_EQ(g.mask[size_t(2 * W + 4)], 255);
    EXPECT_EQ(g.mask[size_t(2 * W + 1)], 0);
}

TEST(MotionScanGradMask, TheFirstRowStandsForTheRowAboveIt) {
    std::vector<u8> src(W * H, 0);
    for (l32 x = 0; x < W; ++x) src[size_t(x)] = 255;
    const TGrads g = Grads(src);
    for (l32 x = 0; x < W; ++x) {
        EXPECT_EQ(g.gy[size_t(x)], 1);
        EXPECT_EQ(g.gy[size_t(W + x)], 0);
        for (l32 y = 2; y < H; ++y) EXPECT_EQ(g.gy[size_t(y * W + x)], 128);
        EXPECT_EQ(g.gx[size_t(x)], 128);
    }
}

TEST(MotionScanGradMask, EqualMagnitudesEverywhereGiveNoEdgeAndARampMarksItsInside) {
    // Two columns 0 and 32: both horizontal codes are 128 + 16, every magnitude is 8, the
    // mean is 8 and no pixel lies strictly above it.
    const l32 w2 = 2;
    std::vector<u8> two(w2 * H), mask(w2 * H, 9), scratch(2 * w2 * H + 4 * w2);
    for (l32 y = 0; y < H; ++y) two[size_t(y * w2 + 1)] = 32;
    VSEdgeMaskAboveMean(two.data(), mask.data(), H, w2, scratch.data());
    for (l32 i = 0; i < w2 * H; ++i) {
        EXPECT_EQ(scratch[size_t(i)], 128 + 16);
        EXPECT_EQ(mask[size_t(i)], 0);
    }
    // A ramp of 16 a column: inside 128 + 16, the replicated edge columns half of that, so
    // only the inside lies above the mean.
    std::vector<u8> src(W * H);
    for (l32 y = 0; y < H; ++y)
        for (l32 x = 0; x < W; ++x) src[size_t(y * W + x)] = u8(16 * x);
    const TGrads g = Grads(src);
    for (l32 y = 0; y < H; ++y) {
        EXPECT_EQ(g.gx[size_t(y * W)], 128 + 8);
        for (l32 x = 1; x < W - 1; ++x) EXPECT_EQ(g.gx[size_t(y * W + x)], 128 + 16);
        EXPECT_EQ(g.mask[size_t(y * W)], 0);
        EXPECT_EQ(g.mask[size_t(y * W + 3)], 255);
    }
}
