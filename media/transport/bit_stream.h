// Bit readers with Exp-Golomb codes and the picture-header probes the frame assembly and the
// packetisers use, plus the AAC mode byte and word byte-order helpers.
#pragma once

#include "media/transport/medianet_types.h"

// MSB-first reader with a byte cursor; reads past the end give 0 bits.
struct TBitReader {
    const u8* pStart;
    const u8* pCur;
    const u8* pEnd;
    s32 nBitsLeft;  // unread bits of the current byte
};

void InitBitReader(TBitReader* r, const u8* buf, u32 len);
u32 ReadBits(TBitReader* r, s32 n);
void SkipBits(TBitReader* r, s32 n);
u32 PeekBits(TBitReader* r, s32 n);
u32 ReadUe(TBitReader* r);
s32 ReadSe(TBitReader* r);

// H.264 slice start: first macroblock, slice type reduced by 5 above 4.
s32 ReadSliceStart(TBitReader* r, u16* pwFirstMb, u16* pwSliceType);

struct TH263PicInfo {
    s32 nPicType;  // 0 intra, 1 inter
    s32 nWidth;
    s32 nHeight;
};
s32 GetH263PicInfo(const u8* buf, u32 len, TH263PicInfo* out);
s32 GetH261PicInfo(const u8* buf, u32 len, u16* pwWidth, u16* pwHeight);

// The byte two H.261/H.263 packets share when the first ends with ebit unused bits: its top
// 8 - ebit bits from the byte written last, its low ebit bits from the next packet's first byte.
u8 MergeSharedByte(u8 byLast, u8 byNext, u32 ebit);
// Stuffs an H.261 bit stream whose last byte (out[size - 1]) has ebit (1..7) unused bits: clears
// them and writes macroblock-address stuffing code words from there until one ends on a byte
// boundary (at most 11 bytes behind the last one). Returns the bytes added behind it.
u32 H261Stuff(u8* out, u32 size, u32 ebit);

struct TH265PicGeometry {
    u16 wWidth;
    u16 wHeight;
    u32 dwCtbSize;
};
struct TH265SliceStart {
    u16 wSegmentAddress;
    u16 wSliceType;
    u32 dwPpsId;
};
s32 ReadH265SliceStart(TBitReader* r, TH265SliceStart* out, const TH265PicGeometry* geo, u32 nNalType);

struct TAacRate {
    u32 dwSampleRate;
    u32 dwChannels;
};
u16 SampleRateToAacMode(u32 dwRate, u32 dwChannels, u8* pbyMode, u8 ucMediaType);
u16 AacModeToSampleRate(TAacRate* out, u8 byMode, u8 ucMediaType);

void GetLocalTimeMs(u32* pdwSec, u32* pdwMs);
void HtonlWords(u32* words, u32 first, u32 count);
void NtohlWords(u32* words, u32 first, u32 count);
