// G.711 companding of linear samples (16-bit range; larger values saturate) (A-law at 13-bit, µ-law at 14-bit precision).
// The expansions are tables of the 256 code words; the compressions find the segment from the
// bit width of the magnitude. Inline: the codec calls them once or twice per sample.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace vxg726 {

namespace g711detail {

constexpr int16_t AlawValue(uint8_t c) {
    int t = (c ^ 0x55) & 0x7F;
    int e = t >> 4;
    int m = t & 0x0F;
    if (e > 0) {
        m += 16;
    }
    int v = (m << 4) + 8;
    if (e > 1) {
        v <<= (e - 1);
    }
    return static_cast<int16_t>(c > 127 ? v : -v);
}

constexpr int16_t UlawValue(uint8_t c) {
    int u = ~c & 0xFF;
    int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return static_cast<int16_t>((u & 0x80) ? (0x84 - t) : (t - 0x84));
}

template <int16_t (*F)(uint8_t)>
constexpr std::array<int16_t, 256> Expansion() {
    std::array<int16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[static_cast<size_t>(c)] = F(static_cast<uint8_t>(c));
    }
    return t;
}

inline constexpr std::array<int16_t, 256> kAlaw = Expansion<AlawValue>();
inline constexpr std::array<int16_t, 256> kUlaw = Expansion<UlawValue>();

}  // namespace g711detail

inline int16_t AlawToLinear(uint8_t c) { return g711detail::kAlaw[c]; }
inline int16_t UlawToLinear(uint8_t c) { return g711detail::kUlaw[c]; }

inline uint8_t LinearToAlaw(int x) {
    int m = (x >= 0) ? (x >> 4) : ((~x) >> 4);
    int code;
    if (m > 15) {
        // Segment e holds magnitudes of 4 + e bits: 16..31 is segment 1, 32..63 segment 2...
        int e = static_cast<int>(std::bit_width(static_cast<unsigned>(m))) - 4;
        code = (e > 7) ? 0x7F : (e << 4) + ((m >> (e - 1)) - 16);  // beyond 16 bits: saturate
    } else {
        code = m;
    }
    if (x >= 0) {
        code += 0x80;
    }
    return static_cast<uint8_t>(code ^ 0x55);
}

// µ-law: bias 0x84 added to the magnitude, 8 segments.
inline uint8_t LinearToUlaw(int x) {
    int mask;
    int v;
    if (x < 0) {
        v = 0x84 - x;
        mask = 0x7F;
    } else {
        v = 0x84 + x;
        mask = 0xFF;
    }
    int seg = static_cast<int>(std::bit_width(static_cast<unsigned>((v | 0xFF) >> 8)));
    if (seg >= 8) {
        return static_cast<uint8_t>(0x7F ^ mask);
    }
    return static_cast<uint8_t>(((seg << 4) | ((v >> (seg + 3)) & 0x0F)) ^ mask);
}

}  // namespace vxg726
