// The own mode's saving-size planes on the handle.
#include "synopsis/motionscan/vs_ownframe.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "synopsis/motionscan/vs_plane.h"

// Copies the handle's sizes and buffers into the plane set and the refresh record that the plane
// code works on, and takes the resulting picture pointers back. VSOwnStoreFrame has to run before
// VSOwnBgSeed, because the seed reads the stored picture through pu8WorkImg. VSBgRefreshOf hands
// out raw pointers into the handle's vectors, so a record is good only until one of those vectors
// is resized.
void VSScalePlaneCb(void*, const u8* pu8Src, u8* pu8Dst, l32 sw, l32 sh, l32 sp, l32 dw, l32 dh, l32 dp) {
    VSScalePlane(pu8Src, pu8Dst, sw, sh, sp, dw, dh, dp);
}

void VSOwnStoreFrame(TVSHandle* h, const TAlgFrame* f) {
    TVSPlaneSet s;
    s.l32Width = h->l32Width, s.l32Height = h->l32Height;
    s.l32BgWidth = h->l32SaveW, s.l32BgHeight = h->l32SaveH;
    s.l32ProcessWidth = h->l32WorkW, s.l32ProcessHeight = h->l32WorkH;
    s.l32FrameCnt = h->l32FrameCnt;
    s.pauImgForSave[0] = h->avSaveImg[0].data();
    s.pauImgForSave[1] = h->avSaveImg[1].data();
    s.pfScaleFunc = VSScalePlaneCb;
    s.pvTmpBuffer = h->vTmp.data();
    VSStoreFrame(s, *f);
    h->pu8WorkImg = s.pu8WorkImg;
    h->pu8WorkPrevImg = s.pu8WorkPrevImg;
}

bool VSOwnBgSeed(TVSHandle* h) {
    const size_t n = h->avSaveImg[0].size();
    h->vSaveBg.assign(h->pu8WorkImg, h->pu8WorkImg + n);
    try {
        // The size test lets the allocation and its share of s64Bytes happen once; a later seed
        // only overwrites the values.
        if (h->vBgF32.size() != n) {
            h->vBgF32.assign(n, 0.0f);
            h->s64Bytes += s64(n * sizeof(float));
        }
    } catch (const std::bad_alloc&) {
        AVPrintf(1, "vs_extra", __LINE__, "VSOwnBgSeed", "Malloc pf32Bg[%d] Error\n", int(n * sizeof(float)));
        h->vBgF32.clear();
        return false;
    }
    std::copy(h->vSaveBg.begin(), h->vSaveBg.end(), h->vBgF32.begin());
    return true;
}

TVSBgRefresh VSBgRefreshOf(TVSHandle* h, l32 l32GuidedMode) {
    TVSBgRefresh r;
    r.l32GuidedMode = l32GuidedMode;
    r.l32FrameCnt = h->l32FrameCnt;
    r.l32BgWidth = h->l32SaveW, r.l32BgHeight = h->l32SaveH;
    r.l32ProcessWidth = h->l32WorkW, r.l32ProcessHeight = h->l32WorkH;
    r.l32Width = h->l32Width, r.l32Height = h->l32Height;
    r.pu8Bg = h->vSaveBg.data();
    // Each optional buffer is handed over only at its full size: after a failed seed vBgF32 is
    // empty, and pf32Bg keeps the record's default.
    if (h->vBgF32.size() == h->vSaveBg.size()) r.pf32Bg = h->vBgF32.data();
    if (h->vBgTemp.size() == h->vSaveBg.size()) r.pu32BgTemp = h->vBgTemp.data();
    if (h->vBackupBg.size() == size_t(h->l32WorkW) * h->l32WorkH * 3 / 2) r.pf32BackupBg = h->vBackupBg.data();
    r.pvTmpBuffer = h->vTmp.data();
    r.l32TmpBufSize = l32(std::min<size_t>(h->vTmp.size(), INT32_MAX));
    return r;
}
