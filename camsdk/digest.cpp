// MD5 after RFC 1321 and Base64 after RFC 4648.
#include "camsdk/digest.h"

#include <cstring>

namespace camsdk {

namespace {

struct TMd5Ctx {
    uint32_t state[4];
    uint32_t count[2];  // bits, low word first
    uint8_t buffer[64];
};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr uint8_t kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                                14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

uint32_t Rotl(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

void Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSine[i] + m[g], kShift[i]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Init(TMd5Ctx& ctx) {
    ctx.state[0] = 0x67452301;
    ctx.state[1] = 0xefcdab89;
    ctx.state[2] = 0x98badcfe;
    ctx.state[3] = 0x10325476;
    ctx.count[0] = ctx.count[1] = 0;
}

void Md5Update(TMd5Ctx& ctx, const uint8_t* in, size_t len) {
    size_t index = (ctx.count[0] >> 3) & 0x3f;
    uint64_t bits = (uint64_t(ctx.count[1]) << 32 | ctx.count[0]) + (uint64_t(len) << 3);
    ctx.count[0] = uint32_t(bits);
    ctx.count[1] = uint32_t(bits >> 32);
    size_t part = 64 - index;
    size_t i = 0;
    if (len >= part) {
        memcpy(ctx.buffer + index, in, part);
        Transform(ctx.state, ctx.buffer);
        for (i = part; i + 63 < len; i += 64) Transform(ctx.state, in + i);
        index = 0;
    }
    memcpy(ctx.buffer + index, in + i, len - i);
}

void Md5Final(TMd5Ctx& ctx, uint8_t digest[16]) {
    uint8_t bits[8];
    for (int i = 0; i < 4; ++i) {
        bits[i] = uint8_t(ctx.count[0] >> (8 * i));
        bits[i + 4] = uint8_t(ctx.count[1] >> (8 * i));
    }
    static const uint8_t kPad[64] = {0x80};
    size_t index = (ctx.count[0] >> 3) & 0x3f;
    size_t padLen = index < 56 ? 56 - index : 120 - index;
    Md5Update(ctx, kPad, padLen);
    Md5Update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) digest[i * 4 + j] = uint8_t(ctx.state[i] >> (8 * j));
    }
    memset(&ctx, 0, sizeof ctx);
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

int B64Value(char c) {
    const char* p = c ? strchr(kB64, c) : nullptr;
    return p ? int(p - kB64) : 0;
}

}  // namespace

void Md5HexDigest(char* output, const void* data, size_t length) {
    TMd5Ctx ctx;
    Md5Init(ctx);
    Md5Update(ctx, static_cast<const uint8_t*>(data), length);
    uint8_t d[16];
    Md5Final(ctx, d);
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        output[i * 2] = kHex[d[i] >> 4];
        output[i * 2 + 1] = kHex[d[i] & 15];
    }
    output[32] = 0;
}

void Md5HexOfText(const char* text, char* output) { Md5HexDigest(output, text, strlen(text)); }

void Base64Encode(char* output, const void* data, size_t length) {
    const uint8_t* in = static_cast<const uint8_t*>(data);
    size_t o = 0;
    for (size_t i = 0; i < length; i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < length) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < length) v |= in[i + 2];
        output[o++] = kB64[(v >> 18) & 63];
        output[o++] = kB64[(v >> 12) & 63];
        output[o++] = i + 1 < length ? kB64[(v >> 6) & 63] : '=';
        output[o++] = i + 2 < length ? kB64[v & 63] : '=';
    }
    output[o] = 0;
}

uint8_t* Base64Decode(uint16_t length, const char* text) {
    size_t outLen = size_t(3) * length / 4;
    uint8_t* out = new uint8_t[outLen ? outLen : 1]();
    size_t o = 0;
    for (size_t g = 0; g + 1 <= length / 4u; ++g) {
        int a = B64Value(text[g * 4]), b = B64Value(text[g * 4 + 1]);
        int c = B64Value(text[g * 4 + 2]), d = B64Value(text[g * 4 + 3]);
        if (b != 64) out[o] = uint8_t(a * 4 + b / 16);
        if (c != 64) out[o + 1] = uint8_t((b % 16) * 16 + c / 4);
        if (d != 64) out[o + 2] = uint8_t((c % 4) * 64 + d);
        o += 3;
    }
    return out;
}

}  // namespace camsdk
