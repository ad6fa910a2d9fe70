// MD5 digest (RFC 1321) and the engine's identifiers made from it.
#pragma once

#include "osbase/osbase.h"

struct TVSMD5 {
    u32 au32State[4];
    u64 u64Bits;  // message bits fed so far
    u8 au8Block[64];
    u8 au8Last[64];  // the last 64-byte block transformed
};

void VSMD5Init(TVSMD5* ptCtx);
void VSMD5Update(TVSMD5* ptCtx, const void* pvData, u32 u32Len);
// Pads, writes 16 digest bytes and, for an output of 32 bytes, the bit count after padding
// (64-bit little-endian) and the first 8 bytes of the last block transformed.
void VSMD5Final(TVSMD5* ptCtx, u8* pu8Out, l32 l32OutLen);

// Digest of the fixed block followed by the two texts, fed one straight after the other.
// Building the fixed block seeds the calling thread's generator (VSRand) with 0 and draws
// 512 numbers from it. 0 or -1.
l32 VSGenerate2ParaUUID(u8* pu8Out, l32 l32OutLen, u8* pu8Work, l32 l32WorkLen, const char* pchA, l32 l32LenA,
                        const char* pchB, l32 l32LenB);
// Digest of the fixed block alone. 0 or -1.
l32 VSGenerate0ParaUUID(u8* pu8Out, l32 l32OutLen, u8* pu8Work, l32 l32WorkLen);

// The engine's pseudo-random generator, one state per thread: s = s * 214013 + 2531011,
// each draw (s >> 16) & 0x7FFF. A thread starts at seed 1.
void VSSrand(u32 u32Seed);
l32 VSRand();
