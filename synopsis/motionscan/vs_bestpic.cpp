// Best picture of every tracklet and one picture per object.
#include "synopsis/motionscan/vs_bestpic.h"

#include <cstring>

#include "synopsis/motionscan/vs_color.h"
#include "synopsis/motionscan/vs_match.h"

namespace {

// Frame edges within 10 working pixels of the box.
l32 EdgeCount(const TTrackInst& i, l32 W, l32 H) {
    return (i.l32X <= 10) + (i.l32Y <= 10) + (i.l32Y + i.l32H >= H - 10) + (i.l32X + i.l32W >= W - 10);
}

void DropPicture(TVSHandle* h, TOAExtraOut* ptOut, TTracklet& t) {
    VSReleasePicRef(h, t.ptBestFrame, ptOut);
    t.ptBestFrame = nullptr;
    t.bBestSighting = false;
}

}  // namespace

void VSCalcColorHist(const TVSHandle* h, TTracklet& t, const u8* pu8PrevImg, const u8* pu8PrevLabel) {
    std::memset(t.al32ColorHist, 0, sizeof t.al32ColorHist);
    if (t.vInsts.empty() || !pu8PrevImg || !pu8PrevLabel) return;
    const TTrackInst& i = t.vInsts.back();
    VSCalcColorHist(pu8PrevImg, pu8PrevLabel, h->l32WorkW, h->l32WorkH, i.l32X, i.l32Y, i.l32W, i.l32H,
                    t.al32ColorHist);
}

namespace {

// The candidates of the previous blobs and the holding of the candidate frame; at(id) finds a
// tracklet by its id.
template <typename FAt>
void JudgeCandidates(TVSHandle* h, TOAExtraOut* ptOut, const u8* pu8PrevImg, const u8* pu8PrevLabel, FAt at) {
    const TObjTrack* const tr = h->ptObjTrack.get();
    TAlgFrame* const cand = h->ptHeldCandFrame;
    l32 n = 0;
    for (const TVSBlob& b : tr->tPrevBlobs) {
        TTracklet* T = at(b.l32TrackletID);
        if (!T || T->vInsts.empty()) continue;
        const TTrackInst& L = T->vInsts.back();
        const l32 s = EdgeCount(L, h->l32WorkW, h->l32WorkH);
        if (!(s < T->l32PicGrade || (s == T->l32PicGrade && L.l32Area > T->l32BestScore))) continue;
        VSReleasePicRef(h, T->ptBestFrame, ptOut);
        T->l32PicGrade = s;
        T->l32BestScore = L.l32Area;
        T->s64BestTime = L.s64Time;
        T->l32BestWorkX = L.l32X, T->l32BestWorkY = L.l32Y, T->l32BestWorkW = L.l32W, T->l32BestWorkH = L.l32H;
        // Without the picture buffer no frame is kept: the sighting alone is remembered.
        T->ptBestFrame = h->l32IsSavePicBuf ? cand : nullptr;
        T->bBestSighting = !h->l32IsSavePicBuf;
        ++n;
        VSCalcColorHist(h, *T, pu8PrevImg, pu8PrevLabel);
    }
    // The candidate frame is kept by its takers or, untaken, handed back (not in the task's
    // first analysing call).
    if (h->l32IsSavePicBuf && cand) {
        if (n > 0) {
            h->vPicStore.push_back(TVSPicEntry{cand, n});
            h->ptHeldCandFrame = nullptr;
        } else if (h->l32FrameCnt > 1) {
            VSHandBack(h, ptOut, cand);
            h->ptHeldCandFrame = nullptr;
        }
    }
}

}  // namespace

void VSBestPicProcess(TVSHandle* h, TOAExtraOut* ptOut, const u8* pu8PrevImg, const u8* pu8PrevLabel) {
    TObjTrack* const tr = h->ptObjTrack.get();
    if (!tr) return;
    std::vector<TTracklet>& all = tr->tTracklets;
    const auto at = [&all](l32 id) -> TTracklet* {
        return id >= 0 && size_t(id) < all.size() ? &all[size_t(id)] : nullptr;
    };
    JudgeCandidates(h, ptOut, pu8PrevImg, pu8PrevLabel, at);
    // A tracklet that ended here competes with the best member of its object so far; the
    // loser lets its picture go.
    for (const TVSBlob& b : tr->tPrevBlobs) {
        if (b.l32SuccCnt > 0) continue;
        TTracklet* T = at(b.l32TrackletID);
        if (!T || T->vInsts.empty()) continue;
        const auto it = h->mObjBestTrack.find(T->l32ObjID);
        TTracklet* U = it != h->mObjBestTrack.end() && it->second != b.l32TrackletID ? at(it->second) : nullptr;
        if (!U || U->vInsts.empty() || U->l32ObjID != T->l32ObjID) {
            h->mObjBestTrack[T->l32ObjID] = b.l32TrackletID;
            continue;
        }
        if (T->l32PicGrade < U->l32PicGrade ||
            (T->l32PicGrade == U->l32PicGrade && U->l32BestScore < T->l32BestScore)) {
            h->mObjBestTrack[T->l32ObjID] = b.l32TrackletID;
            DropPicture(h, ptOut, *U);
        } else {
            DropPicture(h, ptOut, *T);
        }
    }
}

void VSShiftHeldFrames(TVSHandle* h, TOAExtraOut* ptOut) {
    if (h->ptHeldCandFrame) VSHandBack(h, ptOut, h->ptHeldCandFrame);
    h->ptHeldCandFrame = h->ptHeldNewFrame;
    h->ptHeldNewFrame = nullptr;
}
