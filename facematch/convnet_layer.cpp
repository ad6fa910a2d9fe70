/*
 * Runs one layer of a network: from a layer record and a dense float input it builds a new output
 * matrix, or returns null when the shapes or parameter counts do not fit together. Control enters
 * at convnet_layer_forward, which checks the input and picks a helper by layer type. Convolution
 * and pooling take their output shape from convnet_layer_output_size, whose rules depend on the
 * network kind, while the other helpers work out their own. The input stays unchanged, but a
 * convolution may store regrouped weights in the layer on its first run, so two threads must not
 * make that run at once.
 */
#include "facematch/convnet_layer.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace facematch {

namespace {

// Arithmetic on this vector type works lane by lane, and a scalar operand is spread over all four
// lanes. Reading through a v4 pointer needs 16-byte alignment.
typedef float v4 __attribute__((vector_size(16)));

// The codes come from the layer's block words, so other values can occur; Activate returns the
// value unchanged for those, as for kActNone. Leaky turns -2 into -0.2.
enum Activation { kActRelu = 0, kActNone = 1, kActLeaky = 2 };

inline float Activate(int code, float v) {
    switch (code) {
        case kActRelu: return v > 0.0f ? v : 0.0f;
        case kActLeaky: return v > 0.0f ? v : 0.1f * v;
        default: return v;
    }
}

// (2*border + len - kernel) / stride in single precision plus `add`, truncated toward zero.
inline int ConvSize(int len, int kernel, int stride, int border, float add) {
    if (stride <= 0) return 0;
    // The 2.0 moves the sum into double, so a huge border cannot overflow an int. With len 12,
    // kernel 3, stride 2 and border 0 the quotient is 4.5: add 1.0 gives 5 steps, add 1.5 gives 6.
    // The sixth window starts at 10 and hangs one past the edge, so the loops that use this size
    // must skip positions outside the input.
    float q = static_cast<float>(2.0 * border + len - kernel) / static_cast<float>(stride) + add;
    if (!(q > 0.0f)) return 0;
    // Converting a float that does not fit an int is undefined, hence the cap before the cast.
    return q > 1.0e9f ? 1000000000 : static_cast<int>(q);
}

inline int PoolSize(int kind, int len, int stride, int window, int border) {
    if (stride <= 0) return 0;
    int64_t n;
    // Kinds 2 and 3 ignore the window size. The other formula rounds up, so that a last partial
    // step still gets a window. With len 12, stride 2, window 5 and border 0 the first gives 12 /
    // 2 = 6, the second 8 / 2 + 1 = 5.
    if (kind == 2 || kind == 3)
        n = (int64_t(len) + 2 * int64_t(border)) / stride;
    else
        n = (int64_t(len) + 2 * int64_t(border) + stride - window - 1) / stride + 1;
    return static_cast<int>(std::clamp<int64_t>(n, 0, 1000000000));
}

struct PoolWords {
    int rowStride, colStride, winRows, winCols, borderRows, borderCols;
};

// Brings both block layouts to one form: six separate words for the residual kind and type 22,
// otherwise three words that each serve rows and columns alike.
PoolWords PoolParams(int kind, const TConvNetLayer& l) {
    if (kind == kKindResidual || l.type == kLayerPool2d)
        return {l.block[0], l.block[1], l.block[2], l.block[3], l.block[4], l.block[5]};
    return {l.block[0], l.block[0], l.block[1], l.block[1], l.block[2], l.block[2]};
}

inline const float* Pixel(const TDenseMatrix* m, int r, int c) {
    return matrix_row_f32(m, r) + static_cast<int64_t>(c) * matrix_channels(m);
}

inline float* Pixel(TDenseMatrix* m, int r, int c) {
    return matrix_row_f32(m, r) + static_cast<int64_t>(c) * matrix_channels(m);
}

TDenseMatrix* NewFloat(int rows, int cols, int channels) {
    // The channel count is or-ed into the type word, so a count above the mask would change other
    // bits of the type.
    if (channels <= 0 || channels > kMatChannelMask) return nullptr;
    return matrix_new(rows, cols, kMatF32 | channels);
}

// Repacks the weights into groups of four filters: group q, kernel position p, channel k
// hold W[4q + t][p][k] for t = 0..3 in four consecutive floats.
bool PackConvWeights(TConvNetLayer& l, int filters, int positions, int channelsPerGroup) {
    // Once built, the packed copy is reused, so later changes to the weights would not reach it.
    // With fewer than four filters packed stays null, and Convolution then never takes its packed
    // path.
    if (l.packed) return true;
    int groups = filters / 4;
    if (groups == 0) return true;
    size_t per = static_cast<size_t>(positions) * channelsPerGroup;
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up to 16.
    l.packed = static_cast<float*>(std::aligned_alloc(16, (groups * per * 4 * sizeof(float) + 15) / 16 * 16));
    if (!l.packed) return false;
    // With 9 weights per filter, element 0 of filter 6 (q = 1, t = 2) moves from weights[54] to
    // packed[38]. Filters left over after the last full group of four are not copied and are read
    // from weights.
    for (int q = 0; q < groups; ++q)
        for (size_t e = 0; e < per; ++e)
            for (int t = 0; t < 4; ++t) l.packed[(q * per + e) * 4 + t] = l.weights[(4 * q + t) * per + e];
    return true;
}

TDenseMatrix* Convolution(int kind, TConvNetLayer& l, const TDenseMatrix* X) {
    const int F = l.block[kConvFilters], stride = l.block[kConvStride], border = l.block[kConvBorder];
    const int kr = l.block[kConvKernelRows], kc = l.block[kConvKernelCols];
    const int P = l.block[kConvPartition], act = l.block[kConvActivation];
    const int K = matrix_channels(X);
    const bool bn = l.type == kLayerConvBn;
    if (F <= 0 || stride <= 0 || border < 0 || kr <= 0 || kc <= 0 || P <= 0 || K % P || F % P) return nullptr;
    const int Kg = K / P, Fg = F / P, positions = kr * kc;
    // An exact match in 64 bits keeps the weight indexes below inside the array, both here and in
    // the packing. Biases may be more than F; the extra ones are not read.
    if (int64_t(positions) * Kg * F != l.weightCount || l.biasCount < F) return nullptr;
    if (bn && (l.countA < F || l.countB < F || l.countC < F)) return nullptr;
    LayerOutputSize os = convnet_layer_output_size(kind, l, X->rows, X->cols);
    TDenseMatrix* Y = NewFloat(os.rows, os.cols, F);
    if (!Y || !PackConvWeights(l, F, positions, Kg)) {
        matrix_free(Y);
        return nullptr;
    }
    const int groups = F / 4;
    const size_t per = static_cast<size_t>(positions) * Kg;
    for (int r = 0; r < os.rows; ++r) {
        for (int c = 0; c < os.cols; ++c) {
            float* y = Pixel(Y, r, c);
            for (int f = 0; f < F;) {
                const int g = f / Fg;
                // Four filters can share a pass only if they read the same input channels, that
                // is, lie in one partition. With F = 12 and P = 2 there are 6 filters per
                // partition: 0-3 and 8-11 run packed, while 4-7 straddle the boundary and run one
                // at a time.
                const bool packed = f % 4 == 0 && f / 4 < groups && (f + 3) / Fg == g;
                v4 acc = {0, 0, 0, 0};
                const int lanes = packed ? 4 : 1;
                for (int i = 0; i < kr; ++i) {
                    const int64_t ir = int64_t(r) * stride - border + i;
                    // Positions in the border add nothing to the sum, which equals padding with
                    // zeros. With border 1 and stride 1, output row 0 starts at input row -1 and
                    // skips it.
                    if (ir < 0 || ir >= X->rows) continue;
                    for (int j = 0; j < kc; ++j) {
                        const int64_t jc = int64_t(c) * stride - border + j;
                        if (jc < 0 || jc >= X->cols) continue;
                        const float* x = Pixel(X, static_cast<int>(ir), static_cast<int>(jc)) + g * Kg;
                        const int p = i * kc + j;
                        if (packed) {
                            // The pointer counts in v4 units, one per weight element of the group,
                            // so the factor 4 of the packed layout does not appear in the index.
                            const v4* w =
                                reinterpret_cast<const v4*>(l.packed) + (f / 4) * per + static_cast<size_t>(p) * Kg;
                            for (int k = 0; k < Kg; ++k) acc += w[k] * x[k];
                        } else {
                            const float* w = l.weights + f * per + static_cast<size_t>(p) * Kg;
                            float s = 0.0f;
                            for (int k = 0; k < Kg; ++k) s += w[k] * x[k];
                            // A single filter uses lane 0 only, which lets the output loop below
                            // serve both paths.
                            acc[0] += s;
                        }
                    }
                }
                for (int t = 0; t < lanes; ++t) {
                    const int ft = f + t;
                    // In this layer type B is a factor; the separate batch normalization layer
                    // divides by its B instead. The bias comes after the normalization, and the
                    // activation last.
                    float v = bn ? (acc[t] - l.A[ft]) * l.B[ft] * l.C[ft] + l.bias[ft] : acc[t] + l.bias[ft];
                    y[ft] = Activate(act, v);
                }
                f += lanes;
            }
        }
    }
    return Y;
}

TDenseMatrix* Depthwise(int kind, const TConvNetLayer& l, const TDenseMatrix* X) {
    const int stride = l.block[kConvStride], border = l.block[kConvBorder];
    const int kr = l.block[kConvKernelRows], kc = l.block[kConvKernelCols];
    const int K = matrix_channels(X);
    if (stride <= 0 || border < 0 || kr <= 0 || kc <= 0) return nullptr;
    // There is one kernel per input channel, so the weight count has no filter factor and the
    // output keeps K channels.
    if (int64_t(kr) * kc * K != l.weightCount || l.biasCount < K) return nullptr;
    LayerOutputSize os = convnet_layer_output_size(kind, l, X->rows, X->cols);
    TDenseMatrix* Y = NewFloat(os.rows, os.cols, K);
    if (!Y) return nullptr;
    for (int r = 0; r < os.rows; ++r) {
        for (int c = 0; c < os.cols; ++c) {
            float* y = Pixel(Y, r, c);
            for (int k = 0; k < K; ++k) y[k] = l.bias[k];
            for (int i = 0; i < kr; ++i) {
                const int64_t ir = int64_t(r) * stride - border + i;
                if (ir < 0 || ir >= X->rows) continue;
                for (int j = 0; j < kc; ++j) {
                    const int64_t jc = int64_t(c) * stride - border + j;
                    if (jc < 0 || jc >= X->cols) continue;
                    const float* x = Pixel(X, static_cast<int>(ir), static_cast<int>(jc));
                    // The weights are interleaved by channel: all K weights of one kernel position
                    // lie together, matching the order of the input pixel. No activation is
                    // applied to the result.
                    const float* w = l.weights + static_cast<size_t>(i * kc + j) * K;
                    for (int k = 0; k < K; ++k) y[k] += w[k] * x[k];
                }
            }
        }
    }
    return Y;
}

TDenseMatrix* FullyConnected(int kind, const TConvNetLayer& l, const TDenseMatrix* X) {
    const int act = l.block[0], N = l.block[1];
    if (N <= 0 || N > l.biasCount) return nullptr;
    // The output shape depends on the kind as well: these kinds give N rows of one value, the
    // detector and residual kinds one position with N channels.
    if (kind != kKindDetector && kind != kKindResidual) {
        // Other kinds keep only the bias.
        TDenseMatrix* Y = NewFloat(N, 1, 1);
        if (!Y) return nullptr;
        for (int j = 0; j < N; ++j) matrix_row_f32(Y, j)[0] = act == kActRelu ? std::max(l.bias[j], 0.0f) : l.bias[j];
        return Y;
    }
    const int P = l.inPartition, K = matrix_channels(X);
    if (P <= 0 || l.inChannels != K || K % P || N % P) return nullptr;
    // Each unit sees one partition of the channels. With K = 4, P = 2 and N = 6, units 0-2 read
    // channels 0-1 and units 3-5 read channels 2-3.
    const int Kc = K / P, Ng = N / P;
    const int64_t perUnit = int64_t(X->rows) * X->cols * Kc;
    // The input's actual rows and columns set how many weights a unit needs, so an input larger
    // than the stored weights allow is refused here. Spare weights are accepted.
    if (perUnit * N > l.weightCount) return nullptr;
    TDenseMatrix* Y = NewFloat(1, 1, N);
    if (!Y) return nullptr;
    float* y = matrix_row_f32(Y, 0);
    for (int j = 0; j < N; ++j) {
        const int g = j / Ng;
        const float* w = l.weights + j * perUnit;
        float s = l.bias[j];
        for (int r = 0; r < X->rows; ++r)
            for (int c = 0; c < X->cols; ++c) {
                const float* x = Pixel(X, r, c) + g * Kc;
                // A unit's weights follow the input row by row, then column by column, with Kc
                // values per position.
                const float* wr = w + (int64_t(r) * X->cols + c) * Kc;
                for (int q = 0; q < Kc; ++q) s += wr[q] * x[q];
            }
        y[j] = Activate(act, s);
    }
    return Y;
}

TDenseMatrix* Pooling(int kind, const TConvNetLayer& l, const TDenseMatrix* X) {
    const PoolWords pw = PoolParams(kind, l);
    if (pw.rowStride <= 0 || pw.colStride <= 0 || pw.winRows <= 0 || pw.winCols <= 0) return nullptr;
    const int K = matrix_channels(X);
    LayerOutputSize os = convnet_layer_output_size(kind, l, X->rows, X->cols);
    TDenseMatrix* Y = NewFloat(os.rows, os.cols, K);
    if (!Y) return nullptr;
    const bool isMax = l.type == kLayerMaxPool;
    for (int r = 0; r < os.rows; ++r) {
        const int64_t r0 = int64_t(r) * pw.rowStride - pw.borderRows;
        // Window edges are clamped to the input in 64 bits: far borders or strides from a
        // model file must not wrap around an int and index outside the input.
        const int i0 = static_cast<int>(std::clamp<int64_t>(r0, 0, X->rows));
        const int i1 = static_cast<int>(std::clamp<int64_t>(r0 + pw.winRows, 0, X->rows));
        for (int c = 0; c < os.cols; ++c) {
            const int64_t c0 = int64_t(c) * pw.colStride - pw.borderCols;
            const int j0 = static_cast<int>(std::clamp<int64_t>(c0, 0, X->cols));
            const int j1 = static_cast<int>(std::clamp<int64_t>(c0 + pw.winCols, 0, X->cols));
            float* y = Pixel(Y, r, c);
            // Counts only positions inside the input, and the average divides by this count. A 3x3
            // window starting at row -1 and column 0 covers 2 x 3 = 6 values and divides by 6, not
            // 9.
            const int n = std::max(0, i1 - i0) * std::max(0, j1 - j0);
            for (int k = 0; k < K; ++k) {
                // A window that lies wholly outside gives 0, which avoids a division by zero and a
                // maximum of -FLT_MAX.
                if (n == 0) {
                    y[k] = 0.0f;
                    continue;
                }
                float acc = isMax ? -FLT_MAX : 0.0f;
                for (int i = i0; i < i1; ++i)
                    for (int j = j0; j < j1; ++j) {
                        const float v = Pixel(X, i, j)[k];
                        acc = isMax ? std::max(acc, v) : acc + v;
                    }
                y[k] = isMax ? acc : acc / static_cast<float>(n);
            }
        }
    }
    return Y;
}

// Shape-preserving layers that work value by value on each position's channels.
template <typename Fn>
TDenseMatrix* PerPosition(const TDenseMatrix* X, Fn fn) {
    // fn receives the input pixel, the output pixel and K, and has to write all K output values
    // itself.
    const int K = matrix_channels(X);
    TDenseMatrix* Y = NewFloat(X->rows, X->cols, K);
    if (!Y) return nullptr;
    for (int r = 0; r < X->rows; ++r)
        for (int c = 0; c < X->cols; ++c) fn(Pixel(X, r, c), Pixel(Y, r, c), K);
    return Y;
}

TDenseMatrix* Lrn(const TConvNetLayer& l, const TDenseMatrix* X) {
    const int P = l.inPartition, K = matrix_channels(X), size = l.block[0];
    if (P <= 0 || K % P || size < 0) return nullptr;
    // These block words hold the bits of floats, so they are reinterpreted, not converted.
    const float kappa = block_float(l, 1), alpha = block_float(l, 2), beta = block_float(l, 3);
    const int Kg = K / P;
    return PerPosition(X, [&](const float* x, float* y, int) {
        for (int g = 0; g < P; ++g) {
            const float* xg = x + g * Kg;
            for (int k = 0; k < Kg; ++k) {
                float sq = 0.0f;
                // The window is cut off at the ends of the channel group and never reaches into
                // the next one. With size 5 and Kg = 8, channel 0 sums channels 0-2 and channel 4
                // sums channels 2-6.
                for (int j = std::max(0, k - size / 2); j <= std::min(Kg - 1, k + size / 2); ++j) sq += xg[j] * xg[j];
                y[g * Kg + k] = xg[k] * std::pow(kappa + alpha / static_cast<float>(size) * sq, -beta);
            }
        }
    });
}

TDenseMatrix* Softmax(int kind, const TConvNetLayer& l, const TDenseMatrix* X) {
    // The detector normalizes the first two channels at each position and drops any others; the
    // other kinds normalize one flat run of values.
    if (kind == kKindDetector) {
        if (matrix_channels(X) < 2) return nullptr;
        TDenseMatrix* Y = NewFloat(X->rows, X->cols, 2);
        if (!Y) return nullptr;
        for (int r = 0; r < X->rows; ++r)
            for (int c = 0; c < X->cols; ++c) {
                const float* x = Pixel(X, r, c);
                float* y = Pixel(Y, r, c);
                // Taking off the larger value makes the largest exponent 0, so exp cannot
                // overflow. For 100 and 98 the terms are 1 and about 0.135, giving about 0.88 and
                // 0.12, whereas exp(100) would not fit a float.
                const float m = std::max(std::max(x[0], x[1]), -3.4028234663852886e38f);
                const float e0 = std::exp(x[0] - m), e1 = std::exp(x[1] - m);
                y[0] = e0 / (e0 + e1);
                y[1] = e1 / (e0 + e1);
            }
        return Y;
    }
    const int n = l.inChannels, K = matrix_channels(X);
    // Besides keeping the reads inside the input, this guarantees that perRow below is not zero.
    if (n <= 0 || int64_t(n) > int64_t(X->rows) * X->cols * K) return nullptr;
    TDenseMatrix* Y = NewFloat(n, 1, 1);
    if (!Y) return nullptr;
    // Maps a flat index to a row and an offset in it, so rows need not follow each other directly
    // in memory.
    auto value = [&](int e) {
        const int perRow = X->cols * K;
        return matrix_row_f32(X, e / perRow)[e % perRow];
    };
    float m = value(0);
    for (int e = 1; e < n; ++e) m = std::max(m, value(e));
    float sum = 0.0f;
    for (int e = 0; e < n; ++e) sum += std::exp(value(e) - m);
    for (int e = 0; e < n; ++e) matrix_row_f32(Y, e)[0] = std::exp(value(e) - m) / sum;
    return Y;
}

TDenseMatrix* Region(const TDenseMatrix* X) {
    // The 125 channels of a position are five groups of 25 values, each handled on its own.
    constexpr int kValues = 125, kGroup = 25;
    if (matrix_channels(X) != kValues) return nullptr;
    // Output is one value per row, ordered by input row, column, group and value. With 13 columns,
    // the values of row 1, column 2 start at (13 + 2) * 125 = 1875.
    TDenseMatrix* Y = NewFloat(X->rows * X->cols * kValues, 1, 1);
    if (!Y) return nullptr;
    int out = 0;
    for (int r = 0; r < X->rows; ++r)
        for (int c = 0; c < X->cols; ++c) {
            const float* x = Pixel(X, r, c);
            for (int g = 0; g < kValues / kGroup; ++g) {
                const float* v = x + g * kGroup;
                float y[kGroup];
                std::copy(v, v + kGroup, y);
                // Values 0-3 of a group are copied as they are, value 4 goes through the logistic
                // function, and values 5-24 become a softmax that sums to 1.
                y[4] = 1.0f / (1.0f + std::exp(-v[4]));
                const float m = *std::max_element(v + 5, v + kGroup);
                float sum = 0.0f;
                for (int k = 5; k < kGroup; ++k) sum += (y[k] = std::exp(v[k] - m));
                for (int k = 5; k < kGroup; ++k) y[k] /= sum;
                for (float f : y) matrix_row_f32(Y, out++)[0] = f;
            }
        }
    return Y;
}

TDenseMatrix* ZeroPad(int kind, const TDenseMatrix* X) {
    const int K = matrix_channels(X);
    // The residual kind gains a row above and below as well as a column on each side; other kinds
    // gain only the columns. The size rule for kLayerZeroPad has to match this.
    const int top = kind == kKindResidual ? 1 : 0;
    TDenseMatrix* Y = NewFloat(X->rows + 2 * top, X->cols + 2, K);
    if (!Y) return nullptr;
    // Only the interior is written; the added rows and columns keep the values matrix_new gave
    // them.
    for (int r = 0; r < X->rows; ++r) std::memcpy(Pixel(Y, r + top, 1), Pixel(X, r, 0), sizeof(float) * X->cols * K);
    return Y;
}

TDenseMatrix* RowFullyConnected(const TConvNetLayer& l, const TDenseMatrix* X) {
    const int K = matrix_channels(X), M = l.block[1];
    if (K != l.block[0] || M <= 0 || M > kMatChannelMask || l.biasCount < M || int64_t(K) * M != l.weightCount ||
        X->rows < 1) {
        return nullptr;
    }
    // Only row 0 of the input is used: each column is one sample of K values and yields M outputs.
    TDenseMatrix* Y = NewFloat(1, X->cols, M);
    if (!Y) return nullptr;
    float* y = matrix_row_f32(Y, 0);
    // Every column starts from its own copy of the M biases. The copy must come before gemm, which
    // writes its result to the same y and would otherwise be overwritten.
    for (int c = 0; c < X->cols; ++c) std::copy(l.bias, l.bias + M, y + int64_t(c) * M);
    gemm(X->cols, M, K, matrix_row_f32(X, 0), l.weights, 1, y);
    return Y;
}

TDenseMatrix* Sum(const TDenseMatrix* X, const TDenseMatrix* S) {
    // The two inputs must match exactly in rows, columns and channels, as nothing is broadcast. A
    // missing second input makes the layer fail.
    if (!S || S->rows != X->rows || S->cols != X->cols || matrix_channels(S) != matrix_channels(X) ||
        matrix_depth(S) != kMatF32) {
        return nullptr;
    }
    TDenseMatrix* Y = NewFloat(X->rows, X->cols, matrix_channels(X));
    if (!Y) return nullptr;
    const int n = X->cols * matrix_channels(X);
    for (int r = 0; r < X->rows; ++r) {
        const float *a = matrix_row_f32(X, r), *b = matrix_row_f32(S, r);
        float* y = matrix_row_f32(Y, r);
        for (int e = 0; e < n; ++e) y[e] = a[e] + b[e];
    }
    return Y;
}

}  // namespace

LayerOutputSize convnet_layer_output_size(int kind, const TConvNetLayer& l, int R, int C) {
    const int inPart = l.inPartition;
    switch (l.type) {
        case kLayerConv: {
            // With 1.0 the size rounds down, so the last window stays within the padded input; 1.5
            // rounds to the nearest step and can let it hang over. Type 17 uses 1.5 for every
            // kind.
            const float add = kind == kKindResidual ? 1.0f : 1.5f;
            return {ConvSize(R, l.block[kConvKernelRows], l.block[kConvStride], l.block[kConvBorder], add),
                    ConvSize(C, l.block[kConvKernelCols], l.block[kConvStride], l.block[kConvBorder], add), inPart};
        }
        case kLayerConvBn:
            return {ConvSize(R, l.block[kConvKernelRows], l.block[kConvStride], l.block[kConvBorder], 1.5f),
                    ConvSize(C, l.block[kConvKernelCols], l.block[kConvStride], l.block[kConvBorder], 1.5f), inPart};
        case kLayerFullyConnected: return {(kind == kKindDetector || kind == kKindResidual) ? 1 : l.block[1], 1, 1};
        case kLayerMaxPool:
        case kLayerAvgPool: {
            const PoolWords pw = PoolParams(kind, l);
            // The residual kind rounds length / stride up and ignores window and border. With 7
            // rows and stride 2 it gives 4, and a 3-row last window starts at row 6 and is clipped
            // to one row; the general formula without border gives 3.
            if (kind == kKindResidual) {
                if (pw.rowStride <= 0 || pw.colStride <= 0) return {0, 0, inPart};
                return {std::max(0, (R - 1) / pw.rowStride + 1), std::max(0, (C - 1) / pw.colStride + 1), inPart};
            }
            return {PoolSize(kind, R, pw.rowStride, pw.winRows, pw.borderRows),
                    PoolSize(kind, C, pw.colStride, pw.winCols, pw.borderCols), inPart};
        }
        case kLayerPool2d: {
            const PoolWords pw = PoolParams(kind, l);
            // Passing 0 as the kind selects the window-based formula whatever the network's kind
            // is.
            return {PoolSize(0, R, pw.rowStride, pw.winRows, pw.borderRows),
                    PoolSize(0, C, pw.colStride, pw.winCols, pw.borderCols), inPart};
        }
        case kLayerSoftmax: return {l.inChannels, 1, 1};
        case kLayerRegion: {
            // Every value of the input becomes one row; a size that does not fit an int is no size.
            const int64_t n = int64_t(R) * l.inChannels * C;
            return {n >= 0 && n <= INT32_MAX ? static_cast<int>(n) : 0, 1, 1};
        }
        case kLayerZeroPad: return {kind == kKindResidual ? R + 2 : R, C + 2, inPart};
        case kLayerRowFc: return {1, C, l.block[1]};
        default: return {R, C, inPart};
    }
}

// The result is a newly allocated matrix that the caller has to free. S is read only by the sum
// layer and may be null for the others.
TDenseMatrix* convnet_layer_forward(int kind, TConvNetLayer& l, const TDenseMatrix* X, const TDenseMatrix* S) {
    if (!X || !(X->type & kMatDense) || matrix_depth(X) != kMatF32 || !X->data) return nullptr;
    const int K = matrix_channels(X);
    switch (l.type) {
        // A filter word of 1 means one kernel per input channel, not a single filter summed over
        // all channels.
        case kLayerConv: return l.block[kConvFilters] == 1 ? Depthwise(kind, l, X) : Convolution(kind, l, X);
        case kLayerConvBn: return Convolution(kind, l, X);
        case kLayerFullyConnected: return FullyConnected(kind, l, X);
        case kLayerMaxPool:
        case kLayerAvgPool: return Pooling(kind, l, X);
        case kLayerLrn: return Lrn(l, X);
        case kLayerBatchNorm:
            // The arrays must cover the channels of the actual input, because the loops index them
            // by input channel; the other per-channel layers below check theirs for the same
            // reason.
            if (l.countA < K || l.countB < K) return nullptr;
            return PerPosition(X, [&](const float* x, float* y, int n) {
                for (int k = 0; k < n; ++k) y[k] = (x[k] - l.A[k]) / l.B[k];
            });
        case kLayerPrelu:
            if (l.countC < K) return nullptr;
            return PerPosition(X, [&](const float* x, float* y, int n) {
                // C holds one slope per channel for negative values: with C = 0.25, -2 becomes
                // -0.5.
                for (int k = 0; k < n; ++k) y[k] = x[k] >= 0.0f ? x[k] : l.C[k] * x[k];
            });
        case kLayerScaleShift:
            if (l.countC < K || l.countD < K) return nullptr;
            return PerPosition(X, [&](const float* x, float* y, int n) {
                for (int k = 0; k < n; ++k) {
                    const float v = x[k] * l.C[k] + l.D[k];
                    // Block word 0 is the activation here, but only code 0 has an effect, cutting
                    // negatives to 0; the leaky code is not applied.
                    y[k] = (l.block[0] == 0 && v < 0.0f) ? 0.0f : v;
                }
            });
        case kLayerSoftmax: return Softmax(kind, l, X);
        case kLayerRegion: return Region(X);
        case kLayerZeroPad: return ZeroPad(kind, X);
        case kLayerRowFc: return RowFullyConnected(l, X);
        case kLayerSum: return Sum(X, S);
        default: return nullptr;  // types 20, 22 and unknown types have no computation
    }
}

}  // namespace facematch
