// Forgetting a reported object in the bookkeeping of the tracklets still tracked.
#pragma once

#include "synopsis/motionscan/vs_handle.h"

// Every link of a previous blob's tracklet to a tracklet of object l32ObjID is cleared (-1),
// so that no tracklet still tracked can continue an object that has been reported.
void VSUnlinkReportedObj(TVSHandle* h, l32 l32ObjID);
