// The part switch on the own mode's tracklets.
#include "synopsis/motionscan/vs_partswitch.h"

#include <algorithm>
#include <utility>

#include "synopsis/motionscan/vs_link.h"

void VSEndPartOnTracker(TVSHandle* h) {
    TObjTrack* s = h->ptObjTrack.get();
    if (!s) return;
    // A previous blob matched in this frame (match count above 0) names a tracklet still
    // tracked; its successor count before the switch is kept to be given back.
    std::vector<std::pair<l32, l32>> vSucc;
    for (const TVSBlob& b : s->tPrevBlobs) {
        const size_t id = size_t(b.l32TrackletID);
        if (b.l32SuccCnt > 0 && b.l32TrackletID >= 0 && id < s->tTracklets.size())
            vSucc.emplace_back(b.l32TrackletID, s->tTracklets[id].l32Successors);
    }
    std::vector<l32> vEnded;
    VSEndPartTracklets(s, &vEnded);
    for (const auto& [id, n] : vSucc) s->tTracklets[size_t(id)].l32Successors = n;
}

std::vector<TVSObject> VSPartObjects(const std::vector<TTracklet*>& v, const std::vector<bool>& abTracked) {
    std::vector<TVSObject> objs;
    for (size_t k = 0; k < v.size(); ++k) {
        const TTracklet& t = *v[k];
        if (t.bReported || t.vInsts.empty()) continue;
        auto o = std::find_if(objs.begin(), objs.end(), [&](const TVSObject& x) { return x.l32ObjID == t.l32ObjID; });
        if (o == objs.end()) {
            TVSObject n;
            n.l32ObjID = t.l32ObjID;
            n.s64StartTime = t.vInsts.front().s64Time;
            n.s64EndTime = t.vInsts.back().s64Time;
            n.l32GroupID = t.l32Group;
            objs.push_back(n);
            o = objs.end() - 1;
        }
        o->tTrackletIDs.push_back(t.l32TrackletID);
        o->s64StartTime = std::min(o->s64StartTime, t.vInsts.front().s64Time);
        o->s64EndTime = std::max(o->s64EndTime, t.vInsts.back().s64Time);
        o->bTracked = o->bTracked || (k < abTracked.size() && abTracked[k]);
    }
    return objs;
}
