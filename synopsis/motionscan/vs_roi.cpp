// The region mask: polygon spans per row and the byte mask made from them.
#include "synopsis/motionscan/vs_roi.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "osbase/osbase.h"
#include "synopsis/common/roi_spans.h"

namespace {

const char* const kModule = "vs_roi";
const size_t kRecordBytes = 5792;

}  // namespace

void VSRoiBuildMask(TVSRoiMask& r) {
    const l32 W = r.l32MaskW, H = r.l32MaskH;
    // Start W and end 0 form an empty span that the min and max below can widen; rows still empty
    // at the end become {0, 0}.
    r.vRowSpans.assign(size_t(H), TVSRowSpan{W, 0});
    if (r.l32RoiNum == 0) {
        for (TVSRowSpan& s : r.vRowSpans) s = {0, W};
        r.l32FirstRow = 0, r.l32LastRow = H;
        r.l32Built = 1;
        return;
    }
    l32 yMin = INT32_MAX, yMax = INT32_MIN;
    for (l32 k = 0; k < r.l32RoiNum; ++k) {
        // Every vertex counts for the first and last row.
        std::vector<roispans::TRoiPoint> pts;
        for (l32 i = 0; i < r.al32PointNum[k]; ++i) {
            const TVSPoint v = r.aatPoint[k][i];
            yMin = std::min(yMin, v.l32Y), yMax = std::max(yMax, v.l32Y);
            pts.push_back({v.l32X, v.l32Y});
        }
        const std::vector<roispans::TRoiSpan> sp = roispans::RoiRegionSpans(pts.data(), l32(pts.size()), W, H);
        std::vector<TVSRowSpan>& spans = r.avRoiSpans[k];
        spans.assign(size_t(H), TVSRowSpan{});
        for (l32 j = 0; j < H; ++j) {
            const TVSRowSpan s{sp[size_t(j)].l32Start, sp[size_t(j)].l32End};
            spans[size_t(j)] = s;
            if (s.l32Start < s.l32End) {
                TVSRowSpan& u = r.vRowSpans[size_t(j)];
                // The union is one run, so it also covers gaps: spans 2..5 and 10..12 give 2..12.
                // The byte mask is painted from the separate region spans and keeps such gaps at
                // 0.
                u.l32Start = std::min(u.l32Start, s.l32Start), u.l32End = std::max(u.l32End, s.l32End);
            }
        }
    }
    for (TVSRowSpan& u : r.vRowSpans)
        if (u.l32Start >= u.l32End) u = {0, 0};
    // True only when no region supplied a vertex.
    if (yMax < yMin)
        r.l32FirstRow = 0, r.l32LastRow = H;
    else
        r.l32FirstRow = yMin, r.l32LastRow = yMax;
    r.l32Built = 1;
}

u32 VSRoiOpen(std::unique_ptr<TVSRoiMask>* pptRoi, l32 fw, l32 fh, l32 W, l32 H, l32 num, const TVSRoi* rois,
              bool bFlip, s64* ps64Bytes) {
    if (!pptRoi) return 0x80000001;
    // Clearing the handle first means that every later failure leaves it null.
    pptRoi->reset();
    // A null array is rejected even when num is 0.
    if (!rois) {
        AVPrintf(1, kModule, __LINE__, __func__, "VSRoiOpen ptROi is NULL!\n");
        return 0x80000001;
    }
    if (num < 0 || num > MOTCUT_MAX_ROI) {
        AVPrintf(1, kModule, __LINE__, __func__, "VSRoiOpen ROi Num[%d] wrong!\n", num);
        return 0x80000001;
    }
    if (fw <= 0 || fh <= 0 || W <= 0 || H <= 0) return 0x80000001;
    // All regions are checked before anything is allocated. The point limit also keeps the copy
    // below inside the fixed vertex arrays.
    for (l32 k = 0; k < num; ++k) {
        const TVSRoi& g = rois[k];
        if (g.l32PointNum < 3 || g.l32PointNum > MOTCUT_MAX_ROI_POINTS) {
            AVPrintf(1, kModule, __LINE__, __func__, "ptRoi[%d].tROI.l32PointNum[%d] error\n", k, g.l32PointNum);
            return 0x80000001;
        }
        for (l32 i = 0; i < g.l32PointNum; ++i) {
            const TVSPoint& v = g.atPoint[i];
            if (v.l32X < 0 || v.l32X > fw - 1 || v.l32Y < 0 || v.l32Y > fh - 1) {
                AVPrintf(1, kModule, __LINE__, __func__,
                         "ptRoi[%d].atPoint[%d].[l32X:[%d];l32Y:[%d]] error[l32W:%d l32H:%d]\n", k, i, v.l32X, v.l32Y,
                         fw, fh);
                return 0x80000001;
            }
        }
    }
    std::unique_ptr<TVSRoiMask> r(new (std::nothrow) TVSRoiMask);
    if (!r) {
        AVPrintf(1, kModule, __LINE__, __func__, "ROI open AVMalloc failed at %d.\n", __LINE__);
        return 0x80000002;
    }
    try {
        r->vMask.assign(size_t(W) * H, 0);
    } catch (const std::bad_alloc&) {
        AVPrintf(1, kModule, __LINE__, __func__, "pu8Mask AVMalloc failed at %d.\n", __LINE__);
        return 0x80000002;
    }
    r->l32RoiNum = num, r->l32MaskW = W, r->l32MaskH = H;
    r->tBound = {0, 0, W - 1, H - 1};
    // With no regions the mask stays all 0, while VSRoiBuildMask still gives every row a full
    // span.
    if (num > 0) {
        l32 x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (l32 k = 0; k < num; ++k) {
            r->al32PointNum[k] = rois[k].l32PointNum;
            for (l32 i = 0; i < rois[k].l32PointNum; ++i) {
                // Truncation keeps vertices inside the mask: with W = 320 and fw = 1920, x = 1919
                // gives 319. The 64-bit product avoids overflow.
                TVSPoint v{l32(s64(W) * rois[k].atPoint[i].l32X / fw), l32(s64(H) * rois[k].atPoint[i].l32Y / fh)};
                // Flipping after scaling keeps y within 0..H - 1; for H = 180, row 0 becomes 179.
                if (bFlip) v.l32Y = H - v.l32Y - 1;
                r->aatPoint[k][i] = v;
                x0 = std::min(x0, v.l32X), y0 = std::min(y0, v.l32Y);
                x1 = std::max(x1, v.l32X), y1 = std::max(y1, v.l32Y);
            }
        }
        // Width and height are differences, not pixel counts: vertices from column 10 to 20 give
        // 10. The default bound above follows the same convention.
        r->tBound = {x0, y0, x1 - x0, y1 - y0};
    }
    // Must run after the vertices are stored and before the painting below, which reads the spans
    // it fills.
    VSRoiBuildMask(*r);
    for (l32 k = 0; k < num; ++k)
        for (l32 j = 0; j < H; ++j) {
            const TVSRowSpan s = r->avRoiSpans[k][size_t(j)];
            for (l32 x = s.l32Start; x < s.l32End; ++x) r->vMask[size_t(j) * W + x] = 1;
        }
    // Adds to the caller's running total, so that must be initialised; failed opens add nothing. A
    // 320 x 180 mask adds 80672, whatever the number of regions.
    if (ps64Bytes) *ps64Bytes += s64(kRecordBytes) + s64(H) * 8 + s64(W) * H + s64(H) * 8 + s64(H) * 80;
    *pptRoi = std::move(r);
    return 0;
}

void VSRoiClose(std::unique_ptr<TVSRoiMask>* pptRoi) {
    if (pptRoi) pptRoi->reset();
}
