#include "facematch/convnet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace facematch {

namespace {

// Bytes of the parameter block that follows a layer header.
int BlockBytes(int32_t type, ModelRules rules) {
    switch (type) {
        case kLayerConv:
        case kLayerConvBn: return 36;
        case kLayerFullyConnected: return 8;
        case kLayerMaxPool:
        case kLayerAvgPool: return rules == ModelRules::Detector ? 12 : 24;
        case kLayerLrn: return 16;
        case kLayerBatchNorm: return 8;
        case kLayerScaleShift: return 4;
        case kLayerRegion: return 56;
        case kLayerRowFc: return 12;
        case kLayerRecurrent: return 4;
        case kLayerPool2d: return 24;
        default: return 0;
    }
}

// Floats of each array of a layer, in storage order.
struct ArraySizes {
    int64_t weights = 0, bias = 0, a = 0, b = 0, c = 0, d = 0;
    int64_t Total() const { return weights + bias + a + b + c + d; }
};

constexpr int64_t kMaxFloats = kModelMaxBytes / 4;

bool Mul(int64_t x, int64_t y, int64_t* out) {
    if (x < 0 || y < 0 || __builtin_mul_overflow(x, y, out)) return false;
    return *out <= kMaxFloats;
}

bool ConvWeights(const TLayerParamRecord& r, int64_t* out) {
    int64_t kk;
    if (r.inPartition <= 0) return false;
    if (!Mul(r.block[kConvKernelRows], r.block[kConvKernelCols], &kk)) return false;
    if (!Mul(kk, r.block[kConvKernelChannels], &kk)) return false;
    return Mul(kk / r.inPartition, r.block[kConvFilters], out);
}

// Sizes a layer's arrays from its parameter record; false when a size is negative or absurd.
bool LayerSizes(const TLayerParamRecord& r, ArraySizes* s) {
    *s = ArraySizes{};
    if (r.inRows < 0 || r.inCols < 0 || r.inChannels < 0) return false;
    int64_t t;
    switch (r.type) {
        case kLayerConv:
            if (!ConvWeights(r, &s->weights)) return false;
            s->bias = r.block[kConvFilters] == 1 ? r.block[kConvKernelChannels] : r.block[kConvFilters];
            break;
        case kLayerConvBn:
            if (!ConvWeights(r, &s->weights)) return false;
            s->bias = s->a = s->b = s->c = r.block[kConvFilters];
            break;
        case kLayerFullyConnected:
            if (!Mul(r.inChannels, r.inCols, &t) || !Mul(t, r.inRows, &t) || !Mul(t, r.block[1], &s->weights))
                return false;
            s->bias = r.block[1];
            break;
        case kLayerRowFc:
            if (!Mul(r.block[0], r.block[1], &s->weights)) return false;
            s->bias = r.block[2];
            break;
        case kLayerBatchNorm: s->a = s->b = r.inChannels; break;
        case kLayerPrelu: s->c = r.inChannels; break;
        case kLayerScaleShift: s->c = s->d = r.inChannels; break;
        case kLayerZeroPad: s->c = 8; break;
        case kLayerRecurrent:
            if (!Mul(r.block[0], r.block[0], &t) || !Mul(t, 8, &s->weights)) return false;
            s->c = s->weights;
            s->bias = s->d = int64_t(4) * r.block[0];
            break;
        default: break;
    }
    return s->bias >= 0 && s->Total() <= kMaxFloats;
}

// Bounded little-endian reader over the file image.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Word(int32_t* v) {
        if (Left() < 4) return false;
        std::memcpy(v, p_, 4);
        p_ += 4;
        return true;
    }
    bool Float(float* v) { return Word(reinterpret_cast<int32_t*>(v)); }
    bool Floats(float* dst, int64_t n) {
        if (n < 0 || static_cast<uint64_t>(n) > Left() / 4) return false;
        if (n > 0) std::memcpy(dst, p_, static_cast<size_t>(n) * 4);
        p_ += n * 4;
        return true;
    }
    bool Skip(size_t n) {
        if (Left() < n) return false;
        p_ += n;
        return true;
    }
    // Reads a count word and checks that it equals the size the layer was built with.
    bool Count(int64_t expected) {
        int32_t n;
        return Word(&n) && n == expected;
    }
    size_t Left() const { return static_cast<size_t>(end_ - p_); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

bool ReadWeights(Reader& in, TConvNetLayer& l, ModelRules rules) {
    int32_t tag;
    if (!in.Word(&tag)) return false;
    switch (l.type) {
        case kLayerConv:
        case kLayerFullyConnected:
            return in.Count(l.weightCount) && in.Count(l.biasCount) && in.Floats(l.weights, l.weightCount) &&
                   in.Floats(l.bias, l.biasCount);
        case kLayerConvBn: {
            int32_t biasCount;
            if (!in.Count(l.weightCount) || !in.Word(&biasCount) || !in.Count(l.countA) || !in.Count(l.countB) ||
                !in.Count(l.countC) || !in.Floats(l.weights, l.weightCount)) {
                return false;
            }
            // A bias count other than the filter count means no biases are stored.
            if (biasCount == l.block[kConvFilters] && !in.Floats(l.bias, l.biasCount)) return false;
            return in.Floats(l.A, l.countA) && in.Floats(l.B, l.countB) && in.Floats(l.C, l.countC);
        }
        case kLayerBatchNorm:
            return in.Count(l.countA) && in.Count(l.countB) && in.Floats(l.A, l.countA) && in.Floats(l.B, l.countB);
        case kLayerPrelu: return in.Count(l.countC) && in.Floats(l.C, l.countC);
        case kLayerZeroPad: {
            int32_t n;
            return in.Word(&n) && n >= 0 && n <= l.countC && in.Floats(l.C, n);
        }
        case kLayerScaleShift:
            return in.Count(l.countC) && in.Count(l.countD) && in.Floats(l.C, l.countC) && in.Floats(l.D, l.countD);
        case kLayerRowFc: {
            int32_t w, k;
            if (!in.Word(&w) || !in.Word(&k) || w != l.weightCount) return false;
            int64_t biases = k;
            if (rules == ModelRules::Feature) {
                if (k <= 0) return false;
                biases = w / k;
            }
            return biases == l.biasCount && in.Floats(l.weights, l.weightCount) && in.Floats(l.bias, l.biasCount);
        }
        case kLayerRecurrent:
            return in.Count(l.weightCount) && in.Count(l.biasCount) && in.Count(l.countC) && in.Count(l.countD) &&
                   in.Floats(l.weights, l.weightCount) && in.Floats(l.bias, l.biasCount) && in.Floats(l.C, l.countC) &&
                   in.Floats(l.D, l.countD);
        case kLayerPool2d:
            if (rules == ModelRules::Feature) std::printf("%d\n", tag);
            return true;
        default: return true;
    }
}

struct NetDeleter {
    void operator()(TConvNet* n) const { convnet_free(n); }
};
struct ArrayDeleter {
    void operator()(TRecordArray* a) const { record_array_free(a); }
};

}  // namespace

TConvNet* convnet_new(const TRecordArray* records, int layerCount) {
    if (layerCount <= 0 || !records || records->count < layerCount) return nullptr;
    size_t bytes = sizeof(TConvNet) + sizeof(TConvNetLayer) * static_cast<size_t>(layerCount);
    std::unique_ptr<TConvNet, NetDeleter> net(static_cast<TConvNet*>(std::calloc(1, bytes)));
    if (!net) return nullptr;
    net->layers = reinterpret_cast<TConvNetLayer*>(net.get() + 1);
    net->layerCount = layerCount;
    for (int i = 0; i < layerCount; ++i) {
        const TLayerParamRecord& r = *record_at<TLayerParamRecord>(records, i);
        TConvNetLayer& l = net->layers[i];
        ArraySizes s;
        if (!LayerSizes(r, &s)) return nullptr;
        l.type = r.type;
        l.inRows = r.inRows;
        l.inCols = r.inCols;
        l.inChannels = r.inChannels;
        l.inPartition = r.inPartition;
        l.inNodes = r.inNodes;
        std::memcpy(l.block, r.block, sizeof l.block);
        if (s.Total() > 0) {
            l.storage = static_cast<float*>(std::calloc(static_cast<size_t>(s.Total()), sizeof(float)));
            if (!l.storage) return nullptr;
        }
        float* p = l.storage;
        auto take = [&p](int64_t n) {
            float* q = n > 0 ? p : nullptr;
            p += n;
            return q;
        };
        l.weights = take(s.weights);
        l.bias = take(s.bias);
        l.A = take(s.a);
        l.B = take(s.b);
        l.C = take(s.c);
        l.D = take(s.d);
        l.weightCount = static_cast<int32_t>(s.weights);
        l.biasCount = static_cast<int32_t>(s.bias);
        l.countA = static_cast<int32_t>(s.a);
        l.countB = static_cast<int32_t>(s.b);
        l.countC = static_cast<int32_t>(s.c);
        l.countD = static_cast<int32_t>(s.d);
        for (int k = 0; k < l.biasCount; ++k) l.bias[k] = r.biasInit;
    }
    const TLayerParamRecord& first = *record_at<TLayerParamRecord>(records, 0);
    net->rows = first.inRows;
    net->cols = first.inCols;
    net->channels = first.inChannels;
    return net.release();
}

TConvNet* convnet_parse(const uint8_t* data, size_t size, ModelRules rules) {
    if (!data || size > static_cast<uint64_t>(kModelMaxBytes)) return nullptr;
    Reader in(data, size);
    int32_t kind, h[6], layerCount;
    float inputScale;
    if (!in.Word(&kind)) return nullptr;
    for (int32_t& w : h)
        if (!in.Word(&w)) return nullptr;
    if (!in.Float(&inputScale) || !in.Word(&layerCount)) return nullptr;
    // Every layer needs at least a 32-byte header and a 4-byte tag word.
    if (layerCount <= 0 || static_cast<uint64_t>(layerCount) > in.Left() / 36) return nullptr;

    std::unique_ptr<TRecordArray, ArrayDeleter> records(record_array_new(sizeof(TLayerParamRecord), 10));
    if (!records) return nullptr;
    int64_t neededFloats = 0;
    for (int i = 0; i < layerCount; ++i) {
        TLayerParamRecord r{};
        int32_t head[8];
        for (int32_t& w : head)
            if (!in.Word(&w)) return nullptr;
        r.type = head[0];
        r.inRows = head[1];
        r.inCols = head[2];
        r.inChannels = head[3];
        r.inPartition = head[4];
        r.inNodes = head[5];
        std::memcpy(&r.biasInit, &head[6], 4);
        std::memcpy(&r.unused, &head[7], 4);
        int words = BlockBytes(r.type, rules) / 4;
        for (int k = 0; k < words; ++k)
            if (!in.Word(&r.block[k])) return nullptr;
        ArraySizes s;
        if (!LayerSizes(r, &s)) return nullptr;
        // Arrays the file must hold in full (type 17 biases and type 18 values may be absent).
        neededFloats += s.weights + s.a + s.b + s.d;
        if (r.type != kLayerConvBn) neededFloats += s.bias;
        if (r.type != kLayerZeroPad) neededFloats += s.c;
        if (!record_array_append(records.get(), &r)) return nullptr;
    }
    if (static_cast<uint64_t>(neededFloats) > in.Left() / 4) return nullptr;

    std::unique_ptr<TConvNet, NetDeleter> net(convnet_new(records.get(), layerCount));
    if (!net) return nullptr;
    net->kind = kind;
    net->h0 = h[0];
    net->h1 = h[1];
    net->h2 = h[2];
    net->h3 = h[3];
    net->inputScale = inputScale;
    for (int i = 0; i < layerCount; ++i)
        if (!ReadWeights(in, net->layers[i], rules)) return nullptr;

    int32_t meanCount, skip;
    if (!in.Word(&meanCount) || !in.Word(&skip) || !in.Word(&skip)) return nullptr;
    if (meanCount < 0 || meanCount > kMatChannelMask || static_cast<uint64_t>(meanCount) > in.Left() / 4)
        return nullptr;
    if (meanCount > 0) {
        net->mean = matrix_new(1, 1, kMatF32 | meanCount);
        if (!net->mean || !in.Floats(matrix_row_f32(net->mean, 0), meanCount)) return nullptr;
    }
    return net.release();
}

TConvNet* convnet_load(const char* path, ModelRules rules) {
    if (!path) return nullptr;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "rb"), &std::fclose);
    if (!f) return nullptr;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return nullptr;
    long size = std::ftell(f.get());
    if (size < 0 || size > kModelMaxBytes || std::fseek(f.get(), 0, SEEK_SET) != 0) return nullptr;
    std::vector<uint8_t> image(static_cast<size_t>(size));
    if (size > 0 && std::fread(image.data(), 1, image.size(), f.get()) != image.size()) return nullptr;
    return convnet_parse(image.data(), image.size(), rules);
}

void convnet_free(TConvNet* net) {
    if (!net) return;
    for (int i = 0; i < net->layerCount; ++i) {
        std::free(net->layers[i].packed);
        std::free(net->layers[i].storage);
    }
    matrix_free(net->mean);
    std::free(net);
}

}  // namespace facematch
