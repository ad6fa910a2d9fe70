// Object attributes that the composer filters on: direction, type and colour.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

// 1 up, 2 down, 4 left, 8 right, 0x10000000 without a dominant direction.
l32 VSCalcObjDirection(const std::vector<TTrackInst>& vInsts);
// 1 or 2 from the sightings' shapes, 4 undecided; at least one sighting.
l32 VSClassifyObjType(const std::vector<TTrackInst>& vInsts);
// The colour bit of a colour class; 0x10000000 for 0, 15 and other values.
l32 VSColorIndexToBit(l32 l32Class);
// The colour bit of a tracklet's colour histogram (0x10000000 for an empty one); the class
// chosen (0 when empty) goes to *pl32Class.
l32 VSObjColor(const l32 al32Hist[16], l32* pl32Class);
