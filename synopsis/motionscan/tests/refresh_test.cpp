// Background refresh outside the blobs and the picture moves between working sizes.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_refresh.h"

namespace {

// An 8 x 8 model and processing size: background 100 everywhere, picture 200.
struct TBgFixture {
    static constexpr l32 S = 8;
    // Planar 4:2:0 layout: 64 luma values, then 16 U and 16 V, 96 in all. The other picture-sized
    // vectors use the same layout; vFg and vMask hold luma positions only.
    std::vector<float> vBg = std::vector<float>(S * S * 3 / 2, 100.0f);
    std::vector<float> vBackup = std::vector<float>(S * S * 3 / 2, 100.0f);
    std::vector<u8> vBg8 = std::vector<u8>(S * S * 3 / 2, 0);
    // Accumulators are 16.16 fixed point: 100 is stored as 6553600, and the upper half is the
    // model byte.
    std::vector<u32> vAcc = std::vector<u32>(S * S * 3 / 2, 100u << 16);
    std::vector<u8> vImg = std::vector<u8>(S * S * 3 / 2, 200);
    std::vector<u8> vFg = std::vector<u8>(S * S, 0);
    std::vector<u8> vMask = std::vector<u8>(S * S, 0);
    std::vector<TVSBlob> vBlobs;
    TVSBgRefresh r;
    // The record holds raw pointers into this object's vectors, so a copied fixture would still
    // refer to the source's data. The picture vectors must keep their size; vBlobs may grow later
    // because the record points at the vector itself, not at its elements.
    TBgFixture() {
        r.l32BgWidth = r.l32BgHeight = r.l32ProcessWidth = r.l32ProcessHeight = S;
        // The input is twice the model size, so boxes given in input coordinates halve on the way
        // to the model. Own mode takes its boxes at the processing size, which here equals the
        // model.
        r.l32Width = r.l32Height = 2 * S;
        r.pf32Bg = vBg.data();
        r.pu8Bg = vBg8.data();
        r.pu32BgTemp = vAcc.data();
        r.pf32BackupBg = vBackup.data();
        r.pu8GmmFG = vFg.data();
        // All three picture pointers share one buffer, so the expected values hold whichever of
        // them an update reads.
        r.pu8WorkPrevImg = r.pu8WorkImg = r.pu8CurImg = vImg.data();
        r.pvTmpBuffer = vMask.data();
        r.l32TmpBufSize = l32(vMask.size());
        r.ptCurBlobs = &vBlobs;
    }
    void Blob(l32 x, l32 y, l32 w, l32 h, l32 status = 0) {
        TVSBlob b;
        b.tRect = {x, y, w, h};
        b.l32Status = status;
        vBlobs.push_back(b);
    }
    // Index of the U sample that covers luma row i, column j. U(2, 2) is 64 + 1 * 4 + 1 = 69.
    static size_t U(l32 i, l32 j) { return S * S + size_t(i / 2) * (S / 2) + size_t(j / 2); }
};

}  // namespace

TEST(MotionScanRefresh, OwnModeBlendsOutsideTheBoxes) {
    TBgFixture f;
    // Covers rows and columns 2 to 4.
    f.Blob(2, 2, 3, 3);
    f.Blob(6, 6, 1, 0);  // no area: shields nothing
    VSUpdateBackground(f.r);
    // One step at rate 0.05: 100 * 0.95 + 200 * 0.05 = 105.
    EXPECT_FLOAT_EQ(f.vBg[0], 105.0f);
    EXPECT_EQ(f.vBg8[0], 105);
    EXPECT_FLOAT_EQ(f.vBg[3 * 8 + 3], 100.0f);  // inside the box
    EXPECT_FLOAT_EQ(f.vBg[6 * 8 + 6], 105.0f);
    EXPECT_FLOAT_EQ(f.vBg[TBgFixture::U(0, 0)], 105.0f);
    EXPECT_FLOAT_EQ(f.vBg[TBgFixture::U(2, 2)], 100.0f);  // chroma of a shielded even pixel
    // The backup: no mixture foreground in the box, so all of it moves at 0.05.
    EXPECT_FLOAT_EQ(f.vBackup[3 * 8 + 3], 105.0f);
}

TEST(MotionScanRefresh, ModelBytesAreRoundedAndClamped) {
    TBgFixture f;
    // Each start value inverts the blend, (wanted - 200 * 0.05) / 0.95, so that one update lands
    // on the wanted number.
    f.vBg[0] = 255.4f / 0.95f - 200.0f * 0.05f / 0.95f;  // becomes 255.4
    f.vBg[1] = (-0.2f - 10.0f) / 0.95f;                  // becomes -0.2
    f.vBg[2] = (127.5f - 10.0f) / 0.95f;                 // becomes 127.5
    VSUpdateBackground(f.r);
    EXPECT_EQ(f.vBg8[0], 255);
    EXPECT_EQ(f.vBg8[1], 0);
    // 127.5 tells rounding from truncation, which would give 127.
    EXPECT_EQ(f.vBg8[2], 128);
}

TEST(MotionScanRefresh, ModelBoxesScaleFromTheReferenceSize) {
    TBgFixture f;
    f.r.l32ProcessWidth = f.r.l32ProcessHeight = 16;  // boxes at twice the model size
    // VSUpdateBackground also moves the backup when it has one, as the first test shows; here the
    // model alone is of interest.
    f.r.pf32BackupBg = nullptr;
    // 4 * 8 / 16 = 2 for both the offset and the size.
    f.Blob(4, 4, 4, 4);  // model 2..3
    f.Blob(0, 0, 1, 9);  // scales to width 0: shields nothing
    VSUpdateBackground(f.r);
    EXPECT_FLOAT_EQ(f.vBg[2 * 8 + 2], 100.0f);
    EXPECT_FLOAT_EQ(f.vBg[3 * 8 + 3], 100.0f);
    EXPECT_FLOAT_EQ(f.vBg[4 * 8 + 4], 105.0f);
    EXPECT_FLOAT_EQ(f.vBg[0], 105.0f);
}

TEST(MotionScanRefresh, GuidedModeRefreshesRowsOfTheFrameParity) {
    // The fixture is rebuilt for each count, so the untouched row can be compared with its
    // starting value.
    for (l32 cnt : {4, 5}) {
        TBgFixture f;
        f.r.l32GuidedMode = 1;
        f.r.l32FrameCnt = cnt;
        f.Blob(4, 4, 4, 4);  // input coordinates: model 2..3
        VSUpdateBackground(f.r);
        // The 1/20 step in integers, with 10 added to round to nearest: 137625610 / 20 = 6881280,
        // which is 105 << 16. The sum stays far below the 32-bit limit.
        const u32 want = ((19u * (100u << 16)) + 200u * 65536u + 10u) / 20u;
        const l32 row = cnt & 1, other = row ^ 1;
        EXPECT_EQ(f.vAcc[size_t(row) * 8], want) << cnt;
        EXPECT_EQ(f.vBg8[size_t(row) * 8], u8(want >> 16)) << cnt;
        EXPECT_EQ(f.vAcc[size_t(other) * 8], 100u << 16) << cnt;
        // Row 2 or 3 has the parity being refreshed, so the box is what keeps this pixel at its
        // old value.
        EXPECT_EQ(f.vAcc[size_t(row + 2) * 8 + 2], 100u << 16) << cnt;  // shielded
        // Chroma sits at even rows: refreshed in even frames only.
        EXPECT_EQ(f.vAcc[TBgFixture::U(0, 0)], cnt % 2 == 0 ? want : 100u << 16) << cnt;
    }
}

TEST(MotionScanRefresh, BackupFreezesMovingForegroundAndSlowsOtherStatus) {
    TBgFixture f;
    f.Blob(0, 0, 2, 2, 0);
    f.Blob(4, 4, 2, 2, 3);
    // Indices are row * 8 + column: the first four fill the moving blob, while 36 and 37 are just
    // the top row of the still one. Its lower row, 44 and 45, stays without foreground.
    for (l32 p : {0, 1, 8, 9, 36, 37}) f.vFg[size_t(p)] = 255;
    VSUpdateBackupBackground(f.r);
    EXPECT_FLOAT_EQ(f.vBackup[0], 100.0f);   // moving blob, foreground: frozen
    EXPECT_FLOAT_EQ(f.vBackup[36], 101.0f);  // still blob, foreground: 0.01
    EXPECT_FLOAT_EQ(f.vBackup[44], 105.0f);  // still blob, no foreground: 0.05
    EXPECT_FLOAT_EQ(f.vBackup[TBgFixture::U(0, 0)], 100.0f);
    // The chroma sample takes the rate of its even pixel, here 36.
    EXPECT_FLOAT_EQ(f.vBackup[TBgFixture::U(4, 4)], 101.0f);
}

namespace {

struct TScaleCall {
    l32 sw, sh, sstride, dw, dh, dstride;
    // Distance of the destination plane from g_pu8Base, which shows where in the packed picture
    // the plane was placed.
    std::ptrdiff_t dOffset;
};
std::vector<TScaleCall> g_vCalls;
// Must point to the start of the destination buffer before a call that scales, as Record subtracts
// it from dst.
const u8* g_pu8Base = nullptr;

// Stands in for the scaler and touches no pixels, so tests can pass sizes larger than the buffers
// behind them.
void Record(void*, const u8*, u8* dst, l32 sw, l32 sh, l32 ss, l32 dw, l32 dh, l32 ds) {
    g_vCalls.push_back({sw, sh, ss, dw, dh, ds, dst - g_pu8Base});
}

}  // namespace

TEST(MotionScanPlanes, StoreFrameCopiesOrScalesIntoTheFrameOfItsParity) {
    // Equal sizes: a copy that honours each plane's stride, no scaling call.
    const l32 W = 6, H = 4, stride = 10;
    std::vector<u8> y(size_t(stride) * H), u(size_t(stride) * H / 2), v(size_t(stride) * H / 2);
    // Padding columns 6 to 9 hold 99, so a copy that ignored the stride would put 99 at b1[6].
    for (l32 r = 0; r < H; ++r)
        for (l32 c = 0; c < stride; ++c) y[size_t(r) * stride + c] = u8(c < W ? r * 10 + c : 99);
    TAlgFrame in{};
    in.tImg.atPlane[0] = {W, H, stride, y.data()};
    in.tImg.atPlane[1] = {W / 2, H / 2, stride, u.data()};
    in.tImg.atPlane[2] = {W / 2, H / 2, stride, v.data()};
    std::vector<u8> b0(36), b1(36);
    TVSPlaneSet s;
    s.l32Width = s.l32BgWidth = W;
    s.l32Height = s.l32BgHeight = H;
    s.pauImgForSave[0] = b0.data();
    s.pauImgForSave[1] = b1.data();
    s.pfScaleFunc = Record;
    g_vCalls.clear();
    // An even count writes slot 1 and takes slot 0 as the previous picture; an odd count writes
    // slot 0.
    s.l32FrameCnt = 2;
    VSStoreFrame(s, in);
    EXPECT_EQ(s.pu8WorkImg, b1.data());
    EXPECT_EQ(s.pu8WorkPrevImg, b0.data());
    EXPECT_EQ(b1[size_t(W)], 10);  // row 1 starts at W, not at the stride
    EXPECT_EQ(b1[size_t(2 * W - 1)], 15);
    EXPECT_TRUE(g_vCalls.empty());
    s.l32FrameCnt = 3;
    VSStoreFrame(s, in);
    EXPECT_EQ(s.pu8WorkImg, b0.data());
    s.l32GuidedMode = 1;
    // By parity alone frame 4 would go to b1, as frame 2 did; in guided mode the work picture is
    // still b0.
    s.l32FrameCnt = 4;
    VSStoreFrame(s, in);
    EXPECT_EQ(s.pu8WorkImg, b0.data());
    EXPECT_EQ(s.pu8WorkPrevImg, b1.data());  // left as frame 3 set it

    // 352 x 288 model, odd-sized input: three scaling calls at the plane offsets.
    std::vector<u8> big(352 * 288 * 3 / 2);
    TVSPlaneSet t;
    t.l32Width = 705;
    t.l32Height = 577;
    t.l32BgWidth = 352;
    t.l32BgHeight = 288;
    // Slot 1 alone gets a buffer, and the offsets below are measured from it, so the frame has to
    // land there.
    t.pauImgForSave[1] = big.data();
    t.pfScaleFunc = Record;
    g_pu8Base = big.data();
    g_vCalls.clear();
    TAlgFrame in2{};
    // The sizes far exceed the 40 bytes in y, which is harmless because Record never reads its
    // source.
    in2.tImg.atPlane[0] = {705, 577, 720, y.data()};
    in2.tImg.atPlane[1] = {352, 288, 360, u.data()};
    in2.tImg.atPlane[2] = {352, 288, 360, v.data()};
    VSStoreFrame(t, in2);
    ASSERT_EQ(g_vCalls.size(), 3u);
    EXPECT_EQ(g_vCalls[0].dOffset, 0);
    // U follows 352 * 288 = 101376 luma bytes, and V follows another 176 * 144 = 25344.
    EXPECT_EQ(g_vCalls[1].dOffset, 101376);
    EXPECT_EQ(g_vCalls[2].dOffset, 126720);
    EXPECT_EQ(g_vCalls[0].sstride, 720);
    EXPECT_EQ(g_vCalls[1].dw, 176);
    EXPECT_EQ(g_vCalls[1].dstride, 176);
}

TEST(MotionScanPlanes, ScaleBackgroundHalvesChromaByShift) {
    std::vector<u8> bg(size_t(7 * 6 * 3 / 2)), nbg(size_t(14 * 12 * 3 / 2));
    TVSPlaneSet s;
    // An odd width separates the shift from rounding up: 7 >> 1 is 3, not 4.
    s.l32BgWidth = 7;
    s.l32BgHeight = 6;
    s.l32ProcessWidth = 14;
    s.l32ProcessHeight = 12;
    s.pu8Bg = bg.data();
    s.pu8NewBg = nbg.data();
    s.pfScaleFunc = Record;
    g_pu8Base = nbg.data();
    g_vCalls.clear();
    VSScaleBackground(s);
    ASSERT_EQ(g_vCalls.size(), 3u);
    EXPECT_EQ(g_vCalls[1].sw, 3);
    EXPECT_EQ(g_vCalls[1].sstride, 3);
    EXPECT_EQ(g_vCalls[1].dOffset, 168);
    // The U plane of the 14 x 12 result takes 7 * 6 = 42 bytes after 168 of luma.
    EXPECT_EQ(g_vCalls[2].dOffset, 168 + 42);
    // Equal sizes copy.
    s.l32ProcessWidth = 7;
    s.l32ProcessHeight = 6;
    // Record has written nothing to nbg, so a 77 there can come only from the copy.
    bg[0] = 77;
    g_vCalls.clear();
    VSScaleBackground(s);
    EXPECT_TRUE(g_vCalls.empty());
    EXPECT_EQ(nbg[0], 77);
}

TEST(MotionScanRefresh, BlobExtractionRefreshesExceptAtTaskEnd) {
    for (l32 end : {0, 1}) {
        TBgFixture f;
        // An all-zero label picture holds no foreground, so no box shields pixel 0.
        std::vector<u8> label(64, 0), scratch(13 * 64 * 4);
        auto pr = VSFindContoursOpen(8, 8, 8);
        TVSBlobFrame b;
        b.l32Width = b.l32Height = 8;
        b.pu8CurLabel = label.data();
        b.pvTmpBuffer = scratch.data();
        b.l32TmpBufSize = l32(scratch.size());
        b.ptCnturPrcss = pr.get();
        // The same vector that f.r.ptCurBlobs refers to, so extraction and refresh share one blob
        // list.
        b.ptCurBlobs = &f.vBlobs;
        b.ptBgRefresh = &f.r;
        b.l32TaskEnd = end;
        VSBlobExtract(b);
        // At task end the model keeps its 100; otherwise extraction itself runs the refresh.
        EXPECT_FLOAT_EQ(f.vBg[0], end ? 100.0f : 105.0f);
    }
}
