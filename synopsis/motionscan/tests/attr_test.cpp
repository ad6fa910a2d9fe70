// Object attributes: colour from the tracklet's colour classes, direction of motion.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/tests/track_fixture.h"
#include "synopsis/motionscan/vs_attr.h"

using motionscan_test::Track;

// Checks how an object's colour and heading are reduced to single codes. A histogram of colour
// classes is ranked to one class, whose bit is the colour, and a run of sightings gives the
// direction. In both, 0x10000000 stands for no result.
TEST(MotionScanAttr, ColourClassesMapToTheirColourBits) {
    // Classes 3, 4 and 5 share bit 4, and 6, 8 and 14 share bit 8. Index 16 lies past the
    // histogram's 16 classes.
    const l32 bits[17] = {0x10000000, 1, 2, 4, 4, 4, 8, 16, 8, 32, 64, 128, 256, 512, 8, 0x10000000, 0x10000000};
    for (l32 c = 0; c < 17; ++c) EXPECT_EQ(VSColorIndexToBit(c), bits[c]) << c;
    EXPECT_EQ(VSColorIndexToBit(-1), 0x10000000);
}

TEST(MotionScanAttr, TheColourIsTheFirstStrongChromaticClassElseBrightOrDarkGrey) {
    // In the last case class 10 holds 6 of 100, above the 5 % limit, but five classes hold more,
    // so grey class 2 wins.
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
        // Starting from -1 shows that an empty histogram still writes class 0.
        l32 cls = -1;
        EXPECT_EQ(VSObjColor(h, &cls), c.colour) << c.what;
        EXPECT_EQ(cls, c.cls) << c.what;
    }
}

TEST(MotionScanAttr, DirectionCountsStepsThatKeepTheirHeading) {
    EXPECT_EQ(VSCalcObjDirection(Track(6, 100, 50, 10, 0)), 8);
    EXPECT_EQ(VSCalcObjDirection(Track(6, 100, 50, -10, 0)), 0x10000000) << "against the starting vector";
    // Two more sightings than above are enough to overcome the starting vector.
    EXPECT_EQ(VSCalcObjDirection(Track(8, 100, 50, -10, 0)), 4);
    EXPECT_EQ(VSCalcObjDirection(Track(30, 100, 50, 0, 0)), 0x10000000);
    EXPECT_EQ(VSCalcObjDirection(Track(5, 100, 50, 10, 10)), 0x10000000) << "five sightings or fewer";
}
