// Seamless cloning and the mask-weighted composition of a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "osbase/tests/test_util.h"
#include "synopsis/condenser/oa_cloning.h"
#include "synopsis/condenser/oa_present.h"
#include "synopsis/condenser/oa_scodec.h"
#include "synopsis/condenser/tests/bit_writer.h"
#include "synopsis/condenser/tests/v300_writer.h"

using namespace condenser;

namespace {

struct Picture {
    int32_t w, h;
    std::vector<uint8_t> b;
    TImage img{};
    Picture(int32_t w_, int32_t h_, uint8_t y, uint8_t uv) : w(w_), h(h_), b(static_cast<size_t>(w_) * h_ * 3 / 2, uv) {
        std::fill(b.begin(), b.begin() + w * h, y);
        UtiSetTImage(&img, 0, UTI_FMT_I420, w, h, b.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0);
    }
    uint8_t& Y(int32_t x, int32_t y) { return b[static_cast<size_t>(y) * w + x]; }
};

}  // namespace

TEST(Cloning, MaskDecidesWhatComesFromTheForeground) {
    TSeamlessClonBuf buf;
    ASSERT_EQ(OASeamlessCloningOpen(&buf, 64, 48), 0);
    std::vector<uint8_t> mask(64 * 48, 0);
    {  // An empty mask keeps the background's luma; chroma comes from the foreground.
        Picture bg(64, 48, 100, 128), fg(64, 48, 200, 60);
        EXPECT_EQ(OASeamlessCloningProcess(&buf, &bg.img, &fg.img, mask.data()), 0);
        EXPECT_EQ(bg.Y(10, 10), 100);
        EXPECT_EQ(bg.b[64 * 48], 60);
    }
    {  // A mask over the whole picture has its edge in the padding only: the result is the foreground.
        std::fill(mask.begin(), mask.end(), 255);
        Picture bg(64, 48, 100, 128), fg(64, 48, 200, 60);
        for (int32_t x = 0; x < 64; ++x) fg.Y(x, 20) = 180;
        OASeamlessCloningProcess(&buf, &bg.img, &fg.img, mask.data());
        EXPECT_NEAR(bg.Y(10, 10), 200, 1);
        EXPECT_NEAR(bg.Y(30, 20), 180, 1);
    }
    {  // A flat foreground inside a small mask takes the background's level: no seam.
        std::fill(mask.begin(), mask.end(), 0);
        for (int32_t y = 10; y < 30; ++y)
            for (int32_t x = 10; x < 40; ++x) mask[y * 64 + x] = 255;
        Picture bg(64, 48, 100, 128), fg(64, 48, 200, 60);
        OASeamlessCloningProcess(&buf, &bg.img, &fg.img, mask.data());
        EXPECT_NEAR(bg.Y(25, 20), 100, 2);
        EXPECT_EQ(bg.Y(5, 5), 100);
    }
    EXPECT_EQ(OASeamlessCloningProcess(&buf, nullptr, nullptr, mask.data()), static_cast<int32_t>(0x80000001));
}

TEST(Cloning, PyramidLevelsFollowTheSmallerSide) {
    TSeamlessClonBuf buf;
    ASSERT_EQ(OASeamlessCloningOpen(&buf, 1920, 1088), 0);
    EXPECT_EQ(buf.l32PyrLevels, 10);
    EXPECT_EQ(buf.vPyrRows[1], 1090 / 2 + 1);
}

TEST(Pyramid, FilterStepsOnOneLine) {
    // One row: reduce, smooth and expand as the filter taps say, values past the ends 0.
    const std::vector<float> v{1, 2, 3, 4, 5};
    std::vector<float> out(8), tmp(32);
    int32_t r = 1, c = 5;
    PyramidStep(out.data(), &r, &c, v.data(), 1, 5, tmp.data(), 0);
    EXPECT_EQ(c, 5);
    // Rows are smoothed too: a single row gains 4.
    EXPECT_FLOAT_EQ(out[0], 4 * (4 * 1 + 2));
    EXPECT_FLOAT_EQ(out[2], 4 * (2 + 12 + 4));
    EXPECT_FLOAT_EQ(out[4], 4 * (20 + 4));
    r = 1, c = 5;
    PyramidStep(out.data(), &r, &c, v.data(), 1, 5, tmp.data(), -1);
    ASSERT_EQ(c, 3);
    ASSERT_EQ(r, 1);
    EXPECT_FLOAT_EQ(out[0], 2 * (2 * 1 + 2));
    EXPECT_FLOAT_EQ(out[1], 2 * (2 + 6 + 4));
    EXPECT_FLOAT_EQ(out[2], 2 * (2 * 5 + 4));
    const std::vector<float> w{1, 2, 3};
    r = 1, c = 5;
    PyramidStep(out.data(), &r, &c, w.data(), 1, 3, tmp.data(), 1);
    ASSERT_EQ(c, 5);
    const float e[5] = {2, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out[i], 2 * e[i]) << i;
}

namespace {

struct Compose : ::testing::Test {
    corvane_test::CTempDir tmp{"condenser_compose"};
    TOAMemPool* pool = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    TOAList* names = OAListCreate(pool);
    TOAList* insts = OAListCreate(pool);
    condenser_test::Bytes dat;
    static constexpr int32_t W = 32, H = 16;
    std::vector<uint8_t> compose = std::vector<uint8_t>(W * H * 3), pic = std::vector<uint8_t>(W * H * 3),
                         mask = std::vector<uint8_t>(W * H), maxMask = std::vector<uint8_t>(W * H);
    std::vector<int32_t> weighted = std::vector<int32_t>(W * H * 3), weight = std::vector<int32_t>(W * H);
    std::vector<uint8_t> codedBuf = std::vector<uint8_t>(256);
    int32_t coded = 0;
    TSeamlessClonBuf clon;
    void TearDown() override { OADestroyMemPool(pool); }
    // Stores a w x h picture of one luma value with a uniform mask; adds its instance at (x, y).
    void Add(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t m, uint8_t luma) {
        TOAObjInst i{};
        i.l32A = static_cast<int32_t>(dat.b.size()), i.l32C = 1;
        i.l32X = x, i.l32Y = y, i.l32Width = w, i.l32Height = h;
        std::vector<uint8_t> rec(static_cast<size_t>(w) * h, m);
        rec.resize(rec.size() + static_cast<size_t>(w) * h, luma);
        rec.resize(rec.size() + static_cast<size_t>(w) * h / 2, 90);
        dat.Put(rec.data(), rec.size());
        OAListPushBackCopy(insts, &i, sizeof i);
    }
    // A flat plane of DC-only blocks whose predictor p gives the wanted sample.
    static void FlatPlane(condenser_test::BitWriter* w, int32_t pw, int32_t ph, int32_t p) {
        for (int32_t n = 0; n < ((pw + 7) / 8) * ((ph + 7) / 8); ++n) w->Put("0"), w->PutDc(n == 0 ? p - 128 : 0);
        w->Align();
    }
    // The same object as Add, stored as a coded record (count, mask, Y, U, V); `count`
    // replaces the stored byte count when not negative.
    void AddCoded(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t luma, int32_t count = -1, bool withMask = true) {
        coded = 1;
        TOAObjInst i{};
        i.l32A = static_cast<int32_t>(dat.b.size()), i.l32C = 1;
        i.l32X = x, i.l32Y = y, i.l32Width = w, i.l32Height = h;
        condenser_test::BitWriter bw;
        if (withMask) FlatPlane(&bw, w, h, 204);  // quantiser 5: 204 x 10 / 8 gives 255
        FlatPlane(&bw, w, h, luma);
        FlatPlane(&bw, w / 2, h / 2, 90);
        FlatPlane(&bw, w / 2, h / 2, 90);
        const int32_t n = count >= 0 ? count : static_cast<int32_t>(bw.bytes.size());
        dat.Put(&n, 4);
        dat.Put(bw.bytes.data(), bw.bytes.size());
        OAListPushBackCopy(insts, &i, sizeof i);
    }
    int32_t Run(TImage* out) {
        const std::string file = tmp.File("fn1_bt0_et1_on1.dat");
        condenser_test::WriteFile(file, dat.b);
        char name[255] = {};
        snprintf(name, sizeof name, "%s", file.c_str());
        OAListPushBackCopy(names, name, sizeof name);
        OASeamlessCloningOpen(&clon, W, H);
        TOAPresentBufs b{};
        b.pu8ComposeBuf = compose.data(), b.pu8PicBuf = pic.data(), b.pu8MaskBuf = mask.data();
        b.pu8MaxMask = maxMask.data(), b.pl32WeightedSum = weighted.data(), b.pl32WeightSum = weight.data();
        b.ptClonBuf = &clon;
        b.pu8CodedBuf = codedBuf.data(), b.l32CodedBufLen = static_cast<int32_t>(codedBuf.size());
        const TOAPresentSeg seg{OAGetDatFile300, coded, names};
        return PresentBuildYUV420(&b, &seg, out, insts);
    }
};

}  // namespace

TEST_F(Compose, OverlappingObjectsAreAveragedByTheirMasks) {
    Add(4, 4, 8, 8, 255, 200);
    Add(8, 4, 8, 8, 85, 40);
    Picture out(W, H, 120, 128);
    ASSERT_EQ(Run(&out.img), 1);
    EXPECT_EQ(compose[6 * W + 10], (255 * 200 + 85 * 40) / 340);
    EXPECT_EQ(compose[6 * W + 5], 200);
    EXPECT_EQ(compose[0], 120);  // no object: the background
    EXPECT_EQ(out.Y(0, 0), 120);
    EXPECT_EQ(out.Y(30, 14), 120);
    // Covered pixels with a mask above 10 are cloned, the outermost ring is eroded away.
    EXPECT_EQ(maxMask[6 * W + 6], 255);
    EXPECT_EQ(maxMask[4 * W + 6], 0);
}

TEST_F(Compose, AWeakMaskAndAnOddSizeAreHandled) {
    Add(4, 4, 8, 8, 10, 200);  // a mask of 10 is outside the clone mask
    Picture out(W, H, 120, 128);
    ASSERT_EQ(Run(&out.img), 1);
    EXPECT_EQ(maxMask[8 * W + 8], 0);
    EXPECT_EQ(out.Y(8, 8), 120);
    Add(20, 2, 7, 8, 255, 200);  // odd width: the frame fails
    EXPECT_EQ(Run(&out.img), 0);
}

TEST_F(Compose, AnObjectAtAnOddPlaceKeepsItsChromaInsideItsColumns) {
    // At an odd x and y its chroma lies at the rounded-down chroma position; the chroma
    // column after it keeps the background's, none is left without colour.
    const struct { int32_t x, y; } places[] = {{5, 4}, {4, 3}, {5, 3}};
    for (const auto& at : places) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        insts = OAListCreate(pool), names = OAListCreate(pool), dat = {};
        Add(at.x, at.y, 8, 8, 255, 200);
        Picture out(W, H, 120, 128);
        ASSERT_EQ(Run(&out.img), 1);
        const uint8_t* u = compose.data() + W * H;
        for (int32_t r = 0; r < H / 2; ++r)
            for (int32_t k = 0; k < W / 2; ++k) {
                const bool inside = r >= at.y / 2 && r < at.y / 2 + 4 && k >= at.x / 2 && k < at.x / 2 + 4;
                EXPECT_EQ(u[r * (W / 2) + k], inside ? 90 : 128) << k << "," << r;
            }
    }
}

TEST_F(Compose, CodedObjectPicturesAreDecodedAndBlended) {
    AddCoded(4, 4, 8, 8, 200);
    AddCoded(16, 2, 10, 12, 60);  // blocks cut to the object on the right and at the bottom
    Picture out(W, H, 120, 128);
    ASSERT_EQ(Run(&out.img), 1);
    EXPECT_EQ(compose[6 * W + 5], 200);
    EXPECT_EQ(compose[13 * W + 25], 60);
    EXPECT_EQ(compose[W * H + 3 * (W / 2) + 3], 90);  // U of the first object
    EXPECT_EQ(compose[0], 120);
    EXPECT_EQ(maxMask[6 * W + 6], 255);
}

TEST_F(Compose, ACodedRecordOverTheBufferOrPastTheFileFails) {
    AddCoded(4, 4, 8, 8, 200, 257);  // more than the 256-byte coded buffer
    Picture out(W, H, 120, 128);
    EXPECT_EQ(Run(&out.img), 0);
    insts = OAListCreate(pool);
    dat.b.clear();
    AddCoded(4, 4, 8, 8, 200, 200);  // the count runs past the end of the file
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(&out.img), 0);
    fflush(stdout);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("oa_present("), std::string::npos) << log;
    EXPECT_NE(log.find("/OALoadPic: read mask file error."), std::string::npos) << log;
    EXPECT_NE(log.find("/PresentBuildYUV420: Load Pic Failed!"), std::string::npos) << log;
}

TEST_F(Compose, ACodedRecordWithoutMaskHoldsThePictureOnly) {
    AddCoded(0, 0, 8, 8, 70, -1, false);
    const std::string file = tmp.File("fn1_bt0_et1_on1.dat");
    condenser_test::WriteFile(file, dat.b);
    char name[255] = {};
    snprintf(name, sizeof name, "%s", file.c_str());
    OAListPushBackCopy(names, name, sizeof name);
    const TOAPresentSeg seg{OAGetDatFile300, 1, names};
    std::fill(mask.begin(), mask.end(), 3);
    ASSERT_EQ(OALoadPic(&seg, OAListFirst<TOAObjInst>(insts), mask.data(), codedBuf.data(),
                        static_cast<int32_t>(codedBuf.size()), pic.data(), UTI_FMT_I420, 1),
              1);
    EXPECT_EQ(pic[0], 70);
    EXPECT_EQ(pic[63], 70);
    EXPECT_EQ(pic[64], 90);  // U follows the 8 x 8 luma
    EXPECT_EQ(mask[0], 3) << "no mask plane is decoded";
}
