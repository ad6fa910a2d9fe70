// Network records of the face library and their model files: reading a file into a
// TConvNet, sizing and filling each layer's parameter arrays, and freeing the network.
#pragma once

#include <cstddef>
#include <cstdint>

#include "facematch/dense_matrix.h"
#include "facematch/record_array.h"

namespace facematch {

// Layer types.
enum : int32_t {
    kLayerConv = 1,
    kLayerFullyConnected = 2,
    kLayerMaxPool = 3,
    kLayerAvgPool = 4,
    kLayerLrn = 5,
    kLayerBatchNorm = 6,
    kLayerPrelu = 7,
    kLayerScaleShift = 8,
    kLayerSoftmax = 9,
    kLayerRegion = 16,
    kLayerConvBn = 17,
    kLayerZeroPad = 18,
    kLayerRowFc = 19,
    kLayerRecurrent = 20,
    kLayerPool2d = 22,
    kLayerSum = 23,
};

// Network kinds that the layer computations distinguish.
constexpr int kKindDetector = 4;
constexpr int kKindResidual = 5;

// The two rule sets of the model file: detector files and the feature file differ in the
// pooling block (3 or 6 words) and in how many biases a row-wise fully connected layer has.
enum class ModelRules { Detector, Feature };

// Words of the convolution block (types 1 and 17).
enum ConvWord {
    kConvFilters,
    kConvStride,
    kConvBorder,
    kConvKernelRows,
    kConvKernelCols,
    kConvKernelChannels,
    kConvPartition,
    kConvSplit,
    kConvActivation
};

constexpr int kBlockWords = 14;

struct TConvNetLayer {
    int32_t type;
    float* weights;  // weights and bias share one allocation
    float* bias;
    int32_t weightCount;
    float* A;
    float* B;
    float* C;
    float* D;
    int32_t inRows, inCols, inChannels, inPartition, inNodes;
    int32_t block[kBlockWords];
    float* packed;  // convolution weights in groups of four filters, built on first use
    // Sizes of the arrays above, so that every computation stays inside them.
    int32_t biasCount, countA, countB, countC, countD;
    float* storage;
};

struct TConvNet {
    int32_t kind;
    int32_t h2, h3;
    float inputScale;
    int32_t h1, h0;
    int32_t rows, cols, channels;
    int32_t layerCount;
    TDenseMatrix* mean;
    TConvNetLayer* layers;
};

// One parameter record per layer as read from the layer headers (88 bytes).
struct TLayerParamRecord {
    int32_t type;
    float biasInit;
    float unused;
    int32_t inRows, inCols, inChannels, inPartition, inNodes;
    int32_t block[kBlockWords];
};
static_assert(sizeof(TLayerParamRecord) == 88);

// Largest model file the loader accepts.
constexpr int64_t kModelMaxBytes = int64_t(512) << 20;

TConvNet* convnet_load(const char* path, ModelRules rules);
// Parses a model held in memory; null when it is truncated or inconsistent.
TConvNet* convnet_parse(const uint8_t* data, size_t size, ModelRules rules);
TConvNet* convnet_new(const TRecordArray* records, int layerCount);
void convnet_free(TConvNet* net);

inline float block_float(const TConvNetLayer& l, int word) {
    float f;
    __builtin_memcpy(&f, &l.block[word], sizeof f);
    return f;
}

}  // namespace facematch
