// Matrices of the face library: one record for images and network tensors, and the image
// operations the detector and the layers share (allocation, windowed float copy, bilinear
// resize, mean-and-scale normalisation, transposition and a single-precision matrix product).
#pragma once

#include <cstdint>
#include <memory>

namespace facematch {

// Bits of TDenseMatrix::type.
constexpr int32_t kMatChannelMask = 0xFFF;
constexpr int32_t kMatDepthShift = 12;
constexpr int32_t kMatU8 = 1 << kMatDepthShift;
constexpr int32_t kMatS32 = 2 << kMatDepthShift;
constexpr int32_t kMatF32 = 4 << kMatDepthShift;
constexpr int32_t kMatS64 = 8 << kMatDepthShift;
constexpr int32_t kMatF64 = 16 << kMatDepthShift;
constexpr int32_t kMatDepthMask = 0xFF << kMatDepthShift;
constexpr int32_t kMatDense = 1 << 20;
constexpr int32_t kMatHeaderOnly = 1 << 28;
constexpr int32_t kMatOwner = 1 << 30;

// Resize methods of matrix_resample.
constexpr int kResampleBilinearU8 = 2;
constexpr int kResampleBilinearF32 = 16;

// Largest data block a matrix may have; larger requests fail instead of exhausting memory.
constexpr int64_t kMatMaxBytes = int64_t(1) << 30;

struct TDenseMatrix {
    int32_t type;
    int64_t signature;
    int32_t refcount;
    int32_t rows;
    int32_t cols;
    int32_t step;  // bytes per row
    int64_t spare;
    uint8_t* data;
};

inline int matrix_channels(const TDenseMatrix* m) { return m->type & kMatChannelMask; }
inline int32_t matrix_depth(const TDenseMatrix* m) { return m->type & kMatDepthMask; }
int matrix_element_size(int32_t type);

// Allocates header and data in one block; null when the size is negative or too large.
TDenseMatrix* matrix_new(int rows, int cols, int32_t type);
void matrix_free(TDenseMatrix* m);

struct MatrixDeleter {
    void operator()(TDenseMatrix* m) const { matrix_free(m); }
};
using MatrixPtr = std::unique_ptr<TDenseMatrix, MatrixDeleter>;

inline float* matrix_row_f32(TDenseMatrix* m, int r) {
    return reinterpret_cast<float*>(m->data + static_cast<int64_t>(r) * m->step);
}
inline const float* matrix_row_f32(const TDenseMatrix* m, int r) {
    return reinterpret_cast<const float*>(m->data + static_cast<int64_t>(r) * m->step);
}

// Float copy of a window; positions outside the source are 0.
TDenseMatrix* matrix_slice(const TDenseMatrix* src, int row0, int col0, int rows, int cols);
// Bilinear resize to a three-channel float matrix (methods 2 and 16).
TDenseMatrix* matrix_resample(const TDenseMatrix* src, int rows, int cols, int method);
// (v - mean[e mod 3]) * scale for value number e of each row.
TDenseMatrix* matrix_normalize(const TDenseMatrix* src, const float means[3], float scale);
// Swaps rows and columns in place (float matrices). Returns false when it cannot.
bool matrix_transpose(TDenseMatrix* m);
// C (n x m) = A (n x k) * B (k x m) [+ C when beta is 1], row-major single precision.
void gemm(int n, int m, int k, const float* A, const float* B, int beta, float* C);

}  // namespace facematch
