// Colour classes, the 16-class histogram of a best picture and the appearance model.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "synopsis/motionscan/vs_color.h"

namespace {

// One line of the class table at fixed Vq and Uq. Each run starts where the previous one stopped
// and includes its last Yq, so {22, 1}, {37, 3} means class 1 for 0..22 and class 3 for 23..37.
struct TRow {
    int vq, uq;
    std::vector<std::pair<int, int>> runs;  // (last Yq, class)
};

}  // namespace

TEST(MotionScanColor, TheClassTableAgreesWithTheReferenceRowsAndUsesOnlyItsClasses) {
    const std::vector<TRow> rows = {
        {32, 32, {{22, 1}, {37, 3}, {46, 4}, {63, 2}}},
        {16, 16, {{63, 10}}},
        {0, 0, {{63, 10}}},
        {32, 16, {{11, 1}, {46, 10}, {63, 9}}},
        {32, 48, {{55, 12}, {56, 13}, {59, 12}, {63, 2}}},
        {48, 32, {{38, 6}, {50, 14}, {52, 13}, {55, 14}, {61, 13}, {63, 12}}},
        {63, 0, {{32, 6}, {57, 7}, {63, 9}}},
        {0, 63, {{44, 12}, {63, 11}}},
    };
    const u8* t = VSColorClassTable();
    for (const auto& r : rows) {
        // y carries over from run to run; since the final run of each row ends at 63, all 64 luma
        // steps are compared.
        int y = 0;
        for (const auto& [last, cls] : r.runs)
            for (; y <= last; ++y) EXPECT_EQ(t[r.vq * 4096 + r.uq * 64 + y], cls) << r.vq << "," << r.uq << "," << y;
    }
    // 262144 is 64 x 64 x 64, the whole table. Classes 0, 5 and 15 must not occur, although
    // histograms have 16 slots.
    std::set<int> used(t, t + 262144);
    EXPECT_EQ(used, (std::set<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(MotionScanColor, ChromaRoundsAwayFromNeutralAndTheBrightestLumaIsTheLastStep) {
    // U = 130 rounds up to 132 (Uq 33), 126 down to 124 (Uq 31), 129 and 127 stay neutral.
    const u8* t = VSColorClassTable();
    // idx is Vq * 4096 + Uq * 64 + Yq. Plain division by 4 would put 127 at step 31; the first
    // case expects the neutral step 32.
    struct TCase {
        u8 y, u, v;
        int idx;
    } cases[] = {
        {100, 129, 127, 32 * 4096 + 32 * 64 + 25}, {100, 130, 128, 32 * 4096 + 33 * 64 + 25},
        {100, 126, 128, 32 * 4096 + 31 * 64 + 25}, {254, 128, 128, 32 * 4096 + 32 * 64 + 63},
        {253, 128, 128, 32 * 4096 + 32 * 64 + 63}, {1, 0, 255, 63 * 4096 + 0 * 64 + 0},
        {0, 255, 0, 0 * 4096 + 63 * 64 + 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VSColorClass(c.y, c.u, c.v), t[c.idx]) << int(c.y) << "," << int(c.u);
}

TEST(MotionScanColor, TheHistogramSamplesEverySecondMarkedPixelOfTheBox) {
    const int W = 16, H = 8;
    std::vector<u8> img(W * H * 3 / 2, 128), map(W * H, 0);
    // Luma 20 is Yq 5 and 240 is Yq 60; with the neutral chroma of 128 these fall in classes 1 and
    // 2.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img[y * W + x] = x < 8 ? 20 : 240;  // dark left, bright right
    for (int y = 2; y < 6; ++y)
        for (int x = 4; x < 12; ++x) map[y * W + x] = 1;
    map[2 * W + 4] = 0;  // a sampled pixel outside the blob
    l32 hist[16];
    VSCalcColorHist(img.data(), map.data(), W, H, 4, 2, 8, 4, hist);
    // samples at x 4, 6 (dark), 8, 10 (bright) on rows 2 and 4; one of them unmarked
    EXPECT_EQ(hist[1], 3);
    EXPECT_EQ(hist[2], 4);
    int total = 0;
    for (l32 v : hist) total += v;
    EXPECT_EQ(total, 7);
    // A box one pixel wide or high yields no samples. hist still holds the counts from above on
    // the first pass, so the zeros also show that the call clears it.
    for (auto [w, h] : {std::pair{1, 4}, std::pair{8, 1}}) {
        VSCalcColorHist(img.data(), map.data(), W, H, 4, 2, w, h, hist);
        for (l32 v : hist) EXPECT_EQ(v, 0) << w << "x" << h;
    }
}

// Scaling all counts by two must not change the result, and an empty histogram must give exactly
// 0, not a NaN from dividing by its zero total.
TEST(MotionScanColor, HistogramSimilarityIsOneForEqualShapesAndZeroForDisjointOrEmpty) {
    const l32 a[16] = {0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const l32 twice[16] = {0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    const l32 other[16] = {0, 0, 3};
    const l32 none[16] = {};
    EXPECT_NEAR(VSHistSimilarity(a, twice), 1.0, 1e-9);
    EXPECT_EQ(VSHistSimilarity(a, other), 0.0);
    EXPECT_EQ(VSHistSimilarity(a, none), 0.0);
}

class MotionScanAppearance : public ::testing::Test {
protected:
    static const int W = 16, H = 16;
    MotionScanAppearance() : img(W * H * 3 / 2, 128), binsA(VS_COLOR_HIST_BINS), binsB(VS_COLOR_HIST_BINS) {
        for (int i = 0; i < W * H; ++i) img[size_t(i)] = u8(i * 7);
    }
    std::vector<u8> img;
    std::vector<float> binsA, binsB;
    // Declared after the bin vectors because members are initialised in declaration order and
    // these keep raw pointers into them. A test must not make the vectors reallocate.
    TColorHist a{0, binsA.data()}, b{0, binsB.data()};
};

TEST_F(MotionScanAppearance, DegenerateBoxesMasksAndStorageGiveEmptyModels) {
    const std::vector<u8> zeroMask(W * H, 0);
    struct TCase {
        const char* what;
        int w, h;
        const u8* mask;
    } cases[] = {{"zero width", 0, 5, nullptr},
                 {"zero height", 5, 0, nullptr},
                 {"one pixel wide", 1, 8, nullptr},
                 {"mask all 0", 8, 8, zeroMask.data()}};
    // An ordinary model to compare with, so that a zero similarity below is due to the degenerate
    // one.
    VSBuildColorHist(&b, img.data(), nullptr, W, H, 2, 2, 8, 8);
    for (const auto& c : cases) {
        // Stale values show that the build clears the bins even when no pixel counts. Assigning
        // the same size keeps the storage that a points to.
        binsA.assign(binsA.size(), 5.0f);
        VSBuildColorHist(&a, img.data(), c.mask, W, H, 2, 2, c.w, c.h);
        EXPECT_EQ(a.f32WeightSum, 0.0f) << c.what;
        for (float v : binsA) ASSERT_EQ(v, 0.0f) << c.what;
        EXPECT_EQ(VSColorHistSimilarity(&a, &b), 0.0) << c.what;
    }
    // Without bin storage the build must still reset the weight, here from 3 to 0.
    TColorHist noStore{3.0f, nullptr};
    VSBuildColorHist(&noStore, img.data(), nullptr, W, H, 2, 2, 8, 8);
    EXPECT_EQ(noStore.f32WeightSum, 0.0f);
    EXPECT_EQ(VSColorHistSimilarity(&noStore, &b), 0.0);
}

TEST_F(MotionScanAppearance, ATwoByTwoBoxWeighsOnlyItsSecondPixelAndChromaFollowsTheBox) {
    img[W * H + 1 * (W / 2) + 1] = 200;  // U at chroma (1, 1): box (3, 3) is chroma (1, 1)
    VSBuildColorHist(&a, img.data(), nullptr, W, H, 3, 3, 2, 2);
    EXPECT_FLOAT_EQ(a.f32WeightSum, 1.0f);
    // The weighted pixel is (4, 4), whose own chroma would be (2, 2). Chroma is taken from the box
    // origin plus half the offset inside the box: 3 / 2 + 1 / 2 = 1 on both axes, where U is 200.
    // Bins are 8 values wide, with luma varying fastest, then U, then V.
    const int y = img[4 * W + 4];
    EXPECT_FLOAT_EQ(binsA[size_t((y >> 3) + 32 * (200 >> 3) + 1024 * (128 >> 3))], 1.0f);
}

TEST_F(MotionScanAppearance, SameBuildsCompareAsOneAndSmallOrDisjointModelsAsZero) {
    VSBuildColorHist(&a, img.data(), nullptr, W, H, 1, 1, 12, 12);
    VSBuildColorHist(&b, img.data(), nullptr, W, H, 1, 1, 12, 12);
    EXPECT_NEAR(VSColorHistSimilarity(&a, &b), 1.0, 1e-5);
    EXPECT_NEAR(VSColorHistSimilarity(&b, &a), VSColorHistSimilarity(&a, &b), 1e-12);
    // Only the weights change; the bins still match, so the zero comes from the weight threshold.
    a.f32WeightSum = b.f32WeightSum = 0.005f;  // 10000 x 0.005 x 0.005 is not above 1
    EXPECT_EQ(VSColorHistSimilarity(&a, &b), 0.0);
    std::vector<u8> dark(img.size(), 10), bright(img.size(), 250);
    VSBuildColorHist(&a, dark.data(), nullptr, W, H, 0, 0, 16, 16);
    VSBuildColorHist(&b, bright.data(), nullptr, W, H, 0, 0, 16, 16);
    // Enough weight to pass that threshold, so the zero below comes from the models sharing no
    // bin: 10 falls in step 1 and 250 in step 31 on all three planes.
    EXPECT_GT(a.f32WeightSum, 10.0f);
    EXPECT_EQ(VSColorHistSimilarity(&a, &b), 0.0);
}
