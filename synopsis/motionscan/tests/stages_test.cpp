// Stage tests of the engine's building blocks on tiny hand-made planes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "synopsis/motionscan/vs_gmm.h"
#include "synopsis/motionscan/vs_md5.h"
#include "synopsis/motionscan/vs_plane.h"

namespace {

// Source column read for each target column: the column number is scaled as two planes,
// its low and its high byte, with the same steps.
std::vector<int> ColumnsRead(int srcW, int dstW) {
    std::vector<u8> lo(size_t(srcW) * 2), hi(size_t(srcW) * 2), dlo(size_t(dstW) * 2), dhi(size_t(dstW) * 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < srcW; ++c) {
            lo[size_t(r) * srcW + c] = u8(c & 0xFF);
            hi[size_t(r) * srcW + c] = u8(c >> 8);
        }
    VSScalePlane(lo.data(), dlo.data(), srcW, 2, srcW, dstW, 2, dstW);
    VSScalePlane(hi.data(), dhi.data(), srcW, 2, srcW, dstW, 2, dstW);
    std::vector<int> cols(static_cast<size_t>(dstW), 0);
    for (int c = 0; c < dstW; ++c) cols[size_t(c)] = dlo[size_t(c)] | dhi[size_t(c)] << 8;
    return cols;
}

}  // namespace

TEST(MotionScanScaler, ReadsTheSourcePixelsOfTheFixedPointSteps) {
    struct Case {
        int srcW, dstW;
        std::vector<std::pair<int, int>> cols;  // target column -> source column
    };
    const Case cases[] = {
        {704, 176, {{0, 1}, {1, 5}, {2, 9}, {175, 702}}},
        {640, 320, {{0, 1}, {1, 3}, {100, 201}, {319, 639}}},
    };
    for (const auto& k : cases) {
        const auto cols = ColumnsRead(k.srcW, k.dstW);
        for (auto [c, expect] : k.cols) EXPECT_EQ(cols[size_t(c)], expect) << k.srcW << "->" << k.dstW << " col " << c;
    }
    // rows: 576 -> 144 reads rows 1 and 574 at the ends
    std::vector<u8> src(576), dst(288);
    for (int r = 0; r < 576; ++r) src[size_t(r)] = u8(r % 256);
    VSScalePlane(src.data(), dst.data(), 1, 576, 1, 2, 144, 2);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[143 * 2], 574 % 256);
}

TEST(MotionScanLabels, KeepsMoreThan255RegionsApartAndJoinsDiagonals) {
    const int w = 80, h = 80;
    std::vector<u8> mask(size_t(w) * h, 0);
    // 400 single-pixel dots on a grid of 4: no two touch, even diagonally
    for (int r = 0; r < h; r += 4)
        for (int c = 0; c < w; c += 4) mask[size_t(r) * w + c] = 1;
    std::vector<l32> labels;
    std::vector<TVSRegion> regions;
    VSLabelRegions(mask.data(), w, h, 1, labels, regions);
    ASSERT_EQ(regions.size(), 400u);
    EXPECT_EQ(labels[size_t(76) * w + 76], 400);  // labels do not wrap at 256
    EXPECT_EQ(regions[399].l32Area, 1);

    // a diagonal line and a U shape are one region each; boxes and counts hold
    std::vector<u8> m2(64, 0);
    const char* art =
        "X......."
        ".X......"
        "..X....."
        "........"
        "X.X....."
        "X.X....."
        "XXX....."
        "........";
    for (int i = 0; i < 64; ++i) m2[size_t(i)] = art[i] == 'X';
    VSLabelRegions(m2.data(), 8, 8, 1, labels, regions);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].l32Area, 3);
    EXPECT_EQ(regions[1].l32Area, 7);
    EXPECT_EQ(regions[1].l32MinX, 0);
    EXPECT_EQ(regions[1].l32MaxX, 2);
    EXPECT_EQ(regions[1].l32MinY, 4);
    EXPECT_EQ(regions[1].l32MaxY, 6);
}

TEST(MotionScanRegions, PolygonsMaskTheWorkingPictureAndBadOnesAreRefused) {
    TVSRoi roi[2]{};
    roi[0].l32PointNum = 4;
    roi[0].atPoint[0] = {0, 0};
    roi[0].atPoint[1] = {99, 0};
    roi[0].atPoint[2] = {99, 49};
    roi[0].atPoint[3] = {0, 49};
    std::vector<u8> mask;
    ASSERT_EQ(VSRoiBuild(roi, 1, 100, 100, 10, 10, mask), 0u);
    EXPECT_EQ(mask[0], 1);
    EXPECT_EQ(mask[4 * 10 + 5], 1);
    EXPECT_EQ(mask[6 * 10 + 5], 0);
    ASSERT_EQ(VSRoiBuild(roi, 0, 100, 100, 10, 10, mask), 0u);
    EXPECT_EQ(mask[99], 1);  // no region: everything counts
    roi[1] = roi[0];
    roi[1].l32PointNum = 2;
    EXPECT_EQ(VSRoiBuild(roi, 2, 100, 100, 10, 10, mask), 0x80000001u);
    roi[1].l32PointNum = 3;
    roi[1].atPoint[2] = {100, 5};  // outside the frame
    EXPECT_EQ(VSRoiBuild(roi, 2, 100, 100, 10, 10, mask), 0x80000001u);
}

TEST(MotionScanIdentifiers, DigestsOfTheFixedBlockAndTheJoinedTexts) {
    TVSMD5 c;
    VSMD5Init(&c);
    VSMD5Update(&c, "abc", 3);
    u8 d[16];
    VSMD5Final(&c, d, 16);
    const u8 abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0, 0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(std::memcmp(d, abc, 16), 0);

    std::vector<u8> work(2048);
    u8 a[16], b[16], a2[16];
    ASSERT_EQ(VSGenerate2ParaUUID(a, 16, work.data(), 2048, "ab", 2, "c", 1), 0);
    ASSERT_EQ(VSGenerate2ParaUUID(b, 16, work.data(), 2048, "a", 1, "bc", 2), 0);
    ASSERT_EQ(VSGenerate2ParaUUID(a2, 16, work.data(), 2048, "ab", 2, "c", 1), 0);
    EXPECT_EQ(std::memcmp(a, b, 16), 0);   // the two texts are fed as one run of bytes
    EXPECT_EQ(std::memcmp(a, a2, 16), 0);  // no clock, no random input
    // MD5 of "00", the 512 generator words and "abc"
    const u8 kAbc[16] = {0x79, 0x11, 0xcd, 0x6f, 0xf3, 0xfe, 0x3e, 0x1d,
                         0x54, 0x62, 0x24, 0xdc, 0x90, 0xb9, 0x17, 0x45};
    EXPECT_EQ(std::memcmp(a, kAbc, 16), 0);

    u8 p[32];
    ASSERT_EQ(VSGenerate0ParaUUID(p, 32, work.data(), 2048), 0);
    const u8 tail[16] = {0x00, 0x42, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(p + 16, tail, 16), 0);  // 16896 bits, then the last block's head
    const u8 kFixed[16] = {0x63, 0xfa, 0xb7, 0xae, 0xbf, 0x0e, 0x87, 0x1a,
                           0xdc, 0x67, 0xd4, 0xcb, 0xd6, 0x48, 0x2d, 0x6f};
    EXPECT_EQ(std::memcmp(p, kFixed, 16), 0);
    // The block leaves the thread's generator after its 512 draws from seed 0.
    VSSrand(99);
    ASSERT_EQ(VSGenerate0ParaUUID(p, 32, work.data(), 2048), 0);
    EXPECT_EQ(VSRand(), 18697);  // the 513th number after seed 0
    EXPECT_EQ(VSGenerate0ParaUUID(p, 30, work.data(), 2048), -1);
    EXPECT_EQ(VSGenerate0ParaUUID(p, 32, work.data(), 2047), -1);
}

TEST(MotionScanGmm, FirstFrameIsUncertainThenStableSceneIsBackgroundAndMoversForeground) {
    const int w = 16, h = 8, area = w * h;
    TVSGmmModel* m = nullptr;
    ASSERT_EQ(VSBgGmm2C3Open(&m, w, h, nullptr), 0u);
    std::vector<u8> img(size_t(area) * 3 / 2, 128);
    for (int i = 0; i < area; ++i) img[size_t(i)] = u8(80 + (i * 7) % 30);
    const u8* mask = nullptr;
    const u8* bg = nullptr;
    ASSERT_EQ(VSBgGmm2C3Process(m, img.data(), &mask, &bg, 0), 0u);
    for (int i = 0; i < area; ++i) ASSERT_EQ(mask[i], 150) << i;
    for (int k = 0; k < 300; ++k) {
        std::vector<u8> noisy = img;
        noisy[5] = u8(img[5] + (k % 3) - 1);
        VSBgGmm2C3Process(m, noisy.data(), &mask, &bg, 0);
    }
    std::vector<u8> moved = img;
    moved[20] = u8(img[20] + 2);  // small change: still background
    moved[40] = 230;              // a bright mover
    moved[area + 5] = 20;         // strong chroma change on pixels 10, 11, 26, 27
    VSBgGmm2C3Process(m, moved.data(), &mask, &bg, 0);
    EXPECT_EQ(mask[20], 0);
    EXPECT_EQ(mask[5], 0);
    EXPECT_NE(mask[40], 0);
    EXPECT_NE(mask[10], 0);  // no mode fits: uncertain or foreground
    EXPECT_NEAR(bg[40], img[40], 2);
    EXPECT_EQ(VSBgGmm2C3Process(m, nullptr, &mask, &bg, 0), 0x80000001u);
    VSBgGmm2C3Close(m);
    EXPECT_EQ(VSBgGmm2C3Open(&m, 0, 8, nullptr), 0x80000001u);
}
