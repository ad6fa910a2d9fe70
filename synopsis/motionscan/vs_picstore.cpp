// The picture buffer: caller frames kept as best pictures, counted per holder and handed
// back when nobody holds them; a reported object's picture is cut from its kept frame.
#include <algorithm>
#include <cstring>

#include "synopsis/motionscan/vs_encode.h"
#include "synopsis/motionscan/vs_handle.h"

void VSHandBack(TVSHandle* h, TOAExtraOut* ptOut, TAlgFrame* ptFrame) {
    if (size_t(ptOut->l32UnUsedImgNum) >= h->vUnUsed.size()) h->vUnUsed.resize(size_t(ptOut->l32UnUsedImgNum) + 1);
    h->vUnUsed[size_t(ptOut->l32UnUsedImgNum++)] = ptFrame;
    ptOut->pptUnUsedImg = h->vUnUsed.data();
}

void VSReleasePicRef(TVSHandle* h, TAlgFrame* ptFrame, TOAExtraOut* ptOut) {
    if (!ptFrame) return;
    auto it = std::find_if(h->vPicStore.begin(), h->vPicStore.end(),
                           [ptFrame](const TVSPicEntry& e) { return e.ptFrame == ptFrame; });
    if (it == h->vPicStore.end()) return;
    if (--it->l32Refs > 0) return;
    VSHandBack(h, ptOut, ptFrame);
    h->vPicStore.erase(it);
}

void VSReleaseAll(TVSHandle* h, std::vector<TAlgFrame*>& vRefs, TOAExtraOut* ptOut) {
    std::vector<TAlgFrame*> v;
    v.swap(vRefs);
    for (TAlgFrame* f : v) VSReleasePicRef(h, f, ptOut);
}

u32 VSSaveBestImgData(TVSHandle* h, TObjReport* r) {
    if (!h->tFile.fpData) {
        AVPrintf(1, "vs_writefile", __LINE__, "VSSaveBestImgData", "Dat File Error\n");
        return VS_ERR_FILE;
    }
    const l32 x = r->l32OrgX, y = r->l32OrgY, w = r->l32OrgW, hh = r->l32OrgH;
    const l32 minW = h->l32BestImgMinW, minH = h->l32BestImgMinH;
    const TAlgFrame* P = r->ptPic;
    l32 x0, y0, sw, sh;
    if (w < minW && hh < minH && P && h->l32IsSavePicBuf) {
        // A small object: a window of the minimum size around it, inside the frame.
        const l32 fw = P->tImg.atPlane[0].l32Width, fh = P->tImg.atPlane[0].l32Height;
        x0 = std::max(0, x - (minW - w) / 2);
        if (x0 + minW > fw) x0 = fw - minW;
        y0 = std::max(0, y - (minH - hh) / 2);
        if (y0 + minH > fh) y0 = fh - minH;
        sw = minW, sh = minH;
        r->l32PartX = x - x0, r->l32PartY = y - y0, r->l32PartW = w, r->l32PartH = hh;
    } else if (w * h->l32SaveW / h->l32Width >= minW || hh * h->l32SaveH / h->l32Height >= minH || !P ||
               !h->l32IsSavePicBuf) {
        r->s64BestOffset = 0;
        r->l32PartX = r->l32PartY = 0, r->l32PartW = w, r->l32PartH = hh;
        r->l32PicW = w, r->l32PicH = hh;
        return 0;
    } else {
        // Its own rectangle, rounded up to even sizes; one that would reach past the frame's
        // right or bottom edge is moved back inside.
        sw = w + (w % 2), sh = hh + (hh % 2);
        x0 = std::min(x, h->l32Width - sw), y0 = std::min(y, h->l32Height - sh);
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        r->l32PartX = 0, r->l32PartY = 0, r->l32PartW = sw, r->l32PartH = sh;
    }
    r->l32PicW = sw, r->l32PicH = sh;
    // Planes are read with their own strides.
    const TImagePlane* pl = P->tImg.atPlane;
    const std::vector<u8> rec = VSEncodeRecord(
        {{static_cast<const u8*>(pl[0].pvBuffer) + size_t(y0) * pl[0].l32Stride + x0, pl[0].l32Stride, sw, sh, 3},
         {static_cast<const u8*>(pl[1].pvBuffer) + size_t(y0 / 2) * pl[1].l32Stride + x0 / 2, pl[1].l32Stride, sw / 2,
          sh / 2, 3},
         {static_cast<const u8*>(pl[2].pvBuffer) + size_t(y0 / 2) * pl[2].l32Stride + x0 / 2, pl[2].l32Stride, sw / 2,
          sh / 2, 3}});
    r->s64BestOffset = ftello(h->tFile.fpData);
    if (r->s64BestOffset < 0 || fwrite(rec.data(), 1, rec.size(), h->tFile.fpData) != rec.size()) {
        AVPrintf(1, "vs_writefile", __LINE__, "VSSaveBestImgData", "Write best picture failed\n");
        return VS_ERR_FILE;
    }
    return 0;
}
