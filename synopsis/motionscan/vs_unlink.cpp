// Clearing the candidates and links that name a reported object.
#include "synopsis/motionscan/vs_unlink.h"

#include <unordered_map>

#include "synopsis/motionscan/vs_match.h"

namespace {

// Removes the candidates naming tracklet l32ID from the first candidate group holding one.
void RemoveCandidates(TObjTrack* tr, l32 l32ID) {
    for (std::vector<TTrackletRelation>& group : tr->tRelations) {
        bool named = false;
        for (TTrackletRelation& c : group)
            if (c.l32TrackletID == l32ID) {
                c.l32TrackletID = -1;
                named = true;
            }
        if (named) return;
    }
}

}  // namespace

void VSUnlinkReportedObj(TVSHandle* h, l32 l32ObjID) {
    TObjTrack* tr = h->ptObjTrack.get();
    if (!tr || tr->tPrevBlobs.empty()) return;
    // Between frames the tracklets are in the handle's lists.
    std::unordered_map<l32, TTracklet*> byID;
    for (auto* v : {&h->vActive, &h->vEnded})
        for (TTracklet& t : *v) byID.emplace(t.l32TrackletID, &t);
    const auto at = [&byID](l32 id) -> TTracklet* {
        const auto it = byID.find(id);
        return it == byID.end() ? nullptr : it->second;
    };
    for (const TVSBlob& b : tr->tPrevBlobs) {
        TTracklet* T = at(b.l32TrackletID);
        if (!T) continue;
        if (T->l32ObjID == l32ObjID && b.l32SuccCnt <= 0) RemoveCandidates(tr, T->l32TrackletID);
        for (l32& link : T->vLinks) {
            const TTracklet* P = link >= 0 ? at(link) : nullptr;
            if (P && P->l32ObjID == l32ObjID) link = -1;
        }
    }
}
