// The intra transform-coefficient codes of MPEG-4 Visual (ISO/IEC 14496-2, Table B-16) and the
// zigzag scan, shared by the engine's plane coder and the composer's plane decoder. Each code
// entry is (last, run, level, code length without the sign bit, code); then the escape prefix
// and the largest level of a run and run of a level that the table codes directly.
#pragma once

#include <cstdint>

namespace intracode {

struct TIntraCode {
    uint8_t u8Last, u8Run, u8Level, u8Len;
    uint16_t u16Code;
};

// clang-format off
inline constexpr TIntraCode kIntraCodes[] = {
    // last 0, run 0, levels 1..27
    {0,0,1,2,0x2},{0,0,2,3,0x6},{0,0,3,4,0xf},{0,0,4,5,0xd},{0,0,5,5,0xc},{0,0,6,6,0x15},
    {0,0,7,6,0x13},{0,0,8,6,0x12},{0,0,9,7,0x17},{0,0,10,8,0x1f},{0,0,11,8,0x1e},{0,0,12,8,0x1d},
    {0,0,13,9,0x25},{0,0,14,9,0x24},{0,0,15,9,0x23},{0,0,16,9,0x21},{0,0,17,10,0x21},{0,0,18,10,0x20},
    {0,0,19,10,0xf},{0,0,20,10,0xe},{0,0,21,11,0x7},{0,0,22,11,0x6},{0,0,23,11,0x20},{0,0,24,11,0x21},
    {0,0,25,12,0x50},{0,0,26,12,0x51},{0,0,27,12,0x52},
    // last 0, runs 1..14
    {0,1,1,4,0xe},{0,1,2,6,0x14},{0,1,3,7,0x16},{0,1,4,8,0x1c},{0,1,5,9,0x20},{0,1,6,9,0x1f},
    {0,1,7,10,0xd},{0,1,8,11,0x22},{0,1,9,12,0x53},{0,1,10,12,0x55},
    {0,2,1,5,0xb},{0,2,2,7,0x15},{0,2,3,9,0x1e},{0,2,4,10,0xc},{0,2,5,12,0x56},
    {0,3,1,6,0x11},{0,3,2,8,0x1b},{0,3,3,9,0x1d},{0,3,4,10,0xb},
    {0,4,1,6,0x10},{0,4,2,9,0x22},{0,4,3,10,0xa},
    {0,5,1,6,0xd},{0,5,2,9,0x1c},{0,5,3,10,0x8},
    {0,6,1,7,0x12},{0,6,2,9,0x1b},{0,6,3,12,0x54},
    {0,7,1,7,0x14},{0,7,2,9,0x1a},{0,7,3,12,0x57},
    {0,8,1,8,0x19},{0,8,2,10,0x9},
    {0,9,1,8,0x18},{0,9,2,11,0x23},
    {0,10,1,8,0x17},{0,11,1,9,0x19},{0,12,1,9,0x18},{0,13,1,10,0x7},{0,14,1,12,0x58},
    // last 1, run 0, levels 1..8
    {1,0,1,4,0x7},{1,0,2,6,0xc},{1,0,3,8,0x16},{1,0,4,9,0x17},{1,0,5,10,0x6},{1,0,6,11,0x5},
    {1,0,7,11,0x4},{1,0,8,12,0x59},
    // last 1, runs 1..20
    {1,1,1,6,0xf},{1,1,2,9,0x16},{1,1,3,10,0x5},
    {1,2,1,6,0xe},{1,2,2,10,0x4},
    {1,3,1,7,0x11},{1,3,2,11,0x24},
    {1,4,1,7,0x10},{1,4,2,11,0x25},
    {1,5,1,7,0x13},{1,5,2,12,0x5a},
    {1,6,1,8,0x15},{1,6,2,12,0x5b},
    {1,7,1,8,0x14},{1,8,1,8,0x13},{1,9,1,8,0x1a},{1,10,1,9,0x15},{1,11,1,9,0x14},{1,12,1,9,0x13},
    {1,13,1,9,0x12},{1,14,1,9,0x11},{1,15,1,11,0x26},{1,16,1,11,0x27},{1,17,1,12,0x5c},
    {1,18,1,12,0x5d},{1,19,1,12,0x5e},{1,20,1,12,0x5f},
};
// clang-format on
// The zigzag scan: scan position to raster position of an 8x8 block.
inline constexpr uint8_t kIntraZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

inline constexpr TIntraCode kIntraEscape{1, 47, 63, 7, 0x3};
static_assert(sizeof kIntraCodes / sizeof kIntraCodes[0] == 102);

constexpr int32_t IntraLmax(int32_t l32Last, int32_t l32Run) {
    constexpr int8_t as8Last0[15] = {27, 10, 5, 4, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1};
    constexpr int8_t as8Last1[21] = {8, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    if (l32Run < 0) return 0;
    if (l32Last == 0) return l32Run < 15 ? as8Last0[l32Run] : 0;
    return l32Run < 21 ? as8Last1[l32Run] : 0;
}

constexpr int32_t IntraRmax(int32_t l32Last, int32_t l32Level) {
    constexpr int8_t as8Last0[11] = {0, 14, 9, 7, 3, 2, 1, 1, 1, 1, 1};
    constexpr int8_t as8Last1[4] = {0, 20, 6, 1};
    if (l32Level < 0) return 0;
    if (l32Last == 0) return l32Level < 11 ? as8Last0[l32Level] : 0;
    return l32Level < 4 ? as8Last1[l32Level] : 0;
}

}  // namespace intracode
