// The encoder library's API: one object per talk-back call or broadcast. It owns one
// engine (CSoftEncoder), made for a capture type by CreateEncoder, and its parameter and
// status records. Every operation returns 0 or an error code of encoder_types.h.
#pragma once

#include <memory>

#include "media/codec/encoder_types.h"

class CSoftEncoder;

class CVxvEncoder {
public:
    CVxvEncoder();
    virtual ~CVxvEncoder();
    CVxvEncoder(const CVxvEncoder&) = delete;
    CVxvEncoder& operator=(const CVxvEncoder&) = delete;

    u16 CreateEncoder(HWND hPreviewWnd, s32 nCapPriority, u8 byAffinityMask, u8 byCapType);
    u16 SetAudioEncParam(u8 byAudioMode, u8 byReserved, u16 wAudioDuration);
    u16 SetAudioEncMode(u8 byAudioMode);
    u16 StartCap(u8 byCapBits);
    u16 StopCap(u8 byCapBits);
    u16 SetNetSndParam(const TNetSndParam* ptParam);
    u16 StartAudioEnc();
    u16 StopAudioEnc();
    u16 SetSSRC(u32 dwSSRC);
    u16 StopAudioSend();
    u16 SetAudioVolume(u8 byVolume);
    u16 GetAudioVolume(u8* pbyVolume);
    u16 SetAudioMute(BOOL32 bMute);
    // Frames encoded elsewhere: their audio type (below 26), and one frame at a time, sent by
    // RTP to the destinations of SetNetSndParam while sending; the word is its time stamp.
    u16 SetAudioType(u8 byAudioMode);
    u16 SendAudioFrame(const u8* pbyData, u32 dwLen, u32 dwFrameWord);

    const TEncoderParam* Param() const { return m_ptParam.get(); }
    const TEncoderStatus* Status() const { return m_ptStatus.get(); }
    CSoftEncoder* Engine() { return m_pcEngine.get(); }

private:
    u16 NoEngine();
    u16 Result(BOOL32 bOk) const;

    std::unique_ptr<CSoftEncoder> m_pcEngine;
    std::unique_ptr<TEncoderParam> m_ptParam;
    std::unique_ptr<TEncoderStatus> m_ptStatus;
};

extern "C" {
// Shell commands of the encoder library.
void vxvencoderver();
void vxvencoderhelp();
void encodershow();
void checkaudin();
s32 setftype(s32 n);
void encopen(s32 n);
void preopen(s32 n);
void enclogon(s32 nLevel);
void enclogoff();
s32 SetMediaTOS(s32 nTOS, s32 nType);
s32 GetMediaTOS(s32 nType);
}

// The status record encodershow prints (set by the newest encoder, cleared by its end).
void EncoderSetShownStatus(const TEncoderStatus* ptStatus);
void EncoderClearShownStatus(const TEncoderStatus* ptStatus);
// Registers the shell commands with OSP (once).
void EncoderRegisterCommands();
