// Assessment of a new object before it is reported: certain (1), uncertain (2) or rejected
// (0), from the boxes of its tracklets' sightings in working pixels.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

// The object's tracklets in order, all with sightings; its start and end time; the working
// size. Returns 1, 2, or 0 for a rejected object.
l32 VSAssessObj(const std::vector<const TTracklet*>& vTracklets, s64 s64Start, s64 s64End, l32 W, l32 H);
// 1 when the object moved steadily in one direction over a good part of the picture.
l32 VSIsSteadyMover(const std::vector<const TTracklet*>& vTracklets, l32 W, l32 H);
// How well the tracklet's centres lie on a straight line, 0..1 (0.2 or 0.9 in the special
// cases of the fit).
float VSCalcTrackletCorrelation(const TTracklet& t, l32 W);
