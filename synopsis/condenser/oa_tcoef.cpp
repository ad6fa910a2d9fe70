// The intra coefficient codes, expanded at compile time into the three prefix tables:
// 12-bit prefixes of 512 and above by their top 7 bits, 128 to 511 by their top 10 bits,
// 8 to 127 whole.
#include "oa_tcoef.h"

#include <array>

namespace condenser {
namespace {

struct TCode {
    uint8_t u8Last, u8Run, u8Level, u8Len;
    uint16_t u16Code;
};

// clang-format off
constexpr TCode kCodes[] = {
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
constexpr TCode kEscape{1, 47, 63, 7, 0x3};
static_assert(sizeof kCodes / sizeof kCodes[0] == 102);
static_assert((kEscape.u8Last << 12 | kEscape.u8Run << 6 | kEscape.u8Level) == kTcoefEscape);

struct TTables {
    std::array<TVlcEntry, 128> atLong{};   // c >> 5, c >= 512
    std::array<TVlcEntry, 128> atMid{};    // c >> 2, 128 <= c < 512
    std::array<TVlcEntry, 128> atShort{};  // c, 8 <= c < 128
};

constexpr void Place(TTables& t, const TCode& k) {
    const uint32_t lo = static_cast<uint32_t>(k.u16Code) << (12 - k.u8Len), hi = lo + (1u << (12 - k.u8Len)) - 1;
    const TVlcEntry e{static_cast<int16_t>(k.u8Last << 12 | k.u8Run << 6 | k.u8Level), k.u8Len};
    std::array<TVlcEntry, 128>& a = lo >= 512 ? t.atLong : lo >= 128 ? t.atMid : t.atShort;
    const int32_t sh = lo >= 512 ? 5 : lo >= 128 ? 2 : 0;
    // A code longer than its part resolves would need more bits than the part looks at.
    if (k.u8Len > 12 - sh) throw "code does not fit its table";
    for (uint32_t c = lo >> sh; c <= hi >> sh; ++c) {
        if (a[c].s16Len != 0) throw "two codes share a prefix";
        a[c] = e;
    }
}

constexpr TTables Build() {
    TTables t;
    for (const TCode& k : kCodes) Place(t, k);
    Place(t, kEscape);
    // Every prefix from 8 up must hold a code: a gap means a code is missing or wrong.
    for (uint32_t c = 8; c < 4096; ++c) {
        const TVlcEntry& e = c >= 512 ? t.atLong[c >> 5] : c >= 128 ? t.atMid[c >> 2] : t.atShort[c];
        if (e.s16Len == 0) throw "prefix without a code";
    }
    return t;
}

constexpr TTables kTables = Build();
constexpr TVlcEntry kNone{0, 0};

}  // namespace

const TVlcEntry& IntraTcoefEntry(uint32_t c) {
    if (c >= 512) return kTables.atLong[c >> 5];
    if (c >= 128) return kTables.atMid[c >> 2];
    if (c >= 8) return kTables.atShort[c];
    return kNone;
}

int32_t IntraLmax(int32_t l32Last, int32_t l32Run) {
    static constexpr int8_t as8Last0[15] = {27, 10, 5, 4, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1};
    static constexpr int8_t as8Last1[21] = {8, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    if (l32Run < 0) return 0;
    if (l32Last == 0) return l32Run < 15 ? as8Last0[l32Run] : 0;
    return l32Run < 21 ? as8Last1[l32Run] : 0;
}

int32_t IntraRmax(int32_t l32Last, int32_t l32Level) {
    static constexpr int8_t as8Last0[11] = {0, 14, 9, 7, 3, 2, 1, 1, 1, 1, 1};
    static constexpr int8_t as8Last1[4] = {0, 20, 6, 1};
    if (l32Level < 0) return 0;
    if (l32Last == 0) return l32Level < 11 ? as8Last0[l32Level] : 0;
    return l32Level < 4 ? as8Last1[l32Level] : 0;
}

}  // namespace condenser
