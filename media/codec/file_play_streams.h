// The conversions of file play: a record file's stream description to a media type, the
// codec data of an audio stream to its audio mode and a reader frame to a frame header.
#pragma once

#include <vector>

#include "media/codec/file_play_types.h"
#include "media/record/record_types.h"
#include "media/transport/medianet_types.h"

// The media type of a stream (kDecMediaUnsupported for one that cannot be played), with
// the width or audio mode and the height that go into the stream table.
void GetStreamMediaInfo(const TStreamProperty* ptStream, TFileStreamInfo* ptInfo);
// The audio mode that 12 bytes of codec data name; 0 for other lengths or no match.
u8 DECGetAudioMode(const u8* pbyData, u32 dwLen);
// The mode byte of an AAC stream for its sample rate and channel count (0 when the rate
// has no code).
u8 AacModeFromSampleRate(u32 dwRate, u32 dwChannels);
// Fills the header from a reader frame; false when the frame is rejected.
bool AsfFrameToFrameHdr(const TStreamDataPayload* ptFrame, TFrameHdr* ptHdr, u8 byMediaType, u16 wWidthOrMode,
                        u16 wHeight);
// The H.264 parameter sets a stream keeps in its header (the codec data of a file another
// writer made, in start-code form) instead of before its key frames; empty when it has none.
std::vector<u8> H264HeaderParameterSets(const TStreamProperty* ptStream, u8 byMediaType, u32 dwCodecLen);
// Whether an H.264 frame in start-code form carries a sequence parameter set before its
// first slice.
bool H264FrameHasParameterSets(const u8* pbyData, u32 dwLen);
