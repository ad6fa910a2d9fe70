// Two-means split of single values.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_twomeans.h"

// Checks that the two-means split labels the high group 1 and the low group 0 whichever seeds are
// drawn, and that flat, single and empty inputs give defined results.
TEST(MotionScanTwoMeans, HighValuesAreSplitFromLowOnesAndEqualValuesAreAllLow) {
    const std::vector<l32> v = {2, 3, 90, 1, 95, 2, 100, 0, 4, 88};
    // 9 is neither label, so an element left unwritten would fail the comparison.
    std::vector<u8> out(v.size(), 9);
    for (int seed = 1; seed <= 5; ++seed) {  // any pair of seeds ends in the same split
        std::srand(unsigned(seed));
        VSTwoMeansBinarize(v.data(), out.data(), l32(v.size()));
        for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(out[i], v[i] > 50 ? 1 : 0) << seed << " " << i;
    }
    const std::vector<l32> flat(6, 0);
    VSTwoMeansBinarize(flat.data(), out.data(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[size_t(i)], 0);
}

TEST(MotionScanTwoMeans, FewerThanTwoValuesEndWithoutDrawing) {
    const l32 one = 42;
    double m0 = -1, m1 = -1;
    VSTwoMeansSeed(&one, 1, &m0, &m1);
    EXPECT_EQ(m0, 42.0);
    EXPECT_EQ(m1, 42.0);
    u8 out = 9;
    VSTwoMeansBinarize(&one, &out, 1);
    EXPECT_EQ(out, 0);
    // With a count of 0 the null pointer is accepted and the mean is written as 0.
    VSTwoMeansSeed(nullptr, 0, &m0, &m1);
    EXPECT_EQ(m0, 0.0);
    VSTwoMeansBinarize(nullptr, nullptr, 0);
}
