// Light-change filter over Sobel gradients of the current and the background picture.
#include "synopsis/motionscan/vs_light.h"

#include <cstring>

#include "synopsis/motionscan/vs_handle.h"

namespace {

// Clears foreground pixels that a change of light could explain. Each call takes Sobel gradients
// of the current picture and the background, turns them per pixel into a correlation and two
// energies, and sums these into integral images, so that a 9 x 9 window costs four reads. The last
// loop compares the window sums and clears map pixels. The planes are working memory inside the
// record, so one record must not serve two calls at once, and its picture size is fixed at open.
const char* const kModule = "vs_lightfilter";

// Left minus right column and top minus bottom row, weights 1, 2, 1; borders 0.
void Gradients(const u8* p, s16* ver, s16* hor, l32 w, l32 h) {
    // Border pixels are skipped, not written: their zeros come from the clearing at open and must
    // not be overwritten elsewhere.
    for (l32 y = 1; y + 1 < h; ++y)
        for (l32 x = 1; x + 1 < w; ++x) {
            const u8* q = p + size_t(y) * w + x;
            // The weights on each side add up to 4, so results stay within 4 * 255 = 1020 either
            // way and fit s16.
            ver[size_t(y) * w + x] = s16((q[-w - 1] + 2 * q[-1] + q[w - 1]) - (q[-w + 1] + 2 * q[1] + q[w + 1]));
            hor[size_t(y) * w + x] = s16((q[-w - 1] + 2 * q[-w] + q[-w + 1]) - (q[w - 1] + 2 * q[w] + q[w + 1]));
        }
}

void Integral(const l32* src, u32* I, l32 w, l32 h) {
    const size_t iw = size_t(w) + 1;
    for (size_t c = 0; c < iw; ++c) I[c] = 0;
    for (l32 r = 0; r < h; ++r) {
        u32 row = 0;
        I[size_t(r + 1) * iw] = 0;
        for (l32 c = 0; c < w; ++c) {
            row += u32(src[size_t(r) * w + c]);
            I[size_t(r + 1) * iw + c + 1] = I[size_t(r) * iw + c + 1] + row;
        }
    }
}

// The window sum of rows y0..y1 and columns x0..x1, exact modulo 2^32.
l32 Window(const u32* I, l32 w, l32 x0, l32 y0, l32 x1, l32 y1) {
    // The totals may wrap, but the difference is right while the window sum itself fits l32. The
    // largest term is below 4 * 1020 * 1020 = 4161600, and 81 of them make about 337 million.
    const size_t iw = size_t(w) + 1;
    return l32(I[size_t(y1 + 1) * iw + x1 + 1] - I[size_t(y0) * iw + x1 + 1] - I[size_t(y1 + 1) * iw + x0] +
               I[size_t(y0) * iw + x0]);
}

}  // namespace

u32 VSLighChangedFilterOpen(TLighChangedFilter** pp, l32 w, l32 h, l32* pl32MemSize) {
    if (!pp) {
        AVPrintf(1, kModule, __LINE__, "VSLighChangedFilterOpen", "pptLighChangedFilter = NULL !\r\n");
        return VS_ERR_PARAM;
    }
    if (w <= 0 || h <= 0) return VS_ERR_PARAM;
    auto* f = static_cast<TLighChangedFilter*>(AVMalloc(u32(sizeof(TLighChangedFilter))));
    if (!f) {
        AVPrintf(1, kModule, __LINE__, "VSLighChangedFilterOpen", "ptLighChangedFilter = NULL !\r\n");
        return VS_ERR_MEMORY;
    }
    // The zeroed pointers let the close run on a record with only some of its planes allocated,
    // which the failure path below relies on.
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    const u32 n = u32(w) * u32(h), ni = (u32(w) + 1) * (u32(h) + 1);
    // The planes in their order in the record, with their sizes in bytes.
    const struct {
        void** ppv;
        u32 u32Bytes;
        const char* pchName;
    } planes[] = {
        {reinterpret_cast<void**>(&f->ps16CurVerGradient), 2 * n, "ps16CurVerGradient"},
        {reinterpret_cast<void**>(&f->ps16CurHorGradient), 2 * n, "ps16CurHorGradient"},
        {reinterpret_cast<void**>(&f->ps16BGVerGradient), 2 * n, "ps16BGVerGradient"},
        {reinterpret_cast<void**>(&f->ps16BGHorGradient), 2 * n, "ps16BGHorGradient"},
        {reinterpret_cast<void**>(&f->pl32VecData), 4 * n, "pl32VecData"},
        {reinterpret_cast<void**>(&f->pl32ModData), 4 * n, "pl32ModData"},
        {reinterpret_cast<void**>(&f->pl32CurModData), 4 * n, "pl32CurModData"},
        {reinterpret_cast<void**>(&f->pl32VecDataSum), 4 * ni, "pl32VecDataSum"},
        {reinterpret_cast<void**>(&f->pl32ModDataSum), 4 * ni, "pl32ModDataSum"},
        {reinterpret_cast<void**>(&f->pl32CurModDataSum), 4 * ni, "pl32CurModDataSum"},
    };
    for (const auto& p : planes) {
        *p.ppv = AVMalloc(p.u32Bytes);
        if (!*p.ppv) {
            AVPrintf(1, kModule, __LINE__, "VSLighChangedFilterOpen", "ptLighChangedFilter->%s = NULL !\r\n",
                     p.pchName);
            VSLighChangedFilterClose(f);
            return VS_ERR_MEMORY;
        }
        std::memset(*p.ppv, 0, p.u32Bytes);
    }
    f->l32Width = w;
    f->l32Height = h;
    // The planes take 20 bytes per pixel plus 12 * (w + 1) * (h + 1) for the integral images; a
    // further 48 is a fixed addition. A 10 x 10 picture reports 3500. The products are formed in
    // s64 before narrowing.
    if (pl32MemSize) *pl32MemSize = l32(32 * s64(w) * h + 12 * s64(w) + 12 * s64(h) + 60);
    *pp = f;
    return 0;
}

u32 VSLighChangedFilterClose(TLighChangedFilter* f) {
    if (!f) {
        AVPrintf(1, kModule, __LINE__, "VSLighChangedFilterClose", "ptLighChangedFilter = NULL !\r\n");
        return VS_ERR_PARAM;
    }
    // The planes go before the record, since their addresses are stored in it.
    for (void* pv : {static_cast<void*>(f->ps16CurVerGradient), static_cast<void*>(f->ps16CurHorGradient),
                     static_cast<void*>(f->ps16BGVerGradient), static_cast<void*>(f->ps16BGHorGradient),
                     static_cast<void*>(f->pl32VecData), static_cast<void*>(f->pl32ModData),
                     static_cast<void*>(f->pl32CurModData), static_cast<void*>(f->pl32VecDataSum),
                     static_cast<void*>(f->pl32ModDataSum), static_cast<void*>(f->pl32CurModDataSum)})
        if (pv) AVFree(pv);
    AVFree(f);
    return 0;
}

// All four buffers hold w * h bytes without row padding, in the size given at open. The copy must
// not share memory with the map, or it would lose the unfiltered state.
u32 VSLighChangedFilterProcess(TLighChangedFilter* f, const u8* cur, const u8* bg, u8* map, u8* copy) {
    if (!f) {
        AVPrintf(1, kModule, __LINE__, "VSLighChangedFilterProcess", "ptLighChangedFilter = NULL !\r\n");
        return VS_ERR_PARAM;
    }
    const l32 w = f->l32Width, h = f->l32Height;
    const size_t n = size_t(w) * h;
    Gradients(cur, f->ps16CurVerGradient, f->ps16CurHorGradient, w, h);
    Gradients(bg, f->ps16BGVerGradient, f->ps16BGHorGradient, w, h);
    for (size_t i = 0; i < n; ++i) {
        const l32 cv = f->ps16CurVerGradient[i], ch = f->ps16CurHorGradient[i];
        const l32 bv = f->ps16BGVerGradient[i], bh = f->ps16BGHorGradient[i];
        f->pl32VecData[i] = ch * bh + cv * bv;
        f->pl32CurModData[i] = ch * ch + cv * cv;
        f->pl32ModData[i] = ch * ch + cv * cv + bh * bh + bv * bv;
    }
    Integral(f->pl32VecData, f->pl32VecDataSum, w, h);
    Integral(f->pl32ModData, f->pl32ModDataSum, w, h);
    Integral(f->pl32CurModData, f->pl32CurModDataSum, w, h);
    for (l32 j = 0; j < h; ++j)
        for (l32 k = 0; k < w; ++k) {
            u8& m = map[size_t(j) * w + k];
            copy[size_t(j) * w + k] = m;
            if (!m) continue;
            // The window reaches 4 pixels each way and must stay inside the integral images. With
            // h = 100, rows 4 to 95 are tested; the margin is cleared, as is a whole picture under
            // 9 pixels wide or high.
            if (j < 4 || j + 5 > h || k < 4 || k + 5 > w) {
                m = 0;
                continue;
            }
            const float E = float(Window(f->pl32CurModDataSum, w, k - 4, j - 4, k + 4, j + 4)) / 81.0f;
            // The mean squared gradient must exceed 400, a gradient length of 20. A steady ramp
            // with 5 grey levels between the left and right neighbour gives exactly 4 * 5 = 20 and
            // is still cleared.
            if (E <= 400.0f) {
                m = 0;
                continue;
            }
            const l32 vec = Window(f->pl32VecDataSum, w, k - 4, j - 4, k + 4, j + 4);
            const l32 mod = Window(f->pl32ModDataSum, w, k - 4, j - 4, k + 4, j + 4);
            // Equal gradients give 1, unrelated ones about 0, opposed ones a negative value.
            // Background edges twice as strong, 20 against 10, give 2 * 200 / 500 = 0.8 and are
            // cleared; four times as strong gives about 0.47 and the pixel stays. The divisor
            // cannot be zero, because it includes the current energy that just passed the test
            // above.
            const float R = float(2.0 * double(vec) / double(mod));
            if (R > 0.6f) m = 0;
        }
    return 0;
}
