// Layer computations against plain reference implementations written from the layer
// formulas, on random weights and inputs, and the output sizes of the layer types.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "facematch/convnet_layer.h"
#include "facematch/tests/model_writer.h"

namespace facematch::test {
namespace {

struct NetDeleter {
    void operator()(TConvNet* n) const { convnet_free(n); }
};
using NetPtr = std::unique_ptr<TConvNet, NetDeleter>;

// Writes a one-layer model and parses it back, so the layer under test has passed through the real
// loader. EXPECT is used because gtest's fatal assertions need a function returning void. The
// tests pass the kind to the layer functions themselves, so one parsed net can serve several
// kinds.
NetPtr OneLayer(const LayerDesc& desc, ModelRules rules = ModelRules::Detector) {
    const auto bytes = WriteModel(4, {desc});
    NetPtr net(convnet_parse(bytes.data(), bytes.size(), rules));
    EXPECT_TRUE(net) << "layer type " << desc.type;
    return net;
}

// Input tensor with random values; values at (r, c, k).
struct Tensor {
    int R, C, K;
    std::vector<float> v;
    // Row-major with the channels of a pixel side by side: with C = 11 and K = 3, (1, 2, 1) is
    // element (11 + 2) * 3 + 1 = 40. There is no bounds check, so callers test inside() first
    // where a window can leave the input.
    float at(int r, int c, int k) const { return v[(static_cast<size_t>(r) * C + c) * K + k]; }
    bool inside(int r, int c) const { return r >= 0 && r < R && c >= 0 && c < C; }
};

Tensor RandomTensor(int R, int C, int K, std::mt19937& rng) {
    return {R, C, K, Random(static_cast<size_t>(R) * C * K, rng)};
}

// Copies row by row through matrix_row_f32, so nothing is assumed about how the matrix spaces its
// rows.
MatrixPtr ToMatrix(const Tensor& t) {
    MatrixPtr m(matrix_new(t.R, t.C, kMatF32 | t.K));
    for (int r = 0; r < t.R; ++r)
        std::copy(t.v.begin() + static_cast<long>(r) * t.C * t.K, t.v.begin() + static_cast<long>(r + 1) * t.C * t.K,
                  matrix_row_f32(m.get(), r));
    return m;
}

using Reference = std::function<double(int r, int c, int k)>;

// Checks presence and shape before any value, because the loops index the matrix by the expected
// sizes. A fatal assertion leaves only this helper; the calling test goes on with its next check.
void ExpectMatches(const TDenseMatrix* y, int R, int C, int K, const Reference& ref, const char* what) {
    ASSERT_TRUE(y) << what;
    ASSERT_EQ(y->rows, R) << what;
    ASSERT_EQ(y->cols, C) << what;
    ASSERT_EQ(matrix_channels(y), K) << what;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            for (int k = 0; k < K; ++k) {
                const double want = ref(r, c, k);
                const float got = matrix_row_f32(y, r)[c * K + k];
                // The tolerance is absolute up to magnitude 1 and relative above it: 1e-5 for 0.3,
                // but 5e-4 for 50.
                ASSERT_NEAR(got, want, 1e-5 * std::max(1.0, std::fabs(want)))
                    << what << " at " << r << "," << c << "," << k;
            }
}

// Reference activation: 0 is ReLU, 2 is leaky with slope 0.1, and other codes leave the value
// unchanged.
double Act(int code, double v) {
    if (code == 0) return std::max(v, 0.0);
    if (code == 2) return v > 0 ? v : 0.1 * v;
    return v;
}

TEST(LayerForward, ConvolutionMatchesReference) {
    // The fixed seed makes the run repeatable. Weights and inputs come from the same generator in
    // turn, so adding or moving a case changes the data of the ones after it.
    std::mt19937 rng(21);
    struct Case {
        int kind, K, F, k, stride, border, P, act;
    };
    // Filter counts that are and are not multiples of four (packed and stored paths), groups,
    // strides, borders and every activation.
    for (Case c : {Case{4, 3, 10, 3, 1, 0, 1, 1}, Case{4, 6, 6, 3, 2, 1, 2, 0}, Case{5, 8, 12, 3, 2, 1, 4, 2},
                   Case{5, 5, 4, 1, 1, 0, 1, 0}, Case{4, 4, 2, 2, 1, 0, 1, 1}, Case{0, 3, 7, 3, 1, 2, 1, 2}}) {
        LayerDesc desc = Conv(c.K, c.F, c.k, c.stride, c.border, c.act, rng, c.P);
        NetPtr net = OneLayer(desc);
        const Tensor x = RandomTensor(9, 11, c.K, rng);
        const auto& W = desc.arrays[0];
        const auto& B = desc.arrays[1];
        // Input channels and filters per group. With 6 channels, 6 filters and 2 groups both are
        // 3, so filter 4 belongs to group 1 and sees only channels 3 to 5.
        const int Kg = c.K / c.P, Fg = c.F / c.P;
        // The expected size comes from the size function, so this checks that the forward pass
        // agrees with it; the sizes themselves are compared with plain numbers in EdgeCases.
        const LayerOutputSize os = convnet_layer_output_size(c.kind, net->layers[0], x.R, x.C);
        Reference ref = [&](int r, int col, int f) {
            double s = B[f];
            const int g = f / Fg;
            for (int i = 0; i < c.k; ++i)
                for (int j = 0; j < c.k; ++j)
                    for (int q = 0; q < Kg; ++q) {
                        // Input cell under kernel cell (i, j). With stride 2 and border 1, output
                        // row 0 covers input rows -1 to 1; cells outside the input are skipped,
                        // which equals padding with zeros.
                        const int ir = r * c.stride - c.border + i, jc = col * c.stride - c.border + j;
                        if (x.inside(ir, jc))
                            s += W[((f * c.k + i) * c.k + j) * Kg + q] * double(x.at(ir, jc, g * Kg + q));
                    }
            return Act(c.act, s);
        };
        // Twice: the first run packs the weights, the second uses the packed copy kept in the layer.
        for (int run = 0; run < 2; ++run) {
            MatrixPtr y(convnet_layer_forward(c.kind, net->layers[0], ToMatrix(x).get()));
            ExpectMatches(y.get(), os.rows, os.cols, c.F, ref, "convolution");
        }
    }
}

TEST(LayerForward, DepthwiseAndConvBnMatchReference) {
    std::mt19937 rng(22);
    LayerDesc dw = Conv(6, 1, 3, 2, 1, 0, rng);  // activation word set, but depthwise applies none
    NetPtr dnet = OneLayer(dw);
    const Tensor x = RandomTensor(8, 7, 6, rng);
    const LayerOutputSize os = convnet_layer_output_size(4, dnet->layers[0], x.R, x.C);
    MatrixPtr y(convnet_layer_forward(4, dnet->layers[0], ToMatrix(x).get()));
    ExpectMatches(
        y.get(), os.rows, os.cols, 6,
        [&](int r, int c, int k) {
            double s = dw.arrays[1][k];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (x.inside(r * 2 - 1 + i, c * 2 - 1 + j))
                        s += dw.arrays[0][(i * 3 + j) * 6 + k] * double(x.at(r * 2 - 1 + i, c * 2 - 1 + j, k));
            return s;
        },
        "depthwise");

    LayerDesc cbn = Desc(kLayerConvBn, 6);
    cbn.block = {5, 1, 1, 3, 3, 6, 1, 0, 2};
    // The first array holds 5 filters x 3 x 3 x 6 channels = 270 weights, the other four one value
    // per filter.
    cbn.counts = {270, 5, 5, 5, 5};
    cbn.arrays = {Random(270, rng), Random(5, rng), Random(5, rng), Random(5, rng, 0.5f, 2), Random(5, rng, 0.5f, 2)};
    NetPtr bnet = OneLayer(cbn);
    MatrixPtr yb(convnet_layer_forward(5, bnet->layers[0], ToMatrix(x).get()));
    const LayerOutputSize bs = convnet_layer_output_size(5, bnet->layers[0], x.R, x.C);
    ExpectMatches(
        yb.get(), bs.rows, bs.cols, 5,
        [&](int r, int c, int f) {
            double s = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int q = 0; q < 6; ++q)
                        if (x.inside(r - 1 + i, c - 1 + j))
                            s += cbn.arrays[0][((f * 3 + i) * 3 + j) * 6 + q] * double(x.at(r - 1 + i, c - 1 + j, q));
            // The order matters: array 2 is subtracted from the raw sum, arrays 3 and 4 scale the
            // difference, and the bias in array 1 is added last, unscaled, before the leaky
            // activation.
            return Act(2, (s - cbn.arrays[2][f]) * cbn.arrays[3][f] * cbn.arrays[4][f] + cbn.arrays[1][f]);
        },
        "convolution with batch normalisation");
}

TEST(LayerForward, FullyConnectedMatchesReference) {
    std::mt19937 rng(23);
    for (int kind : {4, 5}) {
        LayerDesc fc = FullyConnected(3, 2, 4, 6, 0, rng);
        NetPtr net = OneLayer(fc);
        const Tensor x = RandomTensor(3, 2, 4, rng);
        MatrixPtr y(convnet_layer_forward(kind, net->layers[0], ToMatrix(x).get()));
        ExpectMatches(
            y.get(), 1, 1, 6,
            [&](int, int, int j) {
                // Each unit owns 3 x 2 x 4 = 24 consecutive weights in the order row, column,
                // channel, so input (1, 0, 2) meets weight 10 of its unit.
                double s = fc.arrays[1][j];
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 2; ++c)
                        for (int q = 0; q < 4; ++q)
                            s += fc.arrays[0][((j * 3 + r) * 2 + c) * 4 + q] * double(x.at(r, c, q));
                return Act(0, s);
            },
            "fully connected");
        // A forced smaller output count computes the first units only.
        net->layers[0].block[1] = 2;
        MatrixPtr y2(convnet_layer_forward(kind, net->layers[0], ToMatrix(x).get()));
        ASSERT_TRUE(y2);
        EXPECT_EQ(matrix_channels(y2.get()), 2);
        // Exact equality, since a reduced unit count must not alter the units that are still
        // computed.
        EXPECT_EQ(matrix_row_f32(y2.get(), 0)[1], matrix_row_f32(y.get(), 0)[1]);
        // An input of another size does not fit the weights.
        net->layers[0].block[1] = 6;
        // This input has 32 values while each unit has 24 weights, so the result must be null.
        EXPECT_FALSE(
            MatrixPtr(convnet_layer_forward(kind, net->layers[0], ToMatrix(RandomTensor(4, 2, 4, rng)).get())));
    }
    // Other kinds keep only the bias (with ReLU for activation 0).
    LayerDesc fc = FullyConnected(1, 1, 2, 3, 0, rng);
    NetPtr net = OneLayer(fc);
    MatrixPtr y(convnet_layer_forward(1, net->layers[0], ToMatrix(RandomTensor(1, 1, 2, rng)).get()));
    // The three values come out as three rows of one channel, not as the 1 x 1 x units shape of
    // kinds 4 and 5, and the random input has no influence on them.
    ExpectMatches(
        y.get(), 3, 1, 1, [&](int r, int, int) { return std::max(0.0f, fc.arrays[1][r]); }, "bias only");
}

TEST(LayerForward, PoolingMatchesReference) {
    std::mt19937 rng(24);
    struct Case {
        int kind, type, stride, window, border;
        ModelRules rules;
    };
    for (Case c :
         {Case{4, kLayerMaxPool, 2, 2, 0, ModelRules::Detector}, Case{4, kLayerMaxPool, 2, 3, 1, ModelRules::Detector},
          Case{0, kLayerAvgPool, 2, 3, 0, ModelRules::Detector}, Case{2, kLayerAvgPool, 3, 3, 1, ModelRules::Detector},
          Case{5, kLayerMaxPool, 2, 3, 1, ModelRules::Feature}, Case{5, kLayerAvgPool, 3, 2, 0, ModelRules::Feature}}) {
        // The same rules go to the builder of the layer and to the parser, so both agree on the
        // form of the pooling record.
        NetPtr net = OneLayer(Pool(c.type, c.rules, c.stride, c.window, c.border), c.rules);
        const Tensor x = RandomTensor(7, 9, 3, rng);
        const LayerOutputSize os = convnet_layer_output_size(c.kind, net->layers[0], x.R, x.C);
        MatrixPtr y(convnet_layer_forward(c.kind, net->layers[0], ToMatrix(x).get()));
        ExpectMatches(
            y.get(), os.rows, os.cols, 3,
            [&](int r, int col, int k) {
                double best = -1e30, sum = 0;
                int n = 0;
                for (int i = 0; i < c.window; ++i)
                    for (int j = 0; j < c.window; ++j) {
                        const int ir = r * c.stride - c.border + i, jc = col * c.stride - c.border + j;
                        // Cells outside the input count neither for the maximum nor for the
                        // average. A 3 x 3 window with border 1 at the top left corner holds 4
                        // real cells, so its average divides by 4 and not by 9.
                        if (!x.inside(ir, jc)) continue;
                        best = std::max(best, double(x.at(ir, jc, k)));
                        sum += x.at(ir, jc, k);
                        ++n;
                    }
                // Covers a window that lies wholly outside the input, where neither a maximum nor
                // an average exists.
                if (n == 0) return 0.0;
                return c.type == kLayerMaxPool ? best : sum / n;
            },
            "pooling");
    }
}

TEST(LayerForward, ElementLayersMatchReference) {
    std::mt19937 rng(25);
    const Tensor x = RandomTensor(4, 5, 6, rng);
    const MatrixPtr X = ToMatrix(x);

    LayerDesc lrn = Lrn(6, 3, 2.0f, 0.5f, 0.75f, 2);
    NetPtr n1 = OneLayer(lrn);
    // The temporary matrix lives until the end of the full expression, so the raw pointer stays
    // valid throughout the comparison.
    ExpectMatches(
        MatrixPtr(convnet_layer_forward(4, n1->layers[0], X.get())).get(), 4, 5, 6,
        [&](int r, int c, int k) {
            // The 6 channels form 2 groups of 3, and the window is clamped to its group: channel 3
            // sums the squares of channels 3 and 4 but not of channel 2.
            const int g = k / 3, kk = k % 3;
            double sq = 0;
            for (int j = std::max(0, kk - 1); j <= std::min(2, kk + 1); ++j) sq += std::pow(x.at(r, c, g * 3 + j), 2);
            // The factor 0.5 is divided by the window size 3, also at a group's edge where only
            // two channels are summed.
            return x.at(r, c, k) * std::pow(2.0 + 0.5 / 3 * sq, -0.75);
        },
        "local response normalisation");

    LayerDesc bn = BatchNorm(6, rng);
    NetPtr n2 = OneLayer(bn);
    ExpectMatches(
        MatrixPtr(convnet_layer_forward(4, n2->layers[0], X.get())).get(), 4, 5, 6,
        [&](int r, int c, int k) { return (x.at(r, c, k) - bn.arrays[0][k]) / double(bn.arrays[1][k]); },
        "batch normalisation");

    LayerDesc pr = Prelu(6, rng);
    NetPtr n3 = OneLayer(pr);
    ExpectMatches(
        MatrixPtr(convnet_layer_forward(4, n3->layers[0], X.get())).get(), 4, 5, 6,
        [&](int r, int c, int k) {
            const double v = x.at(r, c, k);
            return v >= 0 ? v : pr.arrays[0][k] * v;
        },
        "parametric ReLU");

    // Word 0 applies ReLU after the shift, word 1 leaves the shifted value as it is.
    for (int word : {0, 1}) {
        LayerDesc ss = ScaleShift(6, word, rng);
        NetPtr n4 = OneLayer(ss);
        ExpectMatches(
            MatrixPtr(convnet_layer_forward(4, n4->layers[0], X.get())).get(), 4, 5, 6,
            [&](int r, int c, int k) {
                const double v = x.at(r, c, k) * double(ss.arrays[0][k]) + ss.arrays[1][k];
                return word == 0 ? std::max(v, 0.0) : v;
            },
            "scale and shift");
    }

    LayerDesc pad = Plain(kLayerZeroPad);
    pad.counts = {0};
    NetPtr n5 = OneLayer(pad);
    for (int kind : {4, 5}) {
        // Kind 5 pads all four sides by one and kind 4 only the columns, so a 4 x 5 input becomes
        // 6 x 7 or 4 x 7. The same layer record is used for both.
        const int top = kind == 5 ? 1 : 0;
        ExpectMatches(
            MatrixPtr(convnet_layer_forward(kind, n5->layers[0], X.get())).get(), 4 + 2 * top, 7, 6,
            [&](int r, int c, int k) { return x.inside(r - top, c - 1) ? x.at(r - top, c - 1, k) : 0.0; },
            "zero padding");
    }

    const Tensor s = RandomTensor(4, 5, 6, rng);
    NetPtr n6 = OneLayer(Plain(kLayerSum));
    ExpectMatches(
        MatrixPtr(convnet_layer_forward(5, n6->layers[0], X.get(), ToMatrix(s).get())).get(), 4, 5, 6,
        [&](int r, int c, int k) { return double(x.at(r, c, k)) + s.at(r, c, k); }, "element-wise sum");
    // A sum needs its second input, and that input must have the same shape: neither a missing one
    // nor a 4 x 4 one for a 4 x 5 input gives a result.
    EXPECT_FALSE(MatrixPtr(convnet_layer_forward(5, n6->layers[0], X.get())));
    EXPECT_FALSE(
        MatrixPtr(convnet_layer_forward(5, n6->layers[0], X.get(), ToMatrix(RandomTensor(4, 4, 6, rng)).get())));

    // Per-channel arrays shorter than the input's channels are never read past their end.
    EXPECT_FALSE(MatrixPtr(convnet_layer_forward(4, n3->layers[0], ToMatrix(RandomTensor(2, 2, 7, rng)).get())));
}

TEST(LayerForward, SoftmaxRegionAndRowFcMatchReference) {
    std::mt19937 rng(26);
    NetPtr soft = OneLayer(Plain(kLayerSoftmax, 5));
    const Tensor x2 = RandomTensor(3, 4, 2, rng);
    // Kind 4 with two channels normalises the pair at each position and keeps the input shape,
    // although the layer was built with 5.
    ExpectMatches(
        MatrixPtr(convnet_layer_forward(4, soft->layers[0], ToMatrix(x2).get())).get(), 3, 4, 2,
        [&](int r, int c, int k) {
            const double e0 = std::exp(x2.at(r, c, 0)), e1 = std::exp(x2.at(r, c, 1));
            return (k == 0 ? e0 : e1) / (e0 + e1);
        },
        "two-way softmax");
    const Tensor x5 = RandomTensor(1, 2, 3, rng);  // 6 values, the first 5 enter the softmax
    // Kind 5 flattens the input instead and returns the normalised values as a column of 5 rows.
    ExpectMatches(
        MatrixPtr(convnet_layer_forward(5, soft->layers[0], ToMatrix(x5).get())).get(), 5, 1, 1,
        [&](int r, int, int) {
            double sum = 0;
            for (int e = 0; e < 5; ++e) sum += std::exp(x5.v[e]);
            return std::exp(x5.v[r]) / sum;
        },
        "softmax");

    LayerDesc rs = Plain(kLayerRegion, 125);
    rs.block.assign(14, 0);
    NetPtr region = OneLayer(rs);
    const Tensor xr = RandomTensor(2, 3, 125, rng);
    // The 2 x 3 positions of 125 values each come out as one column of 750 rows.
    ExpectMatches(
        MatrixPtr(convnet_layer_forward(4, region->layers[0], ToMatrix(xr).get())).get(), 750, 1, 1,
        [&](int r, int, int) {
            // Splits the row index into position, group of 25 and element: row 157 is position 1,
            // group 1, element 7. Elements 0 to 3 pass unchanged, element 4 goes through a
            // sigmoid, and 5 to 24 share one softmax within their group.
            const int pos = r / 125, g = (r % 125) / 25, e = r % 25;
            const float* v = &xr.v[static_cast<size_t>(pos) * 125 + g * 25];
            if (e < 4) return double(v[e]);
            if (e == 4) return 1.0 / (1.0 + std::exp(-v[4]));
            double sum = 0;
            for (int j = 5; j < 25; ++j) sum += std::exp(v[j]);
            return std::exp(v[e]) / sum;
        },
        "region output");

    LayerDesc rf = Desc(kLayerRowFc);
    rf.block = {6, 5, 5};
    rf.counts = {30, 5};
    rf.arrays = {Random(30, rng), Random(5, rng)};
    NetPtr rowfc = OneLayer(rf);
    const Tensor xf = RandomTensor(2, 7, 6, rng);  // only the first row is read
    ExpectMatches(
        MatrixPtr(convnet_layer_forward(5, rowfc->layers[0], ToMatrix(xf).get())).get(), 1, 7, 5,
        [&](int, int c, int m) {
            double s = rf.arrays[1][m];
            // Weights are ordered by input channel first and output second, the reverse of the
            // fully connected layer above. The same 6 x 5 table serves each of the 7 columns.
            for (int k = 0; k < 6; ++k) s += double(xf.at(0, c, k)) * rf.arrays[0][k * 5 + m];
            return s;
        },
        "row-wise fully connected");
}

TEST(LayerForward, EdgeCases) {
    std::mt19937 rng(27);
    NetPtr conv = OneLayer(Conv(1, 2, 3, 1, 0, 2, rng));
    // A reference into the net, so the stride changes below act on the layer that later calls run.
    TConvNetLayer& l = conv->layers[0];
    for (int kind : {0, 1, 2, 3, 4, 5}) {
        const LayerOutputSize s = convnet_layer_output_size(kind, l, 12, 12);
        // At stride 1 the kinds agree: 12 - 3 + 1 = 10.
        EXPECT_EQ(s.rows, 10) << kind;
        EXPECT_EQ(s.cols, 10) << kind;
    }
    l.block[kConvStride] = 2;
    // (12 - 3) / 2 is 4.5; kind 4 rounds it up and gives 5 + 1 = 6, kind 5 rounds down and gives 4
    // + 1 = 5.
    EXPECT_EQ(convnet_layer_output_size(4, l, 12, 12).rows, 6);
    EXPECT_EQ(convnet_layer_output_size(5, l, 12, 12).rows, 5);
    l.block[kConvStride] = 1;
    // An input shorter than the 3-row kernel is not an error: the result is a matrix with no rows,
    // not null.
    for (int len : {1, 2}) {
        EXPECT_EQ(convnet_layer_output_size(4, l, len, 12).rows, 0) << len;
        MatrixPtr y(convnet_layer_forward(4, l, ToMatrix(RandomTensor(len, 12, 1, rng)).get()));
        ASSERT_TRUE(y);
        EXPECT_EQ(y->rows, 0);
    }

    NetPtr pool = OneLayer(Pool(kLayerMaxPool, ModelRules::Detector, 2, 2));
    // (7 - 2) / 2 is 2.5, rounded up to 3, plus 1 gives 4, so the last window reaches past the
    // edge.
    for (int kind : {0, 1, 4}) EXPECT_EQ(convnet_layer_output_size(kind, pool->layers[0], 7, 7).rows, 4) << kind;

    // Leaky activation: a 1 x 1 convolution with weight 1 and bias 0 passes the value through.
    LayerDesc leaky = Conv(1, 2, 1, 1, 0, 2, rng);
    // One weight and one bias for each of the two filters, so both output channels carry the same
    // value.
    leaky.arrays = {{1.0f, 1.0f}, {0.0f, 0.0f}};
    NetPtr ln = OneLayer(leaky);
    Tensor in{1, 2, 1, {-1.0f, 2.0f}};
    MatrixPtr y(convnet_layer_forward(4, ln->layers[0], ToMatrix(in).get()));
    ASSERT_TRUE(y);
    EXPECT_FLOAT_EQ(matrix_row_f32(y.get(), 0)[0], -0.1f);
    // Index 2 is the second position's first filter, because each position holds two channels. Its
    // positive input 2 stays unscaled, while -1 at the first position becomes -0.1.
    EXPECT_FLOAT_EQ(matrix_row_f32(y.get(), 0)[2], 2.0f);

    NetPtr soft = OneLayer(Plain(kLayerSoftmax, 2));
    Tensor zeros{1, 1, 2, {0.0f, 0.0f}};
    MatrixPtr s(convnet_layer_forward(4, soft->layers[0], ToMatrix(zeros).get()));
    EXPECT_EQ(matrix_row_f32(s.get(), 0)[0], 0.5f);
    EXPECT_EQ(matrix_row_f32(s.get(), 0)[1], 0.5f);

    // Channels that do not match the weights, and types without a computation.
    EXPECT_FALSE(MatrixPtr(convnet_layer_forward(4, l, ToMatrix(RandomTensor(5, 5, 3, rng)).get())));
    // The recurrent record parses, as OneLayer expects, but running it gives null.
    LayerDesc rec = Desc(kLayerRecurrent);
    rec.block = {1};
    rec.counts = {8, 4, 8, 4};
    rec.arrays = {Random(8, rng), Random(4, rng), Random(8, rng), Random(4, rng)};
    NetPtr rn = OneLayer(rec);
    EXPECT_FALSE(MatrixPtr(convnet_layer_forward(5, rn->layers[0], ToMatrix(RandomTensor(2, 2, 1, rng)).get())));
}

}  // namespace
}  // namespace facematch::test
