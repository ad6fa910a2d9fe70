// The MotCut exports: opening, the frame pipeline, finishing and closing, and the small
// table and text functions.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "synopsis/motionscan/vs_bestpic.h"
#include "synopsis/motionscan/vs_guidedstep.h"
#include "synopsis/motionscan/vs_ownframe.h"
#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_md5.h"
#include "synopsis/motionscan/vs_plane.h"
#include "base/build_stamp.h"

namespace {

// Frames run through a pipeline that is one frame late. MotCutProcess scales frame n into a ring
// of three pictures, starts the background worker on it and meanwhile analyses frame n - 1 from
// the worker's previous result. WaitWorker is where the two threads meet: it collects the result
// and moves the time stamps before the buffers turn. In guided mode the caller's detections take
// the worker's place and a frame is completed within its own call. Pre-processing needs an idle
// worker, and once frames have ended the remains are fetched call by call until the end flag is
// set.
const char* const kModule = "vs_extra";

// Both macros read a local pchFunc, so a function that logs must define one. It holds the name to
// print, which may differ from the function's own.
#define LOG_ERR(...) AVPrintf(1, kModule, __LINE__, pchFunc, __VA_ARGS__)
#define LOG_INFO(...) AVPrintf(4, kModule, __LINE__, pchFunc, __VA_ARGS__)

// strnlen keeps the read inside a field that has no terminator. The result ends in a slash, so
// file names can be appended directly: a\b becomes a/b/. An empty field becomes the root folder,
// which is why OpenHandle tests the raw field as well.
std::string NormaliseDir(const char* pch, size_t n) {
    std::string d(pch, strnlen(pch, n));
    std::replace(d.begin(), d.end(), '\\', '/');
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

constexpr l32 kMaxFrameSide = 4096;

bool DirUsable(const std::string& d) { return access(d.c_str(), R_OK | W_OK) == 0; }

u32 CheckOpenParam(const TOAExtraParam* p) {
    const char* pchFunc = "CheckExtraOpenParam";
    // The size comes first: if the caller's structure has another layout, the fields read below
    // would not be where this code expects them.
    if (p->u32StructSize != sizeof(TOAExtraParam)) {
        LOG_ERR("ptVSExtraParam->u32StructSize(%d) != sizeof(TOAExtraParam)(%d)\n", int(p->u32StructSize),
                int(sizeof(TOAExtraParam)));
        return VS_ERR_PARAM;
    }
    // Both sides must be even because the chroma planes are taken as exactly half as wide and
    // high.
    if (p->l32Width <= 0 || p->l32Height <= 0 || p->l32Width % 2 || p->l32Height % 2) {
        LOG_ERR("ptVSExtraParam->l32Width(%d) or ptVSExtraParam->l32Height(%d) is invalid.\n", p->l32Width,
                p->l32Height);
        return VS_ERR_PARAM;
    }
    // No camera gives a frame wider or higher than 4096: a side beyond that would ask for
    // gigabytes of buffers (a low frame is worked at its full size) and is refused.
    if (p->l32Width > kMaxFrameSide || p->l32Height > kMaxFrameSide) {
        LOG_ERR("ptVSExtraParam->l32Width(%d) or ptVSExtraParam->l32Height(%d) is invalid.\n", p->l32Width,
                p->l32Height);
        return VS_ERR_PARAM;
    }
    // Zero is allowed for the process size and leaves the choice to DeriveSizes.
    if (p->l32ProcessWidth < 0 || p->l32ProcessWidth > p->l32Width) {
        LOG_ERR(
            "ptVSExtraParam->l32Width(%d) < ptVSExtraParam->l32ProcessWidth(%d), ptVSExtraParam->l32ProcessWidth(%d) < "
            "0\n",
            p->l32Width, p->l32ProcessWidth, p->l32ProcessWidth);
        return VS_ERR_PARAM;
    }
    if (p->l32ProcessHeight < 0 || p->l32ProcessHeight > p->l32Height) {
        LOG_ERR(
            "ptVSExtraParam->l32Height(%d) < ptVSExtraParam->l32ProcessHeight(%d), "
            "ptVSExtraParam->l32ProcessHeight(%d) < 0\n",
            p->l32Height, p->l32ProcessHeight, p->l32ProcessHeight);
        return VS_ERR_PARAM;
    }
    if (p->l32IsSavePicBuf != 0 && p->l32IsSavePicBuf != 1) {
        LOG_ERR("Invalid ptVSExtraParam->l32IsSavePicBuf[%d]\n", p->l32IsSavePicBuf);
        return VS_ERR_PARAM;
    }
    // The picture limits count only when pictures are kept; with the switch at 0 these fields may
    // hold anything.
    if (p->l32IsSavePicBuf == 1) {
        if (p->l32MaxPicBufSize < 150) {
            LOG_ERR("Max Best Picture Buffer Size: %d < %d！\n", p->l32MaxPicBufSize, 150);
            return VS_ERR_PARAM;
        }
        if (p->l32BestImgMinW % 2 || p->l32BestImgMinW < 0 || p->l32BestImgMinW > p->l32Width ||
            p->l32BestImgMinH % 2 || p->l32BestImgMinH < 0 || p->l32BestImgMinH > p->l32Height) {
            LOG_ERR("ptVSExtraParam->l32BestImgMinW(%d) or ptVSExtraParam->l32BestImgMinH(%d) is invalid.\n",
                    p->l32BestImgMinW, p->l32BestImgMinH);
            return VS_ERR_PARAM;
        }
    }
    // The multiples match the rounding in DeriveSizes, so a requested size is kept as the saving
    // size without being cut. Zero passes here too.
    if (p->l32ProcessWidth % 16 || p->l32ProcessHeight % 4) {
        LOG_ERR("ProcessWidth[%d] or ProcessHeight[%d] is not vaild!\n", p->l32ProcessWidth, p->l32ProcessHeight);
        return VS_ERR_PARAM;
    }
    // The count is checked before the loop below uses it as the bound for atROI.
    if (p->l32ROINum < 0 || p->l32ROINum > MOTCUT_MAX_ROI) {
        LOG_ERR("ptVSExtraParam->l32ROINum[%d] < 0 || ptVSExtraParam->l32ROINum[%d] < %d\n", p->l32ROINum, p->l32ROINum,
                MOTCUT_MAX_ROI);
        return VS_ERR_PARAM;
    }
    for (l32 k = 0; k < p->l32ROINum; ++k)
        if (p->atROI[k].l32Type != 0) {
            LOG_ERR("Invalid ROI Type[%d]\n", p->atROI[k].l32Type);
            return VS_ERR_PARAM;
        }
    if (p->l32SkipFrameNums < 0) {
        LOG_ERR("Invalid ptVSExtraParam->l32SkipFrameNums[%d]\n", p->l32SkipFrameNums);
        return VS_ERR_PARAM;
    }
    return 0;
}

// Saving and working sizes from the frame size and the requested process size.
void DeriveSizes(TVSHandle* h, const TOAExtraParam* p) {
    const l32 W = p->l32Width, H = p->l32Height;
    l32 sw, sh;
    // A requested size counts only when both sides are given; with one of them zero the size is
    // derived from the frame.
    if (p->l32ProcessWidth && p->l32ProcessHeight) {
        sw = p->l32ProcessWidth;
        sh = p->l32ProcessHeight;
    } else if (W < 704 || H < 576) {
        sw = W, sh = H;
    } else if (W <= 1280 || H <= 720) {
        // Either side being small enough selects the branch, so a very wide but low frame is
        // reduced less than its width alone would suggest.
        sw = W / 2, sh = H / 2;
    } else if (W <= 1920 || H <= 1088) {
        sw = W / 3, sh = H / 3;
    } else {
        sw = W / 4, sh = H / 4;
    }
    // Rounds down to a multiple of 4, so the chroma sides are still even.
    h->l32SaveW = sw & ~3;
    h->l32SaveH = sh & ~3;
    l32 ww = h->l32SaveW, wh = h->l32SaveH;
    // Halves until one side is below its limit. A 1920x1080 frame is saved at 640x360; 360 >= 288
    // and 640 >= 352 give one halving to 320x180, which the rounding below leaves as it is.
    while (wh >= 288 && ww >= 352) {
        ww /= 2;
        wh /= 2;
    }
    // Rounding down can reach zero for a tiny frame, for example width 14 becomes 12 and then 0;
    // OpenHandle refuses such sizes.
    h->l32WorkW = ww & ~15;
    h->l32WorkH = wh & ~3;
}

// Shared by failed opens and MotCutClose. The model and the files go first, because the handle
// holds what is needed to reach them.
void FreeHandle(TVSHandle* h) {
    if (!h) return;
    VSBgGmm2C3Close(h->ptGmm);
    VSCloseFiles(&h->tFile);
    delete h;
}

// Frame and plane checks shared by the process and pre-process calls.
bool PlanesValid(const TVSHandle* h, const TAlgFrame* f, const char* pchRec) {
    const char* pchFunc = "CheckExtraProcessParam";
    for (int p = 0; p < 3; ++p)
        if (!f->tImg.atPlane[p].pvBuffer) {
            LOG_ERR("%s->ptFrame->tImg.atPlane[%d].pvBuffer is NULL!\n", pchRec, p);
            return false;
        }
    const TImagePlane& y = f->tImg.atPlane[0];
    // The sizes must equal those given at opening, because ToSize takes its source sizes from the
    // handle and not from the plane.
    if (y.l32Width != h->l32Width || y.l32Height != h->l32Height) {
        LOG_ERR("Real.W[%d]xH[%d] is different with open.W[%d]xH[%d]\n", y.l32Width, y.l32Height, h->l32Width,
                h->l32Height);
        return false;
    }
    if (y.l32Stride < y.l32Width) {
        LOG_ERR("%s->ptFrame.tImg.atPlane[0].l32Stride < %s->ptFrame.tImg.atPlane[0].l32Width", pchRec, pchRec);
        return false;
    }
    for (int p = 1; p < 3; ++p) {
        const TImagePlane& c = f->tImg.atPlane[p];
        if (c.l32Width != h->l32Width / 2 || c.l32Height != h->l32Height / 2) {
            LOG_ERR(
                "(%s->ptFrame->tImg.atPlane[%d].l32Width(%d) or %s->ptFrame->tImg.atPlane[%d].l32Height(%d) is "
                "invalid.\n",
                pchRec, p, c.l32Width, pchRec, p, c.l32Height);
            return false;
        }
        // A stride below the width would make the rows overlap, so it is refused for chroma as for
        // luma.
        if (c.l32Stride < c.l32Width) {
            LOG_ERR("%s->ptFrame.tImg.atPlane[%d].l32Stride < %s->ptFrame.tImg.atPlane[%d].l32Width", pchRec, p, pchRec,
                    p);
            return false;
        }
    }
    return true;
}

// Brings the caller's three planes to a 4:2:0 buffer of the given size. The caller's rows
// are read a stride apart.
void ToSize(const TVSHandle* h, const TAlgFrame* f, u8* pu8Dst, l32 w, l32 hh) {
    // The planes lie one behind the other without gaps. At 320x180 the luma takes 57600 bytes, U
    // starts at 57600, V at 72000, and the whole is 86400 bytes, one and a half times the area.
    const size_t area = size_t(w) * hh;
    u8* dst[3] = {pu8Dst, pu8Dst + area, pu8Dst + area * 5 / 4};
    for (int p = 0; p < 3; ++p) {
        const TImagePlane& s = f->tImg.atPlane[p];
        const l32 sw = p ? h->l32Width / 2 : h->l32Width, sh = p ? h->l32Height / 2 : h->l32Height;
        const l32 dw = p ? w / 2 : w, dh = p ? hh / 2 : hh;
        const u8* src = static_cast<const u8*>(s.pvBuffer);
        // At equal size the rows are copied one at a time, which drops the padding between the
        // caller's rows; otherwise the plane is scaled.
        if (dw == sw && dh == sh) {
            for (l32 r = 0; r < dh; ++r)
                std::memcpy(dst[p] + size_t(r) * dw, src + size_t(r) * s.l32Stride, size_t(dw));
        } else {
            VSScalePlane(src, dst[p], sw, sh, s.l32Stride, dw, dh, dw);
        }
    }
}

// Collects the worker's result of the frame in flight.
u32 WaitWorker(TVSHandle* h) {
    // No frame in flight, as before the first one, counts as success and leaves the time stamps
    // alone.
    if (!h->ptGmm || h->ptGmm->l32State.load() != VS_GMM_BUSY) return 0;
    if (OSWaitSem(h->ptGmm->pvSemFinish, OS_WAIT_FOREVER) != OS_WAIT_OK) {
        AVPrintf(1, kModule, __LINE__, "FGExtraProcess", "OSWaitSem SemThreadFinish[%d] Failed\n", 0);
        return VS_ERR_WAIT;
    }
    // The older stamp moves first, or s64T1 would be lost. Afterwards s64T1 belongs to the frame
    // whose mask and background have just been finished.
    h->s64T2 = h->s64T1;
    h->s64T1 = h->s64T0;
    h->ptGmm->l32State = VS_GMM_IDLE;
    return 0;
}

u32 FGExtraProcess(TVSHandle* h, s64 s64Time) {
    // The last pass must be collected before anything turns: the worker uses the buffers and model
    // fields that are set below.
    if (u32 rc = WaitWorker(h)) return rc;
    const l32 n = h->l32FrameCnt;
    // Three picture and mask slots and two background slots turn with the frame number. For n = 4
    // the current slot is 1, the previous (frame 3) is 0 and the old one (frame 2) is 2, while the
    // background goes to 0 and the previous one stays in 1.
    h->l32CurImg = n % 3, h->l32PrevImg = (n + 2) % 3, h->l32OldImg = (n + 1) % 3;
    h->l32CurFG = h->l32CurImg, h->l32PrevFG = h->l32PrevImg, h->l32OldFG = h->l32OldImg;
    h->l32CurBG = n % 2, h->l32PrevBG = 1 - n % 2;
    TVSGmmModel* m = h->ptGmm;
    VSBgGmmNextPass(m);
    // The worker writes the current mask and background while AnalysePrevious reads the previous
    // ones, so the two can run at the same time. The newest picture is an input for both.
    m->pu8In = h->avImg[h->l32CurImg].data();
    m->pu8OutBg = h->avBG[h->l32CurBG].data();
    m->pu8OutMask = h->avFG[h->l32CurFG].data();
    // The blob status of the frame analysed in the previous call steers the model's learning;
    // this call's analysis writes the other map.
    m->pu8UpdateFlag = n >= 2 ? h->avUpdateFlag[n & 1].data() : nullptr;
    h->s64T0 = s64Time;
    // The state and the buffers must be in place before the semaphore is set, since the worker may
    // start at once. WaitWorker relies on the busy state to know that a result is due.
    m->l32State = VS_GMM_BUSY;
    OSSetSem(m->pvSemStart);
    return 0;
}

// Analyses the frame before the newest: its mask and background are the worker's last result.
u32 AnalysePrevious(TVSHandle* h, TOAExtraOut* ptOut) {
    // Must follow FGExtraProcess, which makes the frame before the newest the previous one and
    // puts its time into s64T1. The newest picture is passed along as the frame that follows the
    // analysed one.
    const l32 n = h->l32FrameCnt;
    return VSObjManageProcess(h, ptOut, h->s64T1, n - 1, h->avFG[h->l32PrevFG].data(), h->pu8WorkPrevImg,
                              h->avImg[h->l32PrevImg].data(), h->avImg[h->l32OldImg].data(),
                              h->avImg[h->l32CurImg].data(), h->avBG[h->l32PrevBG].data());
}

// Analyses the last frame still in the worker and ends the task's tracking.
u32 FinishInFlight(TVSHandle* h, TOAExtraOut* ptOut) {
    // A finished task, or one without a data folder, has nothing to do and counts as success, so
    // MotCutClose may call this after the remains were fetched.
    if (h->l32Finished || !h->tFile.l32DataDirValid) return 0;
    if (h->l32ExtDet) {
        // Guided mode: the file manager's final run closes and renames the last part.
        h->l32Finished = 1;
        h->s64PartLen = 0;
        return VSManageFile(h);
    }
    if (h->ptGmm && h->ptGmm->l32State.load() == VS_GMM_BUSY) {
        // l32FrameCnt already counts the frame in flight, so that frame is n - 1. For n = 5 it is
        // frame 4, with its mask in slot 1 and its background in slot 0.
        if (u32 rc = WaitWorker(h)) return rc;
        // The newest frame's results now stand where the next frame's rotation would put them.
        const l32 n = h->l32FrameCnt;
        h->l32PrevFG = (n + 2) % 3;
        h->l32PrevBG = 1 - n % 2;
        // Mirrors AnalysePrevious, except that no later frame exists: null is passed where the
        // newest picture would go, and pu8WorkImg stands in for pu8WorkPrevImg.
        if (n >= 1) {
            // The last frame taken is the newest stored one. A failure here does not stop the
            // finishing run: the task still ends and its last part is closed.
            u32 rc = VSObjManageProcess(h, ptOut, h->s64T1, n - 1, h->avFG[(n - 1) % 3].data(), h->pu8WorkImg,
                                        h->avImg[(n - 1) % 3].data(), h->avImg[(n + 1) % 3].data(), nullptr,
                                        h->avBG[(n - 1) % 2].data());
            VSShiftHeldFrames(h, ptOut);
            const u32 u32Finish = VSFinishTask(h, ptOut);
            // The analysis error takes precedence over an error of the finishing run, as it came
            // first.
            return rc != 0 ? rc : u32Finish;
        }
    }
    return VSFinishTask(h, ptOut);
}

// Guided frame: the caller's detections of this frame, a frame difference against the
// background, the object bookkeeping and attributes, then the output parts.
u32 GuidedFrame(TVSHandle* h, const TOAExtraIn* ptIn, TOAExtraOut* ptOut) {
    const char* pchFunc = "MotCutProcess";
    const TMotCutInfo* mi = ptIn->ptMotCutInfo;
    if (!mi) {
        LOG_ERR("ptVSExtraIn->ptMotCutInfo = NULL\n");
        LOG_ERR("Invalid Process Param!\n");
        return MOTCUT_ERR_PARAM;
    }
    // An empty detection buffer is refused like a missing one.
    if (!mi->ps8DetObjs || mi->l32BuffSize <= 0) {
        LOG_ERR("ptVSExtraIn->ptMotCutInfo->l32BuffSize[%d] <= 0\n", int(mi->l32BuffSize));
        LOG_ERR("Invalid Process Param!\n");
        return MOTCUT_ERR_PARAM;
    }
    TVSDetections det;
    // Parsed before the picture is stored or counted, so a frame with unreadable detections does
    // not move the frame count.
    if (AnalyzeProcessIn(mi->ps8DetObjs, mi->l32BuffSize, h->l32ExtVer, det) != 0) return MOTCUT_ERR_PARAM;
    TAlgFrame* f = ptIn->ptFrame;
    TVSGuidedTrack& t = h->tGuided;
    // The detections replace the blobs of the frame before and all take this frame's time stamp.
    t.tCurBlobs = det.vBlobs;
    for (TVSBlob& b : t.tCurBlobs) b.s64Time = f->s64TimeStamp;
    const l32 n = h->l32FrameCnt, w = h->l32WorkW, hh = h->l32WorkH;
    u8* img = h->avImg[h->l32CurImg].data();
    ToSize(h, f, img, w, hh);
    VSStoreInputFrame(h, f);
    u8* bg = h->avBG[h->l32CurBG].data();
    const size_t N = size_t(w) * hh;
    // The first frame serves as the background, so there is nothing to compare it with and its
    // mask stays empty. It also sets the start times of the folder and the part.
    if (n == 0) {
        h->vSaveBg.assign(h->pu8WorkImg, h->pu8WorkImg + h->vSaveBg.size());
        std::memcpy(bg, img, N);
        h->s64DirStart = h->s64PartStart = h->s64T1 = h->s64T2 = f->s64TimeStamp;
    }
    // The views stay where they are: the mask of the frame before moves to the previous mask.
    u8* mask = h->avFG[h->l32CurFG].data();
    u8* prev = h->avFG[h->l32PrevFG].data();
    // The old mask has to be saved before the next line overwrites it, because the step below
    // needs both.
    std::memcpy(prev, mask, N);
    // The comparison is strict: a difference of 8 is background and 9 is foreground, stored as
    // 255.
    for (size_t i = 0; i < N; ++i) mask[i] = n > 0 && std::abs(l32(img[i]) - l32(bg[i])) > 8 ? 255 : 0;
    h->s64T0 = f->s64TimeStamp;
    TVSGuidedFrame g;
    g.l32Width = h->l32Width, g.l32Height = h->l32Height;
    g.l32ProcessWidth = w, g.l32ProcessHeight = hh;
    g.l32FrameCnt = n;
    g.s64FrameTime = f->s64TimeStamp;
    // The mask of the frame before goes in as the current label and this frame's mask as the new
    // one.
    g.pu8CurLabel = prev;
    g.pu8NewLabel = mask;
    VSGuidedFrameStep(h, g, h->pu8WorkImg, img, bg);
    // Runs after the frame step, so the attributes meet the track state which that step has
    // brought up to date.
    VSApplyDetAttrs(t, det);
    VSBgToWorkSize(h, bg);
    // Activity of the frame: the detections' areas at the saving size.
    u64 activity = 0;
    // Multiplying before dividing keeps small boxes from vanishing, and 64 bits hold the product.
    // With a 1920x1080 frame saved at 640x360, a 192x108 box counts 20736 * 230400 / 2073600 =
    // 2304. A negative side counts as 0.
    for (const TVSBlob& b : t.tCurBlobs)
        activity += u64(std::max(b.tRect.l32Width, 0)) * u64(std::max(b.tRect.l32Height, 0)) * u64(h->l32SaveW) *
                    u64(h->l32SaveH) / u64(h->l32Width) / u64(h->l32Height);
    // The sum is capped because overlapping boxes may add up to more than 32 bits hold. A failure
    // here or in the file manager is logged, and the frame still counts as processed.
    if (VSSaveBGInfo(h, n, u32(std::min<u64>(activity, UINT32_MAX))) != 0) LOG_ERR("VSSaveBGInfo Error!\n");
    if (u32 rc = VSManageFile(h)) LOG_ERR("VSManageFile Error[0x%x]\n", rc);
    ptOut->pptUnUsedImg = h->vUnUsed.data();
    // Guided mode holds no frame between calls: the caller's frame goes back in the call that
    // brought it.
    VSHandBack(h, ptOut, f);
    h->l32FrameCnt = n + 1;
    ptOut->l32PartDone = h->l32PartDone;
    return 0;
}

// Builds the handle step by step and gives it to the caller as the last step, so a failed open
// leaves the caller's pointer as it was.
u32 OpenHandle(void** ppvHandle, const TOAExtraParam* p) {
    const char* pchFunc = "MotCutOpen";
    if (!ppvHandle || !p) {
        LOG_ERR("Open ppvHandle Param Error\n");
        return MOTCUT_ERR_PARAM;
    }
    // The fields are logged before the checks so that refused values show up too, but not when the
    // structure size differs and they cannot be read reliably.
    if (p->u32StructSize == sizeof(TOAExtraParam)) {
        LOG_INFO("Ori [%dx%d], Process[%dx%d]\n", p->l32Width, p->l32Height, p->l32ProcessWidth, p->l32ProcessHeight);
        LOG_INFO("BufEnable[%d], BufNum[%d], SkipFrm[%d]\n", p->l32IsSavePicBuf, p->l32MaxPicBufSize,
                 p->l32SkipFrameNums);
        LOG_INFO("ThreadID:[%d]\n", int(gettid()));
    }
    if (CheckOpenParam(p) != 0) {
        LOG_ERR("VSExtraOpen ptVSExtraParam is invalid!\n");
        return MOTCUT_ERR_PARAM;
    }
    auto* h = new (std::nothrow) TVSHandle;
    if (!h) {
        LOG_ERR("Malloc ptVSHandle[%d] Error\n", int(sizeof(TVSHandle)));
        return MOTCUT_ERR_MEMORY;
    }
    h->tParam = *p;
    h->l32Width = p->l32Width;
    h->l32Height = p->l32Height;
    h->l32IsSavePicBuf = p->l32IsSavePicBuf;
    h->l32MaxPicBufSize = p->l32MaxPicBufSize;
    h->l32BestImgMinW = p->l32BestImgMinW;
    h->l32BestImgMinH = p->l32BestImgMinH;
    const std::string dir = NormaliseDir(p->as8DataDir, sizeof p->as8DataDir);
    const std::string prefix(p->as8FilePrefix, strnlen(p->as8FilePrefix, sizeof p->as8FilePrefix));
    bool dirValid = p->as8DataDir[0] != 0 && DirUsable(dir);
    // A missing folder does not stop the opening: pre-processing still works, while MotCutProcess
    // refuses frames. An empty prefix is an error only when the folder can be used, since only
    // then are files made.
    if (!dirValid) {
        LOG_INFO("DataDir[%s] does not exist!\n", dir.c_str());
    } else if (prefix.empty()) {
        LOG_ERR("FilePrefix[%s] is empty!\n", prefix.c_str());
        delete h;
        return MOTCUT_ERR_PARAM;
    }
    DeriveSizes(h, p);
    if (h->l32WorkW < 16 || h->l32WorkH < 4) {
        LOG_ERR("ProcessWidth[%d] or ProcessHeight[%d] is not vaild!\n", h->l32WorkW, h->l32WorkH);
        delete h;
        return MOTCUT_ERR_PARAM;
    }
    const size_t wa = size_t(h->l32WorkW) * h->l32WorkH;
    // Both limits scale with the working area: 320x180 gives 57600 / 8 = 7200 and 57600 / 16 =
    // 3600.
    h->l32LargeLimit = l32(wa / 8);
    h->l32SmallLimit = l32(wa / 16);
    h->s64Bytes = s64(sizeof(TVSHandle));
    if (u32 rc = VSOpenBuffers(h)) {
        FreeHandle(h);
        return rc;
    }
    LOG_INFO("Version: clipdigest_v300.Extra.%s, Compile time: %s %s\n", VS_PROCESS_TAG, BuildStampDate(),
             BuildStampTime());
    // The id is the first 15 bytes of the tag followed by the generated part, so the tag must be
    // at least that long.
    std::memcpy(h->au8ProcessID, VS_PROCESS_TAG, 15);
    VSGenerate0ParaUUID(h->au8ProcessID + 15, 32, h->vTmp.data(), l32(h->vTmp.size()));
    if (VSRoiBuild(p->atROI, p->l32ROINum, h->l32Width, h->l32Height, h->l32WorkW, h->l32WorkH, h->vRoiMask) != 0) {
        LOG_ERR("VSRoi Open Error\n");
        delete h;
        return MOTCUT_ERR_PARAM;
    }
    // l32DataDirValid is set only after the output is prepared; the process, remains and finishing
    // paths take it as the sign that files may be written.
    if (dirValid) {
        if (VSPrepareOutput(h, dir, prefix) != 0) {
            LOG_ERR("File Open Error\n");
            FreeHandle(h);
            return MOTCUT_ERR_PROCESS;
        }
        h->tFile.l32DataDirValid = 1;
    }
    // The model must be open before its worker starts. This is the last step that can fail, so no
    // earlier error has to deal with a running worker.
    if (VSBgGmm2C3Open(&h->ptGmm, h->l32WorkW, h->l32WorkH, &h->s64Bytes) != 0 || VSBgGmmStartWorker(h->ptGmm) != 0) {
        LOG_ERR("BG Open Error\n");
        FreeHandle(h);
        return MOTCUT_ERR_MEMORY;
    }
    h->ptGmm->pu8UpdateFlag = nullptr;
    *ppvHandle = h;
    return 0;
}

}  // namespace

MOTCUT_API u32 MotCutOpen(void** ppvHandle, const TOAExtraParam* ptParam) { return OpenHandle(ppvHandle, ptParam); }

// Takes one frame and reports on the one before it, so the first call analyses nothing and the
// last frame is left to FinishInFlight. The handle, the structures and their sizes are checked
// before the output is written.
MOTCUT_API u32 MotCutProcess(void* pvHandle, const TOAExtraIn* ptIn, TOAExtraOut* ptOut) {
    const char* pchFunc = "MotCutProcess";
    auto* h = static_cast<TVSHandle*>(pvHandle);
    if (!h) {
        LOG_ERR("pvVSExtraHandle is NULL!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (!ptIn) {
        LOG_ERR("ptVSExtraIn is NULL!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (!ptOut) {
        LOG_ERR("ptVSExtraOut is NULL!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (ptIn->u32StructSize != sizeof(TOAExtraIn)) {
        LOG_ERR("ptVSExtraIn->u32StructSize(%d) != sizeof(TOAExtraIn)(%d)!\n", int(ptIn->u32StructSize),
                int(sizeof(TOAExtraIn)));
        LOG_ERR("Invalid Process Param!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (ptOut->u32StructSize != sizeof(TOAExtraOut)) {
        LOG_ERR("ptVSExtraOut->u32StructSize(%d) != sizeof(TOAExtraOut)(%d)!\n", int(ptOut->u32StructSize),
                int(sizeof(TOAExtraOut)));
        LOG_ERR("Invalid Process Param!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (!h->tFile.l32DataDirValid) {
        LOG_ERR("NO valid DataDir\n");
        ptOut->l32ObjNum = 0;
        return MOTCUT_ERR_PARAM;
    }
    // Cleared before the remaining checks, so a refused frame does not leave the counts of an
    // earlier call in the output.
    ptOut->l32ObjNum = 0;
    ptOut->l32UnUsedImgNum = 0;
    // Adds the time spent to the handle's total on every way out from here.
    struct TTimer {
        // A reference, so the destructor adds to the handle's own counter and not to a copy.
        u64& total;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        ~TTimer() {
            total += u64(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
        }
    } timer{h->u64ProcNs};
    // Finishing has ended the tracking, so a frame that arrives after it is refused.
    if (h->l32Finished) {
        LOG_ERR("The task is finished already\n");
        return MOTCUT_ERR_PARAM;
    }
    TAlgFrame* f = ptIn->ptFrame;
    if (!f) {
        LOG_ERR("ptVSExtraIn->ptFrame is NULL!\n");
        LOG_ERR("Invalid Process Param!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (!PlanesValid(h, f, "ptVSExtraIn")) {
        LOG_ERR("Invalid Process Param!\n");
        return MOTCUT_ERR_PARAM;
    }
    // Branches off after the common checks; from here guided frames use neither the worker nor the
    // turning of the buffers.
    if (h->l32ExtDet) return GuidedFrame(h, ptIn, ptOut);
    const l32 n = h->l32FrameCnt;
    // The worker may still read the current frame buffer; the next one is free.
    ToSize(h, f, h->avImg[n % 3].data(), h->l32WorkW, h->l32WorkH);
    VSStoreInputFrame(h, f);
    // Seeding comes before the worker's first pass. All time stamps start at the first frame, so
    // spans are measured from it.
    if (n == 0) {
        VSOwnBgSeed(h);
        h->s64DirStart = h->s64PartStart = h->s64T1 = h->s64T2 = f->s64TimeStamp;
    }
    // Waits for frame n - 1 and starts frame n; the analysis below then runs while the worker is
    // busy with the new frame.
    if (FGExtraProcess(h, f->s64TimeStamp) != 0) return MOTCUT_ERR_PROCESS;
    ptOut->pptUnUsedImg = h->vUnUsed.data();
    if (n >= 1) {
        if (u32 rc = AnalysePrevious(h, ptOut)) {
            LOG_ERR("VSObjManageProcess Error[0x%x]\n", rc);
            ptOut->l32PartDone = h->l32PartDone;
            return MOTCUT_ERR_PROCESS;
        }
    }
    if (h->l32IsSavePicBuf) {
        // Kept while its sightings wait for the best-picture step, two calls later.
        VSShiftHeldFrames(h, ptOut);
        // The shift has to come first, because this line overwrites the pointer to the frame held
        // as newest.
        h->ptHeldNewFrame = f;
    } else {
        // The engine keeps its own copies of what it needs: the frame goes back at once.
        VSHandBack(h, ptOut, f);
    }
    h->l32FrameCnt = n + 1;
    ptOut->l32PartDone = h->l32PartDone;
    return 0;
}

// Feeds frames to the background model ahead of the real run and tells the caller when the
// background has settled. State 2 asks for more frames, 1 means it no longer changes, and 3 is
// given from the 500th call on.
MOTCUT_API u32 MotCutPreProcess(void* pvHandle, const TOAPreProcessIn* ptIn, TOAPreProcessOut* ptOut) {
    const char* pchFunc = "MotCutPreProcess";
    auto* h = static_cast<TVSHandle*>(pvHandle);
    if (!h) {
        LOG_ERR("pvVSExtraHandle is NULL!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (!ptIn) {
        LOG_ERR("ptVSPreProcessIn is NULL!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (!ptOut) {
        LOG_ERR("ptPreProcessOut is NULL!\n");
        return MOTCUT_ERR_PARAM;
    }
    bool ok = true;
    if (!ptIn->ptFrame) {
        LOG_ERR("ptVSPreProcessIn->ptFrame is NULL!\n");
        ok = false;
    } else if (ptIn->u32StructSize != sizeof(TOAPreProcessIn)) {
        LOG_ERR("ptVSPreProcessIn->u32StructSize(%d) != sizeof(TOAPreProcessIn)(%d)!\n", int(ptIn->u32StructSize),
                int(sizeof(TOAPreProcessIn)));
        ok = false;
    } else if (ptOut->u32StructSize != sizeof(TOAPreProcessOut)) {
        LOG_ERR("ptPreProcessOut->u32StructSize(%d) != sizeof(TOAPreProcessOut)(%d)!\n", int(ptOut->u32StructSize),
                int(sizeof(TOAPreProcessOut)));
        ok = false;
    } else if (!PlanesValid(h, ptIn->ptFrame, "ptVSPreProcessIn")) {
        ok = false;
    }
    // The model is run in the calling thread below, so a pass in flight would use it at the same
    // time; the call is refused instead of waiting.
    if (!ok || !h->ptGmm || h->ptGmm->l32State.load() == VS_GMM_BUSY) {
        LOG_ERR("Invalid PreProcess Param!\n");
        return MOTCUT_ERR_PARAM;
    }
    // The ring does not turn here, so repeated calls overwrite one and the same slot.
    u8* cur = h->avImg[h->l32CurImg].data();
    ToSize(h, ptIn->ptFrame, cur, h->l32WorkW, h->l32WorkH);
    const u8* mask = nullptr;
    const u8* bg = nullptr;
    VSBgGmm2C3Process(h->ptGmm, cur, &mask, &bg, 0);
    ++h->l32PreCnt;
    ptOut->l32BgState = 2;
    const size_t wa = size_t(h->l32WorkW) * h->l32WorkH;
    // The first call has no earlier background to compare with and only stores its own.
    if (h->l32PreCnt >= 2) {
        if (h->l32PreCnt >= 500) {
            ptOut->l32BgState = 3;
            return 0;
        }
        bool same = true;
        // One luma pixel that moved by 2 or more is enough to call the background unsettled, and
        // the loop stops there. Chroma is stored but not compared.
        for (size_t i = 0; i < wa && same; ++i) same = std::abs(int(bg[i]) - int(h->vPreBg[i])) <= 1;
        if (same) {
            ptOut->l32BgState = 1;
            return 0;
        }
    }
    // Reached only while the state is 2, so the next comparison is against the background of the
    // call just before.
    h->vPreBg.assign(bg, bg + wa * 3 / 2);
    return 0;
}

// To be called until l32RemainsEnd is 1. The first call finishes the task, later ones empty the
// queue in batches, and frames still held are handed back on the way.
MOTCUT_API u32 MotCutGetRemainsRst(void* pvHandle, TOAExtraRemainsOut* ptOut) {
    const char* pchFunc = "MotCutGetRemainsRst";
    auto* h = static_cast<TVSHandle*>(pvHandle);
    if (!h || !ptOut) {
        LOG_ERR("pvVSExtraHandle = NULL || ptVSExtraRemainOut = NULL\n");
        return MOTCUT_ERR_PARAM;
    }
    if (ptOut->u32StructSize != sizeof(TOAExtraRemainsOut)) {
        LOG_ERR("ptVSExtraOut->u32StructSize[%d] != sizeof(TOAExtraRemainsOut)[%d]\n", int(ptOut->u32StructSize),
                int(sizeof(TOAExtraRemainsOut)));
        return MOTCUT_ERR_PARAM;
    }
    // The nested output structure carries a size of its own and is checked separately.
    if (ptOut->tExtraOut.u32StructSize != sizeof(TOAExtraOut)) {
        LOG_ERR("ptVSExtraOut->u32StructSize[%d] != sizeof(TOAExtraOut)[%d]\n", int(ptOut->tExtraOut.u32StructSize),
                int(sizeof(TOAExtraOut)));
        return MOTCUT_ERR_PARAM;
    }
    TOAExtraOut& o = ptOut->tExtraOut;
    std::memset(h->atActObj, 0, sizeof(h->atActObj));
    // The reports lie in the handle and are cleared by the next call, so the caller must use or
    // copy them before that, and before closing.
    o.ptObjInfo = h->atActObj;
    o.l32ObjNum = 0;
    o.l32UnUsedImgNum = 0;
    o.pptUnUsedImg = h->vUnUsed.data();
    // A task whose data folder never became valid analysed nothing: nothing remains.
    if (!h->tFile.l32DataDirValid) {
        ptOut->l32RemainsEnd = 1;
        return 0;
    }
    // The first call finishes the task and hands out what that run reports; later calls
    // hand out the queue. A failed finishing run is reported, and the frames it kept still
    // come back: the task counts as finished either way.
    u32 u32Result = 0;
    if (!h->l32Finished) {
        if (FinishInFlight(h, &o) != 0) {
            LOG_ERR("VSObjManageProcess Error!\n");
            u32Result = MOTCUT_ERR_PROCESS;
            h->l32Finished = 1;
        }
    } else {
        // Frames behind the reports of the last call go back first, as the caller has had its time
        // with them; then the next batch of at most MOTCUT_REPORT_MAX is taken from the queue.
        VSReleaseAll(h, h->vReleaseNext, &o);
        VSDrainReports(h, &o, MOTCUT_REPORT_MAX);
    }
    // Kept frames come back once no report waits: the references of reports handed out in
    // this call come back in the next call, which then ends the remains.
    VSReleaseAll(h, h->vReleaseList, &o);
    // Both pointers are cleared after the frame is returned, so a further call does not hand it
    // back twice.
    for (TAlgFrame** held : {&h->ptHeldCandFrame, &h->ptHeldNewFrame}) {
        if (*held) VSHandBack(h, &o, *held);
        *held = nullptr;
    }
    // Tested after this call's batch was taken. Even with an empty queue, references still due in
    // vReleaseNext call for one more round.
    const bool bDone = h->vQueue.empty() && h->vReleaseNext.empty();
    if (bDone) {
        // Frames in the picture store go back in the ending call, when no report is waiting any
        // more.
        for (const TVSPicEntry& e : h->vPicStore) VSHandBack(h, &o, e.ptFrame);
        h->vPicStore.clear();
    }
    ptOut->l32RemainsEnd = bDone ? 1 : 0;
    o.l32PartDone = h->l32PartDone;
    return u32Result;
}

// Finishes the task if that has not happened, leaves the end marker and frees the handle even when
// finishing failed; the handle must not be used afterwards.
MOTCUT_API u32 MotCutClose(void* pvHandle) {
    const char* pchFunc = "MotCutClose";
    auto* h = static_cast<TVSHandle*>(pvHandle);
    if (!h) {
        LOG_ERR("pvVSExtraHandle = NULL\n");
        return MOTCUT_ERR_PARAM;
    }
    u32 u32Result = 0;
    if (h->tFile.l32DataDirValid) {
        // Reports of this finishing run go into a local structure and are dropped, so a caller who
        // wants them must fetch the remains before closing.
        TOAExtraOut scratch{};
        scratch.u32StructSize = sizeof scratch;
        // The own mode's finishing failure is the result; the guided mode's last file
        // manager run reports its failures itself.
        const bool bOwn = !h->l32ExtDet;
        if (u32 rc = FinishInFlight(h, &scratch)) {
            LOG_INFO("VSExtraGetRemainsRst error[0x%x]!\n", rc);
            if (bOwn) u32Result = MOTCUT_ERR_PROCESS;
        }
        // A reference into the handle, so the marker has to be made before FreeHandle.
        const TVSFile& f = h->tFile;
        std::string marker = f.strDataDir + "bd_";
        // The tag loses its first character because the prefix already ends in an underscore. For
        // part 3, no tag gives bd_end_ef3 and the tag _a gives bd_a_end_ef3.
        marker += VSSplitTag(f).empty() ? "end_ef" : VSSplitTag(f).substr(1) + "_end_ef";
        VSMakeDir(marker + std::to_string(f.l32PartNo));
    }
    FreeHandle(h);
    return u32Result;
}
