// The part switch on the own mode's tracklets: the tracklets still tracked end through the
// tracker's ending, and the part's tracklets are gathered into objects, each written and
// reported once.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

// One object of a part: the part's tracklets that share its object id.
struct TVSObject {
    l32 l32ObjID = -1;
    s64 s64StartTime = 0, s64EndTime = 0;  // first and last sighting of its tracklets
    l32 l32GroupID = 0;                    // group of its first tracklet
    std::vector<l32> tTrackletIDs;         // increasing
    bool bTracked = false;                 // a tracklet of it is still tracked: it goes on
};

// Ends, at a part switch, every tracklet that this frame's matching continued: it is kept
// (successor count 2), gets its motion summary and may continue an earlier object or be
// re-identified. Runs on the tracker state after the matching and before the frame's
// sightings are appended; the tracklets lost in this frame were ended by the matching and
// are left alone. The ended tracklets go on in the next part: the successor count the switch
// gave them goes again. Nothing without a tracker.
void VSEndPartOnTracker(TVSHandle* h);

// The objects of the given tracklets (increasing ids) that are not yet reported and have
// sightings, in the order of their first tracklet; abTracked[k] tells whether tracklet k is
// still tracked.
std::vector<TVSObject> VSPartObjects(const std::vector<TTracklet*>& vTracklets, const std::vector<bool>& abTracked);
