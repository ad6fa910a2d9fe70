// Whether an object's track crossed a drawn line, from the positive to the negative side.
#pragma once

#include <cstdint>

#include "oa_records.h"
#include "synopsis/condenser/condenser.h"

namespace condenser {

constexpr int32_t OA_E_CROSS_LINE = static_cast<int32_t>(0x85400097);

// 0, or OA_E_CROSS_LINE when a line has a point outside the width x height picture.
int32_t CheckCrossLine(const TOAFilterTerms* ptTerms, int32_t l32W, int32_t l32H);
// 1 when the track (instance list) crosses the line from tStart to tEnd, else 0.
int32_t OAIsObjCrossLine(TOAMemPool* ptPool, TOAList* ptObjInstList, TOAPoint tStart, TOAPoint tEnd);
// Majority filter over windows of seven sides; 0 or -1.
int32_t MedianFilterSpecial(TOAMemPool* ptPool, TOAVector* pl32DisVector);

}  // namespace condenser
