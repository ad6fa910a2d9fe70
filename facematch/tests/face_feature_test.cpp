// Alignment, standardisation, the residual wiring, feature normalisation and comparison
// on constructed cases.
#include <gtest/gtest.h>

#include <cmath>

#include "facematch/convnet_layer.h"
#include "facematch/face_feature.h"
#include "facematch/tests/model_writer.h"

namespace facematch::test {
namespace {

struct NetDeleter {
    void operator()(TConvNet* n) const { convnet_free(n); }
};
using NetPtr = std::unique_ptr<TConvNet, NetDeleter>;

const float kU[5] = {30.2946f, 65.5318f, 48.0252f, 33.5493f, 62.7299f};
const float kV[5] = {51.6963f, 51.5014f, 71.7366f, 92.3655f, 92.2041f};

// An image whose pixel (x, y) holds x % 251, y % 241 and (x + y) % 239.
MatrixPtr CodedImage(int rows, int cols) {
    MatrixPtr m(matrix_new(rows, cols, kMatU8 | 3));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            uint8_t* p = m->data + y * m->step + x * 3;
            p[0] = static_cast<uint8_t>(x % 251);
            p[1] = static_cast<uint8_t>(y % 241);
            p[2] = static_cast<uint8_t>((x + y) % 239);
        }
    return m;
}

TEST(FaceAlign, RecoversAKnownSimilarity) {
    // Landmarks = the template mapped back through u = a x - b y + tx, v = b x + a y + ty.
    const double a = 0.8 * std::cos(0.3), b = 0.8 * std::sin(0.3), tx = -40, ty = 25;
    float lx[5], ly[5];
    for (int i = 0; i < 5; ++i) {
        const double u = kU[i] - tx, v = kV[i] - ty, n = a * a + b * b;
        lx[i] = static_cast<float>((a * u + b * v) / n);
        ly[i] = static_cast<float>((a * v - b * u) / n);
    }
    const SimilarityTransform t = face_similarity_transform(lx, ly);
    EXPECT_NEAR(t.a, a, 1e-5);
    EXPECT_NEAR(t.b, b, 1e-5);
    EXPECT_NEAR(t.tx, tx, 1e-3);
    EXPECT_NEAR(t.ty, ty, 1e-3);
}

TEST(FaceAlign, ShiftedFaceIsCroppedAtTheTemplate) {
    // A face at the template position shifted by (100, 50): a = 1, b = 0, the mapped
    // landmarks give minX = 30 and minY = 51, so the crop starts at the warp's origin and
    // crop pixel (r, c) is image pixel (r + 50, c + 100) (or its neighbour above or to the
    // left, where the solved shift comes out a rounding error short of the whole number).
    MatrixPtr image = CodedImage(300, 400);
    float lx[5], ly[5];
    for (int i = 0; i < 5; ++i) {
        lx[i] = kU[i] + 100;
        ly[i] = kV[i] + 50;
    }
    MatrixPtr crop = face_align_crop(image.get(), lx, ly);
    ASSERT_TRUE(crop);
    ASSERT_EQ(crop->rows, kCropRows);
    ASSERT_EQ(crop->cols, kCropCols);
    for (int r = 0; r < kCropRows; r += 7)
        for (int c = 0; c < kCropCols; c += 5) {
            const float* p = matrix_row_f32(crop.get(), r) + c * 3;
            ASSERT_TRUE(p[0] == (c + 100) % 251 || p[0] == (c + 99) % 251) << r << "," << c << ": " << p[0];
            ASSERT_TRUE(p[1] == (r + 50) % 241 || p[1] == (r + 49) % 241) << r << "," << c << ": " << p[1];
        }
}

TEST(FaceAlign, FaceAtTheBorderGivesBlackAreas) {
    MatrixPtr image = CodedImage(120, 100);
    for (int k = 0; k < 3; ++k) image->data[k] = 200;  // pixel (0, 0) is not black
    float lx[5], ly[5];
    for (int i = 0; i < 5; ++i) {
        lx[i] = kU[i] - 20;  // face partly left of and above the picture
        ly[i] = kV[i] - 30;
    }
    MatrixPtr crop = face_align_crop(image.get(), lx, ly);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->rows, kCropRows);
    EXPECT_EQ(crop->cols, kCropCols);
    const float* corner = matrix_row_f32(crop.get(), 0);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0.0f);
    EXPECT_EQ(matrix_row_f32(crop.get(), 30)[20 * 3], 200);  // the picture's first pixel
}

// Five equal landmarks give no transform: every warped pixel takes the picture's first pixel,
// and the crop (from row -51, column -30) is black outside the warped picture; no NaN reaches
// the network.
TEST(FaceAlign, DegenerateLandmarksGiveAFiniteCropOfTheFirstPixel) {
    MatrixPtr image = CodedImage(50, 60);
    image->data[0] = 200;
    image->data[1] = 150;
    image->data[2] = 100;
    const float same[5] = {10, 10, 10, 10, 10};
    MatrixPtr crop = face_align_crop(image.get(), same, same);
    ASSERT_TRUE(crop);
    ASSERT_EQ(crop->rows, kCropRows);
    ASSERT_EQ(crop->cols, kCropCols);
    for (int r = 0; r < kCropRows; ++r)
        for (int e = 0; e < kCropCols * 3; ++e) ASSERT_TRUE(std::isfinite(matrix_row_f32(crop.get(), r)[e])) << r;
    const float* black = matrix_row_f32(crop.get(), 50) + 29 * 3;
    EXPECT_EQ(black[0] + black[1] + black[2], 0.0f);
    // The warped picture keeps the picture's 50 x 60 size: crop rows 51..100, columns 30..89.
    for (int r : {51, 100}) {
        const float* p = matrix_row_f32(crop.get(), r) + (r == 51 ? 30 : 89) * 3;
        EXPECT_EQ(p[0], 200);
        EXPECT_EQ(p[1], 150);
        EXPECT_EQ(p[2], 100);
    }
}

TEST(FacePrewhiten, ZeroMeanUnitDeviationReversedChannels) {
    std::mt19937 rng(31);
    MatrixPtr m(matrix_new(4, 5, kMatF32 | 3));
    for (int r = 0; r < 4; ++r)
        for (int e = 0; e < 15; ++e) matrix_row_f32(m.get(), r)[e] = Random(1, rng, 0, 255)[0];
    MatrixPtr w = face_prewhiten(m.get());
    ASSERT_TRUE(w);
    double sum = 0, sq = 0, mean = 0;
    for (int r = 0; r < 4; ++r)
        for (int e = 0; e < 15; ++e) mean += matrix_row_f32(m.get(), r)[e] / 60.0;
    double dev = 0;
    for (int r = 0; r < 4; ++r)
        for (int e = 0; e < 15; ++e) dev += std::pow(matrix_row_f32(m.get(), r)[e] - mean, 2) / 60.0;
    dev = std::sqrt(dev);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            for (int k = 0; k < 3; ++k) {
                const float v = matrix_row_f32(w.get(), r)[c * 3 + k];
                sum += v;
                sq += v * v;
                EXPECT_NEAR(v, (matrix_row_f32(m.get(), r)[c * 3 + 2 - k] - mean) / dev, 1e-4);
            }
    EXPECT_NEAR(sum, 0, 1e-3);
    EXPECT_NEAR(sq / 60, 1, 1e-4);

    MatrixPtr flat(matrix_new(2, 2, kMatF32 | 3));  // zero deviation: divided by 1 / sqrt(N)
    MatrixPtr wf = face_prewhiten(flat.get());
    EXPECT_EQ(matrix_row_f32(wf.get(), 0)[0], 0.0f);
}

TEST(FaceFeatureNet, ResidualWiring) {
    std::mt19937 rng(32);
    const auto bytes = WriteModel(5, ResidualTestNet(rng));
    NetPtr net(convnet_parse(bytes.data(), bytes.size(), ModelRules::Feature));
    ASSERT_TRUE(net);
    ASSERT_TRUE(face_feature_net_usable(net.get()));
    MatrixPtr input(matrix_new(kCropRows, kCropCols, kMatF32 | 3));
    const auto values = Random(kCropRows * kCropCols * 3, rng);
    std::copy(values.begin(), values.end(), matrix_row_f32(input.get(), 0));

    // The same network run by hand: layers 5 and 7 read output 5, layer 16 adds output 7.
    std::vector<MatrixPtr> out(21);
    auto get = [&](int k) -> const TDenseMatrix* { return k == 0 ? input.get() : out[k].get(); };
    for (int i = 0; i < 20; ++i) {
        const int reads = i == 7 ? 5 : i;
        out[i + 1].reset(convnet_layer_forward(5, net->layers[i], get(reads), i == 16 ? get(7) : nullptr));
        ASSERT_TRUE(out[i + 1]) << "layer " << i;
    }
    MatrixPtr result = face_feature_forward(net.get(), input.get());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->rows * result->cols * matrix_channels(result.get()), 128);
    for (int e = 0; e < 128; ++e) EXPECT_EQ(matrix_row_f32(result.get(), 0)[e], matrix_row_f32(out[20].get(), 0)[e]);

    // Kind 5 networks longer than the wiring table are refused.
    std::vector<LayerDesc> longNet(71, Plain(kLayerSoftmax, 2));
    const auto lb = WriteModel(5, longNet);
    NetPtr tooLong(convnet_parse(lb.data(), lb.size(), ModelRules::Feature));
    ASSERT_TRUE(tooLong);
    EXPECT_FALSE(face_feature_net_usable(tooLong.get()));
}

TEST(FaceFeature, NormalisedToUnitLength) {
    // Average pooling over the whole crop, then a fully connected layer with zero weights:
    // the network's output is its bias v, and the feature is v / |v|.
    std::mt19937 rng(33);
    LayerDesc pool = Pool(kLayerAvgPool, ModelRules::Feature, 0, 0);
    pool.block = {kCropRows, kCropCols, kCropRows, kCropCols, 0, 0};
    LayerDesc fc = FullyConnected(1, 1, 3, 128, 1, rng);
    std::fill(fc.arrays[0].begin(), fc.arrays[0].end(), 0.0f);
    const auto bytes = WriteModel(5, {pool, fc});
    NetPtr net(convnet_parse(bytes.data(), bytes.size(), ModelRules::Feature));
    ASSERT_TRUE(net);
    MatrixPtr image = CodedImage(200, 200);
    TFaceBox face{};
    for (int i = 0; i < 5; ++i) {
        face.landmarkX[i] = kU[i] + 40;
        face.landmarkY[i] = kV[i] + 30;
    }
    float feature[128];
    ASSERT_TRUE(face_feature_extract(net.get(), image.get(), face, feature, 128));
    double norm = 0;
    for (float v : fc.arrays[1]) norm += double(v) * v;
    norm = std::sqrt(norm);
    for (int k = 0; k < 128; ++k) EXPECT_NEAR(feature[k], fc.arrays[1][k] / norm, 1e-6);
    // A network with fewer than 128 output values cannot give a feature.
    float small[200];
    EXPECT_FALSE(face_feature_extract(net.get(), image.get(), face, small, 200));
}

TEST(FaceCompare, SimilarityIndexAndVerification) {
    std::mt19937 rng(34);
    auto unit = [&]() {
        auto v = Random(128, rng);
        double n = 0;
        for (float f : v) n += double(f) * f;
        for (float& f : v) f = static_cast<float>(f / std::sqrt(n));
        return v;
    };
    const std::vector<float> probe = unit();
    std::vector<float> neg(probe), orth(128, 0.0f);
    for (float& f : neg) f = -f;
    orth[0] = probe[1];
    orth[1] = -probe[0];  // orthogonal to the probe in the first two coordinates only
    for (int k = 2; k < 128; ++k) orth[k] = 0;
    std::vector<float> lib;
    for (const auto& f : {neg, orth, probe, unit(), unit(), probe}) lib.insert(lib.end(), f.begin(), f.end());

    auto compare = [&](int num, float threshold, const float* base) {
        TFeaCompareInput in{threshold, base, probe.data(), num};
        TFeaCompareOutput out{};
        face_feature_compare(in, 128, &out);
        return out;
    };
    TFeaCompareOutput o = compare(6, 0.8f, lib.data());
    EXPECT_EQ(o.imageIndex, 2);  // features 2 and 5 equal the probe: the first wins
    EXPECT_NEAR(o.similarity, 1.0f, 1e-6);
    EXPECT_EQ(o.Verified, 1);
    o = compare(1, 0.5f, lib.data());
    EXPECT_NEAR(o.similarity, 0.0f, 1e-6);  // negation
    o = compare(1, 0.5f, lib.data() + 128);
    EXPECT_NEAR(o.similarity, 0.5f, 1e-6);  // orthogonal
    // Threshold equal to the best similarity is not verified.
    std::vector<float> half(orth);
    o = compare(1, 0.5f, half.data());
    EXPECT_EQ(o.Verified, o.similarity > 0.5f ? 1 : 0);
    TFeaCompareInput exact{o.similarity, half.data(), probe.data(), 1};
    TFeaCompareOutput e{};
    face_feature_compare(exact, 128, &e);
    EXPECT_EQ(e.Verified, 0);
    // No features: similarity 0, index 0, verified only for a negative threshold.
    o = compare(0, 0.5f, nullptr);
    EXPECT_EQ(o.similarity, 0.0f);
    EXPECT_EQ(o.imageIndex, 0);
    EXPECT_EQ(o.Verified, 0);
    EXPECT_EQ(compare(-3, -1.0f, nullptr).Verified, 1);
    // A zero feature never beats the current best.
    std::vector<float> zero(128, 0.0f);
    o = compare(1, 0.5f, zero.data());
    EXPECT_EQ(o.similarity, 0.0f);
}

}  // namespace
}  // namespace facematch::test
