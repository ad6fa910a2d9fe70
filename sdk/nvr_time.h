// Conversions between the records' date and time (local time of the NVR) and seconds since
// 1970, as the NVR protocol carries them.
#pragma once

#include <cstdint>

#include "sdk/recsdk.h"

namespace recsdk {

// 0 or a failed conversion gives an all-zero record.
void NvrTimeFromTime(int64_t t, NORV_RECSDK::TSDK_NVRTime* out);
// An all-zero record gives 0; a year below 1900 counts as 2006, a month outside 1..12 as
// January, a day outside 1..31 as 1, an hour, minute or second out of range as 0.
int64_t NvrTimeToTime(const NORV_RECSDK::TSDK_NVRTime& t);

void NvrTimeFromTime32(uint32_t t, NORV_RECSDK::TSDK_NVRTime* out);
// Implausible fields are cleared first; the result is cut to 32 bits.
void NvrTimeToTime32(const NORV_RECSDK::TSDK_NVRTime& t, uint32_t* out);

}  // namespace recsdk
