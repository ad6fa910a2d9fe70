// Builds model files for the tests byte by byte, in the layout of the model file format:
// header, layer headers with their parameter blocks, weight sections, mean values.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "facematch/convnet.h"

namespace facematch::test {

// Builds model files in memory from layer descriptions. The builder functions fill a LayerDesc
// with the words and weights of one layer, the network functions list such descriptions in order,
// and WriteModel turns the list into bytes that SaveFile can store. Weights are drawn from the
// caller's generator, so the same seed and the same order of calls give the same model. WriteModel
// does not compare counts with arrays; the builders keep them in step.
struct LayerDesc {
    int32_t type = 0;
    int32_t rows = 0, cols = 0, channels = 0, partition = 1, nodes = 0;
    float biasInit = 0.0f;
    std::vector<int32_t> block;              // the block words as the file holds them
    std::vector<int32_t> counts;             // count words of the weight section
    std::vector<std::vector<float>> arrays;  // the section's arrays in file order
};

class ModelBytes {
public:
    void Word(int32_t v) { Raw(&v); }
    void Float(float v) { Raw(&v); }
    std::vector<uint8_t> bytes;

private:
    // Words and floats are both four bytes wide and are stored in the machine's own byte order.
    void Raw(const void* p) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + 4);
    }
};

inline std::vector<uint8_t> WriteModel(int32_t kind, const std::vector<LayerDesc>& layers,
                                       const std::vector<float>& means = {127.5f, 127.5f, 127.5f}) {
    ModelBytes m;
    m.Word(kind);
    // With the kind before them and the float and layer count after them, these make a file header
    // of nine words, 36 bytes.
    for (int i = 0; i < 6; ++i) m.Word(i + 100);
    m.Float(0.5f);
    m.Word(static_cast<int32_t>(layers.size()));
    for (const LayerDesc& l : layers) {
        // A layer header is eight words, six integers and two floats, with the block directly
        // behind it. No block length is written, so a reader has to derive it from the layer type
        // and the rules in force.
        for (int32_t w : {l.type, l.rows, l.cols, l.channels, l.partition, l.nodes}) m.Word(w);
        m.Float(l.biasInit);
        m.Float(0.0f);
        for (int32_t w : l.block) m.Word(w);
    }
    // Weight sections start only after the last layer's block. Layers without weights still get
    // their tag word. A Prelu of 8 channels takes ten words here: the tag, the count 8 and eight
    // slopes.
    for (const LayerDesc& l : layers) {
        m.Word(7);  // section tag
        for (int32_t c : l.counts) m.Word(c);
        for (const auto& a : l.arrays)
            for (float f : a) m.Float(f);
    }
    // The count of means is followed by two zero words before the values, so the default means add
    // six words.
    m.Word(static_cast<int32_t>(means.size()));
    m.Word(0);
    m.Word(0);
    for (float f : means) m.Float(f);
    return m.bytes;
}

inline void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream is closed at the end of this statement, so the file can be opened as
    // soon as the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Values lie in [lo, hi). Each call advances the shared generator, so an added or moved call
// changes the weights drawn after it.
inline std::vector<float> Random(size_t n, std::mt19937& rng, float lo = -1.0f, float hi = 1.0f) {
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<float> v(n);
    for (float& f : v) f = d(rng);
    return v;
}

// Channels come first here, whereas the file header has rows and columns before channels.
inline LayerDesc Desc(int32_t type, int32_t channels = 0, int32_t rows = 0, int32_t cols = 0) {
    LayerDesc l;
    l.type = type;
    l.channels = channels;
    l.rows = rows;
    l.cols = cols;
    return l;
}

// Layer builders with the section layout of each type.
inline LayerDesc Conv(int in_ch, int filters, int k, int stride, int border, int act, std::mt19937& rng,
                      int partition = 1, int split = 0) {
    LayerDesc l = Desc(kLayerConv, in_ch);
    // One filter stands for a depthwise layer, which ignores the partition in the header and in
    // the weight count; the block still holds the value passed in.
    l.partition = filters == 1 ? 1 : partition;
    l.block = {filters, stride, border, k, k, in_ch, partition, split, act};
    // Conv(3, 8, 3, ...) has 3 * 3 * 3 * 8 = 216 weights and 8 biases. The depthwise Conv(8, 1, 3,
    // ...) has 3 * 3 * 8 = 72 weights and one bias per input channel, again 8. The division comes
    // before the multiplication by filters, so k * k * in_ch must be divisible by partition.
    const int w = k * k * in_ch / (filters == 1 ? 1 : partition) * filters;
    const int b = filters == 1 ? in_ch : filters;
    l.counts = {w, b};
    l.arrays = {Random(static_cast<size_t>(w), rng), Random(static_cast<size_t>(b), rng)};
    return l;
}

inline LayerDesc Prelu(int ch, std::mt19937& rng) {
    LayerDesc l = Desc(kLayerPrelu, ch);
    l.counts = {ch};
    // Slopes from 0 to 0.5 damp negative values without changing their sign.
    l.arrays = {Random(static_cast<size_t>(ch), rng, 0.0f, 0.5f)};
    return l;
}

inline LayerDesc ScaleShift(int ch, int relu_word, std::mt19937& rng) {
    LayerDesc l = Desc(kLayerScaleShift, ch);
    l.block = {relu_word};
    l.counts = {ch, ch};
    // Scales come first, then shifts. Scales between 0.5 and 1.5 keep any channel from being wiped
    // out or flipped.
    l.arrays = {Random(static_cast<size_t>(ch), rng, 0.5f, 1.5f), Random(static_cast<size_t>(ch), rng)};
    return l;
}

inline LayerDesc FullyConnected(int rows, int cols, int ch, int outputs, int act, std::mt19937& rng) {
    LayerDesc l = Desc(kLayerFullyConnected, ch, rows, cols);
    // The block order is the reverse of the parameter order: activation word first, then outputs.
    l.block = {act, outputs};
    // Each output has a weight for every input value: 7 x 6 x 8 inputs and 128 outputs give 43008
    // weights.
    const int w = rows * cols * ch * outputs;
    l.counts = {w, outputs};
    l.arrays = {Random(static_cast<size_t>(w), rng, -0.2f, 0.2f), Random(static_cast<size_t>(outputs), rng)};
    return l;
}

inline LayerDesc Plain(int type, int ch = 0) { return Desc(type, ch); }

inline LayerDesc Pool(int type, ModelRules rules, int stride, int window, int border = 0) {
    LayerDesc l = Desc(type);
    // Detector files hold one word each for stride, window and border, feature files hold each
    // twice. A block written for the other rules would shift everything the parser reads after it.
    if (rules == ModelRules::Detector)
        l.block = {stride, window, border};
    else
        l.block = {stride, stride, window, window, border, border};
    return l;
}

inline LayerDesc BatchNorm(int ch, std::mt19937& rng) {
    LayerDesc l = Desc(kLayerBatchNorm, ch);
    l.block = {0, 0};
    l.counts = {ch, ch};
    // The second array stays positive and well away from zero, the first may have either sign.
    l.arrays = {Random(static_cast<size_t>(ch), rng), Random(static_cast<size_t>(ch), rng, 0.5f, 2.0f)};
    return l;
}

inline LayerDesc Lrn(int ch, int size, float kappa, float alpha, float beta, int partition = 1) {
    LayerDesc l = Desc(kLayerLrn, ch);
    l.partition = partition;
    int32_t w[3];
    // The block consists of integer words, so the floats are stored by their bit patterns; a cast
    // would turn a beta of 0.75 into 0.
    std::memcpy(&w[0], &kappa, 4);
    std::memcpy(&w[1], &alpha, 4);
    std::memcpy(&w[2], &beta, 4);
    l.block = {size, w[0], w[1], w[2]};
    return l;
}

// A 20-layer residual feature network with generated weights for 112 x 96 crops. Its
// wiring follows the residual table: layers 5 and 7 both read output 5 (a shortcut branch
// and the main branch), layer 16 adds output 7 to output 16.
inline std::vector<LayerDesc> ResidualTestNet(std::mt19937& rng) {
    const ModelRules f = ModelRules::Feature;
    // Positions matter, since the shortcut wiring goes by index: an inserted layer would shift it.
    // Layer 16 adds two outputs, so layers 7 to 15 must keep the 28 x 24 x 8 shape of output 7, by
    // stride 1 and a border of 1 for each 3 x 3 window. Convolution sizes round down, (112 - 3) /
    // 2 + 1 = 55, and pooling sizes round up, 55 / 2 = 28.
    std::vector<LayerDesc> v = {
        Conv(3, 8, 3, 2, 0, 0, rng),           // 0: 55 x 47
        Prelu(8, rng),                         // 1
        Pool(kLayerMaxPool, f, 2, 2),          // 2: 28 x 24
        Conv(8, 8, 3, 1, 1, 0, rng),           // 3
        Prelu(8, rng),                         // 4 -> output 5
        Conv(8, 8, 1, 1, 0, 1, rng),           // 5: shortcut, reads output 5
        ScaleShift(8, 1, rng),                 // 6 -> output 7
        Conv(8, 8, 3, 1, 1, 2, rng),           // 7: main branch, reads output 5
        Prelu(8, rng),                         // 8
        Conv(8, 1, 3, 1, 1, 1, rng),           // 9: depthwise
        ScaleShift(8, 1, rng),                 // 10
        BatchNorm(8, rng),                     // 11
        Conv(8, 8, 1, 1, 0, 1, rng),           // 12
        Prelu(8, rng),                         // 13
        Lrn(8, 3, 1.0f, 1e-3f, 0.75f),         // 14
        ScaleShift(8, 1, rng),                 // 15 -> output 16
        Plain(kLayerSum),                      // 16: output 16 + output 7
        Pool(kLayerAvgPool, f, 4, 4),          // 17: 7 x 6
        FullyConnected(7, 6, 8, 128, 1, rng),  // 18
        ScaleShift(128, 1, rng),               // 19 -> the feature
    };
    return v;
}

// Small detector networks with the layer layout of the three cascade stages and generated
// weights. The classification heads have zero weights and the biases -face_bias, face_bias:
// a positive value makes every window a face, so that the whole cascade runs with many
// candidates; a negative one makes none.
inline std::vector<LayerDesc> TinyProposalNet(std::mt19937& rng, float face_bias) {
    const ModelRules d = ModelRules::Detector;
    // Built ahead of the list, so its random numbers are drawn before those of the first layer,
    // although they are overwritten below.
    LayerDesc cls = Conv(32, 2, 1, 1, 0, 1, rng, 1, 1);
    std::fill(cls.arrays[0].begin(), cls.arrays[0].end(), 0.0f);
    cls.arrays[1] = {-face_bias, face_bias};
    // The head and the 4-filter convolution after it both take 32 channels, so both read the
    // output of the last Prelu, not each other's.
    return {Conv(3, 4, 3, 1, 0, 1, rng),
            Prelu(4, rng),
            Pool(kLayerMaxPool, d, 2, 2),
            Conv(4, 4, 3, 1, 0, 1, rng),
            Prelu(4, rng),
            Conv(4, 32, 3, 1, 0, 1, rng),
            Prelu(32, rng),
            cls,
            Conv(32, 4, 1, 1, 0, 1, rng),
            Plain(kLayerSoftmax, 2)};
}

inline std::vector<LayerDesc> TinyRefineNet(std::mt19937& rng, float face_bias) {
    const ModelRules d = ModelRules::Detector;
    LayerDesc cls = FullyConnected(1, 1, 8, 2, 1, rng);
    std::fill(cls.arrays[0].begin(), cls.arrays[0].end(), 0.0f);
    // Softmax over the pair (-b, b) gives the face 1 / (1 + e^(-2b)): about 0.98 for b = 2 and
    // 0.02 for b = -2, whatever the window shows.
    cls.arrays[1] = {-face_bias, face_bias};
    // The first fully connected layer needs 3 x 3 x 4 = 36 values. With pooling rounded up, a 24 x
    // 24 input shrinks to 22, 11, 9, 4 and 3, so a changed window or stride breaks the match.
    return {Conv(3, 4, 3, 1, 0, 1, rng),
            Prelu(4, rng),
            Pool(kLayerMaxPool, d, 2, 3),
            Conv(4, 4, 3, 1, 0, 1, rng),
            Prelu(4, rng),
            Pool(kLayerMaxPool, d, 2, 3),
            Conv(4, 4, 2, 1, 0, 1, rng),
            Prelu(4, rng),
            FullyConnected(3, 3, 4, 8, 1, rng),
            Prelu(8, rng),
            cls,
            FullyConnected(1, 1, 8, 4, 1, rng),
            Plain(kLayerSoftmax, 2),
            Plain(kLayerSoftmax, 2)};
}

inline std::vector<LayerDesc> TinyOutputNet(std::mt19937& rng, float face_bias) {
    const ModelRules d = ModelRules::Detector;
    LayerDesc cls = FullyConnected(1, 1, 8, 2, 1, rng);
    std::fill(cls.arrays[0].begin(), cls.arrays[0].end(), 0.0f);
    cls.arrays[1] = {-face_bias, face_bias};
    // With pooling rounded up, a 48 x 48 input shrinks to 46, 23, 21, 10, 8, 4 and 3, as the 3 x 3
    // x 4 layer needs. The three heads with 2, 4 and 10 outputs each take the 8 values of the
    // Prelu before them, so they run side by side and not as a chain.
    return {Conv(3, 4, 3, 1, 0, 1, rng),
            Prelu(4, rng),
            Pool(kLayerMaxPool, d, 2, 3),
            Conv(4, 4, 3, 1, 0, 1, rng),
            Prelu(4, rng),
            Pool(kLayerMaxPool, d, 2, 3),
            Conv(4, 4, 3, 1, 0, 1, rng),
            Prelu(4, rng),
            Pool(kLayerMaxPool, d, 2, 2),
            Conv(4, 4, 2, 1, 0, 1, rng),
            Prelu(4, rng),
            FullyConnected(3, 3, 4, 8, 1, rng),
            Prelu(8, rng),
            cls,
            FullyConnected(1, 1, 8, 4, 1, rng),
            FullyConnected(1, 1, 8, 10, 1, rng),
            Plain(kLayerSoftmax, 2)};
}

}  // namespace facematch::test
