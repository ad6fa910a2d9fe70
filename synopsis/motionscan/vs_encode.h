// The picture-plane coder: 8x8 intra blocks of one plane with a forward DCT, H.263-style
// quantisation, a predicted DC and run-level coded AC, written as a headerless bit string.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

// The bit writer: bits enter a 32-bit accumulator from the right; full words are stored most
// significant byte first. Words that would pass the capacity are not stored (bOverflow).
struct TVSBitWriter {
    u8* pu8Start;
    l32 l32Cap;
    l32 l32Pos;  // bytes stored
    u32 u32Acc;
    l32 l32Bits;  // bits in the accumulator
    bool bOverflow;
};

void VSBitInit(TVSBitWriter* w, u8* pu8Buf, l32 l32Cap);
// Appends the low n bits (n <= 32) of u32Val.
void VSBitPut(TVSBitWriter* w, u32 u32Val, l32 n);
// Pads to a byte boundary with the stuffing bits ("0", then ones), stores the last word and
// returns the whole bytes of code.
l32 VSBitFlush(TVSBitWriter* w);

// Writes one coefficient event: its table code and sign bit, or the first, second or third
// escape form.
void VSPutEvent(TVSBitWriter* w, l32 l32Last, l32 l32Run, l32 l32Level);

// 8x8 samples (rows l32Stride apart) to 64 coefficients, row-major, rounded.
void VSForwardDct8x8(const u8* pu8Src, l32 l32Stride, s16* ps16Coef);

// Codes a plane of l32Width x l32Height samples with quantiser l32Qp (1..31) into pu8Dst of
// l32DstCap bytes. Returns the bytes of code (0 for an empty plane), or -1 when the code and
// the 3 bytes the last word store may touch do not fit.
l32 VSEncodePlane(const u8* pu8Src, l32 l32Stride, l32 l32Width, l32 l32Height, l32 l32Qp, u8* pu8Dst, l32 l32DstCap);

// One plane of a coded record.
struct TVSPlaneRef {
    const u8* pu8;
    l32 l32Stride, l32Width, l32Height, l32Qp;
};
// A coded record: the 32-bit little-endian byte count L, then the planes' codes one after the
// other (L bytes).
std::vector<u8> VSEncodeRecord(const std::vector<TVSPlaneRef>& vPlanes);
