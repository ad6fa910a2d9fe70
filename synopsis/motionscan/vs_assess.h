// Assessment of a new object before it is reported: certain (1), uncertain (2) or rejected
// (0), from the boxes of its tracklets' sightings in working pixels.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

// Statistics of an assessment for the debug dump; -1 where not computed.
struct TVSObjStats {
    l32 l32MaxDis = -1, l32MaxArea = -1, l32AvgArea = -1, l32AvgInstCnt = -1;
    std::vector<l32> vTrackletMaxDis;  // per tracklet examined by the extent test
    l32 l32Tracklet = -1;              // position in the object's tracklet list of the correlated one
    float fCorrelation = -1.0f;
};

// The object's tracklets in order, all with sightings; its start and end time; the working
// size. Returns 1, 2, or 0 for a rejected object.
// ptStats, when given, receives the statistics.
l32 VSAssessObj(const std::vector<const TTracklet*>& vTracklets, s64 s64Start, s64 s64End, l32 W, l32 H,
                TVSObjStats* ptStats = nullptr);
// 1 when the object moved steadily in one direction over a good part of the picture.
l32 VSIsSteadyMover(const std::vector<const TTracklet*>& vTracklets, l32 W, l32 H);
// How well the tracklet's centres lie on a straight line, 0..1 (0.2 or 0.9 in the special
// cases of the fit).
float VSCalcTrackletCorrelation(const TTracklet& t, l32 W);
