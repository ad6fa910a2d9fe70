// The per-object debug dump: one text file per reported object with its statistics and one
// line per tracklet; earlier pieces of an object are archived and printed with its last one.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_assess.h"
#include "synopsis/motionscan/vs_handle.h"

// Writes "<part data directory><id>.txt", or archives the tracklets when the object is an
// earlier piece (bPiece). l32Best is the best tracklet's position in vTracklets (-1: none).
// 1 when written or archived, 0 when the file cannot be made.
l32 GetDebugInfo(TVSHandle* h, const TVSObjStats& tStats, l32 l32ObjID, const std::vector<const TTracklet*>& vTracklets,
                 l32 l32Best, bool bPiece);
