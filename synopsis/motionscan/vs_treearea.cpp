// Tree area detection on the first background.
#include "synopsis/motionscan/vs_treearea.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "synopsis/motionscan/vs_blobs.h"
#include "synopsis/motionscan/vs_ccl.h"
#include "synopsis/motionscan/vs_features.h"

namespace {

// Marks the parts of a background picture that look like vegetation. VSDetectTreeArea slides a 16
// x 16 window in steps of 6, packs its luma and chroma into the scratch buffer and lets
// VSIsVegetation compare its features with the built-in samples. The resulting map is smoothed by
// a 5 x 5 majority, its holes are filled and small regions are erased. The scratch buffer serves
// these stages in turn, so a stage must be finished with it before the next begins.
constexpr l32 kSamples = 60, kWin = 16, kStep = 6;

constexpr float kTexture[kSamples][8] = {
#define VS_VEGETATION_TEXTURE
#include "synopsis/motionscan/tables/vs_vegetation_samples.inc"
#undef VS_VEGETATION_TEXTURE
};

// Sparse form of a sample's histogram: bins not listed stay 0. Counts are divided by 256, so a
// count of 64 becomes a share of 0.25.
struct TBin {
    l32 l32Sample, l32Bin, l32Count;
};
constexpr TBin kBins[] = {
#include "synopsis/motionscan/tables/vs_vegetation_samples.inc"
};

struct THists {
    float af32[kSamples][256] = {};
    THists() {
        for (const TBin& b : kBins) af32[b.l32Sample][b.l32Bin] = float(b.l32Count) / 256.0f;
    }
};

const THists& Hists() {
    static const THists h;
    return h;
}

float Distance(const float* a, const float* b, l32 n) {
    float s = 0;
    for (l32 i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

}  // namespace

void VSVegetationSample(l32 k, float* tex, float* hist) {
    std::memcpy(tex, kTexture[k], sizeof kTexture[k]);
    std::memcpy(hist, Hists().af32[k], sizeof Hists().af32[k]);
}

// Starting from infinity, a distance that is not a number never replaces the minimum, so unusable
// features give 0.
l32 VSIsVegetation(const float* tex, const float* hist) {
    float dT = std::numeric_limits<float>::infinity(), dC = dT;
    for (l32 m = 0; m < kSamples; ++m) {
        dT = std::min(dT, Distance(tex, kTexture[m], 8));
        dC = std::min(dC, Distance(hist, Hists().af32[m], 256));
    }
    return double(dC) < 0.3 && double(dT) < 0.4;
}

void VSDetectTreeArea(TVSTreeArea& t) {
    const l32 W = t.l32Width, H = t.l32Height;
    u8* A = t.pu8TreeArea;
    u8* tmp = t.pvTmpBuffer;
    const size_t n = size_t(W) * H, iw = size_t(W) + 1;
    if (!A || !t.pu8CurBg || !tmp || W <= 0 || H <= 0) return;
    // The 64-bit product keeps large frames from overflowing. At 352 x 288 the sum table needs 4 *
    // 353 * 289 = 408068 bytes.
    if (s64(t.l32TmpBufSize) < std::max<s64>(4224, 4 * s64(iw) * (H + 1))) return;
    if (W > kWin && H > kWin) {
        const u8* U = t.pu8CurBg + n;
        const u8* V = U + n / 4;
        const size_t cw = size_t(W / 2);
        float tex[8], hist[256];
        for (l32 ye = kWin; ye < H; ye += kStep)
            for (l32 xe = kWin; xe < W; xe += kStep) {
                for (l32 r = 0; r < kWin; ++r)
                    std::memcpy(tmp + r * kWin, t.pu8CurBg + size_t(ye - kWin + r) * W + (xe - kWin), kWin);
                for (l32 r = 0; r < kWin / 2; ++r) {
                    // Window corners are multiples of 2, because size and step are even, so
                    // halving them hits the chroma sample exactly.
                    const size_t at = size_t((ye - kWin) / 2 + r) * cw + size_t(xe / 2 - kWin / 2);
                    std::memcpy(tmp + 256 + r * 8, U + at, 8);
                    std::memcpy(tmp + 320 + r * 8, V + at, 8);
                }
                VSCalcTextureFeature(tmp, tex, kWin, kWin);
                VSCalcHSVHist(tmp, hist, kWin, kWin);
                if (!VSIsVegetation(tex, hist)) continue;
                for (l32 r = ye - kWin; r < ye; ++r) std::memset(A + size_t(r) * W + (xe - kWin), 255, kWin);
            }
    }
    // The window copy is no longer needed; the buffer now holds a summed-area table with a zero
    // first row and column.
    auto* I = reinterpret_cast<l32*>(tmp);
    std::fill(I, I + iw, 0);
    for (l32 r = 0; r < H; ++r) {
        l32 row = 0;
        I[size_t(r + 1) * iw] = 0;
        for (l32 c = 0; c < W; ++c) {
            row += A[size_t(r) * W + c];
            I[size_t(r + 1) * iw + c + 1] = I[size_t(r) * iw + c + 1] + row;
        }
    }
    // The table was summed from the old values, so the map can be rewritten in place. Border
    // pixels outside the smoothing keep this value.
    for (size_t i = 0; i < n; ++i) A[i] = A[i] ? 1 : 0;
    if (W > 5 && H > 5)
        for (l32 y = 0; y <= H - 6; ++y)
            for (l32 x = 0; x <= W - 6; ++x) {
                const l32 S = I[size_t(y + 5) * iw + x + 5] - I[size_t(y) * iw + x + 5] - I[size_t(y + 5) * iw + x] +
                              I[size_t(y) * iw + x];
                // 3060 is 12 * 255, so at least 13 of the 25 pixels must be marked.
                A[size_t(y + 2) * W + x + 2] = S > 3060 ? 1 : 0;
            }
    TVSContour* list = nullptr;
    if (t.ptCnturPrcss) VSFindContoursProcess(t.ptCnturPrcss, A, &list, W, H, W);
    l32 fill = 10;
    for (const TVSContour* c = list; c; c = c->ptNext)
        if (!c->l32IsOuter) VSFillContour(A, tmp, t.l32TmpBufSize, W, H, fill++, c->ptSeqPt, c->l32PtTotal);
    for (size_t i = 0; i < n; ++i) A[i] = A[i] ? 255 : 0;
    std::vector<TVSRect> rects;
    if (VSConnectedComponentLabel(A, rects, {0, 0, W, H}, reinterpret_cast<l32*>(tmp), W, H) != 0) return;
    // Three windows in a row span 16 + 6 + 6 = 28 pixels and are dropped; four span 34 and stay.
    for (const TVSRect& r : rects)
        if (r.l32Width <= 32 && r.l32Height <= 32)
            for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
                std::memset(A + size_t(y) * W + r.l32Left, 0, size_t(r.l32Width));
}
