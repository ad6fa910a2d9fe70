// Small media functions of the decoder: type routing, camera metadata lookup, bounded copy.
#pragma once

#include "media/transport/medianet_types.h"

// Classifies the low byte of a media type: 0 with *pbAudio set for audio and video types,
// 1 (flag untouched) for any other type or a null flag.
s32 IsAudioMediaType(u32 dwMediaType, BOOL32* pbAudio);
// Offset of the private metadata unit a camera appends to an H.264 frame (the length when
// there is none). Returns 1, or 0 for null data.
s32 GetH264MediaTransData(const u8* pbyData, s32 nLen, s32* pnOffset);
// Copies and returns 1 when the source fits the destination; else copies nothing.
s32 CopyIfFits(void* pDst, size_t dstSize, const void* pSrc, size_t srcSize);
