/*
 * Computes MD5 incrementally and builds identifiers from a reproducible 2050-byte prefix plus
 * optional text. A context goes through VSMD5Init, any number of VSMD5Update calls and one
 * VSMD5Final, which wipes it. Update collects bytes into 64-byte blocks and passes each full one
 * to Transform, which also keeps a copy for the longer output form. The two identifier functions
 * check their buffers, feed the prefix through the caller's work buffer, then finalise into the
 * output. The generator behind the prefix is per-thread state shared with direct callers of
 * VSRand.
 */
#include "synopsis/motionscan/vs_md5.h"

#include <cstring>

namespace {

const u32 kK[64] = {0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
                    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
                    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
                    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
                    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
                    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
                    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
                    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
const u32 kR[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// The count must lie in 1 to 31, since a shift by 32 would be undefined; the table above stays
// within 4 to 23.
u32 Rotl(u32 x, u32 c) { return (x << c) | (x >> (32 - c)); }

void Transform(TVSMD5* c, const u8* p) {
    u32 m[16];
    // Words are assembled byte by byte as little-endian, so the result depends on neither the
    // host's byte order nor the alignment of p.
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<u32>(p[4 * i]) | static_cast<u32>(p[4 * i + 1]) << 8 | static_cast<u32>(p[4 * i + 2]) << 16 |
               static_cast<u32>(p[4 * i + 3]) << 24;
    u32 a = c->au32State[0], b = c->au32State[1], cc = c->au32State[2], d = c->au32State[3];
    for (u32 i = 0; i < 64; ++i) {
        u32 f, g;
        if (i < 16) {
            f = (b & cc) | (~b & d);
            // g picks the message word for the step, and each round of 16 steps uses every word
            // once in a different order. In the second round, i = 16 gives 81 % 16 = 1 and i = 17
            // gives 86 % 16 = 6.
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & cc);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ cc ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = cc ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const u32 t = d;
        d = cc;
        cc = b;
        b = b + Rotl(a + f + kK[i] + m[g], kR[i]);
        a = t;
    }
    c->au32State[0] += a;
    c->au32State[1] += b;
    c->au32State[2] += cc;
    c->au32State[3] += d;
    std::memcpy(c->au8Last, p, 64);
}

const char* const kModule = "vs_algorithm";

// A work buffer of exactly 2048 bytes is accepted. On failure the callers return before touching
// the output or the generator.
l32 CheckBuffers(const char* pchFunc, u8* pu8Out, l32 l32OutLen, u8* pu8Work, l32 l32WorkLen) {
    if (!pu8Out || l32OutLen <= 0 || l32OutLen % 4 != 0) {
        AVPrintf(1, kModule, __LINE__, pchFunc, "Out String[%d] must be multiple of 4!\n", l32OutLen);
        return -1;
    }
    if (!pu8Work || l32WorkLen < 2048) {
        AVPrintf(1, kModule, __LINE__, pchFunc, "Tmp Buffer[%d] must be exceed 2048 byte!\n", l32WorkLen);
        return -1;
    }
    return 0;
}

// "00", then 512 draws of the runtime-style generator seeded with 0.
void FeedFixedBlock(TVSMD5* c, u8* pu8Work) {
    VSMD5Update(c, "00", 2);
    // Reseeding on each call makes the block identical every time. The first draw is 2531011 >> 16
    // = 38, stored as bytes 38, 0, 0, 0.
    VSSrand(0);
    for (int i = 0; i < 512; ++i) {
        const u32 r = u32(VSRand());
        pu8Work[4 * i] = static_cast<u8>(r);
        pu8Work[4 * i + 1] = static_cast<u8>(r >> 8);
        // A draw has at most 15 bits, so the upper two bytes of its little-endian word are zero.
        pu8Work[4 * i + 2] = 0;
        pu8Work[4 * i + 3] = 0;
    }
    VSMD5Update(c, pu8Work, 2048);
}

// The text's bytes alone: two texts are fed one straight after the other, so only their
// joined bytes count (the markers of other extractors are named the same way).
void FeedText(TVSMD5* c, const char* pch, l32 l32Len) {
    // A null text or a length of zero or less adds nothing, and the test keeps a negative length
    // from turning into a huge unsigned one.
    if (pch && l32Len > 0) VSMD5Update(c, pch, static_cast<u32>(l32Len));
}

thread_local u32 t_u32RandState = 1;

}  // namespace

void VSSrand(u32 u32Seed) { t_u32RandState = u32Seed; }

l32 VSRand() {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on; signed overflow would
    // be undefined.
    t_u32RandState = t_u32RandState * 214013u + 2531011u;
    return l32((t_u32RandState >> 16) & 0x7FFF);
}

void VSMD5Init(TVSMD5* c) {
    std::memset(c, 0, sizeof(*c));
    c->au32State[0] = 0x67452301;
    c->au32State[1] = 0xefcdab89;
    c->au32State[2] = 0x98badcfe;
    c->au32State[3] = 0x10325476;
}

void VSMD5Update(TVSMD5* c, const void* pvData, u32 u32Len) {
    const u8* p = static_cast<const u8*>(pvData);
    // The fill level of au8Block is derived from the bit count, so it must be read before the
    // count grows. With 2 bytes pending, 2048 more take 62, then 31 whole blocks, and leave 2
    // pending.
    u32 used = static_cast<u32>((c->u64Bits >> 3) & 63);
    c->u64Bits += static_cast<u64>(u32Len) << 3;
    while (u32Len > 0) {
        const u32 take = u32Len < 64 - used ? u32Len : 64 - used;
        std::memcpy(c->au8Block + used, p, take);
        used += take;
        p += take;
        u32Len -= take;
        // A full block is transformed at once, so fewer than 64 bytes are pending between calls.
        if (used == 64) {
            Transform(c, c->au8Block);
            used = 0;
        }
    }
}

void VSMD5Final(TVSMD5* c, u8* pu8Out, l32 l32OutLen) {
    // The length is saved first because feeding the padding raises u64Bits, while the trailer must
    // hold the unpadded message length.
    const u64 bits = c->u64Bits;
    u8 pad[72] = {0x80};
    const u32 used = static_cast<u32>((bits >> 3) & 63);
    // Padding stops 8 bytes short of a block end to leave room for the length. With 10 bytes
    // pending it is 46 long; with 60 pending it is 60 and runs into a further block. The longest
    // case is 64, which fits in pad.
    const u32 padLen = used < 56 ? 56 - used : 120 - used;
    VSMD5Update(c, pad, padLen);
    u8 len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<u8>(bits >> (8 * i));
    VSMD5Update(c, len, 8);
    // State words go out low byte first: byte 5 is bits 8 to 15 of word 1. An output shorter than
    // 16 gets a truncated digest.
    for (int i = 0; i < 16 && i < l32OutLen; ++i) pu8Out[i] = static_cast<u8>(c->au32State[i / 4] >> (8 * (i % 4)));
    if (l32OutLen >= 32) {
        // Here the count includes padding and trailer, so it is a multiple of 512. The prefix
        // alone gives 2050 + 54 + 8 = 2112 bytes, or 16896 bits.
        for (int i = 0; i < 8; ++i) pu8Out[16 + i] = static_cast<u8>(c->u64Bits >> (8 * i));
        std::memcpy(pu8Out + 24, c->au8Last, 8);
    }
    std::memset(c, 0, sizeof(*c));
}

l32 VSGenerate2ParaUUID(u8* pu8Out, l32 l32OutLen, u8* pu8Work, l32 l32WorkLen, const char* pchA, l32 l32LenA,
                        const char* pchB, l32 l32LenB) {
    if (CheckBuffers("VSGenerate2ParaUUID", pu8Out, l32OutLen, pu8Work, l32WorkLen) != 0) return -1;
    TVSMD5 c;
    VSMD5Init(&c);
    // This overwrites the first 2048 bytes of pu8Work before the texts are read, so neither text
    // may lie there.
    FeedFixedBlock(&c, pu8Work);
    FeedText(&c, pchA, l32LenA);
    FeedText(&c, pchB, l32LenB);
    // Clearing comes after both texts are consumed and zeroes whatever VSMD5Final leaves
    // unwritten: a 20-byte output ends in 4 zero bytes, a 40-byte one in 8.
    std::memset(pu8Out, 0, static_cast<size_t>(l32OutLen));
    VSMD5Final(&c, pu8Out, l32OutLen);
    return 0;
}

// With no varying input, the result is the same on every call for a given output length.
l32 VSGenerate0ParaUUID(u8* pu8Out, l32 l32OutLen, u8* pu8Work, l32 l32WorkLen) {
    if (CheckBuffers("VSGenerate0ParaUUID", pu8Out, l32OutLen, pu8Work, l32WorkLen) != 0) return -1;
    TVSMD5 c;
    VSMD5Init(&c);
    FeedFixedBlock(&c, pu8Work);
    std::memset(pu8Out, 0, static_cast<size_t>(l32OutLen));
    VSMD5Final(&c, pu8Out, l32OutLen);
    return 0;
}
