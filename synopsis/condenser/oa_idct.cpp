// Integer 8x8 inverse DCT (Chen-Wang factorisation): a row pass with 11-bit scaling and a
// column pass with a 14-bit shift, both skipping lines whose AC terms are all zero.
#include "oa_idct.h"

namespace condenser {
namespace {

constexpr int32_t W1 = 2841;  // 2048 * sqrt(2) * cos(1 * pi / 16)
constexpr int32_t W2 = 2676;  // 2048 * sqrt(2) * cos(2 * pi / 16)
constexpr int32_t W3 = 2408;  // 2048 * sqrt(2) * cos(3 * pi / 16)
constexpr int32_t W5 = 1609;  // 2048 * sqrt(2) * cos(5 * pi / 16)
constexpr int32_t W6 = 1108;  // 2048 * sqrt(2) * cos(6 * pi / 16)
constexpr int32_t W7 = 565;   // 2048 * sqrt(2) * cos(7 * pi / 16)

struct ClipTable {
    int16_t as16[1024];
    constexpr ClipTable() : as16() {
        for (int32_t i = -512; i < 512; ++i) as16[i + 512] = static_cast<int16_t>(i < -256 ? -256 : i > 255 ? 255 : i);
    }
    int16_t operator()(int32_t v) const { return as16[(v < -512 ? -512 : v > 511 ? 511 : v) + 512]; }
};
constexpr ClipTable kClip;

// The 45-degree butterfly, in 64 bits: with the coefficients a damaged file holds, the product
// leaves 32 bits (in range coefficients give the same result as ever).
int32_t Rotate45(int32_t x) { return static_cast<int32_t>((181 * int64_t{x} + 128) >> 8); }

void Row(int16_t* b) {
    int32_t x1 = b[4] * 2048, x2 = b[6], x3 = b[2], x4 = b[1], x5 = b[7], x6 = b[5], x7 = b[3];
    if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
        const int16_t v = static_cast<int16_t>(b[0] * 8);
        for (int i = 0; i < 8; ++i) b[i] = v;
        return;
    }
    int32_t x0 = b[0] * 2048 + 128;
    int32_t x8 = W7 * (x4 + x5);
    x4 = x8 + (W1 - W7) * x4;
    x5 = x8 - (W1 + W7) * x5;
    x8 = W3 * (x6 + x7);
    x6 = x8 - (W3 - W5) * x6;
    x7 = x8 - (W3 + W5) * x7;
    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2);
    x2 = x1 - (W2 + W6) * x2;
    x3 = x1 + (W2 - W6) * x3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = Rotate45(x4 + x5);
    x4 = Rotate45(x4 - x5);
    b[0] = static_cast<int16_t>((x7 + x1) >> 8);
    b[1] = static_cast<int16_t>((x3 + x2) >> 8);
    b[2] = static_cast<int16_t>((x0 + x4) >> 8);
    b[3] = static_cast<int16_t>((x8 + x6) >> 8);
    b[4] = static_cast<int16_t>((x8 - x6) >> 8);
    b[5] = static_cast<int16_t>((x0 - x4) >> 8);
    b[6] = static_cast<int16_t>((x3 - x2) >> 8);
    b[7] = static_cast<int16_t>((x7 - x1) >> 8);
}

void Column(int16_t* b) {
    int32_t x1 = b[8 * 4] * 256, x2 = b[8 * 6], x3 = b[8 * 2], x4 = b[8 * 1], x5 = b[8 * 7], x6 = b[8 * 5],
            x7 = b[8 * 3];
    if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
        const int16_t v = kClip((b[0] + 32) >> 6);
        for (int i = 0; i < 8; ++i) b[8 * i] = v;
        return;
    }
    int32_t x0 = b[0] * 256 + 8192;
    int32_t x8 = W7 * (x4 + x5) + 4;
    x4 = (x8 + (W1 - W7) * x4) >> 3;
    x5 = (x8 - (W1 + W7) * x5) >> 3;
    x8 = W3 * (x6 + x7) + 4;
    x6 = (x8 - (W3 - W5) * x6) >> 3;
    x7 = (x8 - (W3 + W5) * x7) >> 3;
    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2) + 4;
    x2 = (x1 - (W2 + W6) * x2) >> 3;
    x3 = (x1 + (W2 - W6) * x3) >> 3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = Rotate45(x4 + x5);
    x4 = Rotate45(x4 - x5);
    b[8 * 0] = kClip((x7 + x1) >> 14);
    b[8 * 1] = kClip((x3 + x2) >> 14);
    b[8 * 2] = kClip((x0 + x4) >> 14);
    b[8 * 3] = kClip((x8 + x6) >> 14);
    b[8 * 4] = kClip((x8 - x6) >> 14);
    b[8 * 5] = kClip((x0 - x4) >> 14);
    b[8 * 6] = kClip((x3 - x2) >> 14);
    b[8 * 7] = kClip((x7 - x1) >> 14);
}

}  // namespace

void IdctBlock(int16_t* ps16Block) {
    for (int i = 0; i < 8; ++i) Row(ps16Block + 8 * i);
    for (int i = 0; i < 8; ++i) Column(ps16Block + i);
}

}  // namespace condenser
