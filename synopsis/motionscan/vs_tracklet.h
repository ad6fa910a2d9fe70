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

// Puts every tracklet that shares a group with a listed one (IDs index vTracklets) into the
// group of the one that started earliest. The list is sorted and its duplicates set to -1;
// IDs outside the list are skipped. Returns 0.
l32 VSMergeObjGroups(std::vector<TTracklet>& vTracklets, std::vector<l32>& vIDs);

// True when the rectangle (working pixels) keeps more than 4 pixels clear of every border.
bool VSRectClearOfBorder(l32 x, l32 y, l32 w, l32 h, l32 l32WorkW, l32 l32WorkH);
