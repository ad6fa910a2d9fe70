// The description text of an NVR alarm: where it arose (a device's channel name, a decoder's
// name, a deleted device, the NVR's alarm input or disk slot) and the alarm's alias.
#pragma once

#include <cstddef>
#include <cstdint>

namespace recsdk {

constexpr size_t kAlarmTextLen = 33;
constexpr size_t kAlarmAliasLen = 41;  // 8 bytes, then the 33-byte alias text

// `head` holds the alarm's first 13 bytes (as a TSDK_NVRAlarmData); `alias` may be null.
// 1 with the text in `out` (at most 32 characters and the zero), or 0 with an empty text
// when the NVR or its client-library cache is not there.
int FormatAlarmOrigin(int nvrId, const uint8_t head[13], char out[kAlarmTextLen], const uint8_t* alias);

}  // namespace recsdk
