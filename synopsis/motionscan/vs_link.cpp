// Tracklet ending on the tracker state and the object assembly that hangs on the matcher.
#include "synopsis/motionscan/vs_link.h"

#include <algorithm>
#include <cmath>

#include "synopsis/motionscan/vs_color.h"
#include "synopsis/motionscan/vs_join.h"
#include "synopsis/motionscan/vs_tracklet.h"

namespace {

const s64 kLongTrack = 4000;    // ms: a tracklet this long that moved is not a split fragment
const s64 kSplitWindow = 9600;  // ms: a linked tracklet ending this close before a split is its source
// Both limits are exclusive in Fits, so areas 20 and 200, a ratio of 0.1, do not pass.
const double kMinDirection = 0.49;
const double kMinSizeRatio = 0.1;

// Cleared links hold -1 and come back as null here, so callers test the pointer and not the id.
// The pointer goes stale when tTracklets grows.
TTracklet* At(TObjTrack* t, l32 id) {
    return id >= 0 && size_t(id) < t->tTracklets.size() ? &t->tTracklets[size_t(id)] : nullptr;
}

std::vector<TTracklet*> All(TObjTrack* t) {
    std::vector<TTracklet*> v;
    for (TTracklet& x : t->tTracklets) v.push_back(&x);
    return v;
}

// Smaller over larger, whatever the argument order: 50 and 200 give 0.25. Two zero areas give 0.0,
// which fails the size test.
double SizeRatio(l32 a, l32 b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    return hi > 0 ? lo / hi : 0.0;
}

// The frame after a tracklet's last sighting.
l32 EndFrame(const TTracklet& x) { return x.vInsts.back().l32FrameNo + 1; }

// At least one whole frame must lie between: a last sighting in frame 10 gives EndFrame 11, so 12
// is the first frame that passes.
bool EndedBefore(const TTracklet& x, l32 l32Frame) { return !x.vInsts.empty() && EndFrame(x) < l32Frame; }

// L's last sighting lies before T's first one.
bool EarlierThan(const TTracklet& L, const TTracklet& T) {
    return !L.vInsts.empty() && !T.vInsts.empty() && L.vInsts.back().s64Time < T.vInsts.front().s64Time;
}

// The link's flag allows re-identification (a missing flag does not).
bool Usable(const TTracklet& t, size_t k) { return k < t.vLinkFlags.size() && t.vLinkFlags[k] != 0; }

double Colour(const TTracklet& a, const TTracklet& b) { return VSHistSimilarity(a.al32ColorHist, b.al32ColorHist); }

// Whether X may continue P by direction and size (X's first area against P's last).
bool Fits(const TTracklet& X, const TVSTrackMotion& mx, const TTracklet& P) {
    // The caller passes X's motion because a tracklet still being tracked has none stored for its
    // present sightings, while P's was stored when it ended.
    return EarlierThan(P, X) && VSDirectionScore(mx.tAvg, P.tMotion.tAvg) > kMinDirection &&
           SizeRatio(mx.l32FirstArea, P.tMotion.l32LastArea) > kMinSizeRatio;
}

}  // namespace

// Works in two passes: the first drops weak tracklets and stores the motion of the rest, the
// second joins them to objects. Joining reads other tracklets' stored motion, so the passes cannot
// be merged.
l32 VSEndLostTracklets(TObjTrack* t) {
    struct TEnd {
        l32 l32ID, l32Area;
    };
    std::vector<TEnd> ends;
    for (const TVSBlob& b : t->tPrevBlobs) {
        if (b.l32SuccCnt > 0) continue;
        TTracklet* T = At(t, b.l32TrackletID);
        if (!T) continue;
        // A dropped tracklet keeps its entry, since ids are indices into tTracklets; empty
        // sightings mark it as gone. Its picture reference is queued for release, not freed here.
        if (!VSKeepTracklet(T->vInsts, VSCarriedCount(*T) != 0, T->l32Successors)) {
            T->l32Group = 0;
            T->vInsts.clear();
            if (T->ptBestFrame) t->vReleaseList.push_back(T->ptBestFrame);
            T->ptBestFrame = nullptr;
            T->bBestSighting = false;
            continue;
        }
        // A carried tracklet lost before its first sighting here has nothing to end.
        if (T->vInsts.empty()) continue;
        T->tMotion = VSTrackletMotion(T->vInsts);
        ends.push_back(TEnd{b.l32TrackletID, T->tMotion.l32FirstArea});
    }
    // Larger tracklets choose their object first, and VSJoinObject then cuts that object from the
    // others' links, so this order decides who gets it. Equal areas keep blob order.
    std::stable_sort(ends.begin(), ends.end(), [](const TEnd& a, const TEnd& b) { return a.l32Area > b.l32Area; });
    for (const TEnd& e : ends) {
        TTracklet& T = t->tTracklets[size_t(e.l32ID)];
        if (VSCarriedCount(T) > 0)
            VSReidTracklet(t, T);
        else
            VSContinueTracklet(T, All(t));
        VSPruneSplits(t, T);
    }
    return 0;
}

// Inverts the successor counts so that VSEndLostTracklets ends the continued tracklets and skips
// those already lost. The counts stay inverted on return.
void VSEndPartTracklets(TObjTrack* t, std::vector<l32>* pvEnded) {
    for (TVSBlob& b : t->tPrevBlobs) {
        if (b.l32SuccCnt <= 0) {
            b.l32SuccCnt = 1;
        } else {
            b.l32SuccCnt = 0;
            // A count of at least 1 also lets VSPruneSplits keep the split list.
            if (TTracklet* T = At(t, b.l32TrackletID)) T->l32Successors = 2;
        }
    }
    VSEndLostTracklets(t);
    for (const TVSBlob& b : t->tPrevBlobs) {
        const TTracklet* T = At(t, b.l32TrackletID);
        // Tracklets dropped for being too weak have no sightings left and are not listed.
        if (b.l32SuccCnt <= 0 && T && !T->vInsts.empty()) pvEnded->push_back(b.l32TrackletID);
    }
}

bool VSReidTracklet(TObjTrack* t, TTracklet& T) {
    if (T.vInsts.empty()) return false;
    const std::vector<TTracklet*> all = All(t);
    double best = 0;
    l32 bestObj = -1;
    // Walks by index because vLinkFlags runs parallel to vLinks; this is also why links are set to
    // -1 and not erased.
    for (size_t k = 0; k < T.vLinks.size(); ++k) {
        const TTracklet* P = At(t, T.vLinks[k]);
        if (!P || !Usable(T, k) || P == &T || !Fits(T, T.tMotion, *P)) continue;
        const double s = Colour(T, *P);
        // A tie keeps the earlier link, and a similarity of 0 never wins. The costlier checks run
        // only for a candidate that beats the best so far.
        if (s <= best || !VSCheckObjMotion(T, *P, all) || !VSCheckRivalClaim(t, *P, s)) continue;
        best = s;
        bestObj = P->l32ObjID;
    }
    if (bestObj < 0) return false;
    T.l32ObjID = bestObj;
    VSJoinObject(t, T, bestObj);
    return true;
}

// With f64Sim 0.7, a rival resembling P by 0.8 defeats the claim, unless the rival has another
// usable earlier link it resembles by more than 0.8.
bool VSCheckRivalClaim(TObjTrack* t, const TTracklet& P, double f64Sim) {
    const l32 pid = P.l32TrackletID;
    for (const TVSBlob& b : t->tPrevBlobs) {
        if (b.l32SuccCnt <= 0) continue;
        const TTracklet* X = At(t, b.l32TrackletID);
        if (!X || X->vInsts.empty()) continue;
        bool names = false;
        for (size_t k = 0; k < X->vLinks.size(); ++k) names = names || (X->vLinks[k] == pid && Usable(*X, k));
        if (!names) continue;
        const TVSTrackMotion mx = VSTrackletMotion(X->vInsts);
        if (!Fits(*X, mx, P)) continue;
        const double S = Colour(*X, P);
        if (S <= f64Sim) continue;
        bool better = false;
        for (size_t k = 0; k < X->vLinks.size() && !better; ++k) {
            const TTracklet* Q = At(t, X->vLinks[k]);
            // The rival's alternative is judged by time and colour alone, not by direction or
            // size.
            better = Q && Q != &P && Usable(*X, k) && EarlierThan(*Q, *X) && Colour(*X, *Q) > S;
        }
        if (!better) return false;
    }
    return true;
}

void VSJoinObject(TObjTrack* t, const TTracklet& T, l32 l32ObjID) {
    for (const TVSBlob& b : t->tPrevBlobs) {
        TTracklet* X = At(t, b.l32TrackletID);
        if (!X || X == &T) continue;
        // Compares object ids, so links to any tracklet of the joined object are cut, not just to
        // the one that matched.
        for (l32& id : X->vLinks) {
            const TTracklet* L = At(t, id);
            if (L && L->l32ObjID == l32ObjID) id = -1;
        }
    }
}

void VSPruneSplits(TObjTrack* t, TTracklet& T) {
    // Without successors the split lists are dropped, and the link clean-up below is skipped too.
    if (T.l32Successors < 1 || T.vInsts.empty()) {
        T.vSplits.clear();
        T.vSplitInsts.clear();
        return;
    }
    const TTrackInst &f = T.vInsts.front(), &l = T.vInsts.back();
    const auto lasted = [](const TTracklet& x) { return x.vInsts.back().s64Time - x.vInsts.front().s64Time; };
    const l32 dcx = (l.l32X + l.l32W / 2) - (f.l32X + f.l32W / 2), dcy = (l.l32Y + l.l32H / 2) - (f.l32Y + f.l32H / 2);
    // Doubling avoids a division: the centre must move more than the mean box size on either axis.
    // Widths 40 and 60 need more than 50 pixels.
    const bool moved = 2 * std::abs(dcx) > f.l32W + l.l32W || 2 * std::abs(dcy) > f.l32H + l.l32H;
    if (lasted(T) > kLongTrack && moved) {
        bool longSource = false;
        for (l32 id : T.vSplits) {
            const TTracklet* S = At(t, id);
            // A source counts if it was still seen in T's start frame or later and itself lasted
            // over 4000 ms.
            longSource = longSource ||
                         (S && !S->vInsts.empty() && EndFrame(*S) - 1 >= T.l32StartFrame && lasted(*S) > kLongTrack);
        }
        if (!longSource) {
            T.vSplits.clear();
            T.vSplitInsts.clear();
            return;
        }
    }
    // Objects that T's earlier links moved away from are not T's.
    std::vector<l32> objs;
    for (size_t k = 0; k < T.vLinks.size(); ++k) {
        const TTracklet* L = At(t, T.vLinks[k]);
        if (!L || !Usable(T, k) || !EndedBefore(*L, T.l32StartFrame)) continue;
        if (VSDirectionScore(T.tMotion.tAvg, L->tMotion.tAvg) < 0.5 &&
            std::find(objs.begin(), objs.end(), L->l32ObjID) == objs.end())
            objs.push_back(L->l32ObjID);
    }
    // A second pass, because one diverging link condemns its whole object: if links to object 7
    // score 0.3 and 0.9, both are cleared.
    for (l32& id : T.vLinks) {
        const TTracklet* L = At(t, id);
        if (L && EndedBefore(*L, T.l32StartFrame) && std::find(objs.begin(), objs.end(), L->l32ObjID) != objs.end())
            id = -1;
    }
}

void VSLinkCandidate(TObjTrack* t, const TTrackCand& c) {
    TTracklet* A = At(t, c.l32FirstTracklet);
    TTracklet* B = At(t, c.l32BlobSlot);
    if (!A || !B || A->vInsts.empty() || c.l32InstIdx < 0 || size_t(c.l32InstIdx) >= B->vInsts.size()) return;
    l32 src = -1;
    // If A has 5 sightings, index 4 makes A itself the source; index 2 looks for one among A's
    // links, where the first match in list order wins.
    if (c.l32FirstInstIdx < l32(A->vInsts.size()) - 1) {
        const s64 at = B->vInsts[size_t(c.l32InstIdx)].s64Time;
        for (l32 id : A->vLinks) {
            const TTracklet* J = At(t, id);
            if (J && !J->vInsts.empty() && J->l32ObjID != A->l32ObjID && at - J->vInsts.back().s64Time < kSplitWindow) {
                src = id;
                break;
            }
        }
    } else {
        src = c.l32FirstTracklet;
    }
    if (src < 0 || std::find(B->vSplits.begin(), B->vSplits.end(), src) != B->vSplits.end()) return;
    // Both lists grow together so that an index names a source and its sighting in B.
    B->vSplits.push_back(src);
    B->vSplitInsts.push_back(c.l32InstIdx);
}

void VSLinkCandidateGroups(TObjTrack* t, bool bNewPart, const std::vector<l32>& vCarrySlots) {
    if (bNewPart)
        for (l32 slot : vCarrySlots)
            if (TTracklet* T = At(t, slot)) T->bCarried = true;
    for (const std::vector<TTrackletRelation>& group : t->tRelations) {
        std::vector<l32> ids;
        for (const TTrackletRelation& r : group) {
            if (r.l32TrackletID < 0 || r.l32BlobIdx < 0 || size_t(r.l32BlobIdx) >= t->tCurBlobs.size()) continue;
            TTrackCand c{r.l32TrackletID, r.l32InstIdx, t->tCurBlobs[size_t(r.l32BlobIdx)].l32TrackletID, 0};
            TTracklet *A = At(t, c.l32FirstTracklet), *B = At(t, c.l32BlobSlot);
            if (!A || !B || A->vInsts.empty() || B->vInsts.empty()) continue;
            // The newest sighting is this frame's, provided the sightings were appended
            // beforehand.
            c.l32InstIdx = l32(B->vInsts.size()) - 1;
            VSLinkCandidate(t, c);
            // A single sighting means B began in this frame. The count makes VSCarriedCount
            // positive, so at its end B goes through VSReidTracklet. Two relations into one new
            // tracklet count twice.
            if (B->vInsts.size() == 1) ++B->l32Continued;
            ids.push_back(c.l32BlobSlot);
        }
        // Ids may repeat here when several relations lead to the same tracklet.
        VSMergeObjGroups(t->tTracklets, ids);
    }
}
