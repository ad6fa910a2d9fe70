// The saving-size rectangle of blob data and index sightings, and the first frame's seeding
// of the guided refresh.
#include <gtest/gtest.h>

#include "synopsis/motionscan/vs_blobdata.h"
#include "synopsis/motionscan/vs_guidedstep.h"

TEST(MotionScanBlobData, RectangleToSavingSize) {
    struct Case {
        const char* name;
        TVSRect in;
        l32 sw, sh, w, h;
        bool ext;
        TVSRect out;
    } cases[] = {
        {"left, top down to even, right, bottom up", {3, 5, 10, 7}, 64, 48, 64, 48, false, {2, 4, 12, 8}},
        {"halved", {101, 51, 33, 21}, 704, 576, 352, 288, false, {50, 24, 16, 12}},
        {"own mode keeps a border gap", {4, 2, 10, 10}, 64, 48, 64, 48, false, {4, 2, 10, 10}},
        {"left 4 goes to 0, width stays", {4, 20, 10, 10}, 64, 48, 64, 48, true, {0, 20, 10, 10}},
        {"left 6 stays", {6, 20, 10, 10}, 64, 48, 64, 48, true, {6, 20, 10, 10}},
        {"right within 4 widened", {50, 34, 10, 10}, 64, 48, 64, 48, true, {50, 34, 14, 14}},
        {"right 6 short stays", {48, 20, 10, 10}, 64, 48, 64, 48, true, {48, 20, 10, 10}},
        {"zero width", {50, 30, 0, 8}, 64, 48, 64, 48, true, {50, 30, 0, 8}},
        {"a box past the picture is cut", {60, 40, 300, 300}, 64, 48, 64, 48, true, {60, 40, 4, 8}},
        {"a box beyond the picture is empty", {65000, 65000, 20, 20}, 64, 48, 64, 48, true, {64, 48, 0, 0}},
        {"no source size", {1, 1, 1, 1}, 0, 48, 64, 48, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TVSRect r = VSRectToSaving(c.in, c.sw, c.sh, c.w, c.h, c.ext);
        EXPECT_EQ(r.l32Left, c.out.l32Left) << c.name;
        EXPECT_EQ(r.l32Top, c.out.l32Top) << c.name;
        EXPECT_EQ(r.l32Width, c.out.l32Width) << c.name;
        EXPECT_EQ(r.l32Height, c.out.l32Height) << c.name;
    }
}

TEST(MotionScanBlobData, FirstFrameSeedsTheGuidedAccumulators) {
    TVSHandle h;
    h.vSaveBg = {0, 1, 128, 255, 7, 9};
    VSGuidedBgSeed(&h);
    ASSERT_EQ(h.vBgTemp.size(), h.vSaveBg.size());
    for (size_t i = 0; i < h.vSaveBg.size(); ++i) EXPECT_EQ(h.vBgTemp[i], u32(h.vSaveBg[i]) << 16) << i;
}
