// Matrices, record arrays and the image operations.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "facematch/dense_matrix.h"
#include "facematch/record_array.h"

namespace facematch {
namespace {

// Checks the matrix and record array primitives against values worked out by hand or by a plain
// loop. Matrices sit in MatrixPtr and are released at the end of their scope, while record arrays
// are raw pointers that each test frees itself. Byte rows are addressed through step, which
// includes padding, and float rows through matrix_row_f32. The tests share no state and can run in
// any order.
TEST(DenseMatrix, NewSetsFlagsStepAndRefusesBadSizes) {
    MatrixPtr m(matrix_new(3, 5, kMatU8 | 3));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, kMatU8 | 3 | kMatDense | kMatOwner);
    EXPECT_EQ(m->step, 16);  // 15 bytes rounded up to a multiple of 4
    EXPECT_EQ(m->refcount, 1);
    EXPECT_EQ(m->data, reinterpret_cast<uint8_t*>(m.get() + 1));
    MatrixPtr header(matrix_new(3, 5, kMatF32 | 1 | kMatHeaderOnly));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->data, nullptr);
    EXPECT_FALSE(MatrixPtr(matrix_new(-1, 5, kMatF32 | 1)));
    // Each side fits an int, but 2^20 rows of 12 * 2^20 bytes come to about 13 TB.
    EXPECT_FALSE(MatrixPtr(matrix_new(1 << 20, 1 << 20, kMatF32 | 3)));
    EXPECT_FALSE(MatrixPtr(matrix_new(2, 2, 3 << kMatDepthShift | 1)));
}

TEST(DenseMatrix, SliceOutsideIsZero) {
    MatrixPtr src(matrix_new(4, 4, kMatU8 | 3));
    for (int r = 0; r < 4; ++r)
        for (int e = 0; e < 12; ++e) src->data[r * src->step + e] = static_cast<uint8_t>(10 * r + e);
    // Slice rows 0 to 2 lie above the source and slice column 3 lies right of it. Slice pixel (4,
    // 2), channel 1, is source pixel (1, 3): 10 + 9 + 1 = 20. The result is float although the
    // source holds bytes.
    MatrixPtr s(matrix_slice(src.get(), -3, 1, 5, 4));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rows, 5);
    EXPECT_EQ(s->cols, 4);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k) {
                const int sr = r - 3, sc = c + 1;
                const float want = (sr >= 0 && sc < 4) ? static_cast<float>(10 * sr + sc * 3 + k) : 0.0f;
                EXPECT_EQ(matrix_row_f32(s.get(), r)[c * 3 + k], want) << r << "," << c;
            }
    // The flag is cleared on a stack copy of the header, so src keeps its own.
    TDenseMatrix plain = *src;
    plain.type &= ~kMatDense;
    EXPECT_FALSE(MatrixPtr(matrix_slice(&plain, 0, 0, 1, 1)));
}

TEST(DenseMatrix, BilinearResizeClampsEdges) {
    MatrixPtr src(matrix_new(2, 2, kMatU8 | 3));
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k) {
            src->data[r * src->step + k] = 0;
            src->data[r * src->step + 3 + k] = 255;
        }
    // A slice of the full size serves as conversion to float, giving both methods the same
    // picture.
    MatrixPtr f(matrix_slice(src.get(), 0, 0, 2, 2));
    for (int method : {kResampleBilinearU8, kResampleBilinearF32}) {
        MatrixPtr out(matrix_resample(method == kResampleBilinearU8 ? src.get() : f.get(), 4, 4, method));
        ASSERT_TRUE(out);
        for (int r = 0; r < 4; ++r) {
            const float* row = matrix_row_f32(out.get(), r);
            // Pixel centres are aligned: output column c reads source position (c + 0.5) / 2 -
            // 0.5, that is -0.25, 0.25, 0.75 and 1.25. The outer two are clamped to the edge, the
            // inner two give 63.75 and 191.25, and both methods must return them rounded.
            const float want[4] = {0, 64, 191, 255};
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k) EXPECT_EQ(row[c * 3 + k], want[c]) << method << " " << r << "," << c;
        }
    }
    EXPECT_FALSE(MatrixPtr(matrix_resample(src.get(), 4, 4, kResampleBilinearF32)));  // method and depth differ
    EXPECT_FALSE(MatrixPtr(matrix_resample(src.get(), 4, 4, 1)));
}

TEST(DenseMatrix, NormalizeMapsByteRange) {
    MatrixPtr src(matrix_new(1, 2, kMatF32 | 3));
    float* p = matrix_row_f32(src.get(), 0);
    for (int e = 0; e < 6; ++e) p[e] = e < 3 ? 0.0f : 255.0f;
    const float means[3] = {127.5f, 127.5f, 127.5f};
    MatrixPtr n(matrix_normalize(src.get(), means, 0.0078125f));
    ASSERT_TRUE(n);
    // (0 - 127.5) / 128. The scale is a power of two, so the result is exact and can be compared
    // for equality.
    EXPECT_EQ(matrix_row_f32(n.get(), 0)[0], -0.99609375f);
    EXPECT_EQ(matrix_row_f32(n.get(), 0)[5], 0.99609375f);

    MatrixPtr bytes(matrix_new(1, 1, kMatU8 | 3));
    bytes->data[0] = 10;
    bytes->data[1] = 200;
    bytes->data[2] = 100;
    const float shift[3] = {20.0f, 0.0f, 0.5f};
    // Byte input gives byte output, so results must be limited to 0..255: (10 - 20) * 2 = -20 and
    // (200 - 0) * 2 = 400 fall outside.
    MatrixPtr b(matrix_normalize(bytes.get(), shift, 2.0f));
    EXPECT_EQ(b->data[0], 0);    // negative limited to 0
    EXPECT_EQ(b->data[1], 255);  // 400 limited to 255
    EXPECT_EQ(b->data[2], 199);  // 199.0 truncated
}

TEST(DenseMatrix, TransposeSwapsPositions) {
    MatrixPtr m(matrix_new(2, 3, kMatF32 | 3));
    for (int r = 0; r < 2; ++r)
        for (int e = 0; e < 9; ++e) matrix_row_f32(m.get(), r)[e] = static_cast<float>(100 * r + e);
    // The matrix is changed in place and the three channels of a pixel stay together: new pixel
    // (2, 1) is old pixel (1, 2), whose first channel is 100 + 6 = 106.
    ASSERT_TRUE(matrix_transpose(m.get()));
    EXPECT_EQ(m->rows, 3);
    EXPECT_EQ(m->cols, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(matrix_row_f32(m.get(), r)[c * 3 + k], 100 * c + r * 3 + k);
}

TEST(DenseMatrix, GemmMatchesPlainProduct) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> d(-1, 1);
    for (auto [n, m, k] : {std::tuple{1, 1, 1}, {3, 5, 7}, {4, 4, 8}, {6, 3, 13}}) {
        std::vector<float> A(n * k), B(k * m), C(n * m), C0(n * m);
        for (float& v : A) v = d(rng);
        for (float& v : B) v = d(rng);
        for (float& v : C0) v = d(rng);
        for (int beta : {0, 1}) {
            // C starts from the same old values for both betas: with 0 they must be ignored, with
            // 1 added to the product.
            C = C0;
            gemm(n, m, k, A.data(), B.data(), beta, C.data());
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < m; ++j) {
                    double s = beta ? C0[i * m + j] : 0.0;
                    // The reference is summed in double, so the tolerance is left almost wholly to
                    // the float rounding in gemm.
                    for (int q = 0; q < k; ++q) s += double(A[i * k + q]) * B[q * m + j];
                    EXPECT_NEAR(C[i * m + j], s, 1e-5);
                }
        }
    }
}

TEST(RecordArray, GrowsByHalf) {
    TRecordArray* a = record_array_new(8, 3);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, kMatOwner);
    int64_t rec = 0;
    for (int i = 0; i < 4; ++i) {
        rec = i;
        ASSERT_TRUE(record_array_append(a, &rec));
    }
    EXPECT_EQ(a->count, 4);
    // Half of 3, rounded down, is 1, so the fourth record raises the capacity to 4. Below, 9 grows
    // by 4 to 13.
    EXPECT_EQ(a->capacity, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*record_at<int64_t>(a, i), i);
    record_array_free(a);

    a = record_array_new(4, 9);
    for (int i = 0; i < 10; ++i) record_array_append(a, &i);
    EXPECT_EQ(a->capacity, 13);
    record_array_free(a);

    a = record_array_new(4, 0);
    record_array_append(a, &rec);
    // Half of 0 is 0, so growth from an empty array has to add at least one record.
    EXPECT_EQ(a->capacity, 1);
    record_array_free(a);
}

}  // namespace
}  // namespace facematch
