// Model file reading: every layer type under the detector and the feature rules, and the
// refusal of truncated, inconsistent and oversized files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

#include "facematch/convnet.h"
#include "facematch/tests/model_writer.h"

namespace facematch::test {
namespace {

// A net from the loader must go back through convnet_free, not delete. Holding it in a unique_ptr
// also frees it when an ASSERT leaves a test early, and a null pointer skips the deleter, so a
// refused file needs no special handling.
struct NetDeleter {
    void operator()(TConvNet* n) const { convnet_free(n); }
};
using NetPtr = std::unique_ptr<TConvNet, NetDeleter>;

// A refusal comes back as an empty pointer, so tests can check the result as a boolean. Several
// callers pass a temporary vector and read the net after that vector is gone, so the net must hold
// its own copies and not point into bytes.
NetPtr Parse(const std::vector<uint8_t>& bytes, ModelRules rules) {
    return NetPtr(convnet_parse(bytes.data(), bytes.size(), rules));
}

// Layer blocks hold 32-bit integers, so a float parameter travels as its bit pattern: 1.0f becomes
// 0x3F800000. A numeric conversion would store 1 instead and turn 1e-4f into 0.
int32_t FloatWord(float f) {
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// One layer of every type, with sections laid out as each type stores them.
std::vector<LayerDesc> EveryType(ModelRules rules, std::mt19937& rng) {
    // Positions in this list matter: RefusesInconsistentFiles edits layers by index (6 is the
    // batch norm, 11 the conv-bn, 13 the row-wise layer), so inserting a type in the middle means
    // renumbering those edits.
    std::vector<LayerDesc> v;
    v.push_back(Conv(4, 6, 3, 1, 1, 0, rng, 2));
    v.push_back(Conv(5, 1, 3, 2, 0, 1, rng));  // depthwise: as many biases as channels
    v.push_back(FullyConnected(2, 3, 4, 5, 2, rng));
    v.push_back(Pool(kLayerMaxPool, rules, 2, 3, 1));
    v.push_back(Pool(kLayerAvgPool, rules, 2, 2));
    LayerDesc lrn = Plain(kLayerLrn, 6);
    lrn.block = {5, FloatWord(1.0f), FloatWord(1e-4f), FloatWord(0.75f)};
    v.push_back(lrn);
    LayerDesc bn = Plain(kLayerBatchNorm, 3);
    bn.block = {0, 0};
    bn.counts = {3, 3};
    bn.arrays = {Random(3, rng), Random(3, rng, 0.5f, 2.0f)};
    v.push_back(bn);
    v.push_back(Prelu(4, rng));
    v.push_back(ScaleShift(4, 0, rng));
    v.push_back(Plain(kLayerSoftmax, 2));
    LayerDesc region = Plain(kLayerRegion, 125);
    // The filler is nonzero because words past the end of a block are expected to read as 0; a
    // region word lost in reading would then differ from 9.
    region.block.assign(14, 9);
    v.push_back(region);
    LayerDesc cbn = Plain(kLayerConvBn, 3);
    cbn.block = {4, 1, 0, 3, 3, 3, 1, 0, 1};
    // The weight count follows from the block: 4 filters x 3 x 3 kernel x 3 input channels = 108.
    // The remaining counts are one value per filter.
    cbn.counts = {108, 4, 4, 4, 4};
    cbn.arrays = {Random(108, rng), Random(4, rng), Random(4, rng), Random(4, rng), Random(4, rng)};
    v.push_back(cbn);
    LayerDesc pad = Plain(kLayerZeroPad);
    // Five values are fewer than the eight slots of the loaded layer, which lets the reading test
    // check the zero fill of the other three.
    pad.counts = {5};
    pad.arrays = {Random(5, rng)};
    v.push_back(pad);
    LayerDesc rowfc = Plain(kLayerRowFc);
    rowfc.block = {3, 4, 4};
    // Detector files store K biases after the weights, feature files W / K.
    rowfc.counts = {12, rules == ModelRules::Detector ? 4 : 3};
    // Four bias values follow under both rules. In a feature file the stored count is a divisor
    // rather than a length: 12 weights / 3 = 4 biases.
    rowfc.arrays = {Random(12, rng), Random(4, rng)};
    v.push_back(rowfc);
    LayerDesc rec = Plain(kLayerRecurrent);
    rec.block = {2};
    rec.counts = {32, 8, 32, 8};
    rec.arrays = {Random(32, rng), Random(8, rng), Random(32, rng), Random(8, rng)};
    v.push_back(rec);
    LayerDesc pool2d = Plain(kLayerPool2d);
    pool2d.block = {1, 2, 3, 4, 5, 6};
    v.push_back(pool2d);
    v.push_back(Plain(kLayerSum));
    v.push_back(Plain(42));  // unknown type: no block, no section beyond the tag
    return v;
}

// Compares with exact equality because loading copies values without arithmetic. The size check
// comes first and returns on a mismatch, which keeps want[i] in range. A failed ASSERT leaves this
// helper but not the calling test, so the message carries the layer index.
void ExpectArray(const float* got, int count, const std::vector<float>& want, const char* what, int layer) {
    ASSERT_EQ(count, static_cast<int>(want.size())) << what << " of layer " << layer;
    for (int i = 0; i < count; ++i) ASSERT_EQ(got[i], want[i]) << what << " of layer " << layer << " value " << i;
}

class ModelRulesTest : public ::testing::TestWithParam<ModelRules> {};

TEST_P(ModelRulesTest, ReadsEveryLayerType) {
    std::mt19937 rng(1);
    const ModelRules rules = GetParam();
    std::vector<LayerDesc> layers = EveryType(rules, rng);
    // Set on the first layer alone: the net takes its input rows, columns and channels from there,
    // as the 9, 8 and 4 checked below show.
    layers[0].rows = 9;
    layers[0].cols = 8;
    NetPtr net = Parse(WriteModel(5, layers, {1.0f, 2.0f}), rules);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->kind, 5);
    EXPECT_EQ(net->layerCount, static_cast<int>(layers.size()));
    EXPECT_EQ(net->rows, 9);
    EXPECT_EQ(net->cols, 8);
    EXPECT_EQ(net->channels, 4);
    // This value and the input scale are not set in this test; they are what WriteModel puts in
    // the header by default.
    EXPECT_EQ(net->h0, 100);
    EXPECT_EQ(net->inputScale, 0.5f);
    ASSERT_TRUE(net->mean);
    EXPECT_EQ(matrix_channels(net->mean), 2);
    EXPECT_EQ(matrix_row_f32(net->mean, 0)[1], 2.0f);

    for (int i = 0; i < net->layerCount; ++i) {
        const TConvNetLayer& l = net->layers[i];
        const LayerDesc& s = layers[i];
        // A wrong type must stop the test here, because the switch below uses it to choose which
        // entries of s.arrays exist.
        ASSERT_EQ(l.type, s.type);
        EXPECT_EQ(l.inChannels, s.channels);
        // The block is compared in two parts: the words that were written, then zeros up to
        // kBlockWords. For the nine-word conv-bn block, words 9 and up must be 0, so nothing from
        // the following section may spill into them.
        for (size_t w = 0; w < s.block.size(); ++w) EXPECT_EQ(l.block[w], s.block[w]) << "layer " << i;
        for (size_t w = s.block.size(); w < kBlockWords; ++w) EXPECT_EQ(l.block[w], 0) << "layer " << i;
        switch (l.type) {
            case kLayerConv:
            case kLayerFullyConnected:
                ExpectArray(l.weights, l.weightCount, s.arrays[0], "weights", i);
                ExpectArray(l.bias, l.biasCount, s.arrays[1], "bias", i);
                break;
            case kLayerBatchNorm:
                ExpectArray(l.A, l.countA, s.arrays[0], "means", i);
                ExpectArray(l.B, l.countB, s.arrays[1], "divisors", i);
                break;
            case kLayerPrelu: ExpectArray(l.C, l.countC, s.arrays[0], "slopes", i); break;
            case kLayerScaleShift:
                ExpectArray(l.C, l.countC, s.arrays[0], "multipliers", i);
                ExpectArray(l.D, l.countD, s.arrays[1], "addends", i);
                break;
            case kLayerConvBn:
                ExpectArray(l.weights, l.weightCount, s.arrays[0], "weights", i);
                ExpectArray(l.bias, l.biasCount, s.arrays[1], "bias", i);
                ExpectArray(l.A, l.countA, s.arrays[2], "means", i);
                ExpectArray(l.B, l.countB, s.arrays[3], "multipliers", i);
                ExpectArray(l.C, l.countC, s.arrays[4], "second multipliers", i);
                break;
            case kLayerZeroPad: {
                // The loaded array has eight entries whatever the file holds, so the five written
                // values are extended with three zeros before comparing.
                std::vector<float> want = s.arrays[0];
                want.resize(8, 0.0f);
                ExpectArray(l.C, l.countC, want, "values", i);
                break;
            }
            case kLayerRowFc:
                ExpectArray(l.weights, l.weightCount, s.arrays[0], "weights", i);
                ExpectArray(l.bias, l.biasCount, s.arrays[1], "bias", i);
                break;
            case kLayerRecurrent:
                ExpectArray(l.weights, l.weightCount, s.arrays[0], "weights", i);
                ExpectArray(l.bias, l.biasCount, s.arrays[1], "bias", i);
                ExpectArray(l.C, l.countC, s.arrays[2], "second weights", i);
                ExpectArray(l.D, l.countD, s.arrays[3], "second bias", i);
                break;
            // The other types in the list carry no value arrays, so the block comparison above
            // covers them.
            default: break;
        }
    }
}

TEST_P(ModelRulesTest, RefusesEveryTruncation) {
    std::mt19937 rng(2);
    const std::vector<uint8_t> full = WriteModel(4, EveryType(GetParam(), rng));
    // The whole file has to parse first; otherwise the refusals below could have a cause other
    // than the cut.
    ASSERT_TRUE(Parse(full, GetParam()));
    for (size_t n = 0; n < full.size(); ++n) {
        // The prefix is copied into a vector of exactly n bytes, so a read past the end leaves the
        // buffer instead of quietly finding the rest of the file. At n = 0 the parser gets size 0
        // and possibly a null pointer.
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        ASSERT_FALSE(Parse(cut, GetParam())) << "accepted a file cut at " << n << " of " << full.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ModelRulesTest, ::testing::Values(ModelRules::Detector, ModelRules::Feature),
                         [](const auto& info) { return info.param == ModelRules::Detector ? "Detector" : "Feature"; });

TEST(ModelFile, PoolingBlockSizeDependsOnRules) {
    // Two pooling layers followed by a PReLU: read with the other rules, the pooling blocks
    // have the wrong length and the second header is not found where it was written.
    std::mt19937 rng(3);
    for (ModelRules rules : {ModelRules::Detector, ModelRules::Feature}) {
        std::vector<LayerDesc> layers = {Pool(kLayerMaxPool, rules, 2, 2), Pool(kLayerAvgPool, rules, 2, 3),
                                         Prelu(3, rng)};
        const auto bytes = WriteModel(4, layers);
        NetPtr net = Parse(bytes, rules);
        ASSERT_TRUE(net);
        EXPECT_EQ(net->layers[2].type, kLayerPrelu);
        EXPECT_EQ(net->layers[2].inChannels, 3);
        // The 3 given to the second Pool call lands in word 1 of a detector block but in word 2 of
        // a feature block.
        EXPECT_EQ(net->layers[1].block[rules == ModelRules::Detector ? 1 : 2], 3);
        NetPtr other = Parse(bytes, rules == ModelRules::Detector ? ModelRules::Feature : ModelRules::Detector);
        // Reading with the wrong rules may fail outright or go on with misplaced headers; both are
        // accepted. The null test must come first, since the second half dereferences the net.
        EXPECT_TRUE(!other || other->layers[1].type != kLayerAvgPool);
    }
}

TEST(ModelFile, ConvBnWithoutBiasesKeepsBiasInitialValue) {
    std::mt19937 rng(4);
    LayerDesc cbn = Plain(kLayerConvBn, 2);
    cbn.biasInit = 0.25f;
    cbn.block = {3, 1, 0, 1, 1, 2, 1, 0, 1};
    cbn.counts = {6, 0, 3, 3, 3};  // bias count 0: no bias values follow
    // With no bias array the later arrays move down one place: means are at index 1 and second
    // multipliers at 3, against 2 and 4 in EveryType. Weights are 3 filters x 1 x 1 x 2 channels =
    // 6.
    cbn.arrays = {Random(6, rng), Random(3, rng), Random(3, rng), Random(3, rng)};
    NetPtr net = Parse(WriteModel(5, {cbn}), ModelRules::Feature);
    ASSERT_TRUE(net);
    const TConvNetLayer& l = net->layers[0];
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(l.bias[f], 0.25f);
        EXPECT_EQ(l.A[f], cbn.arrays[1][f]);
        EXPECT_EQ(l.C[f], cbn.arrays[3][f]);
    }
}

TEST(ModelFile, RefusesInconsistentFiles) {
    std::mt19937 rng(5);
    struct Case {
        const char* what;
        std::function<void(std::vector<LayerDesc>&)> edit;
    };
    // Each edit breaks one thing in a list that otherwise parses. Most change a stored count and
    // leave the values alone; the padding case grows the array together with its count, so that
    // the limit of 8 is what refuses it.
    const Case cases[] = {
        {"weight count off by one", [](auto& s) { s[0].counts[0] += 1; }},
        {"bias count of a depthwise convolution", [](auto& s) { s[1].counts[1] = 1; }},
        {"fully connected bias count", [](auto& s) { s[2].counts[1] = 4; }},
        {"divisor count", [](auto& s) { s[6].counts[1] = 2; }},
        {"slope count", [](auto& s) { s[7].counts[0] = 5; }},
        {"addend count", [](auto& s) { s[8].counts[1] = 3; }},
        {"conv-bn mean count", [](auto& s) { s[11].counts[2] = 3; }},
        {"more than 8 padding values",
         [](auto& s) {
             s[12].counts[0] = 9;
             s[12].arrays[0].resize(9);
         }},
        {"row-wise bias count", [](auto& s) { s[13].counts[1] = 3; }},
        {"recurrent count", [](auto& s) { s[14].counts[3] = 7; }},
        {"negative input channels", [](auto& s) { s[6].channels = -3; }},
        {"absurd kernel",
         [](auto& s) {
             // The two sides multiply to 2^40, which wraps to 0 in 32 bits, so a size check done
             // in int would miss it.
             s[0].block[3] = 1 << 20;
             s[0].block[4] = 1 << 20;
         }},
        {"zero input partition", [](auto& s) { s[0].partition = 0; }},
    };
    for (const Case& c : cases) {
        // The list is rebuilt for each case because edits change it in place and would otherwise
        // pile up.
        std::vector<LayerDesc> layers = EveryType(ModelRules::Detector, rng);
        c.edit(layers);
        EXPECT_FALSE(Parse(WriteModel(4, layers), ModelRules::Detector)) << c.what;
    }
    // The row-wise layer is tested alone under the feature rules. There a count of 3 is valid,
    // while the detector case above refuses the same 3 because it needs 4.
    std::vector<LayerDesc> rowfc = {EveryType(ModelRules::Feature, rng)[13]};
    rowfc[0].counts[1] = 0;  // feature rules divide by this count
    EXPECT_FALSE(Parse(WriteModel(5, rowfc), ModelRules::Feature));
}

TEST(ModelFile, RefusesBadHeaderCounts) {
    std::mt19937 rng(6);
    auto withLayerCount = [&](int32_t n) {
        auto bytes = WriteModel(4, {Prelu(2, rng)});
        // The layer count is the 32-bit word at byte 32 of the file. The body still holds one
        // layer, so a count of 2 asks for data that is not there.
        std::memcpy(&bytes[32], &n, 4);
        return bytes;
    };
    EXPECT_TRUE(Parse(withLayerCount(1), ModelRules::Detector));
    for (int32_t n : {0, -1, 2, 1 << 30}) EXPECT_FALSE(Parse(withLayerCount(n), ModelRules::Detector)) << n;

    auto withMeanCount = [&](int32_t n) {
        auto bytes = WriteModel(4, {Prelu(2, rng)}, {1.0f});
        // With a single mean value the mean count sits 16 bytes before the end of the file, so
        // this offset depends on the {1.0f} passed above.
        std::memcpy(&bytes[bytes.size() - 16], &n, 4);
        return bytes;
    };
    EXPECT_TRUE(Parse(withMeanCount(1), ModelRules::Detector));
    for (int32_t n : {-1, 2, 5000, 1 << 30}) EXPECT_FALSE(Parse(withMeanCount(n), ModelRules::Detector)) << n;
}

TEST(ModelFile, LoadRefusesMissingAndOversizedFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("facematch_load_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_EQ(convnet_load((dir / "missing.bin").c_str(), ModelRules::Detector), nullptr);
    EXPECT_EQ(convnet_load(nullptr, ModelRules::Detector), nullptr);

    std::mt19937 rng(7);
    const auto good = WriteModel(4, {Prelu(2, rng)});
    SaveFile((dir / "good.bin").string(), good);
    NetPtr net(convnet_load((dir / "good.bin").c_str(), ModelRules::Detector));
    EXPECT_TRUE(net);

    // A file larger than any model: refused without being read (sparse, costs no disk).
    const std::string big = (dir / "big.bin").string();
    SaveFile(big, good);
    // Growing the file keeps the model that just loaded at its start and goes one byte over the
    // limit, so the size is what makes the difference.
    ASSERT_EQ(truncate(big.c_str(), kModelMaxBytes + 1), 0);
    EXPECT_EQ(convnet_load(big.c_str(), ModelRules::Detector), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace facematch::test
