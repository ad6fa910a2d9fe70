// The saving-size rectangle of blob data and index sightings, and the first frame's seeding
// of the guided refresh.
#include <gtest/gtest.h>

#include "synopsis/motionscan/vs_blobdata.h"
#include "synopsis/motionscan/vs_guidedstep.h"

// Checks three steps between working and saving size: turning a box into an even saving rectangle,
// seeding the background accumulators from the saved background, and cutting a blob's difference
// mask out of the saving picture. The mask test sets the sizes and the background in the handle
// first, because VSBlobDiffMask gets only the picture and the maps as arguments.
TEST(MotionScanBlobData, RectangleToSavingSize) {
    // Position and size are scaled separately with the fraction dropped, then the edges go
    // outwards to even. Halved: left 101 gives 50 and width 33 gives 16, so the right edge is 66;
    // top 51 gives 25, then 24, and height 21 gives 10, so the bottom 35 becomes 36 and the height
    // 12.
    struct Case {
        const char* name;
        TVSRect in;
        l32 sw, sh, w, h;
        // When set, a gap of up to 4 pixels to the border is closed: a right edge at 60 of 64
        // widens the box by 4, one at 58 stays. At the left only the position moves.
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
    // The loop below indexes vBgTemp by the background's size, so a wrong size must end the test
    // here.
    ASSERT_EQ(h.vBgTemp.size(), h.vSaveBg.size());
    // The byte becomes the whole part above 16 fraction bits: 255 is stored as 16711680.
    for (size_t i = 0; i < h.vSaveBg.size(); ++i) EXPECT_EQ(h.vBgTemp[i], u32(h.vSaveBg[i]) << 16) << i;
}

TEST(MotionScanBlobData, TheDifferenceMaskTakesTheBlobsPixels) {
    // Working 4 x 2, saving 8 x 4: each working pixel covers 2 x 2 saving pixels.
    TVSHandle h;
    h.l32WorkW = 4, h.l32WorkH = 2, h.l32SaveW = 8, h.l32SaveH = 4;
    // One and a half bytes a pixel: the brightness plane of 32 bytes comes first, and the expected
    // masks depend on that plane only.
    h.vSaveBg.assign(8 * 4 * 3 / 2, 100);
    std::vector<u8> img(8 * 4 * 3 / 2, 130);
    img[1] = 90;  // |90 - 100| at saving (1, 0)
    // labels: the blob's 10, no label with and without the model's foreground, another blob's 11
    const std::vector<u8> label = {10, 0, 0, 11, 10, 10, 0, 0};
    // Any value but 0 is foreground, so the 9 counts like 255. It adds pixels only where the label
    // is 0: the cell labelled 11 stays out of blob 10 despite its 255.
    const std::vector<u8> gmm = {0, 255, 0, 255, 0, 0, 0, 9};
    const TVSRect all{0, 0, 8, 4};
    struct Case {
        const char* name;
        l32 l32Label, l32Frame;
        bool bGmm;
        std::vector<u8> row0, row2;  // saving rows 0 and 2
    } cases[] = {
        {"own label and the model's foreground",
         10,
         20,
         true,
         {30, 10, 30, 30, 0, 0, 0, 0},
         {30, 30, 30, 30, 0, 0, 30, 30}},
        {"without a foreground map only the label",
         10,
         20,
         false,
         {30, 10, 0, 0, 0, 0, 0, 0},
         {30, 30, 30, 30, 0, 0, 0, 0}},
        {"the first ten frames give 50", 10, 9, true, {50, 50, 50, 50, 0, 0, 0, 0}, {50, 50, 50, 50, 0, 0, 50, 50}},
        {"another label", 11, 20, true, {0, 0, 30, 30, 0, 0, 30, 30}, {0, 0, 0, 0, 0, 0, 30, 30}},
        {"detections: any mark", -1, 20, false, {30, 10, 0, 0, 0, 0, 30, 30}, {30, 30, 30, 30, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<u8> d =
            VSBlobDiffMask(&h, all, img.data(), label.data(), c.bGmm ? gmm.data() : nullptr, c.l32Label, c.l32Frame);
        ASSERT_EQ(d.size(), 32u) << c.name;
        EXPECT_EQ(std::vector<u8>(d.begin(), d.begin() + 8), c.row0) << c.name;
        // Byte 16 starts saving row 2, the first row taken from the second working row.
        EXPECT_EQ(std::vector<u8>(d.begin() + 16, d.begin() + 24), c.row2) << c.name;
    }
    // A part of the picture: (4, 2) of 4 x 2 reads working (2, 1) and (3, 1).
    const std::vector<u8> d = VSBlobDiffMask(&h, {4, 2, 4, 2}, img.data(), label.data(), gmm.data(), 10, 20);
    // The mask is packed to the rectangle's own width, so 4 x 2 gives 8 bytes with no gap between
    // the rows.
    EXPECT_EQ(d, (std::vector<u8>{0, 0, 30, 30, 0, 0, 30, 30}));
}
