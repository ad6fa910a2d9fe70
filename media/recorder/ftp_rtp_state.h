// The state a download of RTP packets keeps besides the receive window: the announced
// streams, the millisecond time line derived from the RTP time stamps, the short list that
// puts frames of all streams in time order, and the counters of the current output file.
#pragma once

#include <list>
#include <vector>

#include "media/recorder/rp_types.h"

// One assembled frame waiting to be written.
struct TFtpFrameNode {
    u8 m_byStreamNo = 0;  // stream index + 1
    bool m_bAudio = false;
    u32 m_dwFrameId = 0;
    u32 m_bKeyFrame = 0;
    u32 m_dwFileTime = 0;  // ms on the download's time line
    u16 m_wDuration = 0;
    std::vector<u8> m_data;
    u8 m_byMediaType = 0;
    u16 m_wWidth = 0;
    u16 m_wHeight = 0;
    u8 m_byAudioMode = 0;
    u8 m_byFrameRate = 0;
};

struct TFtpRtpState {
    // Streams announced by the media information; audio streams are 0 and 1, the video
    // stream is m_byStreamAudioNum.
    u8 m_byStreamNum = 2;
    u8 m_byStreamAudioNum = 1;
    u8 m_byStreamId[3] = {0, 0, 0};
    u8 m_abyMediaType[3] = {255, 255, 255};
    u32 m_adwAudioSsrc[2] = {0, 0};

    // Time line.
    u8 m_byClockType = 0;  // 0 unknown, 1 milliseconds, 2 90 kHz
    u32 m_adwTicksPerMs[3] = {1, 1, 1};
    bool m_bVidFirst = false;  // a first video time stamp is held
    u32 m_dwTimeStamp = 0;     // the first video time stamp
    bool m_bVidLast = false;
    u32 m_dwVidLastTs = 0;
    u16 m_wVidWrap = 0;
    u32 VidTimeLen = 0;  // base added to the video times
    u32 m_dwVidLastFileTime = 0;
    u32 m_dwVidDefaultDur = 0;
    u32 dwVidEmptyFlag = 0;
    struct TAudio {
        bool first = false;
        u32 firstTs = 0;
        bool last = false;
        u32 lastTs = 0;
        u16 wrap = 0;
        u32 AudTimeLen = 0;
        u32 vidAtFirst = 0;        // the video file time at the stream's first frame
        u32 lastFileTime = 0;      // without vidAtFirst
        u32 lastFileTimeBase = 0;  // with it
        u32 prevTicks = 0;         // 0 before the stream's first frame
    } m_atAudio[2];
    bool m_abFrameId[3] = {false, false, false};
    u32 m_adwLastFrameId[3] = {0, 0, 0};

    // Frames in file-time order.
    std::list<TFtpFrameNode> m_list;
    u32 m_dwAudioNodes = 0;
    u32 m_dwVideoNodes = 0;
    u32 m_dwListMax = 10;
    u32 m_dwLastWritten = 0;

    // The current output file.
    bool m_abStreamAdded[3] = {false, false, false};
    u32 m_dwCurFileStartTime = 0;
    u64 m_qwCurFileBytes = 0;
    u32 m_dwCurFileMs = 0;
    bool m_bWaitKey = false;
    u16 m_wLastWidth = 0;
    u16 m_wLastHeight = 0;
    u8 m_abyLastType[3] = {0, 0, 0};
    u8 m_abyLastAudioMode[2] = {0, 0};
};
