// The intra coefficient codes, expanded at compile time into the three prefix tables:
// 12-bit prefixes of 512 and above by their top 7 bits, 128 to 511 by their top 10 bits,
// 8 to 127 whole.
#include "oa_tcoef.h"

#include <array>

#include "synopsis/common/intra_codes.h"

namespace condenser {
namespace {

static_assert((intracode::kIntraEscape.u8Last << 12 | intracode::kIntraEscape.u8Run << 6 |
               intracode::kIntraEscape.u8Level) == kTcoefEscape);

struct TTables {
    std::array<TVlcEntry, 128> atLong{};   // c >> 5, c >= 512
    std::array<TVlcEntry, 128> atMid{};    // c >> 2, 128 <= c < 512
    std::array<TVlcEntry, 128> atShort{};  // c, 8 <= c < 128
};

using intracode::TIntraCode;

constexpr void Place(TTables& t, const TIntraCode& k) {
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
    for (const TIntraCode& k : intracode::kIntraCodes) Place(t, k);
    Place(t, intracode::kIntraEscape);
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

int32_t IntraLmax(int32_t l32Last, int32_t l32Run) { return intracode::IntraLmax(l32Last, l32Run); }

int32_t IntraRmax(int32_t l32Last, int32_t l32Level) { return intracode::IntraRmax(l32Last, l32Level); }

}  // namespace condenser
