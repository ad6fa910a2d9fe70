// Colour conversion and Sobel edges.
#include "synopsis/motionscan/vs_convert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Two independent picture routines that keep no state between calls. Both check their arguments
// first and log a refusal; the colour routine then returns 0, while the edge routine has no result
// and leaves its outputs untouched. The edge routine takes height before width, the reverse of the
// colour routine.
const char* const kModule = "vs_algorithm";

u8 Clamp(l32 v) { return u8(std::clamp(v, 0, 255)); }

}  // namespace

l32 VSI420ToRGB24(const u8* pu8SrcY, const u8* pu8SrcU, const u8* pu8SrcV, l32 w, l32 h, u8* pu8Dst, l32 l32DstSize) {
    if (!pu8SrcY || !pu8SrcU || !pu8SrcV || !pu8Dst) {
        AVPrintf(1, kModule, __LINE__, __func__,
                 "NULL == pu8SrcY || NULL == pu8SrcU || NULL == pu8SrcV || NULL == pu8Dst\n");
        return 0;
    }
    // The product is formed in 64 bits, so a large size cannot wrap and pass the check.
    if (s64(l32DstSize) < 3 * s64(w) * h) {
        AVPrintf(1, kModule, __LINE__, __func__, "l32DstSize(%d) < 3 * l32Width(%d) * l32Height(%d)\n", l32DstSize, w,
                 h);
        return 0;
    }
    for (l32 y = 0; y < h; ++y)
        for (l32 x = 0; x < w; x += 2) {
            const size_t ci = size_t(y >> 1) * size_t(w >> 1) + size_t(x >> 1);
            const l32 d = pu8SrcU[ci] - 128, e = pu8SrcV[ci] - 128;
            // An odd width converts its last column with the chroma of the pair it starts.
            for (l32 k = x; k < std::min(x + 2, w); ++k) {
                // Fixed point with 8 fraction bits; the 128 added below rounds. Y 235 with neutral
                // chroma gives 298 * 219 = 65262, and (65262 + 128) >> 8 = 255.
                const l32 c = 298 * (pu8SrcY[size_t(y) * w + k] - 16);
                u8* o = pu8Dst + 3 * (size_t(y) * w + k);
                o[0] = Clamp((c + 516 * d + 128) >> 8);
                o[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
                o[2] = Clamp((c + 409 * e + 128) >> 8);
            }
        }
    return 1;
}

void VSEdgeWithSobel_c(const u8* p, u8* pu8Edge, l32 h, l32 w, u8* pu8Mag) {
    if (!p || !pu8Edge || !pu8Mag) {
        AVPrintf(1, kModule, __LINE__, __func__, "The input pointer of VSEdgeWithSobel_c is null!\n");
        return;
    }
    if (h < 1 || w < 1) {
        AVPrintf(1, kModule, __LINE__, __func__, "The height and width is invalid!\n");
        return;
    }
    const size_t n = size_t(w) * size_t(h);
    std::memset(pu8Mag, 0, n);
    std::memset(pu8Edge, 0, n);
    l32 sum = 0;
    for (l32 r = 1; r + 1 < h; ++r)
        for (l32 c = 1; c + 1 < w; ++c) {
            const u8* q = p + size_t(r) * w + c;
            const l32 gx = (q[-w + 1] + 2 * q[1] + q[w + 1]) - (q[-w - 1] + 2 * q[-1] + q[w - 1]);
            const l32 gy = (q[w - 1] + 2 * q[w] + q[w + 1]) - (q[-w - 1] + 2 * q[-w] + q[-w + 1]);
            // Each gradient is at most 4 * 255 = 1020, so the shifted sum is at most 255 and fits
            // a byte.
            const l32 m = (std::abs(gx) + std::abs(gy)) >> 3;
            pu8Mag[size_t(r) * w + c] = u8(m);
            sum += m;
        }
    // The mean is truncated: 3.7 becomes 3, so a magnitude of 4 is an edge. A flat picture has
    // mean 0 and, the test being strict, no edges.
    const u8 thr = u8(u32(float(sum) / float(n)));
    for (size_t i = 0; i < n; ++i) pu8Edge[i] = pu8Mag[i] > thr ? 1 : 0;
}
