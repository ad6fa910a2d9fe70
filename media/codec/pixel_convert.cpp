#include "media/codec/pixel_convert.h"

#include <algorithm>
#include <cstddef>

namespace {

inline uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// One pixel of I420ToRgb32. Every term stays inside 16 bits: 64 * 255 + 90 * 127 < 32768
// and 64 * 0 - 22 * 127 - 46 * 127 > -32768, so int arithmetic gives the same results.
inline void PutRgb32(uint8_t* p, int y, int u, int v) {
    const int c = 64 * y;
    p[0] = Clamp8((c + 113 * u) >> 6);
    p[1] = Clamp8((c - 22 * u - 46 * v) >> 6);
    p[2] = Clamp8((c + 90 * v) >> 6);
    p[3] = 0;
}

enum class Packing { Yuy2, Uyvy };

// Writes one packed row from a luma row and one chroma pair of rows.
inline void PackRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d, int32_t w, Packing k) {
    int32_t x = 0;
    for (; x + 1 < w; x += 2, d += 4) {
        const uint8_t cu = u[x / 2], cv = v[x / 2];
        if (k == Packing::Yuy2) {
            d[0] = y[x], d[1] = cu, d[2] = y[x + 1], d[3] = cv;
        } else {
            d[0] = cu, d[1] = y[x], d[2] = cv, d[3] = y[x + 1];
        }
    }
    if (x < w) {  // an odd last column pairs with itself
        const uint8_t cu = u[x / 2], cv = v[x / 2];
        if (k == Packing::Yuy2) {
            d[0] = y[x], d[1] = cu, d[2] = y[x], d[3] = cv;
        } else {
            d[0] = cu, d[1] = y[x], d[2] = cv, d[3] = y[x];
        }
    }
}

void Pack(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t pitch, Packing k, bool field) {
    if (!src || !dst || w <= 0 || h <= 0) return;
    const uint8_t* py = src;
    const uint8_t* pu = src + size_t(w) * h;
    const int32_t cw = w / 2, ch = h / 2;
    const uint8_t* pv = pu + size_t(cw) * ch;
    for (int32_t row = 0; row < h; ++row) {
        int32_t crow = row / 2;
        if (field) {
            // Rows 0 and 2 of each group of four take chroma row 2g, rows 1 and 3 row 2g + 1.
            crow = (row / 4) * 2 + (row & 1);
        }
        crow = std::min(crow, std::max(ch - 1, 0));
        PackRow(py + size_t(row) * w, pu + size_t(crow) * cw, pv + size_t(crow) * cw, dst + size_t(row) * pitch, w, k);
    }
}

}  // namespace

void I420ToRgb32(uint8_t* pbyDst, int32_t nDstStride, const uint8_t* pbyY, const uint8_t* pbyU, const uint8_t* pbyV,
                 int32_t nYStride, int32_t nUVStride, int32_t nWidth, int32_t nHeight, int32_t bBottomUp) {
    if (!pbyDst || !pbyY || !pbyU || !pbyV || nWidth <= 0 || nHeight <= 0) return;
    for (int32_t row = 0; row < nHeight; ++row) {
        const uint8_t* y = pbyY + size_t(row) * nYStride;
        const uint8_t* u = pbyU + size_t(row / 2) * nUVStride;
        const uint8_t* v = pbyV + size_t(row / 2) * nUVStride;
        const int32_t drow = bBottomUp ? nHeight - 1 - row : row;
        uint8_t* d = pbyDst + std::ptrdiff_t(drow) * nDstStride;
        for (int32_t x = 0; x < nWidth; ++x, d += 4) PutRgb32(d, y[x], u[x / 2] - 128, v[x / 2] - 128);
    }
}

void I420ToYUY2Plain(const uint8_t* s, uint8_t* d, int32_t w, int32_t h, int32_t pitch) {
    Pack(s, d, w, h, pitch, Packing::Yuy2, false);
}

// The block form gives the same bytes as the plain one; it writes only the picture's own
// width, so callers need no room beyond it.
void I420ToYUY2(const uint8_t* s, uint8_t* d, int32_t w, int32_t h, int32_t pitch) {
    Pack(s, d, w, h, pitch, Packing::Yuy2, false);
}

void I420ToUYVY(const uint8_t* s, uint8_t* d, int32_t w, int32_t h, int32_t pitch) {
    Pack(s, d, w, h, pitch, Packing::Uyvy, false);
}

void I420ToYUY2Field(const uint8_t* s, uint8_t* d, int32_t w, int32_t h, int32_t pitch) {
    Pack(s, d, w, h, pitch, Packing::Yuy2, true);
}

void I420ToUYVYField(const uint8_t* s, uint8_t* d, int32_t w, int32_t h, int32_t pitch) {
    Pack(s, d, w, h, pitch, Packing::Uyvy, true);
}
