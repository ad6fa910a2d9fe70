// Sobel gradients in one sweep over the rows with a ring of four first-pass rows.
#include "synopsis/motionscan/vs_gradmask.h"

#include <cstdlib>
#include <cstring>

namespace {

inline u8 Avg(u8 a, u8 b) { return u8((a + b + 1) >> 1); }

// The byte left and right of column x; the row's own edge pixel stands in outside the plane.
inline u8 Left(const u8* s, l32 x) { return s[x > 0 ? x - 1 : 0]; }
inline u8 Right(const u8* s, l32 x, l32 w) { return s[x + 1 < w ? x + 1 : w - 1]; }

using FirstPass = void (*)(const u8* s, u8* d, l32 w);
using SecondPass = void (*)(const u8* up, const u8* mid, const u8* down, u8* out, l32 w);

// First-pass row r lives in ring row (r + 1) mod 4; ring row 0 first holds the copy of row 0
// that stands for row -1, and the copy of row H - 1 standing for row H follows the last row.
void Sweep(const u8* src, u8* dst, u8* ring, l32 w, l32 h, FirstPass first, SecondPass second) {
    if (w <= 0 || h <= 0) return;
    const auto row = [ring, w](l32 r) { return ring + size_t((r + 1) & 3) * size_t(w); };
    for (l32 r = 0; r < h; ++r) {
        first(src + size_t(r) * size_t(w), row(r), w);
        if (r == 0) std::memcpy(row(-1), row(0), size_t(w));
        if (r >= 1) second(row(r - 2), row(r - 1), row(r), dst + size_t(r - 1) * size_t(w), w);
    }
    std::memcpy(row(h), row(h - 1), size_t(w));
    second(row(h - 2), row(h - 1), row(h), dst + size_t(h - 1) * size_t(w), w);
}

void DiffAlongRow(const u8* s, u8* d, l32 w) {
    for (l32 x = 0; x < w; ++x) d[x] = u8(Avg(s[x], Right(s, x, w)) - Avg(Left(s, x), s[x]) + 128);
}
void SmoothDownColumn(const u8* up, const u8* mid, const u8* down, u8* out, l32 w) {
    for (l32 x = 0; x < w; ++x) out[x] = Avg(Avg(up[x], mid[x]), Avg(mid[x], down[x]));
}
void SmoothAlongRow(const u8* s, u8* d, l32 w) {
    for (l32 x = 0; x < w; ++x) d[x] = Avg(Avg(Left(s, x), s[x]), Avg(s[x], Right(s, x, w)));
}
void DiffDownColumn(const u8* up, const u8* mid, const u8* down, u8* out, l32 w) {
    for (l32 x = 0; x < w; ++x) out[x] = u8(Avg(down[x], mid[x]) - Avg(mid[x], up[x]) + 128);
}

}  // namespace

void VSSobelGradX(const u8* pu8Src, u8* pu8Dst, u8* pu8Ring, l32 w, l32 h) {
    Sweep(pu8Src, pu8Dst, pu8Ring, w, h, DiffAlongRow, SmoothDownColumn);
}

void VSSobelGradY(const u8* pu8Src, u8* pu8Dst, u8* pu8Ring, l32 w, l32 h) {
    Sweep(pu8Src, pu8Dst, pu8Ring, w, h, SmoothAlongRow, DiffDownColumn);
}

void VSEdgeMaskAboveMean(const u8* pu8Src, u8* pu8Dst, l32 h, l32 w, u8* pu8Scratch) {
    if (w <= 0 || h <= 0) return;
    const size_t l = size_t(w) * size_t(h);
    u8* gx = pu8Scratch;
    u8* gy = pu8Scratch + l;
    VSSobelGradX(pu8Src, gx, pu8Scratch + 2 * l, w, h);
    VSSobelGradY(pu8Src, gy, pu8Scratch + 2 * l, w, h);
    l32 sum = 0;
    for (size_t i = 0; i < l; ++i) {
        pu8Dst[i] = Avg(u8(std::abs(gx[i] - 128)), u8(std::abs(gy[i] - 128)));
        sum += pu8Dst[i];
    }
    // Both bytes compare as signed: a magnitude of 128 is never above the mean.
    const s8 t = s8(u8(l32(float(sum) / float(l))));
    for (size_t i = 0; i < l; ++i) pu8Dst[i] = s8(pu8Dst[i]) > t ? 255 : 0;
}
