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

// Without the picture buffer the engine keeps a copy of the sighting's rectangle, cut from the
// saving-size picture of its frame.
void CopyCrop(const TVSHandle* h, TTracklet& t, const TTrackInst& i) {
    const l32 sw = h->l32SaveW, sh = h->l32SaveH, w = i.l32SaveW, hh = i.l32SaveH;
    if (h->vPrevSaveImg.size() != size_t(sw) * sh * 3 / 2 || w <= 0 || hh <= 0 || i.l32SaveX < 0 || i.l32SaveY < 0 ||
        i.l32SaveX + w > sw || i.l32SaveY + hh > sh) {
        t.vBestPic.clear();
        return;
    }
    const u8* src = h->vPrevSaveImg.data();
    t.vBestPic.resize(size_t(w) * hh * 3 / 2);
    u8* d = t.vBestPic.data();
    for (l32 r = 0; r < hh; ++r)
        std::memcpy(d + size_t(r) * w, src + size_t(i.l32SaveY + r) * sw + i.l32SaveX, size_t(w));
    d += size_t(w) * hh;
    for (int p = 0; p < 2; ++p) {
        const u8* c = src + size_t(sw) * sh + size_t(p) * (sw / 2) * (sh / 2);
        for (l32 r = 0; r < hh / 2; ++r)
            std::memcpy(d + size_t(r) * (w / 2), c + size_t(i.l32SaveY / 2 + r) * (sw / 2) + i.l32SaveX / 2,
                        size_t(w / 2));
        d += size_t(w / 2) * (hh / 2);
    }
}

void DropPicture(TVSHandle* h, TOAExtraOut* ptOut, TTracklet& t) {
    VSReleasePicRef(h, t.ptBestFrame, ptOut);
    t.ptBestFrame = nullptr;
    t.vBestPic.clear();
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
        T->l32BestX = L.l32SaveX, T->l32BestY = L.l32SaveY, T->l32BestW = L.l32SaveW, T->l32BestH = L.l32SaveH;
        T->l32BestWorkX = L.l32X, T->l32BestWorkY = L.l32Y, T->l32BestWorkW = L.l32W, T->l32BestWorkH = L.l32H;
        if (h->l32IsSavePicBuf) {
            T->ptBestFrame = cand;
        } else {
            T->ptBestFrame = nullptr;
            CopyCrop(h, *T, L);
        }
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
