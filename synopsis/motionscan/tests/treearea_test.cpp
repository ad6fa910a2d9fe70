// Tree area detection: the sample test, the window scan limits and the cleaning of marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "synopsis/motionscan/vs_treearea.h"

namespace {

// Checks tree area detection on synthetic frames whose background and mark map are set by hand.
// The fixture owns the buffers and the contour handle, and t holds raw pointers to them, so a
// fixture must outlive each detection call and its vectors must not be resized. A test paints
// marks into vArea, runs VSDetectTreeArea on t and reads the result back from the same map.
struct TAreaFixture {
    l32 W, H;
    std::vector<u8> vBg, vArea, vTmp;
    TVSContourHandle pr;
    TVSTreeArea t;
    TAreaFixture(l32 w, l32 h, u8 luma)
        : W(w), H(h), vBg(size_t(w) * h * 3 / 2, 128), vArea(size_t(w) * h, 0), vTmp(2 << 20) {
        std::fill(vBg.begin(), vBg.begin() + w * h, luma);
        pr = VSFindContoursOpen(w, h, w);
        t.l32Width = w;
        t.l32Height = h;
        t.pu8CurBg = vBg.data();
        t.pu8TreeArea = vArea.data();
        t.pvTmpBuffer = vTmp.data();
        t.l32TmpBufSize = l32(vTmp.size());
        t.ptCnturPrcss = pr.get();
    }
    void Mark(l32 x, l32 y, l32 w, l32 h, u8 v = 255) {
        for (l32 r = y; r < y + h; ++r)
            for (l32 c = x; c < x + w; ++c) vArea[size_t(r) * W + c] = v;
    }
    u8 At(l32 x, l32 y) const { return vArea[size_t(y) * W + x]; }
};

}  // namespace

TEST(MotionScanTreeArea, NearestSamplesMayDiffer) {
    float tex0[8], hist0[256], tex1[8], hist1[256];
    VSVegetationSample(0, tex0, hist0);
    VSVegetationSample(1, tex1, hist1);
    EXPECT_NEAR(hist1[85], 0.945312f, 1e-6);  // six decimals of 242 / 256
    EXPECT_NEAR(hist0[90], 0.261719f, 1e-6);
    // The texture comes from sample 0 and the histogram from sample 1, and the pair still counts
    // as vegetation, so the two need not match the same sample.
    EXPECT_EQ(VSIsVegetation(tex0, hist1), 1);
    float grey[256] = {};
    grey[2] = 1.0f;
    EXPECT_EQ(VSIsVegetation(tex0, grey), 0);
    for (l32 k = 0; k < 60; ++k) {
        float t[8], h[256], sum = 0;
        VSVegetationSample(k, t, h);
        for (float v : h) sum += v;
        EXPECT_NEAR(sum, 1.0f, 1e-5) << k;
    }
}

TEST(MotionScanTreeArea, FlatOrTinyBackgroundsMarkNothing) {
    for (auto [w, h, luma] : {std::tuple{16, 40, 90}, std::tuple{64, 48, 0}, std::tuple{64, 48, 120}}) {
        TAreaFixture f(w, h, u8(luma));
        VSDetectTreeArea(f.t);
        // vArea starts at zero, so w * h zeros mean that no pixel was marked.
        EXPECT_EQ(std::count(f.vArea.begin(), f.vArea.end(), 0), w * h) << w << "x" << h;
    }
}

TEST(MotionScanTreeArea, MarksAreSmoothedFilledAndSizeLimited) {
    TAreaFixture f(120, 100, 120);
    f.Mark(4, 4, 16, 16);       // a lone window: box 16 x 16, dropped
    f.Mark(4, 40, 33, 20);      // 33 wide: kept
    f.Mark(4, 70, 32, 20);      // 32 x 20: dropped
    f.Mark(60, 10, 40, 40);     // a ring ...
    // Must come after the ring, because Mark overwrites what is there and the ring would paint
    // over the hole.
    f.Mark(70, 20, 20, 20, 0);  // ... around a hole
    VSDetectTreeArea(f.t);
    EXPECT_EQ(f.At(10, 10), 0);
    EXPECT_EQ(f.At(20, 50), 255);
    EXPECT_EQ(f.At(20, 80), 0);
    EXPECT_EQ(f.At(80, 30), 255);  // the hole is filled
    EXPECT_EQ(f.At(62, 12), 255);
    EXPECT_EQ(f.At(59, 30), 0);
}
