/*
 * Converts single samples between linear PCM and G.711 bytes by shifts alone, finding a segment
 * and a four-bit step within it.
 */
#include "codecs/g726/g711.h"

namespace vxg726 {

// For 1000, m is 62, halved once to 31 with e = 2, so code is 0x2F, then 0xAF with the sign bit,
// and 0xFA is returned. AlawToLinear turns that into 1008.
uint8_t LinearToAlaw(int x) {
    int m = (x >= 0) ? (x >> 4) : ((~x) >> 4);
    int code;
    if (m > 15) {
        int e = 1;
        while (m > 31) {
            m >>= 1;
            ++e;
        }
        code = (e > 7) ? 0x7F : (e << 4) + (m - 16);  // beyond 16 bits: saturate
    } else {
        code = m;
    }
    if (x >= 0) {
        code += 0x80;
    }
    return static_cast<uint8_t>(code ^ 0x55);
}

int16_t AlawToLinear(uint8_t c) {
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

// µ-law: bias 0x84 added to the magnitude, 8 segments.
uint8_t LinearToUlaw(int x) {
    int mask;
    int v;
    if (x < 0) {
        v = 0x84 - x;
        mask = 0x7F;
    } else {
        v = 0x84 + x;
        mask = 0xFF;
    }
    int seg = 0;
    for (int t = (v | 0xFF) >> 8; t != 0; t >>= 1) {
        ++seg;
    }
    // Reached once the biased magnitude is 32768 or more, so from x = 32636 upwards the result
    // stays at 0x80.
    if (seg >= 8) {
        return static_cast<uint8_t>(0x7F ^ mask);
    }
    return static_cast<uint8_t>(((seg << 4) | ((v >> (seg + 3)) & 0x0F)) ^ mask);
}

int16_t UlawToLinear(uint8_t c) {
    int u = ~c & 0xFF;
    int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return static_cast<int16_t>((u & 0x80) ? (0x84 - t) : (t - 0x84));
}

}  // namespace vxg726
