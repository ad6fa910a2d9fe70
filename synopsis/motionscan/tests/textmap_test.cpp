// The overlay text map steps.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_textmap.h"
#include "synopsis/motionscan/vs_twomeans.h"

TEST(MotionScanTextMap, AUniformPlaneHasNoContrastAndNoText) {
    const l32 W = 40, H = 8;
    // The outputs start at 9 and 5, so the zeros expected below must have been written by the
    // calls.
    std::vector<u8> luma(W * H, 77), text(W * H, 9);
    std::vector<l32> contrast(W * H, 5), lap(W * H, 5);
    VSLaplaceRange(luma.data(), contrast.data(), 7, lap.data(), W, H);
    for (l32 v : contrast) ASSERT_EQ(v, 0);
    // Equal values form a single cluster; it must count as no text, not as all text.
    VSTwoMeansBinarize(contrast.data(), text.data(), W * H);
    for (u8 v : text) ASSERT_EQ(v, 0);
}

TEST(MotionScanTextMap, ContrastIsTheRangeOfAnEvenWindowOfLaplacians) {
    const l32 W = 12, H = 3;
    std::vector<u8> luma(W * H, 0);
    luma[1 * W + 6] = 10;  // Laplacian -80 at (6, 1), +10 at its eight neighbours
    std::vector<l32> contrast(W * H), lap(W * H);
    // In row 1 each window of columns 4..7 holds the -80 and a neighbour's +10, hence a range of
    // 90. Column 3 stays 0 because it is not computed: its window 0..5 would already include the
    // +10 at column 5.
    VSLaplaceRange(luma.data(), contrast.data(), 7, lap.data(), W, H);  // a = 3: p = 4..7, columns p-3..p+2
    EXPECT_EQ(lap[1 * W + 6], -80);
    EXPECT_EQ(lap[0 * W + 6], 0) << "border rows stay 0";
    const l32 row1[W] = {0, 0, 0, 0, 90, 90, 90, 90, 0, 0, 0, 0};
    const l32 row0[W] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (l32 x = 0; x < W; ++x) {
        EXPECT_EQ(contrast[1 * W + x], row1[x]) << x;
        EXPECT_EQ(contrast[0 * W + x], row0[x]) << x;
    }
}

TEST(MotionScanTextMap, SegmentsDenserThanHalfTheWindowFillABandOfThreeRows) {
    const l32 W = 12, H = 5;
    // Three of seven is below half, four of seven above it.
    for (int set : {3, 4}) {
        std::vector<u8> map(W * H, 0);
        // With four pixels set (2, 4, 6, 8) just the window at x = 2 holds them all; the windows
        // at 1 and 3 hold three, so a single band is filled.
        for (int k = 0; k < set; ++k) map[size_t(3 * W + 2 + 2 * k)] = 1;  // in columns 2..8 of row 3
        std::vector<l32> integral((W + 1) * (H + 1));
        // Source and target are the same plane, so pixels filled for one window must not count in
        // another.
        VSRowWindowFill(map.data(), map.data(), integral.data(), W, H, 7, 1, 3);
        int filled = 0;
        for (u8 v : map) filled += v;
        if (set == 3) {
            EXPECT_EQ(filled, 0);
        } else {
            // the window at x = 2 counts row y + 2 = 3: rows 1..3, columns 2..8
            for (l32 r = 0; r < H; ++r)
                for (l32 c = 0; c < W; ++c)
                    EXPECT_EQ(map[size_t(r * W + c)], (r >= 1 && r <= 3 && c >= 2 && c <= 8) ? 1 : 0) << r << "," << c;
        }
    }
}

TEST(MotionScanTextMap, RunsShorterThanATwentiethOfTheRowAreRemoved) {
    // 352 / 20 is 17.6, so a run of 17 is too short and one of 18 is long enough.
    const l32 W = 352;
    std::vector<u8> m(W * 3, 0);
    for (int c = 10; c < 27; ++c) m[size_t(c)] = 1;             // 17: removed
    for (int c = 10; c < 28; ++c) m[size_t(W + c)] = 1;         // 18: stays
    // No zero follows this run, so it has to be closed by the row's end.
    for (int c = W - 17; c < W; ++c) m[size_t(2 * W + c)] = 1;  // 17 up to the border: removed
    for (int c = 0; c < 18; ++c) m[size_t(2 * W + c)] = 1;      // 18 from column 0: stays
    VSRemoveShortRuns(m.data(), W, 3);
    EXPECT_EQ(m[10], 0);
    EXPECT_EQ(m[size_t(W + 10)], 1);
    EXPECT_EQ(m[size_t(W + 27)], 1);
    EXPECT_EQ(m[size_t(3 * W - 1)], 0);
    EXPECT_EQ(m[size_t(2 * W)], 1);
}
