// Colour histograms of tracklets and blob appearance models.
#include "synopsis/motionscan/vs_color.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Runs of (class, length) per (Vq, Uq) row, written by tables/gen_color_classes.py.
const u8 kClassRuns[] = {
#include "synopsis/motionscan/tables/vs_color_classes.inc"
};

// Appends the class as often as its length says: the bytes 3, 5 add five entries of class 3. A
// length is one byte, so runs over 255 need several pairs. The final resize fixes the size at 64 x
// 64 x 64, filling a short table with class 1.
std::vector<u8> ExpandTable() {
    std::vector<u8> t;
    t.reserve(262144);
    for (size_t k = 0; k + 1 < sizeof kClassRuns; k += 2) t.insert(t.end(), kClassRuns[k + 1], kClassRuns[k]);
    t.resize(262144, 1);
    return t;
}

// Chroma rounded to a multiple of 4 around the neutral 128 (2 away from it rounds outward).
l32 QuantChroma(l32 c) {
    // Yields 0..63: 129 gives 32, 130 gives 33 and 126 gives 31. Without the upper limit, 254
    // would round to 256 and give 64, spilling into the next table row.
    l32 q;
    if (c >= 128) {
        q = ((c - 126) & ~3) + 128;
        if (q > 255) q = 255;
    } else {
        q = 128 - ((130 - c) & ~3);
        if (q < 0) q = 0;
    }
    return q / 4;
}

}  // namespace

const u8* VSColorClassTable() {
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static const std::vector<u8> table = ExpandTable();
    return table.data();
}

u8 VSColorClass(u8 u8Y, u8 u8U, u8 u8V) {
    // 253 still gives 63, but 254 would round to 64, so the top two values are capped.
    const l32 yq = u8Y >= 254 ? 63 : (u8Y + 2) / 4;
    return VSColorClassTable()[QuantChroma(u8V) * 4096 + QuantChroma(u8U) * 64 + yq];
}

void VSCalcColorHist(const u8* pu8Img, const u8* pu8Map, l32 W, l32 H, l32 x, l32 y, l32 w, l32 h, l32 al32Hist[16]) {
    std::memset(al32Hist, 0, 16 * sizeof(l32));
    const u8* pu8U = pu8Img + size_t(W) * H;
    const u8* pu8V = pu8U + size_t(W / 2) * (H / 2);
    for (l32 r = 0; r < h / 2; ++r)
        for (l32 c = 0; c < w / 2; ++c) {
            // One luma sample per 2 x 2 block is paired with the block's chroma sample: x = 10 and
            // c = 3 read luma column 16 and chroma column 8. An odd last row or column of the box
            // is dropped.
            const size_t p = size_t(y + 2 * r) * W + size_t(x + 2 * c);
            if (pu8Map[p] == 0) continue;
            const size_t q = size_t(y / 2 + r) * (W / 2) + size_t(x / 2 + c);
            ++al32Hist[VSColorClass(pu8Img[p], pu8U[q], pu8V[q])];
        }
}

double VSHistSimilarity(const l32 a[16], const l32 b[16]) {
    double sa = 0, sb = 0, s = 0;
    for (int k = 0; k < 16; ++k) {
        sa += a[k];
        sb += b[k];
        // The product is taken in double because two large counts could overflow l32.
        s += std::sqrt(double(a[k]) * double(b[k]));
    }
    if (sa * sb < 0.0001) return 0.0;
    return s / std::sqrt(sa * sb);
}

void VSBuildColorHist(TColorHist* t, const u8* pu8Img, const u8* pu8Mask, l32 l32Stride, l32 l32Rows, l32 l32Left,
                      l32 l32Top, l32 w, l32 h) {
    // Cleared before the null test, so a model without storage still compares as 0.
    t->f32WeightSum = 0;
    if (!t->pf32Hist) return;
    std::memset(t->pf32Hist, 0, VS_COLOR_HIST_BINS * sizeof(float));
    const u8* pu8U = pu8Img + size_t(l32Stride) * l32Rows;
    const u8* pu8V = pu8U + size_t(l32Stride / 2) * (l32Rows / 2);
    float sum = 0;
    for (l32 i = 0; i < h; ++i)
        for (l32 j = 0; j < w; ++j) {
            const size_t p = size_t(l32Top + i) * l32Stride + size_t(l32Left + j);
            if (pu8Mask && pu8Mask[p] == 0) continue;
            const size_t q = size_t((l32Top >> 1) + (i >> 1)) * (l32Stride / 2) + size_t((l32Left >> 1) + (j >> 1));
            // Weight is 1 at the box centre and falls to 0 at a normalised radius of 1. For w = 8,
            // j = 4 gives dx = 0 and j = 0 gives dx = -1.
            const float dx = float(2 * j - w) / float(w), dy = float(2 * i - h) / float(h);
            const float r = dx * dx + dy * dy;
            const float k = r < 1.0f ? 1.0f - r : 0.0f;
            t->pf32Hist[(pu8Img[p] >> 3) + 32 * (pu8U[q] >> 3) + 1024 * (pu8V[q] >> 3)] += k;
            sum += k;
        }
    t->f32WeightSum = sum;
}

double VSColorHistSimilarity(const TColorHist* a, const TColorHist* b) {
    // Also keeps the division below away from a zero weight.
    if (10000.0f * a->f32WeightSum * b->f32WeightSum <= 1.0f || !a->pf32Hist || !b->pf32Hist) return 0.0;
    double s = 0;
    for (size_t k = 0; k < VS_COLOR_HIST_BINS; ++k) s += double(std::sqrt(a->pf32Hist[k] * b->pf32Hist[k]));
    return s / double(std::sqrt(a->f32WeightSum * b->f32WeightSum));
}
