// Colour histogram and texture features of a picture patch.
#include "synopsis/motionscan/vs_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "synopsis/motionscan/vs_convert.h"

namespace {

// Upper ends of hue classes 1..15, in degrees; class 0 holds <= 15 and > 345.
constexpr float kHueTop[16] = {15, 25, 45, 55, 80, 108, 140, 165, 190, 220, 255, 275, 290, 316, 330, 345};

// The upper end belongs to the lower class, so 0.4 gives 1 and anything just above it gives 2.
l32 LevelClass(float s) { return s <= 0.15f ? 0 : s <= 0.4f ? 1 : s <= 0.75f ? 2 : 3; }

}  // namespace

void VSRGB24ToHSV(const u8* bgr, float* hsv, l32 w, l32 h) {
    const size_t n = size_t(w) * h;
    for (size_t i = 0; i < n; ++i) {
        const float b = bgr[3 * i] / 255.0f, g = bgr[3 * i + 1] / 255.0f, r = bgr[3 * i + 2] / 255.0f;
        const float mx = std::max({b, g, r}), mn = std::min({b, g, r}), d = mx - mn;
        float hue = 0;
        // The largest channel sets the base: 4 for blue, 2 for green, 0 for red. Pure blue gives 4
        // / 6 = 0.667, which is 240 degrees. Grey has no spread to divide by and keeps hue 0, the
        // same as red.
        if (double(d) > 1e-8) hue = mx == b ? 4 + (r - g) / d : mx == g ? 2 + (b - r) / d : (g - b) / d;
        hue /= 6;
        // Only the red case can go below zero, when blue exceeds green; a whole turn brings it
        // back into range.
        if (hue < 0) hue += 1;
        hsv[i] = hue;
        hsv[n + i] = mx != 0 ? d / mx : 0;
        hsv[2 * n + i] = mx;
    }
}

l32 VSHSVBin(float hue, float sat, float val) {
    const float deg = hue * 360.0f;
    l32 hc = 0;
    // Hue is circular, so angles above 345 skip the search and stay in class 0. An angle of 240
    // stops at the limit 255, class 10; with full saturation and value the bin is 160 + 12 + 3 =
    // 175.
    if (deg > 15.0f && deg <= 345.0f)
        for (l32 k = 1; k < 16; ++k)
            if (deg <= kHueTop[k]) {
                hc = k;
                break;
            }
    return 16 * hc + 4 * LevelClass(sat) + LevelClass(val);
}

void VSCalcHSVHist(u8* buf, float* hist, l32 w, l32 h) {
    const size_t N = size_t(w) * h;
    // The colour picture takes 3 N bytes from 1.5 N and the float planes 12 N bytes from 4.5 N.
    // They must not overlap, since one is read while the other is written.
    u8* bgr = buf + 3 * N / 2;
    VSI420ToRGB24(buf, buf + N, buf + N + N / 4, w, h, bgr, l32(3 * N));
    auto* hsv = reinterpret_cast<float*>(buf + 9 * N / 2);
    std::memset(hsv, 0, 12 * N);
    VSRGB24ToHSV(bgr, hsv, w, h);
    l32 count[256] = {};
    for (size_t i = 0; i < N; ++i) ++count[VSHSVBin(hsv[i], hsv[N + i], hsv[2 * N + i])];
    for (l32 k = 0; k < 256; ++k) hist[k] = float(count[k]) / float(N);
}

void VSCalcTextureFeature(u8* buf, float* feat, l32 w, l32 h) {
    const size_t N = size_t(w) * h;
    u8* grey = buf + 3 * N / 2;
    // Sixteen levels match the matrix side. They go to a copy, so the patch itself stays
    // unchanged.
    for (size_t i = 0; i < N; ++i) grey[i] = buf[i] >> 4;
    auto* P = reinterpret_cast<float*>(buf + 5 * N / 2);  // four 16 x 16 matrices
    std::memset(P, 0, 4 * 256 * sizeof(float));
    // Right, up-right, down and down-right. The opposite directions are covered by entering each
    // pair both ways, and as no step goes left, nx needs no lower test.
    constexpr l32 kDy[4] = {0, -1, 1, 1}, kDx[4] = {1, 1, 0, 1};
    float E[4], H[4], C[4], R[4];
    for (l32 d = 0; d < 4; ++d) {
        float* M = P + 256 * d;
        l32 pairs = 0;
        for (l32 y = 0; y < h; ++y)
            for (l32 x = 0; x < w; ++x) {
                const l32 ny = y + kDy[d], nx = x + kDx[d];
                if (ny < 0 || ny >= h || nx >= w) continue;
                const l32 a = grey[size_t(y) * w + x], c = grey[size_t(ny) * w + nx];
                M[a * 16 + c] += 1;
                M[c * 16 + a] += 1;
                ++pairs;
            }
        // Each pair made two entries, so dividing by twice the pairs makes the matrix sum to 1.
        if (pairs > 0)
            for (l32 k = 0; k < 256; ++k) M[k] /= float(2 * pairs);
        float e = 0, ent = 0, con = 0, mx = 0, my = 0, ij = 0;
        for (l32 i = 0; i < 16; ++i)
            for (l32 j = 0; j < 16; ++j) {
                const float p = M[i * 16 + j];
                e += p * p;
                // Zero entries are skipped because 0 * log(0) would turn the sum into NaN. The
                // sign is not flipped, so the term is not positive.
                if (p != 0) ent += p * std::log(p);
                con += float((i - j) * (i - j)) * p;
                mx += float(i) * p;
                my += float(j) * p;
                ij += float(i * j) * p;
            }
        float vx = 0, vy = 0;
        for (l32 i = 0; i < 16; ++i)
            for (l32 j = 0; j < 16; ++j) {
                const float p = M[i * 16 + j];
                vx += (float(i) - mx) * (float(i) - mx) * p;
                vy += (float(j) - my) * (float(j) - my) * p;
            }
        E[d] = e;
        H[d] = ent;
        C[d] = con;
        R[d] = (ij - mx * my) / (vx * vy);
    }
    const float* all[4] = {E, H, C, R};
    for (l32 f = 0; f < 4; ++f) {
        const float m = (all[f][0] + all[f][1] + all[f][2] + all[f][3]) / 4;
        float v = 0;
        for (l32 d = 0; d < 4; ++d) v += (all[f][d] - m) * (all[f][d] - m);
        feat[2 * f] = m;
        feat[2 * f + 1] = v / 4;
    }
}
