// Membrane cloning: the differences between background and composite on the mask's edge
// are spread over the inside by a pyramid of small unnormalised filters, and divided by the
// same pyramid applied to the edge's weights.
#include "oa_cloning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace condenser {
namespace {

constexpr int32_t kBadArg = static_cast<int32_t>(0x80000001);
constexpr int32_t kNoMem = static_cast<int32_t>(0x80000002);

// Samples outside the line count as zero, so the filters need no padding of their own.
inline float At(const float* v, int32_t n, int32_t i) { return i >= 0 && i < n ? v[i] : 0.f; }

// One line filter from v (length n) to out (length m), both contiguous.
void Line(float* out, int32_t m, const float* p, int32_t n, int32_t l32Mode) {
    // Halving weighs the samples around each even position 1 2 1. For n = 5 the outputs are 2p0 +
    // p1, p1 + 2p2 + p3 and p3 + 2p4. For n = 4 the last centre lies past the end, so only p3
    // contributes to it.
    if (l32Mode < 0) {
        const int32_t half = n / 2;
        out[0] = 2 * At(p, n, 0) + At(p, n, 1);
        for (int32_t k = 1; k < half; ++k) out[k] = p[2 * k - 1] + 2 * p[2 * k] + p[2 * k + 1];
        if (half >= 1) out[half] = (n % 2) ? 2 * p[n - 1] + p[n - 2] : p[n - 1];
    } else if (l32Mode == 0) {
        // A single sample has no neighbour, and the general case below would read p[1] and p[n -
        // 2].
        if (n == 1) {
            out[0] = 4 * p[0];
            return;
        }
        out[0] = 4 * p[0] + p[1];
        for (int32_t j = 1; j < n - 1; ++j) out[j] = p[j - 1] + 4 * p[j] + p[j + 1];
        out[n - 1] = 4 * p[n - 1] + p[n - 2];
    } else {
        // Doubling puts twice a sample at even positions and the sum of two neighbours between
        // them: three samples stretched to five give 2p0, p0 + p1, 2p1, p1 + p2, 2p2.
        out[0] = 2 * At(p, n, 0);
        for (int32_t j = 1; j < m; ++j) {
            if (j % 2)
                out[j] = At(p, n, (j + 1) / 2 - 1) + At(p, n, (j + 1) / 2);
            else if (j < m - 1)
                out[j] = 2 * At(p, n, j / 2);
            else
                out[j] = 2 * At(p, n, n - 1);
        }
    }
}

// Filters the R lines of src (each C long) and stores the results transposed in dst
// (C1 lines of R), a block of lines at a time so that the stores stay close together.
void FilterTransposed(float* dst, const float* src, int32_t R, int32_t C, int32_t C1, int32_t l32Mode) {
    constexpr int32_t kBlock = 16;
    // The scratch keeps its memory between calls, one per thread, so a pyramid pass does not
    // allocate for each step.
    thread_local std::vector<float> vOut;
    vOut.resize(static_cast<size_t>(kBlock) * C1);
    for (int32_t r0 = 0; r0 < R; r0 += kBlock) {
        const int32_t nb = std::min(kBlock, R - r0);
        for (int32_t b = 0; b < nb; ++b)
            Line(vOut.data() + static_cast<size_t>(b) * C1, C1, src + static_cast<size_t>(r0 + b) * C, C, l32Mode);
        for (int32_t c = 0; c < C1; ++c) {
            float* d = dst + static_cast<size_t>(c) * R + r0;
            for (int32_t b = 0; b < nb; ++b) d[b] = vOut[static_cast<size_t>(b) * C1 + c];
        }
    }
}

// Doubling has to be told its length, because halving loses it: 4 and 5 both halve to 3.
int32_t OutLen(int32_t n, int32_t l32Mode, int32_t l32Want) {
    return l32Mode < 0 ? n / 2 + 1 : l32Mode == 0 ? n : l32Want;
}

// Interpolates one padded plane in place through the pyramid.
void Interpolate(TSeamlessClonBuf* b, float* pf32Plane, int32_t R0, int32_t C0) {
    // Goes down by halving, smooths the coarsest level into the plane, then climbs back, adding
    // each level's smoothed copy. The plane doubles as the accumulator, and rows and cols remember
    // each level's exact size for the way up.
    const int32_t L = std::max(1, b->l32PyrLevels);
    std::vector<int32_t> rows(L), cols(L);
    rows[0] = R0, cols[0] = C0;
    memcpy(b->vPyr[0].data(), pf32Plane, sizeof(float) * R0 * C0);
    for (int32_t l = 1; l < L; ++l)
        PyramidStep(b->vPyr[l].data(), &rows[l], &cols[l], b->vPyr[l - 1].data(), rows[l - 1], cols[l - 1],
                    b->vTmp.data(), -1);
    int32_t r = rows[L - 1], c = cols[L - 1];
    PyramidStep(pf32Plane, &r, &c, b->vPyr[L - 1].data(), rows[L - 1], cols[L - 1], b->vTmp.data(), 0);
    for (int32_t l = L - 2; l >= 0; --l) {
        int32_t er = rows[l], ec = cols[l];
        PyramidStep(pf32Plane, &er, &ec, pf32Plane, r, c, b->vTmp.data(), 1);
        r = er, c = ec;
        int32_t sr = rows[l], sc = cols[l];
        PyramidStep(b->vPyr[l].data(), &sr, &sc, b->vPyr[l].data(), rows[l], cols[l], b->vTmp.data(), 0);
        const float* lv = b->vPyr[l].data();
        // The filters are not normalised: on a flat area halving multiplies by 16 over both
        // directions and doubling by 4, so with 1/256 each coarser level counts a quarter of the
        // one below it. The remaining gain is common to the difference and weight planes and
        // cancels when they are divided.
        for (int32_t i = 0; i < r * c; ++i) pf32Plane[i] = pf32Plane[i] * (1.f / 256.f) + lv[i];
    }
}

}  // namespace

// pR and pC bring in the wanted size when doubling and carry the resulting size out in each mode.
// tmp must hold C1 * R floats and be separate from both planes, as it is read while the
// destination is written.
void PyramidStep(float* d, int32_t* pR, int32_t* pC, const float* s, int32_t R, int32_t C, float* tmp,
                 int32_t l32Mode) {
    const int32_t C1 = OutLen(C, l32Mode, *pC), R1 = OutLen(R, l32Mode, *pR);
    // Rows of the source into the scratch, transposed; then the scratch's rows into the
    // destination, transposed back. The source is read whole before the destination is
    // written, so both may be one plane.
    FilterTransposed(tmp, s, R, C, C1, l32Mode);
    FilterTransposed(d, tmp, C1, R, R1, l32Mode);
    *pR = R1, *pC = C1;
}

int64_t OASeamlessCloningBytes(const TSeamlessClonBuf& b) {
    // Counts the elements in use, not the capacity the vectors may have reserved beyond them.
    int64_t n = int64_t(sizeof b) + int64_t(b.vTemp.size()) +
                int64_t(b.vDiff.size() + b.vWeight.size() + b.vTmp.size()) * int64_t(sizeof(float)) +
                int64_t(b.vPyrRows.size() + b.vPyrCols.size()) * int64_t(sizeof(int32_t));
    for (const auto& v : b.vPyr) n += int64_t(v.size() * sizeof(float));
    return n;
}

int32_t OASeamlessCloningOpen(TSeamlessClonBuf* b, int32_t W, int32_t H) {
    if (W < 1 || H < 1) return kBadArg;
    try {
        const size_t n = static_cast<size_t>(W + 2) * (H + 2);
        // Six planes: three foreground and three background channels of a packed 24-bit picture.
        b->vTemp.assign(static_cast<size_t>(W) * H * 6, 0);
        b->vDiff.assign(n, 0.f);
        b->vWeight.assign(n, 0.f);
        b->vTmp.assign(n * 2, 0.f);
        // The level count is the rounded base-2 logarithm of the shorter padded side. A 100 by 60
        // picture has a side of 62 and gets 6 levels, with 62, 32, 17, 9, 5 and 3 rows.
        b->l32PyrLevels =
            static_cast<int32_t>(std::log(static_cast<double>(std::min(W + 2, H + 2))) / std::log(2.0) + 0.5);
        b->l32PyrLevels = std::max(1, b->l32PyrLevels);
        b->vPyrRows.assign(b->l32PyrLevels, 0);
        b->vPyrCols.assign(b->l32PyrLevels, 0);
        b->vPyr.assign(b->l32PyrLevels, {});
        int32_t r = H + 2, c = W + 2;
        for (int32_t l = 0; l < b->l32PyrLevels; ++l) {
            b->vPyrRows[l] = r, b->vPyrCols[l] = c;
            b->vPyr[l].assign(static_cast<size_t>(r) * c, 0.f);
            // Must match the halving in OutLen, or a pyramid step would write past its level.
            r = r / 2 + 1, c = c / 2 + 1;
        }
    } catch (const std::bad_alloc&) {
        return kNoMem;
    }
    b->l32Width = W, b->l32Height = H;
    return 0;
}

// Changes only the background pixels under a nonzero mask. The planes in b are overwritten by each
// call, so channels sharing one workspace must be processed one after another.
void MembraneClonePlane(TSeamlessClonBuf* b, const uint8_t* fg, uint8_t* bg, const uint8_t* mask, int32_t H,
                        int32_t W) {
    const int32_t R0 = H + 2, C0 = W + 2;
    float* diff = b->vDiff.data();
    float* wt = b->vWeight.data();
    std::fill(diff, diff + static_cast<size_t>(R0) * C0, 0.f);
    std::fill(wt, wt + static_cast<size_t>(R0) * C0, 0.f);
    // The padding ring makes coordinates from -1 to H and -1 to W valid.
    auto P = [C0](int32_t r, int32_t c) { return static_cast<size_t>(r + 1) * C0 + c + 1; };
    auto inMask = [&](int32_t r, int32_t c) {
        return r >= 0 && c >= 0 && r < H && c < W && mask[static_cast<size_t>(r) * W + c];
    };
    for (int32_t r = 0; r < H; ++r)
        for (int32_t c = 0; c < W; ++c) {
            const size_t i = static_cast<size_t>(r) * W + c;
            if (!mask[i]) {
                // The edge consists of unmasked pixels with a masked neighbour above, below, left
                // or right. The difference held there is what the foreground needs to meet the
                // background at that spot.
                if (inMask(r - 1, c) || inMask(r + 1, c) || inMask(r, c - 1) || inMask(r, c + 1)) {
                    wt[P(r, c)] = 1.f;
                    diff[P(r, c)] = static_cast<float>(bg[i]) - static_cast<float>(fg[i]);
                }
                continue;
            }
            // Inside the mask on the border: the padding next to it is an edge with no difference.
            if (c == 0) wt[P(r, -1)] = 1.f, diff[P(r, -1)] = 0.f;
            if (r == 0) wt[P(-1, c)] = 1.f, diff[P(-1, c)] = 0.f;
            if (c == W - 1) wt[P(r, W)] = 1.f, diff[P(r, W)] = 0.f;
            if (r == H - 1) wt[P(H, c)] = 1.f, diff[P(H, c)] = 0.f;
        }
    Interpolate(b, diff, R0, C0);
    Interpolate(b, wt, R0, C0);
    for (int32_t r = 0; r < H; ++r)
        for (int32_t c = 0; c < W; ++c) {
            const size_t i = static_cast<size_t>(r) * W + c;
            if (!mask[i]) continue;
            // If the background is 12 brighter than the foreground all along the edge, the
            // quotient is about 12 and a foreground of 100 becomes 112. The small constant keeps a
            // zero weight from dividing by zero.
            const float v = static_cast<float>(fg[i]) + diff[P(r, c)] / (wt[P(r, c)] + 0.0000001f);
            // The value is bounded before the cast so that it fits an integer, then cut to the
            // byte range: 300 becomes 256 and then 255.
            const int32_t t = static_cast<int32_t>(std::max(-1.f, std::min(256.f, v)));
            bg[i] = static_cast<uint8_t>(std::clamp(t, 0, 255));
        }
}

int32_t OASeamlessCloningProcess(TSeamlessClonBuf* b, TImage* ptBg, const TImage* ptFg, const uint8_t* pu8Mask) {
    if (!b || !ptBg || !ptFg || !pu8Mask) {
        AVPrintf(1, "oa_cloning", __LINE__, "OASeamlessCloningProcess",
                 "SeamlessCloningProcess input para err:pvBuf[%p] ptBg[%p] ptFg[%p] pu8Mask[%p]!\n",
                 static_cast<void*>(b), static_cast<void*>(ptBg), static_cast<const void*>(ptFg),
                 static_cast<const void*>(pu8Mask));
        return kBadArg;
    }
    // The background's first plane sets the size for everything; the foreground and the mask are
    // read at the same W and H, with rows following each other without gaps.
    const int32_t W = ptBg->atPlane[0].l32Width, H = ptBg->atPlane[0].l32Height;
    if (W < 1 || H < 1) return kBadArg;
    // The workspace grows to the larger of both sizes in each direction: one opened for 640 by 480
    // and given a 480 by 640 picture becomes 640 by 640.
    if ((b->l32Width < W || b->l32Height < H) &&
        OASeamlessCloningOpen(b, std::max(W, b->l32Width), std::max(H, b->l32Height)) != 0)
        return kNoMem;
    const size_t n = static_cast<size_t>(W) * H;
    if (ptBg->u32Format == UTI_FMT_PACKED24 || ptFg->u32Format == UTI_FMT_PACKED24) {
        auto* bgp = static_cast<uint8_t*>(ptBg->atPlane[0].pvBuffer);
        const auto* fgp = static_cast<const uint8_t*>(ptFg->atPlane[0].pvBuffer);
        // The interleaved bytes are split into planes, foreground in 0 to 2 and background in 3 to
        // 5, since the cloning works on one channel at a time.
        uint8_t* t = b->vTemp.data();
        for (size_t i = 0; i < n; ++i)
            for (int32_t k = 0; k < 3; ++k) t[k * n + i] = fgp[3 * i + k], t[(3 + k) * n + i] = bgp[3 * i + k];
        for (int32_t k = 0; k < 3; ++k) MembraneClonePlane(b, t + k * n, t + (3 + k) * n, pu8Mask, H, W);
        for (size_t i = 0; i < n; ++i)
            for (int32_t k = 0; k < 3; ++k) bgp[3 * i + k] = t[(3 + k) * n + i];
        return 0;
    }
    if (ptBg->u32Format == UTI_FMT_I420 || ptFg->u32Format == UTI_FMT_I420) {
        MembraneClonePlane(b, static_cast<const uint8_t*>(ptFg->atPlane[0].pvBuffer),
                           static_cast<uint8_t*>(ptBg->atPlane[0].pvBuffer), pu8Mask, H, W);
        // Only the first plane is blended; the other two are copied whole from the foreground,
        // regardless of the mask.
        for (int32_t p = 1; p <= 2; ++p) memcpy(ptBg->atPlane[p].pvBuffer, ptFg->atPlane[p].pvBuffer, n / 4);
        return 0;
    }
    return kBadArg;
}

}  // namespace condenser
