// The intra transform-coefficient code table (MPEG-4 Visual, Table B-16), looked up by the
// next 12 bits of the stream in three parts by code prefix.
#pragma once

#include <cstdint>

namespace condenser {

struct TVlcEntry {
    int16_t s16Val;  // last << 12 | run << 6 | level; 7167 is the escape
    int16_t s16Len;  // code length in bits, without the sign bit
};

constexpr int16_t kTcoefEscape = 7167;

// The entry of a 12-bit prefix c; c below 8 is no code and gives {0, 0}.
const TVlcEntry& IntraTcoefEntry(uint32_t c);

// The largest level of a run and the largest run of a level that the table codes directly.
int32_t IntraLmax(int32_t l32Last, int32_t l32Run);
int32_t IntraRmax(int32_t l32Last, int32_t l32Level);

}  // namespace condenser
