// Forgetting a reported object in the bookkeeping of the tracklets still tracked.
#pragma once

#include "synopsis/motionscan/vs_handle.h"

// Runs between frames, on the handle's lists. For a previous blob whose tracklet T belongs to
// object l32ObjID and was lost in this frame's matching, the first candidate group of the frame
// that names T loses those candidates (their first tracklet becomes -1), so no split or merge
// of this frame links to or merges groups with the reported object. Every link of a previous
// blob's tracklet to a tracklet of the object is cleared (-1), so that no tracklet still
// tracked can continue an object that has been reported.
void VSUnlinkReportedObj(TVSHandle* h, l32 l32ObjID);
