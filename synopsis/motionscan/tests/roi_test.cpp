// The region mask record: vertices scaled and thinned, one span a row from the leftmost to the
// rightmost crossing, half-open and never reaching the last column, and the bad regions.
#include <gtest/gtest.h>

#include <initializer_list>

#include "synopsis/motionscan/vs_roi.h"

namespace {

TVSRoi Region(std::initializer_list<TVSPoint> pts) {
    TVSRoi r{};
    for (const TVSPoint& p : pts) r.atPoint[r.l32PointNum++] = p;
    return r;
}

}  // namespace

TEST(MotionScanRoi, SpansBoundsAndRowsOfTheRegions) {
    std::unique_ptr<TVSRoiMask> r;
    s64 bytes = 0;
    // Two vertices within 3 pixels: two kept, one edge twice, no span, rows 10 to 40.
    TVSRoi thin = Region({{10, 10}, {11, 11}, {30, 40}});
    ASSERT_EQ(VSRoiOpen(&r, 64, 48, 64, 48, 1, &thin, false, &bytes), 0u);
    for (l32 j = 0; j < 48; ++j) EXPECT_EQ(r->vRowSpans[size_t(j)].l32End, 0) << j;
    EXPECT_EQ(r->l32FirstRow, 10);
    EXPECT_EQ(r->l32LastRow, 40);
    EXPECT_EQ(bytes, 5792 + 48 * 8 + 64 * 48 + 48 * 8 + 48 * 80);
    // A U: every row of the notch is filled from the leftmost to the rightmost crossing; the
    // region reaches the right border, which its spans never set.
    TVSRoi u = Region({{0, 0}, {20, 0}, {20, 30}, {44, 30}, {44, 0}, {63, 0}, {63, 47}, {0, 47}});
    ASSERT_EQ(VSRoiOpen(&r, 64, 48, 64, 48, 1, &u, false, nullptr), 0u);
    EXPECT_EQ(r->vRowSpans[10].l32Start, 0);
    EXPECT_EQ(r->vRowSpans[10].l32End, 63);
    EXPECT_EQ(r->vMask[10 * 64 + 30], 1);  // in the notch
    EXPECT_EQ(r->vMask[40 * 64 + 62], 1);
    EXPECT_EQ(r->vMask[40 * 64 + 63], 0);
    EXPECT_EQ(r->tBound.l32Left, 0);
    EXPECT_EQ(r->tBound.l32Width, 63);
    EXPECT_EQ(r->tBound.l32Height, 47);
    // Scaled to a quarter, and upside down.
    TVSRoi box = Region({{8, 0}, {31, 0}, {31, 15}, {8, 15}});
    ASSERT_EQ(VSRoiOpen(&r, 64, 48, 16, 12, 1, &box, true, nullptr), 0u);
    EXPECT_EQ(r->aatPoint[0][0].l32X, 2);
    EXPECT_EQ(r->aatPoint[0][0].l32Y, 11);  // 12 - 0 - 1
    EXPECT_EQ(r->aatPoint[0][2].l32Y, 8);   // 12 - 3 - 1
    EXPECT_EQ(r->l32FirstRow, 8);
    EXPECT_EQ(r->l32LastRow, 11);
    EXPECT_EQ(r->vMask[9 * 16 + 2], 1);
    EXPECT_EQ(r->vMask[9 * 16 + 7], 0);
    EXPECT_EQ(r->vMask[0 * 16 + 2], 0);
    // No region: an empty mask, whole rows, the whole mask as the bound.
    ASSERT_EQ(VSRoiOpen(&r, 64, 48, 16, 12, 0, &box, false, nullptr), 0u);
    EXPECT_EQ(r->vRowSpans[5].l32End, 16);
    EXPECT_EQ(r->l32LastRow, 12);
    EXPECT_EQ(r->tBound.l32Width, 15);
    for (u8 m : r->vMask) EXPECT_EQ(m, 0);
    VSRoiClose(&r);
    EXPECT_EQ(r, nullptr);
}

TEST(MotionScanRoi, BadRegionsAreRefusedAndLeaveNoRecord) {
    TVSRoi ok = Region({{0, 0}, {63, 0}, {63, 47}});
    struct Case {
        const char* what;
        TVSRoi roi;
        l32 num;
        u32 rc;
    } cases[] = {
        {"x = width - 1 is inside", Region({{63, 0}, {10, 40}, {0, 0}}), 1, 0},
        {"x = width is outside", Region({{64, 0}, {10, 40}, {0, 0}}), 1, 0x80000001},
        {"y below 0", Region({{5, -1}, {10, 40}, {0, 0}}), 1, 0x80000001},
        {"two vertices", Region({{5, 5}, {10, 40}}), 1, 0x80000001},
        {"eleven regions", ok, 11, 0x80000001},
        {"negative count", ok, -1, 0x80000001},
    };
    for (const Case& c : cases) {
        std::vector<TVSRoi> rois(11, c.roi);
        std::unique_ptr<TVSRoiMask> r(new TVSRoiMask);
        EXPECT_EQ(VSRoiOpen(&r, 64, 48, 64, 48, c.num, rois.data(), false, nullptr), c.rc) << c.what;
        EXPECT_EQ(r == nullptr, c.rc != 0) << c.what;
    }
    std::unique_ptr<TVSRoiMask> r;
    EXPECT_EQ(VSRoiOpen(&r, 64, 48, 64, 48, 1, nullptr, false, nullptr), 0x80000001u);
}
