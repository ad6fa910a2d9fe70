#include "media/transport/bit_stream.h"

#include <arpa/inet.h>
#include <sys/time.h>

#include <ctime>

void InitBitReader(TBitReader* r, const u8* buf, u32 len) {
    r->pStart = buf;
    r->pCur = buf;
    r->pEnd = buf + len;
    r->nBitsLeft = 8;
}

u32 ReadBits(TBitReader* r, s32 n) {
    u32 v = 0;
    while (n > 0 && r->pCur < r->pEnd) {
        if (r->nBitsLeft >= n) {
            r->nBitsLeft -= n;
            v = (v << n) | ((*r->pCur >> r->nBitsLeft) & ((1u << n) - 1));
            if (r->nBitsLeft == 0) {
                ++r->pCur;
                r->nBitsLeft = 8;
            }
            return v;
        }
        s32 take = r->nBitsLeft;
        v = (v << take) | (*r->pCur & ((1u << take) - 1));
        n -= take;
        ++r->pCur;
        r->nBitsLeft = 8;
    }
    return n > 0 && n < 32 ? v << n : v;
}

void SkipBits(TBitReader* r, s32 n) {
    while (n > 0 && r->pCur < r->pEnd) {
        s32 take = n > 24 ? 24 : n;
        ReadBits(r, take);
        n -= take;
    }
}

u32 PeekBits(TBitReader* r, s32 n) {
    TBitReader copy = *r;
    return ReadBits(&copy, n);
}

u32 ReadUe(TBitReader* r) {
    s32 zeros = 0;
    while (r->pCur < r->pEnd && zeros < 32 && ReadBits(r, 1) == 0) ++zeros;
    if (zeros == 0) return 0;
    if (zeros >= 32) return 0xFFFFFFFFu;
    return ReadBits(r, zeros) + (1u << zeros) - 1;
}

s32 ReadSe(TBitReader* r) {
    u32 k = ReadUe(r);
    return (k & 1) ? static_cast<s32>((k + 1) / 2) : -static_cast<s32>(k / 2);
}

s32 ReadSliceStart(TBitReader* r, u16* pwFirstMb, u16* pwSliceType) {
    *pwFirstMb = static_cast<u16>(ReadUe(r));
    u32 t = ReadUe(r);
    if (t > 4) t -= 5;
    *pwSliceType = static_cast<u16>(t);
    return 0;
}

namespace {
constexpr s32 kH263Size[8][2] = {{-1, -1},   {128, 96},    {176, 144}, {352, 288},
                                 {704, 576}, {1408, 1152}, {352, 288}, {-1, -1}};
}

s32 GetH263PicInfo(const u8* buf, u32 len, TH263PicInfo* out) {
    if (!buf || !out) return 0;
    TBitReader r;
    InitBitReader(&r, buf, len);
    s32 pos = 0;
    while (PeekBits(&r, 17) != 1) {
        if (++pos >= 40000 || r.pCur >= r.pEnd) return 0;
        SkipBits(&r, 1);
    }
    SkipBits(&r, 17);
    if (ReadBits(&r, 5) != 0) return 0;
    SkipBits(&r, 8);
    if (ReadBits(&r, 1) != 1) return 0;
    if (ReadBits(&r, 1) != 0) return 0;
    SkipBits(&r, 3);
    u32 fmt = ReadBits(&r, 3);
    if (fmt == 0) return 0;
    if (fmt <= 6) {
        out->nWidth = kH263Size[fmt][0];
        out->nHeight = kH263Size[fmt][1];
        out->nPicType = static_cast<s32>(ReadBits(&r, 1));
        return 1;
    }
    u32 ufep = ReadBits(&r, 3);
    u32 optFmt = 0;
    if (ufep == 1) {
        optFmt = ReadBits(&r, 3);
        SkipBits(&r, 11);
        SkipBits(&r, 4);
    }
    out->nPicType = 0;
    if (ufep == 0 || ufep == 1) {
        out->nPicType = static_cast<s32>(ReadBits(&r, 3));
        SkipBits(&r, 3);
        if (ReadBits(&r, 3) != 1) return 0;
    }
    SkipBits(&r, 1);
    if (ufep == 1 && optFmt == 6) {
        if (ReadBits(&r, 4) == 0) return 0;
        out->nWidth = static_cast<s32>((ReadBits(&r, 9) + 1) * 4);
        if (ReadBits(&r, 1) != 1) return 0;
        out->nHeight = static_cast<s32>(ReadBits(&r, 9) * 4);
    } else {
        u32 f = ufep == 1 ? optFmt : 0;
        out->nWidth = kH263Size[f][0];
        out->nHeight = kH263Size[f][1];
    }
    return 1;
}

s32 GetH261PicInfo(const u8* buf, u32 len, u16* pwWidth, u16* pwHeight) {
    if (!buf || len < 4) return 0;
    TBitReader r;
    InitBitReader(&r, buf, len);
    for (s32 off = 0; off < 8; ++off) {
        if (PeekBits(&r, 20) == 0x00010) {
            u32 word = ReadBits(&r, 32);
            bool cif = (word >> 3) & 1;
            *pwWidth = cif ? 352 : 176;
            *pwHeight = cif ? 288 : 144;
            return 1;
        }
        SkipBits(&r, 1);
    }
    return 0;
}

s32 ReadH265SliceStart(TBitReader* r, TH265SliceStart* out, const TH265PicGeometry* geo, u32 nNalType) {
    if (!geo || geo->dwCtbSize == 0) return 0;
    u32 first = ReadBits(r, 1);
    if (nNalType >= 16 && nNalType <= 23) SkipBits(r, 1);
    out->dwPpsId = ReadUe(r);
    out->wSegmentAddress = 0;
    if (!first) {
        u32 ctbs = ((geo->wWidth + geo->dwCtbSize - 1) / geo->dwCtbSize) *
                   ((geo->wHeight + geo->dwCtbSize - 1) / geo->dwCtbSize);
        s32 bits = 0;
        while ((1u << bits) < ctbs && bits < 31) ++bits;
        out->wSegmentAddress = static_cast<u16>(ReadBits(r, bits));
    }
    out->wSliceType = static_cast<u16>(ReadUe(r));
    return 0;
}

namespace {
constexpr u32 kAacRates[16] = {64000, 48000, 44100, 32000, 16000, 8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

u16 SampleRateToAacMode(u32 dwRate, u32 dwChannels, u8* pbyMode, u8 ucMediaType) {
    if (ucMediaType != MEDIA_TYPE_AACLC) return 0;
    for (u32 i = 0; i < 16; ++i) {
        if (kAacRates[i] == dwRate && dwRate != 0) {
            *pbyMode = static_cast<u8>(((dwChannels << 4) & 0x30) | i);
            return 0;
        }
    }
    *pbyMode = 0;
    return ERROR_SND_PARAM;
}

u16 AacModeToSampleRate(TAacRate* out, u8 byMode, u8 ucMediaType) {
    if (ucMediaType != MEDIA_TYPE_AACLC) return 0;
    if (byMode == 0) {
        out->dwSampleRate = 16000;
        out->dwChannels = 1;
        return 0;
    }
    out->dwSampleRate = kAacRates[byMode & 0x0F];
    out->dwChannels = (byMode >> 4) & 3;
    return 0;
}

void GetLocalTimeMs(u32* pdwSec, u32* pdwMs) {
    timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    time_t t = tv.tv_sec;
    localtime_r(&t, &local);
    local.tm_isdst = -1;
    if (pdwSec) *pdwSec = static_cast<u32>(mktime(&local));
    if (pdwMs) *pdwMs = static_cast<u32>(tv.tv_usec / 1000);
}

void HtonlWords(u32* words, u32 first, u32 count) {
    for (u32 i = first; i < first + count; ++i) words[i] = htonl(words[i]);
}

void NtohlWords(u32* words, u32 first, u32 count) {
    for (u32 i = first; i < first + count; ++i) words[i] = ntohl(words[i]);
}

u8 MergeSharedByte(u8 byLast, u8 byNext, u32 ebit) {
    u32 low = (1u << ebit) - 1;
    return static_cast<u8>((byLast & ~low) | (byNext & low));
}

u32 H261Stuff(u8* out, u32 size, u32 ebit) {
    static const char kCode[] = "00000001111";  // one stuffing code word, MSB first
    u8* cur = out + size - 1;
    *cur &= static_cast<u8>(0xFF << ebit);
    u32 bit = 8 - ebit;  // next bit within *cur
    u32 added = 0;
    u32 k = 0;
    for (;;) {
        if (kCode[k] == '1') *cur |= static_cast<u8>(0x80 >> bit);
        k = (k + 1) % 11;
        if (++bit < 8) continue;
        if ((k == 0 && *cur == 0x0F) || added == 11) break;
        *++cur = 0;
        ++added;
        bit = 0;
    }
    return added;
}
