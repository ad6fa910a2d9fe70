// Appending the analysed frame's sightings to the tracklets.
#include "synopsis/motionscan/vs_trackupdate.h"

#include <cstring>

namespace {

const char* const kModule = "vs_manage";

// A tracklet started by this frame's blob: new group and object, the worst picture grade,
// nothing carried and no picture yet.
void StartTracklet(TVSHandle* h, TTracklet& t, l32 l32ID, l32 l32FrameNo) {
    t.l32TrackletID = l32ID;
    t.l32Group = h->l32NextGroup++;
    t.l32ObjID = h->l32NextObjID++;
    t.l32StartFrame = l32FrameNo;
    t.l32PicGrade = 4;
    t.l32BestScore = 0;
    t.bCarried = false;
    t.l32Continued = 0;
    t.l32Successors = 0;
    t.l32Inside = 0;
    t.ptBestFrame = nullptr;
    t.bBestSighting = false;
    std::memset(t.al32ColorHist, 0, sizeof t.al32ColorHist);
}

}  // namespace

void VSAppendBlobsToTracklets(TVSHandle* h, TObjTrack* tr, l32 l32FrameNo,
                              const std::vector<std::optional<TTrackInst>>& vHeads) {
    if (tr->tTracklets.size() < size_t(tr->l32NextTrackletID)) tr->tTracklets.resize(size_t(tr->l32NextTrackletID));
    for (size_t k = 0; k < tr->tCurBlobs.size(); ++k) {
        const TVSBlob& b = tr->tCurBlobs[k];
        if (b.l32TrackletID < 0 || size_t(b.l32TrackletID) >= tr->tTracklets.size()) {
            VS_LOG_ERR(kModule, "Tracklet index %d beyond %d tracklets\n", b.l32TrackletID, int(tr->tTracklets.size()));
            continue;
        }
        TTracklet& t = tr->tTracklets[size_t(b.l32TrackletID)];
        // A new tracklet is started even when its blob brings no sighting (its blob data
        // could not be written), so that its record names its own id.
        if (b.l32PredCnt <= 0 && t.l32Group == 0) StartTracklet(h, t, b.l32TrackletID, l32FrameNo);
        t.l32TrackletID = b.l32TrackletID;
        if (k < vHeads.size() && vHeads[k]) t.vInsts.push_back(*vHeads[k]);
    }
}
