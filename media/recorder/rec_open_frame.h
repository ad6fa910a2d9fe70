// Whether a video frame can begin a record file: a player that starts the file with it must
// need nothing that came before it.
#pragma once

#include "media/transport/medianet_types.h"

// A key frame of H.264 or H.265 in start-code form begins a file only when its SPS and PPS (and
// for H.265 its VPS) come before its first slice: an intra picture without them (a stream's intra refresh between its
// IDR pictures) decodes only with the sets of an earlier frame. Other key frames, and frames
// without start codes or slices, begin a file by their key flag.
bool RecFrameOpensFile(u8 mediaType, bool key, const u8* data, u32 len);
