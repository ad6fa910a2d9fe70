// The own-mode tracking step: blob extraction and matching on the tracker state.
#include "synopsis/motionscan/vs_objtrack.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "synopsis/motionscan/vs_blobs.h"
#include "synopsis/motionscan/vs_ownframe.h"
#include "synopsis/motionscan/vs_static.h"
#include "synopsis/motionscan/vs_light.h"
#include "synopsis/motionscan/vs_textregion.h"
#include "synopsis/motionscan/vs_treearea.h"
#include "synopsis/motionscan/vs_tracklet.h"

namespace {

const char* const kModule = "vs_objtrack";

// The tracker state with the ids it took from the handle's lists, in their order, and the
// overlay text bands found in the task's first picture.
struct TVSTrackState : TObjTrack {
    std::vector<l32> vActiveIDs, vEndedIDs;
    TLighChangedFilter* ptLight = nullptr;
    ~TVSTrackState() {
        if (ptLight) VSLighChangedFilterClose(ptLight);
    }
    std::vector<TVSRect> vOverlayText;
    l32 l32OverlayTextDone = 0;
    // the tree area and the backup background are made at open and filled by the first picture
    l32 l32TreeAreaDone = 0;
    l32 l32BackupBgSeeded = 0;
};

TVSTrackState* State(TVSHandle* h) { return static_cast<TVSTrackState*>(VSTracker(h)); }

void Take(std::vector<TTracklet>& vFrom, std::vector<TTracklet>& vTo, std::vector<l32>& vIDs) {
    vIDs.clear();
    for (TTracklet& t : vFrom) {
        const size_t id = size_t(t.l32TrackletID);
        if (vTo.size() <= id) vTo.resize(id + 1);
        vIDs.push_back(t.l32TrackletID);
        vTo[id] = std::move(t);
    }
    vFrom.clear();
}

l32 TmpSize(const TVSHandle* h) { return l32(std::min<size_t>(h->vTmp.size(), 0x7fffffff)); }

// Burnt-in text and vegetation are looked for once, in the task's first picture.
void DetectOnce(TVSHandle* h, TVSTrackState* s, const TVSTrackFrame& f) {
    const l32 W = h->l32WorkW, H = h->l32WorkH;
    const size_t n = size_t(W) * H;
    if (f.pu8CurImg && !s->l32OverlayTextDone) {
        s->vOverlayText.clear();
        VSDetectOverlayText(f.pu8CurImg, s->vOverlayText, W, H);
        s->l32OverlayTextDone = 1;
    }
    if (f.l32FrameNo == 0 && f.pu8CurImg && !s->l32TreeAreaDone) {
        s->l32TreeAreaDone = 1;
        if (h->vTreeArea.size() != n * 3 / 2) h->vTreeArea.assign(n * 3 / 2, 0);
        TVSTreeArea a;
        a.l32Width = W;
        a.l32Height = H;
        a.pu8CurBg = f.pu8CurImg;
        a.pu8TreeArea = h->vTreeArea.data();
        a.pvTmpBuffer = h->vTmp.data();
        a.l32TmpBufSize = TmpSize(h);
        a.ptCnturPrcss = h->ptCnturPrcss.get();
        VSDetectTreeArea(a);
    }
}

// Blobs that hardly move: stopped things stay, ghosts and background-like patches go. The
// status map steers the model's learning with a later frame. The backup background starts as
// the first picture's luma and learns outside the blobs.
void CheckStatic(TVSHandle* h, TVSTrackState* s, const TVSTrackFrame& f, const u8* cur, const u8* prev, u8* gmm) {
    const l32 W = h->l32WorkW, H = h->l32WorkH;
    const size_t n = size_t(W) * H;
    u8* const tmp = h->vTmp.data();
    const l32 tmpSize = TmpSize(h);
    if (f.pu8CurImg && (!s->l32BackupBgSeeded || h->vBackupBg.size() != n * 3 / 2)) {
        s->l32BackupBgSeeded = 1;
        h->vBackupBg.assign(n * 3 / 2, 0.0f);
        for (size_t i = 0; i < n; ++i) h->vBackupBg[i] = f.pu8CurImg[i];
    }
    std::vector<u8>& status = h->avUpdateFlag[f.l32FrameNo & 1];
    if (status.size() == n) {
        if (f.pu8NewImg && f.pu8PrevImg && f.pu8CurImg && f.pu8CurBg) {
            const TVSStaticFrames sf{
                f.pu8PrevImg, f.pu8CurImg,   f.pu8NewImg,      cur, prev, f.pu8CurBg, h->vBackupBg.data(),
                gmm,          status.data(), f.l32FrameNo + 1, W,   H,    tmp,        tmpSize};
            VSCheckStaticBlobs(s, &sf);
        } else {
            std::fill(status.begin(), status.end(), 0);
        }
    }
    // The saving-size background learns outside the blob boxes, the backup inside them too.
    if (f.pu8CurImg && h->l32TaskEnd != 1) {
        if (f.pu8SaveImg && h->vBgF32.size() != h->vSaveBg.size()) VSOwnBgSeed(h);
        TVSBgRefresh r = VSBgRefreshOf(h, 0);
        r.pu8WorkPrevImg = f.pu8SaveImg;
        r.pu8GmmFG = gmm;
        r.pu8CurImg = f.pu8CurImg;
        r.ptCurBlobs = &s->tCurBlobs;
        if (f.pu8SaveImg)
            VSUpdateBackground(r);
        else
            VSUpdateBackupBackground(r);
    }
}

}  // namespace

TObjTrack* VSTracker(TVSHandle* h) {
    if (h->ptObjTrack) return h->ptObjTrack.get();
    const l32 W = h->l32WorkW, H = h->l32WorkH;
    try {
        auto st = std::make_shared<TVSTrackState>();
        l32 l32Mem = 0;
        if (VSLighChangedFilterOpen(&st->ptLight, W, H, &l32Mem) != 0) {
            AVPrintf(1, "vs_extra", __LINE__, "MotCutOpen", "VSLighChangedFilterOpen Open Error\n");
            return nullptr;
        }
        TVSContourHandle c = VSFindContoursOpen(W, H, W);
        if (!c) {
            AVPrintf(1, "vs_extra", __LINE__, "MotCutOpen", "FindCounter Open Error\n");
            return nullptr;
        }
        for (auto& v : h->avLabel) v.assign(size_t(W) * H, 0);
        h->s64Bytes += l32Mem;
        h->ptCnturPrcss = std::move(c);
        h->ptObjTrack = st;
        // label maps, the finder's two maps and its storage (twice the counted 10 W H), tree
        // area and backup background
        h->s64Bytes += s64(sizeof(TVSTrackState)) + 24 * s64(W) * H + 3 * s64(W) * H / 2 + 6 * s64(W) * H;
    } catch (const std::bad_alloc&) {
        AVPrintf(1, kModule, __LINE__, "VSTracker", "ptObjTrack malloc failure\n");
        h->ptCnturPrcss.reset();
        return nullptr;
    }
    return h->ptObjTrack.get();
}

void VSTrackTake(TVSHandle* h) {
    TVSTrackState* s = State(h);
    if (!s) return;
    if (s->tTracklets.size() < size_t(h->l32NextTrackletID)) s->tTracklets.resize(size_t(h->l32NextTrackletID));
    Take(h->vActive, s->tTracklets, s->vActiveIDs);
    Take(h->vEnded, s->tTracklets, s->vEndedIDs);
}

const u8* VSCurLabel(const TVSHandle* h, l32 l32FrameNo) { return h->avLabel[l32FrameNo & 1].data(); }

l32 VSObjTrackProcess(TVSHandle* h, const TVSTrackFrame& f) {
    TVSTrackState* s = State(h);
    if (!s) return 1;
    const l32 W = h->l32WorkW, H = h->l32WorkH;
    const size_t n = size_t(W) * H;
    u8* cur = h->avLabel[f.l32FrameNo & 1].data();
    const u8* prev = h->avLabel[(f.l32FrameNo + 1) & 1].data();
    // The model's foreground at the value the smoothing counts.
    if (h->vGmmFG.size() != n) h->vGmmFG.assign(n, 0);
    std::vector<u8>& gmm = h->vGmmFG;
    for (size_t i = 0; i < n; ++i) cur[i] = f.pu8Mask && f.pu8Mask[i] ? 255 : 0;
    // Lighting, shadows and flat patches leave the map; the model's map as it was stays in gmm.
    if (s->ptLight && f.pu8CurImg && f.pu8CurBg)
        VSLighChangedFilterProcess(s->ptLight, f.pu8CurImg, f.pu8CurBg, cur, gmm.data());
    else
        std::memcpy(gmm.data(), cur, n);
    DetectOnce(h, s, f);
    TVSBlobFrame b;
    b.l32Width = W;
    b.l32Height = H;
    b.pu8CurLabel = cur;
    b.pvTmpBuffer = h->vTmp.data();
    b.l32TmpBufSize = TmpSize(h);
    b.ptCnturPrcss = h->ptCnturPrcss.get();
    // The region mask is all ones when no region is set.
    if (h->vRoiMask.size() == n) {
        b.pu8RoiMask = h->vRoiMask.data();
        b.l32RoiCount = 1;
        b.l32RoiWidth = W;
        b.l32RoiHeight = H;
    }
    b.l32OverlayTextOn = 1;
    b.ptOverlayTextList = &s->vOverlayText;
    b.s64AnaFrameTime = f.s64Time;
    b.ptCurBlobs = &s->tCurBlobs;
    b.pu8CurImg = f.pu8CurImg;
    b.pu8TreeArea = h->vTreeArea.empty() ? nullptr : h->vTreeArea.data();
    b.pu8CurBg = f.pu8CurBg;
    b.pu8GmmFG = gmm.data();
    b.l32TaskEnd = h->l32TaskEnd;
    VSBlobExtract(b);
    CheckStatic(h, s, f, cur, prev, gmm.data());
    TVSMatchFrames m{f.pu8CurImg, f.pu8PrevImg, cur, prev, W, H, b.pvTmpBuffer, b.l32TmpBufSize};
    VSMatchObjs(s, &m);
    if (s->tTracklets.size() < size_t(s->l32NextTrackletID)) s->tTracklets.resize(size_t(s->l32NextTrackletID));
    h->vReleaseList.insert(h->vReleaseList.end(), s->vReleaseList.begin(), s->vReleaseList.end());
    s->vReleaseList.clear();
    return 1;
}

void VSFillRelationLinks(TObjTrack* t) {
    const auto at = [t](l32 id) -> TTracklet* {
        return id >= 0 && size_t(id) < t->tTracklets.size() ? &t->tTracklets[size_t(id)] : nullptr;
    };
    const auto add = [](TTracklet& B, l32 id, l32 flag) {
        if (id == B.l32TrackletID || std::find(B.vLinks.begin(), B.vLinks.end(), id) != B.vLinks.end()) return;
        B.vLinks.push_back(id);
        B.vLinkFlags.push_back(flag);
    };
    for (const std::vector<TTrackletRelation>& group : t->tRelations) {
        for (const TTrackletRelation& r : group) {
            if (r.l32PredCnt != 0 || r.l32BlobIdx < 0 || size_t(r.l32BlobIdx) >= t->tCurBlobs.size()) continue;
            TTracklet* B = at(t->tCurBlobs[size_t(r.l32BlobIdx)].l32TrackletID);
            const TTracklet* A = at(r.l32TrackletID);
            if (!B || !A || B->vInsts.size() > 1) continue;
            for (const TTrackletRelation& q : group) {
                const TTracklet* Q = at(q.l32TrackletID);
                if (!Q || Q == B) continue;
                add(*B, q.l32TrackletID, 1);
                for (size_t k = 0; k < Q->vLinks.size(); ++k)
                    if (Q->vLinks[k] >= 0) add(*B, Q->vLinks[k], k < Q->vLinkFlags.size() ? Q->vLinkFlags[k] : 0);
            }
        }
    }
}

void VSTrackGive(TVSHandle* h, bool bKeepPrevBlobs) {
    TVSTrackState* s = State(h);
    if (!s) return;
    std::vector<TTracklet>& all = s->tTracklets;
    std::vector<char> active(all.size(), 0);
    std::vector<l32> order;
    for (const TVSBlob& b : s->tCurBlobs)
        if (b.l32TrackletID >= 0 && size_t(b.l32TrackletID) < all.size() && !active[size_t(b.l32TrackletID)]) {
            active[size_t(b.l32TrackletID)] = 1;
            order.push_back(b.l32TrackletID);
        }
    // The tracklets still tracked keep their order, new ones follow in blob order.
    std::vector<l32> stay;
    for (l32 id : s->vActiveIDs)
        if (active[size_t(id)]) stay.push_back(id);
    for (l32 id : order)
        if (std::find(stay.begin(), stay.end(), id) == stay.end()) stay.push_back(id);
    // A new tracklet's record gets its id here already: it is handed back before the step
    // appends its first sighting when the step pauses.
    for (l32 id : stay) {
        all[size_t(id)].l32TrackletID = id;
        h->vActive.push_back(std::move(all[size_t(id)]));
    }
    for (l32 id : s->vEndedIDs) h->vEnded.push_back(std::move(all[size_t(id)]));
    // Tracklets no current blob continues end here: those the matcher ended have their motion
    // summary (a tracklet whose blob was rejected after its link gets the keep test now).
    std::vector<char> byMatcher(all.size(), 0);
    for (const TVSBlob& b : s->tPrevBlobs)
        if (b.l32SuccCnt <= 0 && b.l32TrackletID >= 0 && size_t(b.l32TrackletID) < all.size())
            byMatcher[size_t(b.l32TrackletID)] = 1;
    std::vector<TTracklet> ended;
    for (l32 id : s->vActiveIDs) {
        if (active[size_t(id)]) continue;
        TTracklet& t = all[size_t(id)];
        if (t.vInsts.empty()) continue;
        if (byMatcher[size_t(id)]) {
            ended.push_back(std::move(t));
            continue;
        }
        if (!VSKeepTracklet(t.vInsts, t.bCarried || t.l32Continued > 0, t.l32Successors)) {
            if (t.ptBestFrame) h->vReleaseList.push_back(t.ptBestFrame);
            continue;
        }
        t.tMotion = VSTrackletMotion(t.vInsts);
        ended.push_back(std::move(t));
    }
    std::stable_sort(ended.begin(), ended.end(), [](const TTracklet& a, const TTracklet& b) {
        return a.tMotion.l32FirstArea > b.tMotion.l32FirstArea;
    });
    for (TTracklet& t : ended) h->vEnded.push_back(std::move(t));
    // The slots given back are cleared; the others hold nothing since the last step.
    for (const std::vector<l32>* v : {&s->vActiveIDs, &s->vEndedIDs, &order})
        for (l32 id : *v) all[size_t(id)] = TTracklet{};
    s->vActiveIDs.clear();
    s->vEndedIDs.clear();
    if (!bKeepPrevBlobs) s->tPrevBlobs = s->tCurBlobs;
}
