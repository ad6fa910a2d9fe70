// Joining ended tracklets to objects: a tracklet that appears inside the picture shortly
// after another one ended there, moving on the same way with the same colours, continues
// that tracklet's object.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

// (cos of the angle between the velocities + 1) / 2: 1 same direction, 0.5 at right
// angles, 0 opposite. Uses the stored lengths.
double VSDirectionScore(const TVSVelocity& a, const TVSVelocity& b);

// Whether T's motion agrees with the object of P. vAll holds the tracklets of the part in
// creation order; the object's tracklets are those carrying P's object id.
bool VSCheckObjMotion(const TTracklet& T, const TTracklet& P, const std::vector<TTracklet*>& vAll);

// Continuity after a gap. When T (ended, not carried, appeared inside the picture) continues
// an earlier tracklet of vAll, T joins its object and group, the two share their motion
// summary where one lacks it, and their successor and continuation counts grow. True when
// T joined.
bool VSContinueTracklet(TTracklet& T, const std::vector<TTracklet*>& vAll);
