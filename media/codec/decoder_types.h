// Working parameter and state records shared by a decoder's video and audio parts.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"
#include "media/transport/medianet_types.h"

// Error codes kept in TDecoderParam::dwErrorId.
enum : u32 {
    DEC_ERR_RENDER_SIZE = 10000,
    DEC_ERR_PARAM = 10001,
    DEC_ERR_NO_PLAY_WINDOW = 10005,
    DEC_ERR_CODEC_OPEN = 10006,
    DEC_ERR_CODEC_BEGIN = 10007,
    DEC_ERR_TIMER = 10008,
    DEC_ERR_NO_VIDEO = 10009,
    DEC_ERR_MEDIA_OBJECT = 10011,
    DEC_ERR_NO_AUDIO = 10012,
    DEC_ERR_CODEC_STATE = 10035,
};

struct TDecoderParam {
    HWND m_hwPlayVideo;
    void* m_hic;
    s32 m_nVideoPriority;
    u32 m_dwVideoCpuId;
    s32 m_nVideoPlayBufNum;
    s32 m_nVideoStartPlayBufNum;
    BOOL32 m_bOverlay;
    u8 m_byMask;
    double m_dbDecTimer;
    s32 m_nBsp15Freq;
    s32 m_nMemFreq;
    u8 m_byChipType;
    u8 m_byBoardId;
    u8 m_byBufNum;
    char m_achDemoFilePath[260];
    s32 m_nAudioPriority;
    u32 m_dwAudioCpuId;
    u8 m_byAudioVolume;
    HWND m_hwPlayAud;
    u8 m_byAudioMode;
    s32 m_nAudioPlayBufNum;
    s32 m_nAudioStartPlayBufNum;
    u32 dwErrorId;
};

struct TDecoderStatus {
    u32 m_bVideoDecStart;
    u32 m_bAudioDecStart;
    u32 m_bRcvVideoStart;
    u32 m_bRcvAudioStart;
    u32 m_dwAudioBufSize;
    u32 m_dwVideoBufSize;
    TLocalNetParam m_tAudioRcvAddr;
    TLocalNetParam m_tVideoRcvAddr;
    u32 m_bAudioOutThreadRun;
    u32 m_bVideoDecThreadRun;
    u32 m_dwAudioMediaType;
    u32 m_dwVideoMediaType;
};

struct TDecoderStatis {
    u8 m_byVideoFrameRate;
    u16 m_wVideoBitRate;
    u16 m_wAudioBitRate;
    u32 m_dwVideoRecvFrame;
    u32 m_dwAudioRecvFrame;
    u32 m_dwVideoLoseFrame;
    u32 m_dwAudioLoseFrame;
    u16 m_wVideoLoseRatio;
    u16 m_wAudioLoseRatio;
    u32 m_dwPackError;
    u32 m_dwIndexLose;
    u32 m_dwEmptyTicks;
    u32 m_dwBufOverflow;
    u32 m_dwVideoAvgBitRate;
    u32 m_dwAudioAvgBitRate;
    u32 m_bRequestKeyFrame;
    u32 m_dwWidth;
    u32 m_dwHeight;
    HWND m_hwPlay;
    u32 m_bSetPlayHwndOk;
};

// The frames of the video part since it was made: assembled by its receiver, decoded, and
// drawn into the play window (the renderer counts them while the draw-interval log is on).
struct TVideoFrameCounts {
    u32 dwReceived;
    u32 dwDecoded;
    u32 dwDrawn;
};

// The state record: status followed by statistics, allocated together.
struct TDecoderState {
    TDecoderStatus tStatus;
    TDecoderStatis tStatis;
};

// Posted to the play window when a key frame of a new picture size arrives; lParam holds
// the width in its low and the height in its high 16 bits.
constexpr UINT WM_VIDEO_RESOLUTION_CHANGED = 7001;
