// Ending of tracklets: the keep test that drops short noise tracklets and the motion
// summary of a kept tracklet (start, end and average velocity).
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

// True when the tracklet stays: it is carried or has a successor, or its sightings span at
// least 200 ms.
bool VSKeepTracklet(const std::vector<TTrackInst>& vInsts, bool bCarried, l32 l32Successors);
// Motion summary of a tracklet with at least one sighting.
TVSTrackMotion VSTrackletMotion(const std::vector<TTrackInst>& vInsts);
// The bend test of a tracklet's smoothed centre track: true when the track bends clearly
// away from the chord between its ends.
bool VSCheckTrackBend(const std::vector<TTrackInst>& vInsts);
