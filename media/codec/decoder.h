// The one object through which a live or recorded stream is played in a window: owns the
// video part and the working parameter and state records, checks guards, copies
// parameters and forwards.
#pragma once

#include "media/codec/decoder_types.h"

class CVxvVideoDec;
class CVxvAudioDec;
struct WAVEFORMATEX;

struct TVideoDecoder {
    s32 m_nPriority;
    u32 m_dwCpuId;
    s32 m_nVideoPlayBufNum;
    s32 m_nVideoStartPlayBufNum;
    HWND m_hwPlayVideo;
    BOOL32 m_bOverlay;
    u8 m_byMask;
    double m_dbDecTimer;
    s32 m_nBsp15Freq;
    s32 m_nMemFreq;
    u8 m_byChipType;
    u8 m_byBoardId;
    u8 m_byBufNum;
    char m_achDemoFilePath[260];
    u32 m_dwPostPrcLvl;
};

struct TAudioDecoder {
    s32 m_nPriority;
    u32 m_dwCpuId;
    s32 m_nAudioPlayBufNum;
    s32 m_nAudioStartPlayBufNum;
    u8 m_byAudioMode;
};

class CVxvDecoder {
public:
    static constexpr u32 kMark = 0xAAAA;
    static constexpr int kRegistrySlots = 72;

    CVxvDecoder();
    virtual ~CVxvDecoder();
    CVxvDecoder(const CVxvDecoder&) = delete;
    CVxvDecoder& operator=(const CVxvDecoder&) = delete;

    u16 CreateDecoder(const TVideoDecoder* ptVideo, const TAudioDecoder* ptAudio, BOOL32 bReverse = 0,
                      BOOL32 bRcvOnly = 0, u32 dwFrameUnits = 1, u32 dwLoopFactor = 4);
    u16 SetPlayHwnd(HWND hwnd, BOOL32 bKeepLastFrame = 1);
    u16 SetVideoNetRcvParam(const TLocalNetParam* ptParam);
    u16 StartRcvVideo();
    u16 StopRcvVideo();
    u16 StartVideoDec();
    u16 StopVideoDec();
    u16 SetDecodeMode(s32 nMode, float fSpeed);
    u16 SetDecKeyFrameOnly(BOOL32 bOnly);
    u16 ClearWindow();
    u16 RedrawLastFrame();
    u16 GrabPic(s32 nMode, BOOL32 bEnlargeCif);
    u16 SaveLastFrameAsJpeg(const char* pszPath, u8 byFlag);
    u16 SetDrawRotationAngle(s32 nAngle);
    u16 SetStreamCheck(BOOL32 b);
    u16 SetDecMul(BOOL32 b);
    u16 SetAudioNetRcvParam(const TLocalNetParam* ptParam);
    u16 StartRcvAudio();
    u16 StopRcvAudio();
    u16 SetAudDecDblSend(const TNetSndParam* ptParam);
    u16 StartAudioDec();
    u16 StopAudioDec();
    u16 SetAudioVolume(u8 byVolume);
    u16 GetAudioVolume(u8* pbyVolume);
    u16 SetAudioMute(BOOL32 bMute);
    u16 SetAdpcmDiscard(BOOL32 bDiscard);
    u16 GetAdpcmDiscard(BOOL32* pbDiscard);
    u16 GetAudioSampleInfo(WAVEFORMATEX* ptSource, WAVEFORMATEX* ptOutput);
    // Reverse play (needs reverse-play support chosen at creation); *pdwTime gets the
    // timestamp of the last frame queued or kept.
    u16 SetReversePlay(BOOL32 bOn, u32* pdwTime, u32 dwMode);
    u16 SetReversePause(BOOL32 bPause);
    u16 SetReverseDataEnd();
    // Resets the reverse play buffers; 10037 before a create call, else 0.
    u16 ResetPlayBuffer(u8 byType);
    u32* GetLastError(u32* pdwCode);
    u16 GetDecoderStatus(TDecoderStatus* ptStatus);
    u16 GetDecoderStatis(TDecoderStatis* ptStatis);

    // Frame callback of the receiver: video frames go to the video part, the rest to audio.
    static void AllDecCallBack(TFrameHdr* ptFrame, uintptr_t dwContext);

    CVxvVideoDec* VideoPart() { return m_pcVideo; }
    CVxvAudioDec* AudioPart() { return m_pcAudio; }

private:
    bool Marked(const char* pszMethod) const;
    bool NeedVideo();
    bool NeedAudio();
    u16 Code() const { return m_ptParam ? u16(m_ptParam->dwErrorId & 0xFFFF) : u16(10040); }

    CVxvVideoDec* m_pcVideo = nullptr;
    CVxvAudioDec* m_pcAudio = nullptr;
    TDecoderParam* m_ptParam = nullptr;
    TDecoderState* m_ptState = nullptr;
    u32 m_dwMark = 0;
    u8 m_byParts = 0;
    u32 m_bCreated = 0;
};
