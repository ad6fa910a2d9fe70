// Object attributes: colour from the tracklet's colour classes, direction of motion.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/tests/track_fixture.h"
#include "synopsis/motionscan/vs_attr.h"
#include "synopsis/motionscan/vs_shape.h"

using motionscan_test::Track;

TEST(MotionScanAttr, ColourClassesMapToTheirColourBits) {
    const l32 bits[17] = {0x10000000, 1, 2, 4, 4, 4, 8, 16, 8, 32, 64, 128, 256, 512, 8, 0x10000000, 0x10000000};
    for (l32 c = 0; c < 17; ++c) EXPECT_EQ(VSColorIndexToBit(c), bits[c]) << c;
    EXPECT_EQ(VSColorIndexToBit(-1), 0x10000000);
}

TEST(MotionScanAttr, TheColourIsTheFirstStrongChromaticClassElseBrightOrDarkGrey) {
    struct TCase {
        const char* what;
        std::vector<std::pair<int, l32>> counts;
        l32 colour, cls;
    } cases[] = {
        {"empty", {}, 0x10000000, 0},
        {"all in class 15", {{15, 9}}, 0x10000000, 0},
        {"chromatic too weak, bright grey", {{6, 4}, {2, 20}, {9, 3}, {3, 73}}, 2, 2},
        {"class 8 becomes dark grey", {{8, 50}, {6, 10}, {1, 12}}, 1, 1},
        {"class 8 becomes red", {{8, 50}, {6, 13}, {1, 12}}, 8, 6},
        {"chromatic at 5 percent", {{3, 95}, {12, 5}}, 256, 12},
        {"middle grey", {{3, 60}, {4, 40}}, 4, 3},
        {"sixth class is not ranked", {{1, 30}, {2, 20}, {3, 18}, {4, 16}, {0, 10}, {10, 6}}, 2, 2},
    };
    for (const auto& c : cases) {
        l32 h[16] = {};
        for (auto [k, n] : c.counts) h[k] = n;
        l32 cls = -1;
        EXPECT_EQ(VSObjColor(h, &cls), c.colour) << c.what;
        EXPECT_EQ(cls, c.cls) << c.what;
    }
}

TEST(MotionScanAttr, DirectionCountsStepsThatKeepTheirHeading) {
    EXPECT_EQ(VSCalcObjDirection(Track(6, 100, 50, 10, 0)), 8);
    EXPECT_EQ(VSCalcObjDirection(Track(6, 100, 50, -10, 0)), 0x10000000) << "against the starting vector";
    EXPECT_EQ(VSCalcObjDirection(Track(8, 100, 50, -10, 0)), 4);
    EXPECT_EQ(VSCalcObjDirection(Track(30, 100, 50, 0, 0)), 0x10000000);
    EXPECT_EQ(VSCalcObjDirection(Track(5, 100, 50, 10, 10)), 0x10000000) << "five sightings or fewer";
}

TEST(MotionScanAttr, GradientDirectionsFallIntoBinsOf45DegreesAndDecideTheType) {
    const int W = 12, H = 10;
    struct TCase {
        int a, b;  // luma ramp 60 + a x + b y
        int bin;   // -1: on a multiple of 45 degrees, nothing counted
    } cases[] = {{10, 3, 0}, {3, 10, 1}, {-3, 10, 2}, {-10, 3, 3}, {10, 10, -1}, {0, 0, -1}};
    std::vector<u8> luma(W * H), gx(W * H), gy(W * H), map(W * H, 0);
    for (int r = 2; r < 8; ++r)
        for (int c = 2; c < 9; ++c) map[r * W + c] = 1;
    for (const auto& c : cases) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) luma[y * W + x] = u8(100 + c.a * (x - 5) + c.b * (y - 5));
        VSSobelGradient(luma.data(), gx.data(), W, H, true);
        VSSobelGradient(luma.data(), gy.data(), W, H, false);
        EXPECT_EQ(gx[0], 128);
        EXPECT_EQ(gy[W * H - 1], 128) << "borders stay centred";
        EXPECT_EQ(gx[5 * W + 5], 128 + c.a);
        EXPECT_EQ(gy[5 * W + 5], 128 + c.b);
        float g[4] = {9, 9, 9, 9};
        VSGradientHist(gx.data(), gy.data(), map.data(), W, 0, 0, W, H, g);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g[k], k == c.bin ? 1.0f : 0.0f) << c.a << "," << c.b << " bin " << k;
    }
    // A thin, ragged shape is type 1 by its circularity, unless its edges run diagonally.
    auto v = Track(10, 100, 50, 4, 0);
    for (auto& i : v)
        i.l32Perimeter = 100, i.af32Grad[0] = i.af32Grad[3] = 0.25f, i.af32Grad[1] = i.af32Grad[2] = 0.25f;
    EXPECT_EQ(VSClassifyObjType(v), 1);
    for (auto& i : v) i.af32Grad[0] = 0.1f, i.af32Grad[1] = 0.5f, i.af32Grad[2] = 0.3f, i.af32Grad[3] = 0.1f;
    EXPECT_EQ(VSClassifyObjType(v), 2);
}
