// The converter proper: two frame receivers (stream index 0 and 1) rebuild frames from RTP
// packets that carry the file's time stamps, the frames are checked against the stream
// formats seen so far and come out of two ring buffers in time-stamp order.
#pragma once

#include <memory>

#include "media/codec/frame_recv.h"
#include "media/codec/media_buff.h"

class CGenAsf {
public:
    static constexpr u32 kFrameBuffBytes = 0x180000;
    static constexpr u32 kReadBuffBytes = 0x80000;
    static constexpr u32 kLowSpace = 0x80000;

    CGenAsf();
    ~CGenAsf();
    CGenAsf(const CGenAsf&) = delete;
    CGenAsf& operator=(const CGenAsf&) = delete;

    u16 Init(PFRAMEPROC pfCallback, uintptr_t dwContext);
    u16 InputPacket(u8* pbyPacket, u32 dwLen, u32 dwTimeStamp, u32 dwSpare, u8 byIndex);
    u16 RecvFrame(TFrameHdr* ptFrame, u8 byIndex);
    // Delivers every frame still buffered, in time-stamp order (at the end of the input).
    u16 Flush();
    bool Stopped() const { return m_bStopped; }
    // 0 with *pbAudio set for the media types the converter takes, 7307 for any other
    // type (the recorder has a classification of its own under the same name).
    static u16 JdgAudio(u8 byMediaType, BOOL32* pbAudio);

private:
    void Close();
    // Chooses the buffer to read next; -1 when delivery waits.
    int Choose(bool bFlush);
    u16 ReadFrames(bool bFlush);

    PFRAMEPROC m_pfCallback = nullptr;
    uintptr_t m_dwContext = 0;
    std::unique_ptr<CFrameRecv> m_apcRecv[2];
    CMediaBuff m_acBuff[2];
    std::unique_ptr<u8[]> m_pbyRead;
    u32 m_adwLastRtpTs[2] = {};
    u32 m_adwReplaceTs[2] = {};
    u32 m_adwSpare[2] = {};
    bool m_abSeen[2] = {};
    bool m_bDropBase = false;
    u32 m_dwDropBase = 0;
    u8 m_byVideoType = 255;
    u16 m_wWidth = 0xFFFF;
    u16 m_wHeight = 0xFFFF;
    u8 m_byAudioType = 255;
    u8 m_byAudioMode = 0;
    bool m_bStopped = false;
};
