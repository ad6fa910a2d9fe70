// Byte access and owner values shared by the record handler's files.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/byte_order.h"

namespace ncrec {

constexpr uint16_t kRefused = 51;
constexpr uint16_t kTimeout = 1;
constexpr uint16_t kAlarmOwner = 2003;
constexpr uint16_t kSummaryOwner = 2022;
constexpr uint16_t kTrackOwner = 2028;
constexpr uint16_t kAutoDownloadOwner = 1300;
constexpr uint32_t kFirstTaskId = 10000;
constexpr uint32_t kDaySeconds = 86400;
constexpr uint16_t kPageSize = 512;

inline bool IsPaneOwner(uint32_t o) { return o >= 1 && o <= 16; }
inline bool IsTaskOwner(uint32_t o) { return o >= kFirstTaskId; }
inline uint16_t InsOf(uintptr_t wParam) { return static_cast<uint16_t>((wParam >> 16) & 0xFF); }
inline uint16_t ResultOf(uintptr_t wParam) { return static_cast<uint16_t>(wParam & 0xFFFF); }

// The day query of the record protocol: channel type, channel, kind mask, start, end, first
// index and maximum count.
inline void MakeDayQuery(uint8_t q[15], uint8_t chnType, uint8_t chn, uint8_t kinds, uint32_t start, uint32_t end,
                         uint16_t first) {
    std::memset(q, 0, 15);
    q[0] = chnType;
    q[1] = chn;
    q[2] = kinds;
    StoreLe32(q + 3, start);
    StoreLe32(q + 7, end);
    StoreLe16(q + 11, first);
    StoreLe16(q + 13, kPageSize);
}

}  // namespace ncrec
