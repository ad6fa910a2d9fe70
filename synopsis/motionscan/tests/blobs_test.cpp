// Blob boxes, contour filling, overlay-text rejection and the per-frame blob extraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "synopsis/motionscan/vs_blobs.h"

namespace {

// Checks the path from a foreground map to labelled blobs: contours are found, small ones dropped,
// the rest boxed and painted with their label, then boxes are aligned, tested against overlay text
// and merged. TMap holds one byte a pixel and serves as input and output, since labels are painted
// over the foreground. Boxes runs the contour search and the boxing alone, while the extraction
// tests run the whole chain through VSBlobExtract. The scratch buffer is the caller's and limits
// how long a contour can be filled.
struct TMap {
    l32 W, H;
    std::vector<u8> v;
    // The width comes from the first row, so all rows must be equally long.
    explicit TMap(const std::vector<std::string>& rows, u8 on = 1) : W(l32(rows[0].size())), H(l32(rows.size())) {
        for (const auto& r : rows)
            for (char c : r) v.push_back(c == '#' ? on : 0);
    }
    TMap(l32 w, l32 h) : W(w), H(h), v(size_t(w) * h, 0) {}
    // No clipping: the box must lie inside the map.
    void Box(l32 x, l32 y, l32 w, l32 h, u8 on) {
        for (l32 r = y; r < y + h; ++r)
            for (l32 c = x; c < x + w; ++c) v[size_t(r) * W + c] = on;
    }
    u8 At(l32 x, l32 y) const { return v[size_t(y) * W + x]; }
};

std::vector<TVSBlob> Boxes(TMap& m, std::vector<u8>& scratch) {
    auto pr = VSFindContoursOpen(m.W, m.H, m.W);
    TVSContour* head = nullptr;
    EXPECT_EQ(VSFindContoursProcess(pr.get(), m.v.data(), &head, m.W, m.H, m.W), 0u);
    // Three stale entries, so a call that only appended would show up in the counts.
    std::vector<TVSBlob> blobs(3);  // the call clears what was there
    VSGetBoundingInstCap(head, m.v.data(), scratch.data(), l32(scratch.size()), blobs, m.W, m.H);
    return blobs;
}

bool Same(const TVSRect& a, const TVSRect& b) {
    return a.l32Left == b.l32Left && a.l32Top == b.l32Top && a.l32Width == b.l32Width && a.l32Height == b.l32Height;
}

}  // namespace

// A region needs at least 4 columns. Growth is cut at the border: columns 0 to 6 would become -2
// to 8 and end as 0 to 8, and a box ending at 20 of 20 grows on its inner side only.
TEST(MotionScanBlobs, BoxesAreGrownByTwoAndClipped) {
    struct TCase {
        const char* what;
        l32 x, y, w, h;
        std::vector<TVSRect> want;
    } cases[] = {
        {"3 columns wide: no blob", 5, 5, 3, 10, {}},
        {"4 x 4", 5, 5, 4, 4, {{3, 3, 8, 8}}},
        {"touching the left edge", 0, 5, 6, 4, {{0, 3, 8, 8}}},
        {"touching the bottom right corner", 14, 14, 6, 6, {{12, 12, 8, 8}}},
    };
    for (const auto& c : cases) {
        TMap m(20, 20);
        m.Box(c.x, c.y, c.w, c.h, 1);
        std::vector<u8> scratch(4096);
        const auto blobs = Boxes(m, scratch);
        // The sizes must agree before c.want is indexed below.
        ASSERT_EQ(blobs.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < blobs.size(); ++i) {
            EXPECT_TRUE(Same(blobs[i].tRect, c.want[i])) << c.what;
            // The label is the position in the list plus 10, which keeps it apart from the plain
            // foreground value 1.
            EXPECT_EQ(blobs[i].l32Label, l32(10 + i));
        }
    }
}

TEST(MotionScanBlobs, RegionsArePaintedSolidWithTheirLabels) {
    TMap m({"..........", ".######...", ".#....#...", ".#....#...", ".######...", "..........", "........##",
            "..####..##", "..####....", "..####....", "..####....", ".........."});
    std::vector<u8> scratch(4096);
    const auto blobs = Boxes(m, scratch);
    // The rejected corner uses up no label, so the two blobs have 10 and 11.
    ASSERT_EQ(blobs.size(), 2u);  // the 2 x 2 corner is too small
    for (l32 y = 1; y <= 4; ++y)
        for (l32 x = 1; x <= 6; ++x) EXPECT_EQ(m.At(x, y), 10) << x << "," << y;  // the hole too
    for (l32 y = 7; y <= 10; ++y)
        for (l32 x = 2; x <= 5; ++x) EXPECT_EQ(m.At(x, y), 11) << x << "," << y;
    EXPECT_EQ(m.At(0, 0), 0);
    // Code that reads the map later can therefore meet values below 10 that belong to no blob.
    EXPECT_EQ(m.At(8, 7), 1);  // the rejected region keeps its foreground
    EXPECT_EQ(m.At(1, 5), 0);
}

TEST(MotionScanBlobs, FillEdgeCases) {
    std::vector<TSeqPoint> pts(3);
    // The points are chained by their pointers into a vertical run at column 2.
    pts[0] = {2, 1, &pts[1]};
    pts[1] = {2, 2, &pts[2]};
    pts[2] = {2, 3, nullptr};
    std::vector<u8> scratch(36);
    // A scratch one byte short of 12 a point paints nothing.
    TMap m(5, 5);
    // Three points need 36 bytes. The size is checked before painting, so not even a part of the
    // contour appears.
    VSFillContour(m.v.data(), scratch.data(), 35, 5, 5, 10, pts.data(), 3);
    EXPECT_EQ(std::count(m.v.begin(), m.v.end(), 0), 25);
    // A single point paints only itself.
    TSeqPoint one{3, 3, nullptr};
    // 12 bytes are just enough for one point.
    VSFillContour(m.v.data(), scratch.data(), 12, 5, 5, 12, &one, 1);
    EXPECT_EQ(m.At(3, 3), 12);
    EXPECT_EQ(std::count(m.v.begin(), m.v.end(), 0), 24);
    // A point outside the map ends the fill, keeping what was painted.
    pts[2] = {2, 7, nullptr};
    // (2, 1) is painted once (2, 2) proves to be inside; (2, 2) is not, because its successor has
    // row 7 in a map of 5 rows.
    VSFillContour(m.v.data(), scratch.data(), 36, 5, 5, 13, pts.data(), 3);
    EXPECT_EQ(m.At(2, 1), 13);
    EXPECT_EQ(m.At(2, 2), 0);  // a point is painted only once its successor checks out
}

TEST(MotionScanBlobs, LabelsPastTwoHundredFiftyFiveNeverPaintBackground) {
    // 256 blobs of 4 x 4 in a grid of 16 x 16 cells of 6 pixels.
    TMap m(16 * 6 + 2, 16 * 6 + 2);
    // Boxes of 4 in steps of 6 leave 2 empty pixels between them, so the regions stay separate.
    for (l32 gy = 0; gy < 16; ++gy)
        for (l32 gx = 0; gx < 16; ++gx) m.Box(2 + gx * 6, 2 + gy * 6, 4, 4, 1);
    std::vector<u8> scratch(4096);
    const auto blobs = Boxes(m, scratch);
    ASSERT_EQ(blobs.size(), 256u);
    // The list keeps the full number 10 + 255 = 265, which a byte of the map cannot hold.
    EXPECT_EQ(blobs[255].l32Label, 265);
    // These carry the labels 255, 256, 257 and 265, on both sides of the byte limit.
    for (l32 i : {245, 246, 247, 255}) {
        // Finding the cell from the index relies on blobs being listed row by row, left to right.
        const l32 x = 2 + (i % 16) * 6, y = 2 + (i / 16) * 6;
        EXPECT_EQ(m.At(x + 1, y + 1), VSLabelByte(blobs[size_t(i)].l32Label)) << i;
        // Values below 10 would read as background or as unlabelled foreground.
        EXPECT_GE(m.At(x + 1, y + 1), 10) << i;
    }
    EXPECT_EQ(VSLabelByte(255), 255);
    // Cutting 256 to a byte would give 0, the background; the labels start again at 10 instead, so
    // two blobs can share a byte.
    EXPECT_EQ(VSLabelByte(256), 10);
}

TEST(MotionScanBlobs, OverlayTextTakesAtLeastSixtyPercent) {
    // The share is measured on the blob's box, not on the text: columns 0 to 6 cover 60 of its 100
    // pixels.
    const std::vector<TVSRect> list = {{0, 0, 6, 100}};
    EXPECT_EQ(VSIsInTextRegion(list, {0, 0, 10, 10}), 1);               // 60 %
    EXPECT_EQ(VSIsInTextRegion(list, {1, 0, 10, 10}), 0);               // 50 %
    EXPECT_EQ(VSIsInTextRegion({{0, 0, 59, 100}}, {0, 0, 100, 1}), 0);  // 59 %
    EXPECT_EQ(VSIsInTextRegion({}, {0, 0, 10, 10}), 0);
    // One matching entry is enough, wherever it stands in the list.
    EXPECT_EQ(VSIsInTextRegion({{20, 20, 5, 5}, {0, 0, 100, 100}}, {0, 0, 10, 10}), 1);
}

TEST(MotionScanBlobs, BoxesAlignOutwardsToEvenCoordinates) {
    TVSRect r{5, 7, 10, 9};
    VSAlignBlobBox(r);
    // The right edge 15 goes to 16 and the bottom 16 stays, so width and height follow from the
    // moved edges: 16 - 4 = 12 and 16 - 6 = 10.
    EXPECT_TRUE(Same(r, {4, 6, 12, 10}));
    TVSRect rejected{5, 7, 0, 0};
    VSAlignBlobBox(rejected);
    // An empty box must stay empty. Aligned like the others it would become {4, 6, 2, 2} and look
    // like a blob again.
    EXPECT_TRUE(Same(rejected, {5, 7, 0, 0}));
}

TEST(MotionScanBlobs, ExtractionSmoothsThinForegroundAway) {
    struct TCase {
        const char* what;
        l32 x, y, w, h;
        size_t blobs;
        bool bLeft;  // foreground left after the smoothing
    } cases[] = {
        {"isolated pixel", 10, 10, 1, 1, 0, false},
        {"vertical line one pixel wide", 10, 3, 1, 20, 0, false},
        {"vertical line two pixels wide (too narrow for a blob)", 10, 3, 2, 20, 0, true},
        {"box", 8, 8, 8, 8, 1, true},
    };
    for (const auto& c : cases) {
        TMap m(32, 28);
        m.Box(c.x, c.y, c.w, c.h, 255);
        std::vector<u8> scratch(13 * 32 * 28);
        auto pr = VSFindContoursOpen(32, 28, 32);
        std::vector<TVSBlob> blobs;
        TVSBlobFrame f;
        f.l32Width = 32;
        f.l32Height = 28;
        // The same map is the foreground going in and the label map coming out.
        f.pu8CurLabel = m.v.data();
        f.pvTmpBuffer = scratch.data();
        f.l32TmpBufSize = l32(scratch.size());
        f.ptCnturPrcss = pr.get();
        f.s64AnaFrameTime = 1234;
        f.ptCurBlobs = &blobs;
        VSBlobExtract(f);
        ASSERT_EQ(blobs.size(), c.blobs) << c.what;
        // Fewer zeros than pixels means some foreground survived, even where no blob came of it.
        EXPECT_EQ(std::count(m.v.begin(), m.v.end(), 0) < 32 * 28, c.bLeft) << c.what;
        for (const auto& b : blobs) {
            EXPECT_EQ(b.s64Time, 1234);
            EXPECT_EQ(b.tRect.l32Left % 2, 0);
            EXPECT_EQ(b.tRect.l32Width % 2, 0);
        }
    }
}

TEST(MotionScanBlobs, ExtractionHonoursRegionAndOverlayText) {
    TMap m(32, 28);
    m.Box(4, 4, 8, 8, 255);
    m.Box(18, 14, 8, 8, 255);
    std::vector<u8> roi(32 * 28, 1);
    for (l32 y = 0; y < 28; ++y)
        for (l32 x = 0; x < 14; ++x) roi[size_t(y) * 32 + x] = 0;  // drop the left box
    // Exactly the right box after growth: 18 to 26 becomes 16 to 28, and 14 to 22 becomes 12 to
    // 24.
    const std::vector<TVSRect> text = {{16, 12, 12, 12}};
    std::vector<u8> scratch(13 * 32 * 28);
    auto pr = VSFindContoursOpen(32, 28, 32);
    std::vector<TVSBlob> blobs;
    TVSBlobFrame f;
    f.l32Width = 32;
    f.l32Height = 28;
    f.pu8CurLabel = m.v.data();
    f.pvTmpBuffer = scratch.data();
    f.l32TmpBufSize = l32(scratch.size());
    f.ptCnturPrcss = pr.get();
    f.pu8RoiMask = roi.data();
    f.l32RoiCount = 1;
    f.l32RoiWidth = 32;
    f.l32RoiHeight = 28;
    f.l32OverlayTextOn = 1;
    f.ptOverlayTextList = &text;
    f.ptCurBlobs = &blobs;
    VSBlobExtract(f);
    ASSERT_EQ(blobs.size(), 1u);
    // A blob on overlay text stays in the list and is only marked, so users of the list must test
    // for it. The box outside the region of interest leaves no entry at all.
    EXPECT_TRUE(VSIsRejected(blobs[0]));
    EXPECT_EQ(m.At(6, 6), 0);
}

TEST(MotionScanBlobs, ExtractionMergesBlobsOfOneMixtureRegion) {
    for (bool bWitness : {false, true}) {
        TMap m(40, 28);
        m.Box(4, 8, 8, 8, 255);
        m.Box(16, 8, 8, 8, 255);  // boxes 8 + 4 apart, after the growth by 2: gap 0
        TMap gmm(40, 28);
        // The region spans both boxes and the space between them.
        if (bWitness) gmm.Box(3, 7, 22, 10, 255);
        std::vector<u8> scratch(13 * 40 * 28);
        auto pr = VSFindContoursOpen(40, 28, 40);
        std::vector<TVSBlob> blobs;
        TVSBlobFrame f;
        f.l32Width = 40;
        f.l32Height = 28;
        f.pu8CurLabel = m.v.data();
        f.pvTmpBuffer = scratch.data();
        f.l32TmpBufSize = l32(scratch.size());
        f.ptCnturPrcss = pr.get();
        f.ptCurBlobs = &blobs;
        f.pu8GmmFG = gmm.v.data();
        VSBlobExtract(f);
        // A gap of 0 alone does not join blobs; a common foreground region has to connect them.
        EXPECT_EQ(blobs.size(), bWitness ? 1u : 2u);
    }
}
