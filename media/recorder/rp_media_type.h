// Media types of the recorder: audio or video, sample rates of audio modes, and the stream
// description a record file needs for each media type.
#pragma once

#include "media/recorder/rp_types.h"

struct TRpStreamDesc {
    u32 m_dwStreamIdx;
    u8 m_byMediaType;
    u8 m_byFrameRate;
    u32 m_dwWidth;
    u32 m_dwHeight;
    u32 m_dwCallerNo;
    u32 m_dwBitrate;
    u8 m_byAudioMode;
    u32 m_bH263Plus;
};

// 1 with *audio set for a media type of the system, 0 for any other value.
int JdgAudio(u8 mediaType, int* audio);
int RpMediaTypeIndex(u8 mediaType);
// 1 when the rate and channels are known (or the type has none), 0 for an unknown mode.
int RpGetSampleRate(u8 mediaType, u8 audioMode, u32* rate, u32* channels);
int RpAudioFormatIndex(u8 mediaType, u8 audioMode);
u16 RPC_ConstructStreamProp(TStreamProperty* prop, const TRpStreamDesc* desc);
// The debug override of the audio format index.
void rpsetafmtidx(u8 mediaType, u8 formatIndex);
