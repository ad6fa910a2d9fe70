// Gradient features of sightings.
#include "synopsis/motionscan/vs_shape.h"

#include <cmath>
#include <cstring>

void VSSobelGradient(const u8* p, u8* d, l32 W, l32 H, bool bHorizontal) {
    // Presets the border to zero gradient; a plane under 3 pixels on either side stays entirely
    // 128. Source and destination must not overlap.
    std::memset(d, 128, size_t(W) * size_t(H));
    for (l32 r = 1; r + 1 < H; ++r)
        for (l32 c = 1; c + 1 < W; ++c) {
            const u8* q = p + size_t(r) * W + c;
            const l32 tl = q[-W - 1], t = q[-W], tr = q[-W + 1], l = q[-1], rt = q[1], bl = q[W - 1], b = q[W],
                      br = q[W + 1];
            const l32 g = bHorizontal ? (tr + 2 * rt + br) - (tl + 2 * l + bl) : (bl + 2 * b + br) - (tl + 2 * t + tr);
            // Division truncates towards zero, so results run from 1 to 255 and |g| < 8 gives 128.
            d[size_t(r) * W + c] = u8(128 + g / 8);
        }
}

void VSGradientHist(const u8* gx, const u8* gy, const u8* map, l32 W, l32 x, l32 y, l32 w, l32 h, float g[4]) {
    l32 bins[4] = {}, n = 0;
    for (l32 r = y; r < y + h; ++r)
        for (l32 c = x; c < x + w; ++c) {
            const size_t i = size_t(r) * W + c;
            if (!map[i]) continue;
            double a = std::atan2(double(gy[i]) - 128, double(gx[i]) - 128);
            // Opposite gradients share a direction: (10, 20) and (-10, -20) both give 63 degrees,
            // bin 1.
            if (a < 0) a += M_PI;
            if (a >= M_PI) a -= M_PI;
            const l32 deg = l32(std::lround(a * 180.0 / M_PI));
            // Also skips flat pixels, whose angle is 0, and angles rounded up to 180, which would
            // index past bin 3.
            if (deg % 45 == 0) continue;
            ++bins[deg / 45];
            ++n;
        }
    for (int k = 0; k < 4; ++k) g[k] = n > 0 ? float(bins[k]) / float(n) : 0.0f;
}
