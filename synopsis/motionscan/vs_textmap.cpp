// Overlay text map steps.
#include "synopsis/motionscan/vs_textmap.h"

#include <algorithm>
#include <cstring>

void VSLaplaceRange(const u8* p, l32* c, l32 s, l32* lap, l32 W, l32 H) {
    const size_t n = size_t(W) * size_t(H);
    std::memset(c, 0, n * sizeof(l32));
    std::memset(lap, 0, n * sizeof(l32));
    if (W < 3 || H < 3) return;
    for (l32 y = 1; y + 1 < H; ++y)
        for (l32 x = 1; x + 1 < W; ++x) {
            const u8* q = p + size_t(y) * W + x;
            lap[size_t(y) * W + x] =
                q[-W - 1] + q[-W] + q[-W + 1] + q[-1] + q[1] + q[W - 1] + q[W] + q[W + 1] - 8 * q[0];
        }
    const l32 a = s / 2;
    if (W <= 2 * a + 2) return;
    for (l32 y = 0; y < H; ++y) {
        const l32* row = lap + size_t(y) * W;
        // The window starts at column 1 at the earliest, because column 0 has no Laplacian. With s
        // = 7 and W = 352, a is 3 and x runs from 4 to 347.
        for (l32 x = a + 1; x <= W - a - 2; ++x) {
            const auto [lo, hi] = std::minmax_element(row + x - a, row + x + a);
            c[size_t(y) * W + x] = *hi - *lo;
        }
    }
}

void VSRowWindowFill(const u8* in, u8* out, l32* I, l32 W, l32 H, l32 s, l32, l32 thresh) {
    const size_t stride = size_t(W) + 1;
    std::memset(I, 0, stride * (size_t(H) + 1) * sizeof(l32));
    for (l32 r = 0; r < H; ++r)
        for (l32 c = 0; c < W; ++c)
            I[(r + 1) * stride + c + 1] =
                I[r * stride + c + 1] + I[(r + 1) * stride + c] - I[r * stride + c] + (in[size_t(r) * W + c] ? 1 : 0);
    // Input and output may be the same map because the integral image already holds all that is
    // needed from the input when this clears it.
    std::memset(out, 0, size_t(W) * size_t(H));
    for (l32 y = 0; y + 4 <= H; ++y)
        for (l32 x = 0; x + s + 1 <= W; ++x) {
            // Counts row y + 2 alone. With s = 7 and thresh = 3, four set pixels in that segment
            // fill its seven columns in rows y to y + 2.
            const l32 cnt = I[(y + 3) * stride + x + s] - I[(y + 3) * stride + x] - I[(y + 2) * stride + x + s] +
                            I[(y + 2) * stride + x];
            if (cnt <= thresh) continue;
            for (l32 r = y; r < y + 3; ++r) std::memset(out + size_t(r) * W + x, 1, size_t(s));
        }
}

void VSRemoveShortRuns(u8* m, l32 W, l32 H) {
    for (l32 y = 0; y < H; ++y) {
        u8* row = m + size_t(y) * W;
        for (l32 b = 0; b < W;) {
            if (row[b] != 1) {
                ++b;
                continue;
            }
            l32 e = b;
            while (e + 1 < W && row[e + 1] == 1) ++e;
            // For W = 352 a run of 17 pixels is cleared (340 is below 352) and one of 18 stays
            // (360).
            if (W > 20 * (e - b + 1)) std::memset(row + b, 0, size_t(e - b + 1));
            b = e + 1;
        }
    }
}
