/*
 * Turns images of several element depths into float tensors that network layers can take.
 * Functions that return a matrix obtain a fresh one from matrix_new and leave its release to the
 * caller through matrix_free; a null result means the input or the requested size was refused.
 * Sources are checked with Usable before their data is touched, and rows are reached through step
 * because they may end in padding. matrix_transpose differs in rewriting its argument, and gemm
 * works on bare float arrays without any matrix header.
 */
#include "facematch/dense_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace facematch {

// Exactly one of the five known depth bits must be set. A type with none of them, or with two at
// once, gives 0, which matrix_new and Usable both take as a refusal.
int matrix_element_size(int32_t type) {
    switch (type & kMatDepthMask) {
        case kMatU8: return 1;
        case kMatS32:
        case kMatF32: return 4;
        case kMatS64:
        case kMatF64: return 8;
        default: return 0;
    }
}

TDenseMatrix* matrix_new(int rows, int cols, int32_t type) {
    int esize = matrix_element_size(type);
    int channels = type & kMatChannelMask;
    if (rows < 0 || cols < 0 || esize == 0 || channels == 0) return nullptr;
    // Rows are padded to a multiple of 4 bytes: five 8-bit pixels of three channels need 15 bytes
    // and get a step of 16. The product is 64-bit because channels * esize * cols can exceed an
    // int.
    int64_t step = (static_cast<int64_t>(channels) * esize * cols + 3) / 4 * 4;
    // The step is tested before the multiplication, so step * rows stays far inside the 64-bit
    // range when it is evaluated.
    if (step > kMatMaxBytes || step * rows > kMatMaxBytes) return nullptr;
    bool headerOnly = (type & kMatHeaderOnly) != 0;
    size_t bytes = sizeof(TDenseMatrix) + (headerOnly ? 0 : static_cast<size_t>(step * rows));
    // The zero fill is relied on: matrix_slice leaves positions outside its source unwritten and
    // expects to find 0 there.
    auto* m = static_cast<TDenseMatrix*>(std::calloc(1, bytes));
    if (!m) return nullptr;
    m->type = type | kMatDense | kMatOwner;
    m->signature = 0;
    m->refcount = 1;
    m->rows = rows;
    m->cols = cols;
    m->step = static_cast<int32_t>(step);
    // The data begins right behind the header in the same block, so the single free in matrix_free
    // releases both. A header-only matrix keeps null data and is turned away by Usable.
    m->data = headerOnly ? nullptr : reinterpret_cast<uint8_t*>(m + 1);
    return m;
}

void matrix_free(TDenseMatrix* m) { std::free(m); }

namespace {

// Value number e of row r as float, whatever the element depth.
inline float ValueAt(const TDenseMatrix* m, int r, int64_t e) {
    const uint8_t* row = m->data + static_cast<int64_t>(r) * m->step;
    switch (matrix_depth(m)) {
        case kMatU8: return row[e];
        case kMatS32: return static_cast<float>(reinterpret_cast<const int32_t*>(row)[e]);
        case kMatF32: return reinterpret_cast<const float*>(row)[e];
        case kMatS64: return static_cast<float>(reinterpret_cast<const int64_t*>(row)[e]);
        case kMatF64: return static_cast<float>(reinterpret_cast<const double*>(row)[e]);
        default: return 0.0f;
    }
}

inline bool Usable(const TDenseMatrix* m) {
    return m && (m->type & kMatDense) && m->data && matrix_element_size(m->type) != 0;
}

struct Tap {
    int i0, i1;
    float f;
};

// Source positions and fraction for output index i of n along a source side of length len.
inline Tap BilinearTap(int i, int n, int len) {
    // Pixel centres are aligned, hence the two halves. Stretching len 2 to n 4, index 1 gives 1.5
    // * 0.5 - 0.5 = 0.25, so the taps are 0 and 1 with fraction 0.25.
    double sp = (i + 0.5) * (static_cast<double>(len) / n) - 0.5;
    double fl = std::floor(sp);
    Tap t{static_cast<int>(fl), static_cast<int>(fl) + 1, static_cast<float>(sp - fl)};
    // Past either end the edge sample is used alone. In the same example index 0 lands at -0.25
    // and becomes tap 0 with fraction 0, and index 3 lands at 1.25 and has its second tap pulled
    // back to 1.
    if (t.i0 < 0) {
        t.i0 = 0;
        t.f = 0.0f;
    } else if (t.i1 > len - 1) {
        t.i1 = len - 1;
        t.f = 0.0f;
    }
    t.i0 = std::min(std::max(t.i0, 0), len - 1);
    t.i1 = std::min(std::max(t.i1, 0), len - 1);
    return t;
}

inline int64_t TruncToInt(float v) {
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so NaN becomes 0
    // and huge values saturate.
    if (!(v == v)) return 0;
    if (v > 9.0e18f) return INT64_MAX;
    if (v < -9.0e18f) return INT64_MIN;
    return static_cast<int64_t>(v);
}

}  // namespace

TDenseMatrix* matrix_slice(const TDenseMatrix* src, int row0, int col0, int rows, int cols) {
    if (!Usable(src)) return nullptr;
    int ch = matrix_channels(src);
    TDenseMatrix* out = matrix_new(rows, cols, kMatF32 | ch);
    if (!out) return nullptr;
    for (int r = 0; r < rows; ++r) {
        // The sum is 64-bit so that a window placed near the int limits cannot wrap around into
        // the source.
        int64_t sr = static_cast<int64_t>(row0) + r;
        if (sr < 0 || sr >= src->rows) continue;
        float* dst = matrix_row_f32(out, r);
        for (int c = 0; c < cols; ++c) {
            int64_t sc = static_cast<int64_t>(col0) + c;
            if (sc < 0 || sc >= src->cols) continue;
            for (int k = 0; k < ch; ++k) {
                dst[static_cast<int64_t>(c) * ch + k] = ValueAt(src, static_cast<int>(sr), sc * ch + k);
            }
        }
    }
    return out;
}

TDenseMatrix* matrix_resample(const TDenseMatrix* src, int rows, int cols, int method) {
    if (!Usable(src) || matrix_channels(src) != 3 || src->rows <= 0 || src->cols <= 0) return nullptr;
    bool fromU8 = method == kResampleBilinearU8 && matrix_depth(src) == kMatU8;
    bool fromF32 = method == kResampleBilinearF32 && matrix_depth(src) == kMatF32;
    if (!fromU8 && !fromF32) return nullptr;
    // This comes before the tables below because it refuses negative sizes, which would turn into
    // enormous vector lengths.
    TDenseMatrix* out = matrix_new(rows, cols, kMatF32 | 3);
    if (!out) return nullptr;
    std::vector<Tap> xs(static_cast<size_t>(cols));
    std::vector<int> wx0(static_cast<size_t>(cols)), wx1(static_cast<size_t>(cols));
    for (int j = 0; j < cols; ++j) {
        xs[j] = BilinearTap(j, cols, src->cols);
        // Weights are 11-bit fixed point: fraction 0.25 gives 1536 and 512. Both are truncated, so
        // a pair may add up to 2047 instead of 2048, as fraction 0.3 does with 1433 and 614.
        wx0[j] = static_cast<int>((1.0f - xs[j].f) * 2048);
        wx1[j] = static_cast<int>(xs[j].f * 2048);
    }
    for (int i = 0; i < rows; ++i) {
        Tap y = BilinearTap(i, rows, src->rows);
        int64_t wy0 = static_cast<int>((1.0f - y.f) * 2048);
        int64_t wy1 = static_cast<int>(y.f * 2048);
        float* dst = matrix_row_f32(out, i);
        for (int j = 0; j < cols; ++j) {
            for (int k = 0; k < 3; ++k) {
                int64_t e0 = static_cast<int64_t>(xs[j].i0) * 3 + k, e1 = static_cast<int64_t>(xs[j].i1) * 3 + k;
                int64_t h0, h1;
                if (fromU8) {
                    const uint8_t* r0 = src->data + static_cast<int64_t>(y.i0) * src->step;
                    const uint8_t* r1 = src->data + static_cast<int64_t>(y.i1) * src->step;
                    h0 = wx0[j] * r0[e0] + wx1[j] * r0[e1];
                    h1 = wx0[j] * r1[e0] + wx1[j] * r1[e1];
                } else {
                    const float* r0 = matrix_row_f32(src, y.i0);
                    const float* r1 = matrix_row_f32(src, y.i1);
                    h0 = TruncToInt(static_cast<float>(wx0[j]) * r0[e0] + static_cast<float>(wx1[j]) * r0[e1]);
                    h1 = TruncToInt(static_cast<float>(wx0[j]) * r1[e0] + static_cast<float>(wx1[j]) * r1[e1]);
                    // Limiting the row sums to 32 bits keeps the products with the vertical
                    // weights from overflowing 64 bits; an INT64_MAX out of TruncToInt would do
                    // so.
                    h0 = std::clamp<int64_t>(h0, INT32_MIN, INT32_MAX);
                    h1 = std::clamp<int64_t>(h1, INT32_MIN, INT32_MAX);
                }
                // Two weights of 2048 scale the value by 2^22, so half of that is added for
                // rounding and the shift removes it. With fraction 0.25 on both axes and samples
                // 100 and 200 in both rows, h0 and h1 are 256000 and v is 125.
                int64_t v = (wy0 * h0 + wy1 * h1 + (int64_t(1) << 21)) >> 22;
                // Float sources are also rounded and limited to 0..255 here, so the result holds
                // whole pixel values whatever the method.
                dst[static_cast<int64_t>(j) * 3 + k] = static_cast<float>(std::clamp<int64_t>(v, 0, 255));
            }
        }
    }
    return out;
}

TDenseMatrix* matrix_normalize(const TDenseMatrix* src, const float means[3], float scale) {
    if (!Usable(src)) return nullptr;
    // The result keeps the depth and channels of the source but not its flag bits; matrix_new sets
    // its own.
    TDenseMatrix* out = matrix_new(src->rows, src->cols, src->type & (kMatDepthMask | kMatChannelMask));
    if (!out) return nullptr;
    int64_t n = static_cast<int64_t>(src->cols) * matrix_channels(src);
    for (int r = 0; r < src->rows; ++r) {
        uint8_t* row = out->data + static_cast<int64_t>(r) * out->step;
        for (int64_t e = 0; e < n; ++e) {
            // The mean is picked by position in the row, which matches the channel only for
            // three-channel data. An 8-bit result is truncated and clamped afterwards, so negative
            // values end as 0 there.
            float v = (ValueAt(src, r, e) - means[e % 3]) * scale;
            switch (matrix_depth(out)) {
                case kMatU8: row[e] = static_cast<uint8_t>(std::clamp<int64_t>(TruncToInt(v), 0, 255)); break;
                case kMatS32:
                    reinterpret_cast<int32_t*>(row)[e] =
                        static_cast<int32_t>(std::clamp<int64_t>(TruncToInt(v), INT32_MIN, INT32_MAX));
                    break;
                case kMatF32: reinterpret_cast<float*>(row)[e] = v; break;
                case kMatS64: reinterpret_cast<int64_t*>(row)[e] = TruncToInt(v); break;
                case kMatF64: reinterpret_cast<double*>(row)[e] = v; break;
                default: break;
            }
        }
    }
    return out;
}

bool matrix_transpose(TDenseMatrix* m) {
    if (!Usable(m) || matrix_depth(m) != kMatF32) return false;
    int ch = matrix_channels(m);
    int rows = m->rows, cols = m->cols;
    int64_t newStep = static_cast<int64_t>(ch) * 4 * rows;
    // Float matrices from matrix_new pass with equality: 2 x 3 with one channel has 2 rows of 12
    // bytes and becomes 3 rows of 8.
    if (newStep * cols > static_cast<int64_t>(m->step) * rows) return false;  // cannot hold it in place
    // Rows and columns overlap in the shared block, so the values are saved before the first one
    // is overwritten.
    std::vector<float> copy(static_cast<size_t>(rows) * cols * ch);
    for (int r = 0; r < rows; ++r) {
        std::memcpy(&copy[static_cast<size_t>(r) * cols * ch], matrix_row_f32(m, r), sizeof(float) * cols * ch);
    }
    m->rows = cols;
    m->cols = rows;
    m->step = static_cast<int32_t>(newStep);
    for (int r = 0; r < m->rows; ++r) {
        float* dst = matrix_row_f32(m, r);
        for (int c = 0; c < m->cols; ++c) {
            // The copy still has the old layout, so its row length is the old cols and not
            // m->cols, which has been swapped by now.
            std::memcpy(dst + static_cast<int64_t>(c) * ch, &copy[(static_cast<size_t>(c) * cols + r) * ch],
                        sizeof(float) * ch);
        }
    }
    return true;
}

void gemm(int n, int m, int k, const float* A, const float* B, int beta, float* C) {
    typedef float v4 __attribute__((vector_size(16)));
    if (n <= 0 || m <= 0) return;
    // The inner length is rounded up to whole vectors: k = 5 gives kp = 8, and the last three
    // products are 0 * 0.
    int kp = (k + 3) / 4 * 4;
    // A in rows of kp values, B transposed into rows of kp values: every dot product runs
    // over whole vectors with zero padding at the end.
    std::vector<v4> a(static_cast<size_t>(n) * kp / 4), bt(static_cast<size_t>(m) * kp / 4);
    float* af = reinterpret_cast<float*>(a.data());
    float* bf = reinterpret_cast<float*>(bt.data());
    std::fill(af, af + static_cast<size_t>(n) * kp, 0.0f);
    std::fill(bf, bf + static_cast<size_t>(m) * kp, 0.0f);
    for (int i = 0; i < n; ++i)
        std::memcpy(af + static_cast<size_t>(i) * kp, A + static_cast<size_t>(i) * k, sizeof(float) * k);
    for (int q = 0; q < k; ++q)
        for (int j = 0; j < m; ++j) bf[static_cast<size_t>(j) * kp + q] = B[static_cast<size_t>(q) * m + j];
    for (int i = 0; i < n; ++i) {
        const v4* ar = &a[static_cast<size_t>(i) * kp / 4];
        for (int j = 0; j < m; ++j) {
            const v4* br = &bt[static_cast<size_t>(j) * kp / 4];
            v4 acc = {0, 0, 0, 0};
            for (int q = 0; q < kp / 4; ++q) acc += ar[q] * br[q];
            float s = acc[0] + acc[1] + acc[2] + acc[3];
            float& c = C[static_cast<size_t>(i) * m + j];
            // With any beta other than 1 the old content of C is not read, so C may be
            // uninitialised in that case.
            c = beta == 1 ? c + s : s;
        }
    }
}

}  // namespace facematch
