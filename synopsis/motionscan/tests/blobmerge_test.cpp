// Blob merging under mixture-model regions, near-duplicate merging and edge refinement.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "synopsis/motionscan/vs_blobmerge.h"

namespace {

// Checks how blobs are joined and reshaped on small painted maps. The fixture owns the label,
// foreground, background and picture maps and the blob list, and m points into them, so a test
// paints, runs VSMergeBlobs or VSEdgeRefineBlobs on m and reads the results from the same vectors.
// Merging works on region membership, gaps and box overlap, while refinement rebuilds blobs from
// labels and picture edges. Background and picture start equal and flat, so edges exist only where
// a test paints them.
struct TMergeFixture {
    l32 W, H;
    std::vector<u8> vLabel, vGmm, vBg, vImg, vTmp;
    TVSContourHandle pr;
    std::vector<TVSBlob> vBlobs;
    TVSBlobMaps m;
    TMergeFixture(l32 w, l32 h)
        : W(w),
          H(h),
          vLabel(size_t(w) * h),
          vGmm(size_t(w) * h),
          vBg(size_t(w) * h, 100),
          vImg(size_t(w) * h, 100),
          vTmp(size_t(13) * w * h) {
        pr = VSFindContoursOpen(w, h, w);
        m.l32Width = w;
        m.l32Height = h;
        // m keeps raw pointers into this object, so a copied fixture would still work on the maps
        // of the first one, and the maps must not be resized.
        m.pu8Label = vLabel.data();
        m.pu8GmmFG = vGmm.data();
        m.pu8Bg = vBg.data();
        m.pu8Img = vImg.data();
        m.pvTmpBuffer = vTmp.data();
        m.l32TmpBufSize = l32(vTmp.size());
        m.ptCnturPrcss = pr.get();
        // The list itself is pointed to, not its elements, so blobs may be added after the
        // constructor has run.
        m.ptCurBlobs = &vBlobs;
    }
    // Nothing is clipped: the rectangle must lie inside a map W wide.
    static void Paint(std::vector<u8>& v, l32 W, l32 x, l32 y, l32 w, l32 h, u8 val) {
        for (l32 r = y; r < y + h; ++r)
            for (l32 c = x; c < x + w; ++c) v[size_t(r) * W + c] = val;
    }
    // A blob whose box is its painted rectangle, labelled 10, 11, ... in list order.
    void Blob(l32 x, l32 y, l32 w, l32 h) {
        TVSBlob b;
        b.tRect = {x, y, w, h};
        // The label is read from the list size before the blob is added, so the first one gets 10.
        b.l32Label = 10 + l32(vBlobs.size());
        Paint(vLabel, W, x, y, w, h, u8(b.l32Label));
        vBlobs.push_back(b);
    }
    void Region(l32 x, l32 y, l32 w, l32 h) { Paint(vGmm, W, x, y, w, h, 255); }
};

bool Same(const TVSRect& a, const TVSRect& b) {
    return a.l32Left == b.l32Left && a.l32Top == b.l32Top && a.l32Width == b.l32Width && a.l32Height == b.l32Height;
}

}  // namespace

TEST(MotionScanMerge, WindowSumFilterDropsThinLinesAndKeepsTheBorder) {
    const l32 W = 12, H = 12;
    std::vector<u8> src(W * H, 0), dst(W * H);
    // One more row and column than the map, as a table of running sums needs for its zero edge.
    std::vector<l32> sum((W + 1) * (H + 1));
    for (l32 y = 0; y < H; ++y) src[size_t(y) * W + 5] = 255;  // a vertical line
    for (l32 x = 7; x < 10; ++x)
        for (l32 y = 3; y < 9; ++y) src[size_t(y) * W + x] = 255;  // and a block beside it
    src[0] = 255;
    // The window is 3 columns by 5 rows and the sum must exceed 1275 = 5 * 255. At (6, 6) it takes
    // five pixels of the line and five of the block, 2550, and sets the pixel; the line alone
    // reaches just 1275 and is dropped.
    VSWindowSumFilter(src.data(), dst.data(), sum.data(), W, H, 3, 5, 1275);
    EXPECT_EQ(dst[size_t(6) * W + 6], 1);  // the gap between line and block fills
    EXPECT_EQ(dst[size_t(1) * W + 5], 1);  // border rows keep their binarised value
    EXPECT_EQ(dst[size_t(2) * W + 5], 0);  // the lone line: 5 of 15 is not more than 1275
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[size_t(6) * W + 8], 1);
}

// Overlapping or touching boxes have gap 0, boxes apart on one axis have that distance, and
// diagonal ones the straight distance between corners: 3 across and 4 down give 5.
TEST(MotionScanMerge, GapsBetweenBoxes) {
    struct TCase {
        TVSRect a, b;
        float gap;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, 0.0f}, {{0, 0, 10, 10}, {10, 0, 5, 5}, 0.0f},
        {{0, 0, 10, 10}, {2, 14, 5, 5}, 4.0f},  {{0, 0, 10, 10}, {16, 2, 5, 5}, 6.0f},
        {{0, 0, 10, 10}, {13, 14, 5, 5}, 5.0f},
    };
    for (const auto& c : cases) {
        TVSBlob a, b;
        a.tRect = c.a;
        b.tRect = c.b;
        EXPECT_FLOAT_EQ(VSCalcBlobGap(a, b), c.gap);
        // The gap must not depend on the order of the two blobs.
        EXPECT_FLOAT_EQ(VSCalcBlobGap(b, a), c.gap);
    }
}

TEST(MotionScanMerge, BlobsUnderOneRegionMergeWhenCloserThanSix) {
    struct TCase {
        const char* what;
        TVSRect b;
        size_t left;
    } cases[] = {
        {"5 pixels apart", {15, 4, 6, 6}, 1},
        {"6 pixels apart", {16, 4, 6, 6}, 2},
        {"diagonal 3 and 4", {13, 14, 6, 6}, 1},
    };
    for (const auto& c : cases) {
        TMergeFixture f(40, 30);
        f.Blob(4, 4, 6, 6);
        f.Blob(c.b.l32Left, c.b.l32Top, c.b.l32Width, c.b.l32Height);
        // The region covers both blobs in every case, so only the gap decides. The first box ends
        // at column 10: a start at 15 leaves 5 and merges, a start at 16 leaves 6 and does not.
        f.Region(3, 3, 24, 20);
        EXPECT_EQ(VSMergeBlobs(f.m), 0);
        ASSERT_EQ(f.vBlobs.size(), c.left) << c.what;
        if (c.left == 1) {
            EXPECT_EQ(f.vBlobs[0].l32Label, 10) << c.what;  // the lower index survives
            // The absorbed blob's pixels must be relabelled too, or the map would hold a label
            // without a blob.
            EXPECT_EQ(f.vLabel[size_t(c.b.l32Top + 1) * 40 + c.b.l32Left + 1], 10) << c.what;
        }
        EXPECT_EQ(f.vBlobs[0].l32GmmLabel, 10) << c.what;
    }
}

TEST(MotionScanMerge, ThreeBlobsOfOneRegionBecomeTheFirst) {
    TMergeFixture f(40, 30);
    f.Blob(4, 4, 4, 4);
    f.Blob(10, 4, 4, 4);
    f.Blob(4, 10, 4, 4);
    f.Region(3, 3, 12, 12);
    VSMergeBlobs(f.m);
    ASSERT_EQ(f.vBlobs.size(), 1u);
    // The box is the union of the three, from 4 to 14 on both axes.
    EXPECT_TRUE(Same(f.vBlobs[0].tRect, {4, 4, 10, 10}));
    EXPECT_EQ(f.vLabel[size_t(11) * 40 + 5], 10);
    EXPECT_EQ(f.vLabel[size_t(5) * 40 + 11], 10);
}

TEST(MotionScanMerge, NearDuplicatesMergeIntoTheLaterBlob) {
    struct TCase {
        const char* what;
        TVSRect b;
        size_t left;
    } cases[] = {
        {"inside by more than 95 %", {1, 0, 19, 20}, 1},
        {"exactly 95 % of the smaller", {1, 0, 20, 20}, 2},
    };
    // Both cases overlap by 19 * 20 = 380 pixels. The smaller box has 380 in the first, which is
    // 100 %, and 400 in the second, exactly 95 %, which is not enough.
    for (const auto& c : cases) {
        TMergeFixture f(40, 30);
        f.Blob(0, 0, 20, 20);
        TVSBlob b;
        b.tRect = c.b;
        b.l32Label = 11;
        f.vBlobs.push_back(b);  // no pixels of its own: only the boxes count here
        VSMergeBlobs(f.m);
        ASSERT_EQ(f.vBlobs.size(), c.left) << c.what;
        if (c.left == 1) {
            // Here the later blob survives, the reverse of merging under a region, but it takes
            // the union of both boxes.
            EXPECT_EQ(f.vBlobs[0].l32Label, 11);
            EXPECT_TRUE(Same(f.vBlobs[0].tRect, {0, 0, 20, 20}));
            EXPECT_EQ(f.vLabel[0], 11);
        }
        // Without a foreground region the blob belongs to none, shown by -1.
        EXPECT_EQ(f.vBlobs[0].l32GmmLabel, -1);
    }
}

TEST(MotionScanMerge, RegionsAreFilteredAndLabelledWithoutBlobs) {
    TMergeFixture f(30, 30);
    f.Region(5, 5, 10, 10);
    VSMergeBlobs(f.m);
    EXPECT_TRUE(f.vBlobs.empty());
    // The foreground map is overwritten in place with region labels, which also start at 10.
    EXPECT_EQ(f.vGmm[size_t(8) * 30 + 8], 10);
    // A blob whose box only touches the region's box shares no pixel with it.
    TMergeFixture g(40, 30);
    g.Region(5, 5, 8, 8);  // region box ends at column 15 after the contour growth
    g.Blob(20, 5, 6, 6);
    // Only the box is widened; the labelled pixels stay at column 20. The boxes now meet at column
    // 15 without overlapping.
    g.vBlobs[0].tRect = {15, 5, 11, 6};
    VSMergeBlobs(g.m);
    EXPECT_EQ(g.vBlobs[0].l32GmmLabel, -1);
}

TEST(MotionScanRefine, EmptyListChangesNothing) {
    TMergeFixture f(20, 20);
    // The fill value shows that an empty list returns before the scratch is touched.
    std::fill(f.vTmp.begin(), f.vTmp.end(), 7);
    VSEdgeRefineBlobs(f.m);
    EXPECT_TRUE(std::all_of(f.vTmp.begin(), f.vTmp.end(), [](u8 v) { return v == 7; }));
}

TEST(MotionScanRefine, PictureEdgesNextToAnObjectEnlargeIt) {
    TMergeFixture f(40, 30);
    TMergeFixture::Paint(f.vLabel, 40, 10, 10, 8, 8, 10);
    TVSBlob b;
    // The painted square grown by 2 on each side, as contour boxes are, so it ends at column 20.
    b.tRect = {8, 8, 12, 12};
    b.l32Label = 10;
    f.vBlobs.push_back(b);
    TMergeFixture::Paint(f.vImg, 40, 19, 10, 3, 8, 220);  // a bright bar right of the object
    TMergeFixture::Paint(f.vBg, 40, 30, 2, 4, 4, 220);    // an edge of the background alone
    VSEdgeRefineBlobs(f.m);
    ASSERT_EQ(f.vBlobs.size(), 1u);
    EXPECT_GT(f.vBlobs[0].tRect.l32Left + f.vBlobs[0].tRect.l32Width, 20);
    EXPECT_NE(f.vLabel[size_t(12) * 40 + 19], 0);
    // The patch painted into the background alone must not become an object.
    EXPECT_EQ(f.vLabel[size_t(3) * 40 + 31], 0);
}

TEST(MotionScanRefine, RegionsWithoutAWholeOldBlobDisappear) {
    TMergeFixture f(40, 30);
    TMergeFixture::Paint(f.vLabel, 40, 10, 10, 8, 8, 10);
    TVSBlob b;
    b.tRect = {4, 4, 30, 20};  // larger than the region: not inside its box
    b.l32Label = 10;
    f.vBlobs.push_back(b);
    VSEdgeRefineBlobs(f.m);
    // The region's own box is only 8 to 20 on both axes. An old blob has to fit inside it for the
    // region to live on.
    EXPECT_TRUE(f.vBlobs.empty());
}

TEST(MotionScanRefine, BoxesCoveringNinetyPercentOfTheUnionFuse) {
    // Region A of box width Aw and region B beside it: the union is Aw + 5 wide.
    for (l32 aw : {45, 44}) {
        TMergeFixture f(64, 20);
        // Chosen so that A's box, grown by 2, is aw wide from column 0. For 45, A is painted on
        // columns 2 to 42 and B on 44 to 47; the boxes end at 45 and 50, and 45 / 50 is just 90 %.
        // For 44 it is 44 / 49, about 89.8 %, and both stay.
        const l32 a1 = 2 + aw - 5;
        TMergeFixture::Paint(f.vLabel, 64, 2, 2, a1 - 1, 10, 1);
        TMergeFixture::Paint(f.vLabel, 64, a1 + 2, 2, 4, 10, 1);
        TVSBlob oa, ob;
        oa.tRect = {2, 2, a1 - 1, 10};
        ob.tRect = {a1 + 2, 2, 4, 10};
        f.vBlobs = {oa, ob};
        VSEdgeRefineBlobs(f.m);
        if (aw == 45) {
            ASSERT_EQ(f.vBlobs.size(), 1u);
            EXPECT_EQ(f.vBlobs[0].l32Label, 11);  // the later blob survives, though smaller
            EXPECT_TRUE(Same(f.vBlobs[0].tRect, {0, 0, aw + 5, 14}));
            EXPECT_EQ(f.vLabel[size_t(5) * 64 + 5], 11);
        } else {
            EXPECT_EQ(f.vBlobs.size(), 2u);
        }
    }
}

TEST(MotionScanRefine, GuidedModeOnlyPaintsTheLabelMap) {
    TMergeFixture f(40, 30);
    f.m.l32GuidedMode = 1;
    TMergeFixture::Paint(f.vLabel, 40, 10, 10, 8, 8, 15);
    TVSBlob b;
    // This box lies away from the painted region, so its survival shows that guided mode leaves
    // the list alone.
    b.tRect = {1, 1, 2, 2};
    b.l32Label = 15;
    f.vBlobs.push_back(b);
    TMergeFixture::Paint(f.vImg, 40, 19, 10, 3, 8, 220);
    VSEdgeRefineBlobs(f.m);
    ASSERT_EQ(f.vBlobs.size(), 1u);
    EXPECT_TRUE(Same(f.vBlobs[0].tRect, {1, 1, 2, 2}));
    EXPECT_EQ(f.vLabel[size_t(12) * 40 + 12], 10);  // the new blob's label
    EXPECT_EQ(f.vLabel[0], 0);
}
