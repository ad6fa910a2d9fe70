/*
 * Learns a few weighted colour modes for each pixel and labels the pixel by how it fits them,
 * which yields a background picture and a mask. A frame takes one or more passes: all pixels are
 * updated first, then the uncertain ones are tested for a common brightness shift, and a shift
 * that is found moves the strongest modes and repeats the pass on the same frame. The synchronous
 * call and the worker thread share this path and the model's buffers without a lock, so they must
 * not run at the same time. The worker's input fields and state have to be set before its start
 * semaphore is posted.
 */
#include "synopsis/motionscan/vs_gmm.h"

#include <algorithm>
#include <new>
#include <memory>
#include <cstring>

namespace {

const char* const kModule = "vs_gmm";

// The value is signed and 64 bits wide, so a negative intermediate result becomes lo instead of
// wrapping.
u32 Clamp(s64 v, u32 lo, u32 hi) { return static_cast<u32>(std::clamp<s64>(v, lo, hi)); }

// 8-neighbour texture code of a luma plane around (x, y).
u32 TextureCode(const u8* p, l32 w, l32 x, l32 y) {
    static const int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    static const int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    const u32 c = p[y * w + x];
    // Neighbours within about 30 percent of the centre leave their two bits at 0. For a centre of
    // 100 the limits are 130 and 70: 131 sets the first bit and 69 the second. The caller must
    // keep (x, y) off the picture's border.
    const u32 hi = c * 13 / 10, lo = c * 7 / 10;
    u32 code = 0;
    for (int k = 0; k < 8; ++k) {
        const u32 n = p[(y + kDy[k]) * w + x + kDx[k]];
        if (n > hi)
            code |= 1u << (2 * k);
        else if (n < lo)
            code |= 2u << (2 * k);
    }
    return code;
}

// One pixel of one pass; returns the label (0 background, 1 foreground, 2 uncertain).
int UpdatePixel(TVSGmmModel* m, l32 i, u32 y, u32 u, u32 v, u8 flag) {
    TVSGmmMode* modes = &m->vModes[static_cast<size_t>(i) * VS_GMM_MODES];
    u8& cnt = m->vModeCnt[i];
    const u32 x0 = y << 8, x1 = u << 8, x2 = v << 8;
    // A flag of 2 or more forces the current colour into the strongest mode and reports
    // background, leaving weights and variance alone. A pixel without modes goes on below, so that
    // it gets its first one.
    if (flag >= 2 && cnt > 0) {
        modes[0].u32MeanY = x0;
        modes[0].u32MeanU = x1;
        modes[0].u32MeanV = x2;
        return 0;
    }
    const u32 alphaFrame = m->u32Alpha;
    // Flag 1 nearly freezes learning at 1 / 32768, while the pruning amount still follows the
    // frame's rate.
    const u32 alpha = flag == 1 ? 1 : alphaFrame;
    const s64 prune = static_cast<s64>(alphaFrame) * m->u32PruneFactor >> 8;
    // Means are scaled by 256, so the factor 128 applies half the measured offset: 20 levels move
    // the mean by 10. The limits are luma 16 and 235.
    if (m->l32LumaOffset != 0 && cnt > 0)
        modes[0].u32MeanY = Clamp(static_cast<s64>(modes[0].u32MeanY) + 128LL * m->l32LumaOffset, 4096, 60160);

    int label = 2;
    bool matched = false;
    s64 sum = 0;
    int n = cnt;
    for (int k = 0; k < n; ++k) {
        TVSGmmMode& md = modes[k];
        s64 w = (static_cast<s64>(md.u32Weight) * (32768 - alpha) >> 15) - prune;
        if (!matched) {
            const s64 dy = static_cast<s64>(md.u32MeanY) - x0, du = static_cast<s64>(md.u32MeanU) - x1,
                      dv = static_cast<s64>(md.u32MeanV) - x2;
            // Means are scaled by 256 and variances by 256, so d compares directly with the
            // Q8 factors times the variance.
            const s64 d = dy * dy + du * du + dv * dv;
            const s64 cls = static_cast<s64>(m->u32ClassFactor) * md.u32Var;
            // Here sum holds the weight of the stronger modes already passed, so the order of the
            // modes matters. The later tests override the earlier ones: a far mode gives uncertain
            // beyond about 0.3 of the weight and foreground beyond 0.6, while a near one gives
            // background only below 0.6.
            if (sum > m->u32T1 && d > cls) label = 2;
            if (sum > m->u32T2 && d > cls) label = 1;
            if (sum < m->u32T2 && d < cls) label = 0;
            // The match limit is tighter than the background limit. At variance 9216 (36 x 256) a
            // pure luma difference matches below 18 levels and counts as near below 21; in
            // between, the search goes on to the next mode.
            if (d < static_cast<s64>(m->u32MatchFactor) * md.u32Var) {
                matched = true;
                w += alpha;
                // Dividing by the weight lets a weak mode move quickly and a strong one slowly.
                // The cap at 32768, a full replacement, keeps 32768 - rho from going negative.
                const s64 rho = w > 0 ? std::min<s64>(32768, static_cast<s64>(alpha) * 32768 / w) : 32768;
                md.u32MeanY = Clamp((md.u32MeanY * (32768 - rho) + x0 * rho) >> 15, 4096, 60160);
                md.u32MeanU = Clamp((md.u32MeanU * (32768 - rho) + x1 * rho) >> 15, 4096, 61440);
                md.u32MeanV = Clamp((md.u32MeanV * (32768 - rho) + x2 * rho) >> 15, 4096, 61440);
                // The squared distance is scaled by 65536, so it is shifted down by 8 to the
                // variance's scale. The limits keep the deviation between 3 and 12 levels.
                md.u32Var = Clamp((md.u32Var * (32768 - rho) + (d >> 8) * rho) >> 15, 2304, 36864);
            }
        }
        // The loop keeps running after a match because the remaining modes must decay too, and sum
        // must end as the total for the normalising below.
        md.u32Weight = w < prune ? 0 : static_cast<u32>(w);
        sum += md.u32Weight;
    }
    // Drop pruned modes, keep the rest in falling weight order.
    int kept = 0;
    for (int k = 0; k < n; ++k)
        if (modes[k].u32Weight > 0) modes[kept++] = modes[k];
    // The next pass relies on this order for its running sum, and the background is read from mode
    // 0.
    std::stable_sort(modes, modes + kept,
                     [](const TVSGmmMode& a, const TVSGmmMode& b) { return a.u32Weight > b.u32Weight; });
    n = kept;
    if (sum > 0)
        for (int k = 0; k < n; ++k)
            modes[k].u32Weight = static_cast<u32>(static_cast<s64>(modes[k].u32Weight) * 32768 / sum);
    if (!matched) {
        // A first mode takes the full weight; a later one enters at the learning rate, and the
        // others are scaled down to make room. With all five slots in use, the weakest mode is
        // overwritten.
        TVSGmmMode nm{x0, x1, x2, 9216, n == 0 ? 32768u : alpha};
        if (n > 0)
            for (int k = 0; k < n; ++k)
                modes[k].u32Weight = static_cast<u32>(static_cast<s64>(modes[k].u32Weight) * (32768 - alpha) >> 15);
        int pos = n < VS_GMM_MODES ? n : VS_GMM_MODES - 1;
        n = pos + 1;
        while (pos > 0 && modes[pos - 1].u32Weight <= nm.u32Weight) {
            modes[pos] = modes[pos - 1];
            --pos;
        }
        modes[pos] = nm;
    }
    cnt = static_cast<u8>(n);
    return label;
}

void RunPass(TVSGmmModel* m, const u8* in, bool useFlags, u8 lightValue, u8 fgValue) {
    const l32 w = m->l32Width, h = m->l32Height, area = w * h;
    const u8* inU = in + area;
    const u8* inV = inU + area / 4;
    u8* bgY = m->vBg.data();
    u8* bgU = bgY + area;
    u8* bgV = bgU + area / 4;
    m->s64LightCnt = 0;
    m->s64LightSum = 0;
    // Labels are kept apart from the mask because the light and foreground values may be equal,
    // and the light test needs to tell them apart.
    std::vector<u8> labels(static_cast<size_t>(area));
    for (l32 r = 0; r < h; ++r) {
        for (l32 c = 0; c < w; ++c) {
            const l32 i = r * w + c, ci = (r / 2) * (w / 2) + c / 2;
            const u8 flag = useFlags && m->pu8UpdateFlag ? m->pu8UpdateFlag[i] : 0;
            const int label = UpdatePixel(m, i, in[i], inU[ci], inV[ci], flag);
            const TVSGmmMode& s = m->vModes[static_cast<size_t>(i) * VS_GMM_MODES];
            bgY[i] = static_cast<u8>(s.u32MeanY >> 8);
            // Four pixels share a chroma sample, and the last one visited, at the lower right,
            // decides its value.
            bgU[ci] = static_cast<u8>(s.u32MeanU >> 8);
            bgV[ci] = static_cast<u8>(s.u32MeanV >> 8);
            labels[i] = static_cast<u8>(label);
            m->vMask[i] = label == 0 ? 0 : label == 1 ? fgValue : lightValue;
        }
    }
    // Light-change test on the finished background: texture unchanged, brightness shifted.
    for (l32 r = 1; r + 1 < h; ++r)
        for (l32 c = 1; c + 1 < w; ++c) {
            const l32 i = r * w + c;
            if (labels[i] != 2) continue;
            ++m->s64LightCnt;
            // The frame may be less than 30 percent darker than the background: against 100, a
            // value of 71 passes and 70 does not. Uncertain pixels that fail were still counted,
            // so they pull the mean shift towards 0.
            if (TextureCode(bgY, w, c, r) == TextureCode(in, w, c, r) &&
                (static_cast<l32>(bgY[i]) - in[i]) * 10 < 3 * static_cast<l32>(bgY[i]))
                m->s64LightSum += static_cast<l32>(in[i]) - bgY[i];
        }
}

// Luma offset for another pass, or 0 when the frame needs none.
l32 LightOffset(const TVSGmmModel* m) {
    const s64 area = static_cast<s64>(m->l32Width) * m->l32Height;
    // More than a third of the picture must be uncertain, which also rules out a zero divisor. A
    // mean shift of less than one level truncates to 0 and causes no rerun.
    if (m->s64LightCnt * 3 > area && m->s64LightCnt < area) return static_cast<l32>(m->s64LightSum / m->s64LightCnt);
    return 0;
}

void RunFrame(TVSGmmModel* m, const u8* in, bool useFlags, u8 lightValue, u8 fgValue, int maxReruns) {
    m->l32LumaOffset = 0;
    m->l32Reruns = 0;
    for (;;) {
        RunPass(m, in, useFlags, lightValue, fgValue);
        const l32 off = LightOffset(m);
        if (off == 0 || m->l32Reruns >= maxReruns) break;
        // Each rerun learns the frame once more and counts as a learned pass, so the rate falls as
        // well.
        ++m->l32Reruns;
        m->l32LumaOffset = off;
        VSBgGmmNextPass(m);
    }
    m->l32LumaOffset = 0;
}

u32 WorkerMain(void* pvArg) {
    auto* m = static_cast<TVSGmmModel*>(pvArg);
    for (;;) {
        const s32 waited = OSWaitSem(m->pvSemStart, OS_WAIT_FOREVER);
        const l32 state = m->l32State.load();
        if (state == VS_GMM_EXIT) {
            OSSetSem(m->pvSemFinish);
            return 0;
        }
        if (waited == OS_WAIT_OK && state == VS_GMM_BUSY && m->pu8In) {
            // The first pass uses the learning rate already in the model; only reruns step it
            // here.
            RunFrame(m, m->pu8In, true, m->u8LightValue, m->u8FgValue, 3);
            const size_t area = static_cast<size_t>(m->l32Width) * m->l32Height;
            if (m->pu8OutBg) std::memcpy(m->pu8OutBg, m->vBg.data(), area * 3 / 2);
            if (m->pu8OutMask) std::memcpy(m->pu8OutMask, m->vMask.data(), area);
        }
        // Finish is posted after every wake-up, even when there was nothing to process, so a
        // waiting caller is released.
        OSSetSem(m->pvSemFinish);
    }
}

}  // namespace

u32 VSBgGmm2C3Open(TVSGmmModel** pptModel, l32 l32Width, l32 l32Height, s64* ps64Bytes) {
    if (l32Width <= 0 || l32Height <= 0) {
        AVPrintf(1, kModule, __LINE__, __func__, "input param invaild l32ImageHeight <= 0 || l32ImageWidth <= 0\n");
        return 0x80000001;
    }
    if (!pptModel) {
        AVPrintf(1, kModule, __LINE__, __func__, "input param ppvModelParam == NULL\n");
        return 0x80000001;
    }
    const size_t area = static_cast<size_t>(l32Width) * l32Height;
    TVSGmmModel* m = nullptr;
    try {
        // The smart pointer frees a partly built model if an allocation throws, and the caller's
        // pointer is then left untouched.
        auto model = std::make_unique<TVSGmmModel>();
        model->l32Width = l32Width;
        model->l32Height = l32Height;
        model->vBg.assign(area * 3, 0);
        model->vMask.assign(area, 0);
        model->vModeCnt.assign(area, 0);
        model->vModes.assign(area * VS_GMM_MODES, TVSGmmMode{});
        m = model.release();
    } catch (const std::bad_alloc&) {
        AVPrintf(1, kModule, __LINE__, __func__, "malloc memory error\n");
        return 0x80000002;
    }
    // Per pixel: 3 bytes of background, 1 of mask, 1 mode count and 5 modes of 20 bytes, 105 in
    // all.
    if (ps64Bytes) *ps64Bytes += 96 + 105 * static_cast<s64>(area);
    *pptModel = m;
    return 0;
}

void VSBgGmm2C3Close(TVSGmmModel* ptModel) {
    if (!ptModel) return;
    // The thread works on the model, so it has to end before the memory goes.
    VSBgGmmStopWorker(ptModel);
    delete ptModel;
}

void VSBgGmmNextPass(TVSGmmModel* ptModel) {
    const l32 n = ptModel->l32Learned++;
    // The rate starts at 32768 / 2 = 16384, then 8192, then 5461, and stays at 65 once the divisor
    // reaches 500.
    ptModel->u32Alpha = static_cast<u32>(32768 / std::min<l32>(2 * n + 2, 500));
}

u32 VSBgGmm2C3Process(TVSGmmModel* ptModel, const u8* pu8Image, const u8** ppu8Mask, const u8** ppu8Bg,
                      l32 l32LightSwitch) {
    if (!ptModel) {
        AVPrintf(1, kModule, __LINE__, __func__, "input param pvModelParam == NULL\n");
        return 0x80000001;
    }
    if (!pu8Image) {
        AVPrintf(1, kModule, __LINE__, __func__, "input param pu8CurrentImage == NULL\n");
        return 0x80000001;
    }
    VSBgGmmNextPass(ptModel);
    // With the light switch on, uncertain pixels get 255 and look like foreground in the mask;
    // otherwise they stand out as 150.
    RunFrame(ptModel, pu8Image, false, l32LightSwitch ? 255 : 150, 255, 2);
    if (ppu8Mask) *ppu8Mask = ptModel->vMask.data();
    if (ppu8Bg) *ppu8Bg = ptModel->vBg.data();
    return 0;
}

u32 VSBgGmmStartWorker(TVSGmmModel* m) {
    m->l32State = VS_GMM_IDLE;
    // Each step is taken only when the one before it succeeded; the open logs which failed.
    const char* pchFailed = nullptr;
    // The semaphores come before the thread because it waits on the start semaphore at once.
    if (!(m->pvSemFinish = OSCreateSem()))
        pchFailed = "Creat SemThreadFinish[%d]\n";
    else if (!(m->pvSemStart = OSCreateSem()))
        pchFailed = "Creat SemThreadStart[%d]\n";
    else if (!(m->pvThread = OSCreateThread(WorkerMain, m)))
        pchFailed = "Creat Thread[%d]\n";
    if (pchFailed) {
        AVPrintf(1, "vs_extra", __LINE__, "MotCutOpen", pchFailed, 0);
        // Handles that were not created are still null, so the stop routine also cleans up a
        // partial start.
        VSBgGmmStopWorker(m);
        return 0x80000002;
    }
    return 0;
}

void VSBgGmmStopWorker(TVSGmmModel* m) {
    if (m->pvThread) {
        // The state must change before the post, or the thread could wake, see the old state and
        // wait again.
        m->l32State = VS_GMM_EXIT;
        OSSetSem(m->pvSemStart);
        OSCloseThread(m->pvThread);  // waits for the thread's end
        m->pvThread = nullptr;
    }
    // The semaphores are closed only after the thread has ended, since it posts finish on its way
    // out. Clearing the handles makes a repeated call do nothing.
    if (m->pvSemStart) OSCloseSem(m->pvSemStart);
    if (m->pvSemFinish) OSCloseSem(m->pvSemFinish);
    m->pvSemStart = m->pvSemFinish = nullptr;
}
