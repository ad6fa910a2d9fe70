// The exported interface, loaded with dlopen and bound by name as the client does: result
// codes, messages, model loading, bad input and the bitmap writer's bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "facematch/tests/facematch_lib.h"
#include "facematch/tests/model_writer.h"

namespace facematch::test {
namespace {

namespace fs = std::filesystem;

// Returns what the call prints to stdout. Result codes have to leave through a variable captured
// by reference, as the callable returns nothing. Captures cannot be nested: googletest allows one
// stdout capture at a time.
std::string Captured(const std::function<void()>& call) {
    ::testing::internal::CaptureStdout();
    call();
    // Text may still sit in the stdio buffer when the call returns; flushing moves it into the
    // capture before that is read.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InterfaceTest : public ::testing::Test {
protected:
    // Runs before each test, so tests may damage the model files without affecting one another. If
    // the library cannot be bound, the ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(lib_.Complete()) << dlerror();
        // The process id and the test name together keep tests that run at the same time out of
        // each other's directories.
        dir_ = fs::temp_directory_path() / ("facematch_if_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        WriteModels(5.0f);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The generator restarts from the same seed on each call, so equal biases give identical
    // files. Tests use this to restore all four models after spoiling one. The bias goes to the
    // three detector networks: positive pushes candidates towards "face", negative away from it.
    // The feature network does not take it.
    void WriteModels(float face_bias) {
        std::mt19937 rng(41);
        SaveFile(Path("det1.bin"), WriteModel(4, TinyProposalNet(rng, face_bias)));
        SaveFile(Path("det2.bin"), WriteModel(4, TinyRefineNet(rng, face_bias)));
        SaveFile(Path("det3.bin"), WriteModel(4, TinyOutputNet(rng, face_bias)));
        SaveFile(Path("fea.bin"), WriteModel(5, ResidualTestNet(rng)));
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Returns a fresh copy with all four paths valid, so a test can replace one path and know that
    // the others are good.
    TFaceAlgOpenParam Param() const {
        TFaceAlgOpenParam p{};
        std::memset(p.reserved, 0x5A, sizeof p.reserved);  // never read
        SetPath(p.szDetModel1, Path("det1.bin"));
        SetPath(p.szDetModel2, Path("det2.bin"));
        SetPath(p.szDetModel3, Path("det3.bin"));
        SetPath(p.szFeaModel, Path("fea.bin"));
        return p;
    }
    // Opens with the models now on disk, so a test that needs other models must write them before
    // this call. The caller closes the handle with type 0.
    void* OpenHandle() {
        const TFaceAlgOpenParam p = Param();
        void* h = reinterpret_cast<void*>(1);
        EXPECT_EQ(lib_.Open(&h, 0, &p), 0);
        EXPECT_NE(h, nullptr);
        return h;
    }

    FaceLib lib_{FACEMATCH_LIBRARY};
    fs::path dir_;
};

TEST_F(InterfaceTest, InitReleaseAndVersion) {
    EXPECT_EQ(lib_.Init(), 0);
    EXPECT_EQ(lib_.Init(), 0);
    EXPECT_EQ(lib_.Release(), 0);
    EXPECT_EQ(lib_.Release(), 0);
    char buf[FACE_VERSION_BYTES];
    // Filling with 'x' first shows that the call itself zeroes the rest of the buffer after the 40
    // characters of text, up to FACE_VERSION_BYTES.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(lib_.GetVersion(0, buf), 0);
    EXPECT_EQ(std::string(buf, 40), "CPU_VAZIZADARUREZ version 1.0 2017-02-14");
    for (int i = 40; i < FACE_VERSION_BYTES; ++i) ASSERT_EQ(buf[i], 0) << i;
    int rc = 0;
    EXPECT_EQ(Captured([&] { rc = lib_.GetVersion(3, buf); }), "444ERR_ALGORITHM_TYPE!\n");
    EXPECT_EQ(rc, 1);
}

TEST_F(InterfaceTest, WrongTypeAndNullHandle) {
    const TFaceAlgOpenParam p = Param();
    // A non-null start value proves that a refused Open writes null to the handle instead of
    // leaving it untouched.
    void* h = reinterpret_cast<void*>(1);
    int rc = 0;
    EXPECT_EQ(Captured([&] { rc = lib_.Open(&h, 1, &p); }), "ERR_ALGORITHM_TYPE!\n");
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(h, nullptr);

    // Closing null succeeds for type 0 and type 5 alike, so the handle is looked at before the
    // type.
    EXPECT_EQ(lib_.Close(nullptr, 0), 0);
    EXPECT_EQ(lib_.Close(nullptr, 5), 0);
    TFaceAlgInfo in{}, out{};
    // The same order holds here: a null handle gives 11 even with the bad type 7, and the type
    // error 1 appears only once the handle is real.
    for (auto call : {lib_.Detection, lib_.FeaExtract, lib_.FeaCompare}) {
        EXPECT_EQ(call(nullptr, 0, &in, &out), 11);
        EXPECT_EQ(call(nullptr, 7, &in, &out), 11);
    }

    h = OpenHandle();
    for (auto call : {lib_.Detection, lib_.FeaExtract, lib_.FeaCompare}) {
        // Both envelopes are still all zero at this point, yet the result is 1 and not the
        // bad-input code 2: the type is checked before the image fields.
        EXPECT_EQ(Captured([&] { rc = call(h, 1, &in, &out); }), "ERR_ALGORITHM_TYPE!\n");
        EXPECT_EQ(rc, 1);
    }
    // A Close with the wrong type must not release anything; the handle stays valid and has to be
    // closed again with type 0.
    EXPECT_EQ(Captured([&] { rc = lib_.Close(h, 2); }), "111ERR_ALGORITHM_TYPE!\n");
    EXPECT_EQ(rc, 1);
    // Still open: comparison works, then it closes.
    TFeaCompareInput cin{0.5f, nullptr, nullptr, 0};
    TFeaCompareOutput cout{};
    in.pvImageInfo = &cin;
    out.pvImageInfo = &cout;
    EXPECT_EQ(lib_.FeaCompare(h, 0, &in, &out), 0);
    EXPECT_EQ(lib_.Close(h, 0), 0);
}

TEST_F(InterfaceTest, OpenRefusesBadModels) {
    // Besides returning the code, this checks on every attempt that the handle is non-null exactly
    // when the code is 0. Starting from 1 exposes a failure that leaves the handle unwritten.
    auto open = [&](const TFaceAlgOpenParam& p) {
        void* h = reinterpret_cast<void*>(1);
        const int rc = lib_.Open(&h, 0, &p);
        EXPECT_EQ(rc == 0, h != nullptr);
        if (h) lib_.Close(h, 0);
        return rc;
    };
    // The intact set must open first, so that each later refusal can be put down to the one file
    // that was changed.
    EXPECT_EQ(open(Param()), 0);

    TFaceAlgOpenParam missing = Param();
    SetPath(missing.szDetModel3, Path("nothing.bin"));
    EXPECT_NE(open(missing), 0);

    // Truncated detector and feature files.
    for (const char* name : {"det2.bin", "fea.bin"}) {
        // Restores all four files so that one is damaged at a time; without it the second round
        // would still fail because of det2.bin.
        WriteModels(5.0f);
        auto bytes = ReadAll(dir_ / name);
        bytes.resize(bytes.size() - 6);
        SaveFile(Path(name), bytes);
        EXPECT_NE(open(Param()), 0) << name;
    }
    // A proposal network without a split convolution, an output network with too few layers,
    // a residual feature network longer than its wiring.
    std::mt19937 rng(42);
    WriteModels(5.0f);
    auto pnet = TinyProposalNet(rng, 1.0f);
    // The file stays complete and readable, since a block word changes its value but not its size.
    // The refusal therefore has to come from checking the network's structure after reading.
    pnet[7].block[kConvSplit] = 0;
    SaveFile(Path("det1.bin"), WriteModel(4, pnet));
    EXPECT_NE(open(Param()), 0);
    WriteModels(5.0f);
    auto onet = TinyOutputNet(rng, 1.0f);
    onet.pop_back();
    SaveFile(Path("det3.bin"), WriteModel(4, onet));
    EXPECT_NE(open(Param()), 0);
    WriteModels(5.0f);
    SaveFile(Path("fea.bin"), WriteModel(5, std::vector<LayerDesc>(71, Plain(kLayerSoftmax, 2))));
    EXPECT_NE(open(Param()), 0);
    // A path that fills its whole field without a terminator is cut at 200 bytes.
    WriteModels(5.0f);
    TFaceAlgOpenParam unterminated = Param();
    // The field is filled to its last byte, so a plain string read would run on into whatever
    // follows it. The shortened path names no existing file, and Open is expected to fail in the
    // ordinary way.
    std::memset(unterminated.szFeaModel, 'a', sizeof unterminated.szFeaModel);
    EXPECT_NE(open(unterminated), 0);
}

// Random picture whose rows carry 5 extra bytes, so code that assumes tightly packed rows reads
// the wrong pixels. For 160 x 120 the stride is 485 and the buffer 58200 bytes. Members are
// initialised in declaration order, so stride must stay declared before pixels, which uses it.
struct Picture {
    int width, height, stride;
    std::vector<uint8_t> pixels;
    Picture(int w, int h, uint32_t seed)
        : width(w), height(h), stride(w * 3 + 5), pixels(static_cast<size_t>(stride) * h) {
        std::mt19937 rng(seed);
        for (auto& p : pixels) p = static_cast<uint8_t>(rng());
    }
    // An input envelope over the whole picture, pointing at the call's own record.
    TFaceAlgInfo Envelope(void* record) const {
        // The envelope borrows the pixel buffer and the record, so the picture and the record must
        // both outlive the calls made with it.
        TFaceAlgInfo in{};
        in.nWidth = width;
        in.nHeight = height;
        in.pImageData = pixels.data();
        in.nStride = stride;
        in.pvImageInfo = record;
        return in;
    }
};

TEST_F(InterfaceTest, DetectionWithGeneratedNetworks) {
    void* h = OpenHandle();
    Picture pic(160, 120, 1);
    // The region spans x 10 to 150 and y 5 to 115, strictly inside the picture, so boxes clipped
    // to the picture instead of the region would be caught below.
    TFaceDetectRoi roi{10, 5, 140, 110};
    TFaceDetectOutput result{};
    TFaceAlgInfo in = pic.Envelope(&roi), out{};
    out.pvImageInfo = &result;
    EXPECT_EQ(lib_.Detection(h, 0, &in, &out), 0);
    // Heads biased towards "face": candidates survive every stage.
    ASSERT_GT(result.FaceCount, 0);
    // This must stop the test, because the count is the bound for indexing Faces in the loop.
    ASSERT_LE(result.FaceCount, FACE_MAX_FACES);
    for (int k = 0; k < result.FaceCount; ++k) {
        const TFaceBox& b = result.Faces[k];
        EXPECT_GE(b.up, roi.y);
        EXPECT_LE(b.down, roi.y + roi.height);
        EXPECT_GE(b.left, roi.x);
        EXPECT_LE(b.right, roi.x + roi.width);
        const TFaceBox& first = result.Faces[0];
        // The first face must have the largest area, which matters because extraction below works
        // on that face. The products are taken in 64 bits so that large boxes cannot overflow.
        EXPECT_GE(int64_t(first.down - first.up) * (first.right - first.left),
                  int64_t(b.down - b.up) * (b.right - b.left));
    }
    // Repeated calls give the same result (forced parameters are rewritten each time).
    TFaceDetectOutput again{};
    out.pvImageInfo = &again;
    EXPECT_EQ(lib_.Detection(h, 0, &in, &out), 0);
    // Comparing whole structs works because both records start zeroed, so unused face entries
    // match as well.
    EXPECT_EQ(std::memcmp(&again, &result, sizeof result), 0);

    // Feature of the first face through the export, then compared with itself.
    float feature[FACE_FEATURE_LEN];
    TFeaExtractOutput dest{feature};
    // The detection result serves directly as the input record of extraction, which takes the
    // landmarks from it.
    TFaceAlgInfo fin = pic.Envelope(&result), fout{};
    fout.pvImageInfo = &dest;
    ASSERT_EQ(lib_.FeaExtract(h, 0, &fin, &fout), 0);
    // A feature compared with itself scores about 1, above the 0.9 passed here, so it is verified,
    // and the best match is index 0 of the single entry.
    TFeaCompareInput cin{0.9f, feature, feature, 1};
    TFeaCompareOutput cres{};
    TFaceAlgInfo cinfo{}, coutinfo{};
    cinfo.pvImageInfo = &cin;
    coutinfo.pvImageInfo = &cres;
    ASSERT_EQ(lib_.FeaCompare(h, 0, &cinfo, &coutinfo), 0);
    EXPECT_NEAR(cres.similarity, 1.0f, 1e-5);
    EXPECT_EQ(cres.Verified, 1);
    EXPECT_EQ(cres.imageIndex, 0);
    lib_.Close(h, 0);
}

TEST_F(InterfaceTest, BadInputGivesErrorsNotCrashes) {
    // Replaces the models from SetUp and must come before OpenHandle. With no face to find, a
    // valid region also yields a count of 0, so the loop can use the same check for accepted and
    // refused regions.
    WriteModels(-5.0f);  // heads biased towards "no face"
    void* h = OpenHandle();
    Picture pic(64, 48, 2);
    TFaceDetectOutput result{};
    TFaceAlgInfo in = pic.Envelope(nullptr), out{};
    out.pvImageInfo = &result;
    struct Case {
        TFaceDetectRoi roi;
        int rc;
    };
    // An empty or negative size counts as nothing to do and returns 0, while a region reaching
    // outside the 64 x 48 picture returns 2: for instance 60 + 10 = 70 > 64. INT32_MAX + 10 would
    // wrap to a negative number in 32 bits and slip past such a test, so the sum needs a wider
    // type.
    for (Case c : {Case{{0, 0, 64, 48}, 0}, Case{{0, 0, 0, 48}, 0}, Case{{5, 5, 10, -3}, 0}, Case{{-1, 0, 10, 10}, 2},
                   Case{{0, -4, 10, 10}, 2}, Case{{60, 0, 10, 10}, 2}, Case{{0, 40, 10, 10}, 2},
                   Case{{INT32_MAX, 0, 10, 10}, 2}, Case{{0, 0, INT32_MAX, 1}, 2}}) {
        TFaceDetectRoi roi = c.roi;
        in.pvImageInfo = &roi;
        // A stale 99 shows that the call resets the count itself, even when it refuses the region.
        result.FaceCount = 99;
        EXPECT_EQ(lib_.Detection(h, 0, &in, &out), c.rc)
            << roi.x << "," << roi.y << " " << roi.width << "x" << roi.height;
        EXPECT_EQ(result.FaceCount, 0);
    }
    TFaceDetectRoi roi{0, 0, 64, 48};
    in.pvImageInfo = &roi;
    // One byte short of the 192 that a full row needs. Each field is put back before the next is
    // spoiled, so every refusal has a single cause.
    in.nStride = 64 * 3 - 1;  // rows shorter than the region
    EXPECT_EQ(lib_.Detection(h, 0, &in, &out), 2);
    in.nStride = pic.stride;
    in.pImageData = nullptr;
    EXPECT_EQ(lib_.Detection(h, 0, &in, &out), 2);
    in.pImageData = pic.pixels.data();
    in.pvImageInfo = nullptr;
    EXPECT_EQ(lib_.Detection(h, 0, &in, &out), 2);

    // Extraction: zero sizes and short strides are refused; degenerate landmarks complete.
    TFaceDetectOutput faces{};
    faces.FaceCount = 1;
    // Five identical points leave no distance from which to work out a scale or rotation, yet
    // extraction must still return 0.
    for (int k = 0; k < 5; ++k) faces.Faces[0].landmarkX[k] = faces.Faces[0].landmarkY[k] = 20.0f;
    float feature[FACE_FEATURE_LEN];
    TFeaExtractOutput dest{feature};
    TFaceAlgInfo fin = in, fout{};
    fin.pvImageInfo = &faces;
    fout.pvImageInfo = &dest;
    EXPECT_EQ(lib_.FeaExtract(h, 0, &fin, &fout), 0);
    for (auto edit : std::initializer_list<std::function<void(TFaceAlgInfo&)>>{
             [](TFaceAlgInfo& i) { i.nWidth = 0; }, [](TFaceAlgInfo& i) { i.nHeight = -2; },
             [](TFaceAlgInfo& i) { i.nStride = 10; }, [](TFaceAlgInfo& i) { i.pImageData = nullptr; }}) {
        // Edits go to a copy, so each case differs from the accepted input in one field.
        TFaceAlgInfo bad = fin;
        edit(bad);
        EXPECT_EQ(lib_.FeaExtract(h, 0, &bad, &fout), 2);
    }
    // NaN compares false with everything, so it can pass through range checks written as simple
    // comparisons; the call must still complete.
    for (int k = 0; k < 5; ++k) faces.Faces[0].landmarkX[k] = NAN;
    EXPECT_EQ(lib_.FeaExtract(h, 0, &fin, &fout), 0);
    // Comparison with features but no buffer.
    TFeaCompareInput cin{0.5f, nullptr, feature, 3};
    TFeaCompareOutput cres{};
    TFaceAlgInfo ci{}, co{};
    ci.pvImageInfo = &cin;
    co.pvImageInfo = &cres;
    EXPECT_EQ(lib_.FeaCompare(h, 0, &ci, &co), 2);
    lib_.Close(h, 0);
}

TEST_F(InterfaceTest, BitmapBytes) {
    // One pixel (10, 20, 30): 4-byte rows, pixel bytes reversed, then one zero.
    const uint8_t one[3] = {10, 20, 30};
    lib_.SaveBmp(Path("one.bmp").c_str(), 1, 1, one);
    // The size field 58 is the 54 header bytes plus one row of 3 pixel bytes padded to 4.
    const std::vector<uint8_t> want = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0,    0,    54,   0,    0, 0,         // file header
        40,  0,   0,  0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0,  // size, width, -height, planes, bits
        0,   0,   0,  0, 4, 0, 0, 0, 0,    0,    0,    0,    0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 20, 10, 0};
    EXPECT_EQ(ReadAll(dir_ / "one.bmp"), want);

    std::vector<uint8_t> four(4 * 2 * 3);
    for (size_t i = 0; i < four.size(); ++i) four[i] = static_cast<uint8_t>(i);
    lib_.SaveBmp(Path("four.bmp").c_str(), 4, 2, four.data());
    const auto f = ReadAll(dir_ / "four.bmp");
    ASSERT_EQ(f.size(), 54u + 24u);       // rows of 12 bytes, no padding
    EXPECT_EQ(f[22], 0xFE);               // height -2
    // A negative height stores rows from the top down, so byte 66 belongs to the second row: its
    // first pixel is bytes 12 to 14 and the last of these comes first, giving 14. Bottom-up
    // storage would give 2 here.
    EXPECT_EQ(f[54 + 12], four[12 + 2]);  // the second row starts with its first pixel reversed

    // With no rows the pixel pointer is not needed, so null is accepted and the headers alone are
    // written.
    lib_.SaveBmp(Path("empty.bmp").c_str(), 3, 0, nullptr);
    EXPECT_EQ(ReadAll(dir_ / "empty.bmp").size(), 54u);

    // The parent folders do not exist, so the file cannot be created; the printed message is what
    // the test can observe.
    EXPECT_EQ(Captured([&] { lib_.SaveBmp(Path("no/such/folder.bmp").c_str(), 1, 1, one); }),
              "open BMPFileName fail\n");
}

}  // namespace
}  // namespace facematch::test
