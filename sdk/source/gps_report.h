// The NVR's GPS report of a front-end device (53 bytes: device type, the 44-byte fix, a word
// whose low byte is the GPS id, 4 unused bytes), as the SDK hands it on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/recsdk.h"

namespace recsdk {

constexpr size_t kGpsReportLen = 53;

// False when the report is shorter than the bytes it is read from (46).
bool GpsParamsFromNvr(const uint8_t* report, size_t len, NORV_RECSDK::TSDK_DevGpsParams* out);

}  // namespace recsdk
