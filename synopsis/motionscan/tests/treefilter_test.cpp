// Tree-motion filter: area and perimeter measures and the rejection rules.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_treefilter.h"

namespace {

// Exercises the tree-motion filter on hand-painted label and tree maps. The fixture owns the
// buffers, the contour handle and the blob list, and f points at them, so it has to outlive each
// VSObjClassify call. Blob and BlobBox paint a rectangle and append its blob; the classifier then
// works on the list through f, and the tests read its verdict with VSIsRejected. The measuring
// functions and the distance function are called directly, without f.
struct TTreeFixture {
    l32 W, H;
    std::vector<u8> vLabel, vTree, vImg, vTmp;
    TVSContourHandle pr;
    std::vector<TVSBlob> vBlobs;
    TVSTreeFilter f;
    TTreeFixture(l32 w, l32 h)
        : W(w), H(h), vLabel(size_t(w) * h), vTree(size_t(w) * h), vImg(size_t(w) * h * 3 / 2, 128), vTmp(32768) {
        pr = VSFindContoursOpen(w, h, w);
        f.l32Width = w;
        f.l32Height = h;
        f.pu8CurLabel = vLabel.data();
        f.pu8TreeArea = vTree.data();
        f.pu8CurImg = vImg.data();
        f.pvTmpBuffer = vTmp.data();
        f.l32TmpBufSize = l32(vTmp.size());
        f.ptCnturPrcss = pr.get();
        f.ptCurBlobs = &vBlobs;
    }
    // A solid blob of w x h with a box 2 pixels wider on every side; the tree covers its
    // first l32TreeCols columns.
    void Blob(l32 x, l32 y, l32 w, l32 h, l32 l32TreeCols) {
        for (l32 r = y; r < y + h; ++r)
            for (l32 c = x; c < x + w; ++c) {
                vLabel[size_t(r) * W + c] = 10;
                vTree[size_t(r) * W + c] = c < x + l32TreeCols ? 255 : 0;
            }
        TVSBlob b;
        b.tRect = {x - 2, y - 2, w + 4, h + 4};
        vBlobs.push_back(b);
    }
    // Swaps the padded box that Blob has just appended for the exact one, which lets a case set
    // the box area itself: 14 x 16 stays 224 pixels, where the padded box would have 18 x 20 =
    // 360.
    void BlobBox(l32 x, l32 y, l32 w, l32 h, l32 l32TreeCols) {
        Blob(x, y, w, h, l32TreeCols);
        vBlobs.back().tRect = {x, y, w, h};
    }
};

}  // namespace

TEST(MotionScanTreeFilter, AreaAndPerimeterOfABox) {
    TTreeFixture t(20, 20);
    t.Blob(5, 5, 4, 4, 0);
    const TVSRect box = t.vBlobs[0].tRect;
    // The box is 8 x 8 from (3, 3), yet the area is 16 because labelled pixels are counted. The
    // perimeter below is 12: four sides of three steps between neighbouring pixel centres.
    EXPECT_EQ(VSCalcArea(t.vLabel.data(), 20, 20, box), 16);
    EXPECT_EQ(VSCalcPerimeter(t.pr.get(), t.vLabel.data(), 20, 20, box), 12);
    // An empty box inside the map measures 0, while the unusable inputs below give -1.
    EXPECT_EQ(VSCalcArea(t.vLabel.data(), 20, 20, {5, 5, 0, 4}), 0);
    struct TCase {
        const char* what;
        const u8* map;
        l32 w, h;
        TVSRect r;
    } bad[] = {
        {"null map", nullptr, 20, 20, box},
        {"zero width", t.vLabel.data(), 0, 20, box},
        {"past the right edge", t.vLabel.data(), 20, 20, {15, 5, 6, 4}},
        {"above the top", t.vLabel.data(), 20, 20, {5, -1, 4, 4}},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(VSCalcArea(c.map, c.w, c.h, c.r), -1) << c.what;
        EXPECT_EQ(VSCalcPerimeter(t.pr.get(), c.map, c.w, c.h, c.r), -1) << c.what;
    }
    EXPECT_EQ(VSCalcPerimeter(nullptr, t.vLabel.data(), 20, 20, box), -1);
}

TEST(MotionScanTreeFilter, RejectionRules) {
    struct TCase {
        const char* what;
        l32 w, h, tree;
        bool bTightBox;
        bool bRejected;
    } cases[] = {
        {"no tree pixel", 10, 10, 0, false, false},
        {"wholly in the tree area", 10, 10, 10, false, true},
        {"tree share 6/14 in a 14 x 16 box (224 pixels)", 14, 16, 6, true, true},
        {"tree share 7/15 in a 15 x 15 box: pattern test, grey picture", 15, 15, 7, true, false},
        {"long thin blob, tree share 0.6: not compact", 120, 2, 72, false, true},
        {"square, tree share 0.6: compact, pattern test", 16, 16, 10, false, false},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case leaves one blob in the list. The largest box, 124 x 6 = 744,
        // stays under a sixteenth of the frame (16000 / 16 = 1000), so the size exemption tested
        // further down cannot decide a case.
        TTreeFixture t(200, 80);
        if (c.bTightBox)
            t.BlobBox(20, 20, c.w, c.h, c.tree);
        else
            t.Blob(20, 20, c.w, c.h, c.tree);
        VSObjClassify(t.f);
        EXPECT_EQ(VSIsRejected(t.vBlobs[0]), c.bRejected) << c.what;
    }
    // A wholly-tree blob whose box covers more than a sixteenth of the frame survives.
    TTreeFixture big(40, 40);
    big.Blob(4, 4, 8, 8, 8);  // box 12 x 12 = 144 > 1600 / 16
    VSObjClassify(big.f);
    EXPECT_FALSE(VSIsRejected(big.vBlobs[0]));
    // A rejected blob stays rejected and in its place.
    TTreeFixture none(40, 40);
    TVSBlob gone;
    gone.tRect = {5, 5, 0, 0};
    none.vBlobs.push_back(gone);
    VSObjClassify(none.f);
    // The list keeps its entry, so positions in it stay valid.
    EXPECT_EQ(none.vBlobs.size(), 1u);
}

TEST(MotionScanTreeFilter, ReferencesAreAtDistanceZeroFromThemselves) {
    // The first texture reference and a histogram sitting wholly in one bin.
    const float tex[8] = {0.13183f, 4.7e-05f, -2.51379f, 0.002541f, 1.31821f, 0.058326f, 0.33272f, 0.015868f};
    float hist[256] = {};
    hist[2] = 1.0f;
    float d1, d2;
    VSFoliageDistances(tex, hist, &d1, &d2);
    EXPECT_FLOAT_EQ(d1, 0.0f);
    EXPECT_GT(d2, 0.3f);  // a flat grey patch is no foliage
}
