// Background ids of the synopsis frames: which stored background each frame shows.
#pragma once

#include <cstdint>

#include "oa_list.h"

namespace condenser {

// Spreads l32FrameNum frames over the activity-histogram bins in proportion to their
// counts and gives each frame the background whose histogram times hold its bin.
// Returns l32FrameNum, or -1.
int32_t OAMakePlayBgIds(TOAVector* ptBgInfoVector, TOAVector* ptBgIdsVector, TOAVector* ptActHistVector,
                        int32_t l32HistBinLen, int32_t l32FrameNum);

}  // namespace condenser
