// The guided frame's steps on the handle's buffers.
#include "synopsis/motionscan/vs_guidedstep.h"

#include "synopsis/motionscan/vs_blobdata.h"
#include "synopsis/motionscan/vs_blobmerge.h"
#include "synopsis/motionscan/vs_contour.h"
#include "synopsis/motionscan/vs_ownframe.h"

namespace {

// Binds the guided frame steps to the handle's buffers. VSGuidedFrameStep seeds the background
// accumulator when needed, lends out the scratch buffer and runs VSGuidedPostProcess with
// SaveBlobData as its callback. VSBgToWorkSize separately scales the saved background to
// processing size.
const char* const kModule = "vs_mgd";

// Lives on the frame step's stack, which suffices because the callback runs before
// VSGuidedPostProcess returns.
struct TBlobDataStep {
    TVSHandle* h;
    const TVSGuidedFrame* g;
    const u8* pu8SaveImg;
};

void SaveBlobData(void* pv) {
    auto* s = static_cast<TBlobDataStep*>(pv);
    // A failed write is logged and the frame's bookkeeping still goes on.
    if (VSSaveGuidedBlobData(s->h, s->h->tGuided.tCurBlobs, s->g->pu8NewLabel, s->pu8SaveImg, s->g->l32FrameCnt) != 0)
        VS_LOG_ERR(kModule, "Dat File Error\n");
}

}  // namespace

void VSGuidedBgSeed(TVSHandle* h) {
    const std::vector<u8>& bg = h->vSaveBg;
    h->vBgTemp.resize(bg.size());
    // Each byte moves up 16 bits, leaving a zero fraction below: 200 becomes 13107200.
    for (size_t i = 0; i < bg.size(); ++i) h->vBgTemp[i] = u32(bg[i]) << 16;
}

void VSGuidedFrameStep(TVSHandle* h, TVSGuidedFrame& g, const u8* pu8SaveImg, const u8* pu8WorkImg,
                       const u8* pu8WorkBg) {
    if (g.l32FrameCnt == 0 || h->vBgTemp.size() != h->vSaveBg.size()) VSGuidedBgSeed(h);
    g.pvTmpBuffer = h->vTmp.data();
    // Clamped before narrowing, so a huge buffer cannot yield a negative size.
    g.l32TmpBufSize = l32(std::min<size_t>(h->vTmp.size(), INT32_MAX));
    TVSBgRefresh r = VSBgRefreshOf(h, 1);
    r.l32FrameCnt = g.l32FrameCnt;
    r.pu8WorkImg = pu8SaveImg;
    // The mask refinement's contours: the own mode's finder, made here in this mode.
    if (!h->ptCnturPrcss) h->ptCnturPrcss = VSFindContoursOpen(h->l32WorkW, h->l32WorkH, h->l32WorkW);
    TVSBlobMaps m;
    m.l32Width = h->l32WorkW, m.l32Height = h->l32WorkH;
    m.pu8Bg = pu8WorkBg;
    m.pu8Img = pu8WorkImg;
    m.pvTmpBuffer = h->vTmp.data();
    m.l32TmpBufSize = g.l32TmpBufSize;
    m.ptCnturPrcss = h->ptCnturPrcss.get();
    TBlobDataStep s{h, &g, pu8SaveImg};
    // Without a contour finder the refinement is skipped and the other steps still run.
    VSGuidedPostProcess(h->tGuided, g, &r, h->ptCnturPrcss ? &m : nullptr, h->l32TaskEnd, SaveBlobData, &s);
}

void VSBgToWorkSize(TVSHandle* h, u8* pu8WorkBg) {
    TVSPlaneSet s;
    s.l32Width = h->l32Width, s.l32Height = h->l32Height;
    s.l32BgWidth = h->l32SaveW, s.l32BgHeight = h->l32SaveH;
    s.l32ProcessWidth = h->l32WorkW, s.l32ProcessHeight = h->l32WorkH;
    s.l32GuidedMode = 1;
    s.pu8Bg = h->vSaveBg.data();
    s.pu8NewBg = pu8WorkBg;
    s.pfScaleFunc = VSScalePlaneCb;
    // The same scratch as in the frame step, so the two must not overlap.
    s.pvTmpBuffer = h->vTmp.data();
    VSScaleBackground(s);
}
