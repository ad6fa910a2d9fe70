/*
 * Sorts media types, finds an appended unit by its start code and copies within a bound, keeping
 * no state.
 */
#include "media/codec/media_helpers.h"

#include <cstring>

#include "media/transport/medianet_types.h"

// Audio and video as the transport's payload-type table classifies them.
s32 IsAudioMediaType(u32 dwMediaType, BOOL32* pbAudio) {
    if (!pbAudio) return 1;
    const u8 t = static_cast<u8>(dwMediaType & 0xFF);
    if (MediaTypeIsAudio(t)) {
        *pbAudio = 1;
        return 0;
    }
    if (MediaTypeIsVideo(t)) {
        *pbAudio = 0;
        return 0;
    }
    return 1;
}

s32 GetH264MediaTransData(const u8* p, s32 nLen, s32* pnOffset) {
    if (!p) {
        if (pnOffset) *pnOffset = 0;
        return 0;
    }
    s32 at = nLen;
    for (s32 i = 0; i + 4 < nLen; ++i) {
        // Bits 1 to 5 of the byte after the start code must all be set, so 0x7E matches and 0x65
        // does not; the loop bound leaves room to read that byte.
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 1 && (p[i + 4] & 0x3E) == 0x3E) {
            at = i;
            break;
        }
    }
    if (pnOffset) *pnOffset = at;
    return 1;
}

s32 CopyIfFits(void* pDst, size_t dstSize, const void* pSrc, size_t srcSize) {
    if (!pDst || !pSrc || srcSize > dstSize) return 0;
    std::memcpy(pDst, pSrc, srcSize);
    return 1;
}
