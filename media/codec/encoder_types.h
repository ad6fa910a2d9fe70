// Records and result codes of the encoder library.
#pragma once

#include "compat/win32/win32_types.h"
#include "media/transport/medianet_types.h"

// Error codes kept in TEncoderParam and returned by the API.
enum : u16 {
    ENC_ERR_PARAM = 10001,     // capture type, audio mode 26 or above, or duration 0
    ENC_ERR_NULL_BUF = 10046,  // an audio frame without data
    ENC_ERR_CAPWND_NOT_READY = 10100,
    ENC_ERR_NO_CAPDRIVER = 10101,
    ENC_ERR_DRAWDIB = 10102,
    ENC_ERR_PREVIEW_DC = 10103,
    ENC_ERR_GET_SEQSETUP = 10109,
    ENC_ERR_SET_SEQSETUP = 10110,
    ENC_ERR_STILL_CAPTURING = 10118,
    ENC_ERR_TIMER = 10121,
    ENC_ERR_ENC_STOP = 10124,
    ENC_ERR_EXT_DEST = 10125,
    ENC_ERR_SEND_STOP = 10127,
    ENC_ERR_NO_ENGINE = 10129,
    ENC_ERR_MEMORY = 10136,
    ENC_ERR_EVENT = 10138,
    ENC_ERR_THREAD = 10141,
};

// Capture type bits.
enum : u8 { ENC_CAP_AUDIO = 1, ENC_CAP_CAMERA = 2, ENC_CAP_SCREEN = 4, ENC_CAP_EXTERNAL = 8 };

struct TEncoderParam {
    HWND m_hPreviewWnd;
    s32 m_nCapThreadPriority;
    u8 m_byAffinityMask;
    u32 m_dwLastError;
};

struct TEncoderStatus {
    u32 m_bVideoCapStart;
    u32 m_bAudioCapStart;
    u32 m_bVideoEncStart;
    u32 m_bAudioEncStart;
    u32 m_bVideoSendStart;
    u32 m_bAudioSendStart;
    u32 m_dwVideoFrameLen;
    u8 m_byVideoEncType;
    u32 m_dwVideoSendBand;
    TNetSndParam m_tVideoSendParam;
    TNetSndParam m_tAudioSendParam;
    u32 m_dwVideoEncSetCount;
    u32 m_dwVideoCallbackFrames;
    u32 m_dwVideoPreviewFrames;
};
