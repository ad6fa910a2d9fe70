// Clearing the links that name a reported object.
#include "synopsis/motionscan/vs_unlink.h"

#include <unordered_map>

#include "synopsis/motionscan/vs_match.h"

void VSUnlinkReportedObj(TVSHandle* h, l32 l32ObjID) {
    const TObjTrack* tr = h->ptObjTrack.get();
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
        for (l32& link : T->vLinks) {
            const TTracklet* P = link >= 0 ? at(link) : nullptr;
            if (P && P->l32ObjID == l32ObjID) link = -1;
        }
    }
}
