// The audio half of a decoder: its own receiver for the audio stream, a forwarder that can
// pass the received packets on, the codec wrapper that turns frames into PCM and the
// audio output that plays it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "media/codec/audio_out.h"
#include "media/codec/decoder_types.h"
#include "media/codec/vxv_mp3_codec.h"

class CVxvMediaRcv;
class CVxvMediaSnd;

class CVxvAudioDec {
public:
    static constexpr u32 kMark = 0xBBBB;
    static constexpr u32 kMaxFrame = 4096;

    CVxvAudioDec();
    virtual ~CVxvAudioDec();
    CVxvAudioDec(const CVxvAudioDec&) = delete;
    CVxvAudioDec& operator=(const CVxvAudioDec&) = delete;

    BOOL32 Create(TDecoderParam* ptParam, TDecoderState* ptState);
    BOOL32 SetAudioRcvAddress(const TLocalNetParam* ptParam);
    BOOL32 StartRcvAudio();
    // The receiving flag alone, for frames handed in by file play (no receiver starts).
    void SetFileReceiving(BOOL32 bOn) { m_bReceiving = bOn; }
    BOOL32 StopRcvAudio();
    BOOL32 StartAudioDec();
    BOOL32 StopAudioDec();
    BOOL32 SetAudioVolume(u8 byVolume);
    BOOL32 GetAudioVolume(u8* pbyVolume);
    BOOL32 SetAudioMute(BOOL32 bMute);
    BOOL32 SetAudDecDblSend(const TNetSndParam* ptParam);
    BOOL32 SetAdpcmDiscard(BOOL32 bDiscard);
    BOOL32 GetAdpcmDiscard(BOOL32* pbDiscard);
    BOOL32 ResetAudDecBuff(s32 nLen);
    BOOL32 GetSamplesPerSec(WAVEFORMATEX* ptCoded, WAVEFORMATEX* ptPcm);
    BOOL32 ResetAudioRSFlag(TRSParam tParam, BOOL32 bRepeat);
    // Asks the output to play at `dwRate` (a multiple of 8000) when that is above the
    // stream's rate; 0 for a rate that is not a multiple of 8000 or below 8000.
    BOOL32 EnableProSamplesPerSec(BOOL32 bEnable, u32 dwRate);
    void Free();

    void SetRcvOnly(BOOL32 b) { m_bRcvOnly = b; }
    CVxvMediaRcv* Receiver() { return m_pcRcv.get(); }
    CVxvAudioOut* AudioOut() { return m_pcOut.get(); }
    CVxvMp3Codec* Codec() { return m_pcCodec.get(); }
    u8 PayloadType() const { return m_byPayload; }

    static void AudioDataProc(TFrameHdr* ptFrame, uintptr_t dwContext);
    static void RtpAudioPayloadProc(TRtpPack* ptPack, uintptr_t dwContext);
    static void AudioRtpForwardProc(TRtpPack* ptPack, uintptr_t dwContext);

private:
    bool Marked(const char* pszMethod) const;
    bool Missing(bool bMissing);
    void OnFrame(TFrameHdr* ptFrame);
    void SetError(u32 dwCode) {
        if (m_ptParam) m_ptParam->dwErrorId = dwCode;
    }

    std::atomic<BOOL32> m_bReceiving{0};  // read by the receiving thread
    std::atomic<BOOL32> m_bDecoding{0};   // read by the receiving thread
    std::unique_ptr<CVxvAudioOut> m_pcOut;
    std::unique_ptr<CVxvMediaRcv> m_pcRcv;
    std::unique_ptr<CVxvMediaSnd> m_pcSnd;
    BOOL32 m_bRcvOnly = 0;
    std::unique_ptr<CVxvMp3Codec> m_pcCodec;
    std::unique_ptr<u8[]> m_pbyWork;
    u32 m_dwPrevFrameTime = 0;  // diagnostics only
    TDecoderParam* m_ptParam = nullptr;
    TDecoderState* m_ptState = nullptr;
    u32 m_dwRateFrames = 0;
    u32 m_dwRateBytes = 0;
    u32 m_dwRateStart = 0;
    std::mutex m_cLock;
    u32 m_dwLossSpan = 0;
    u32 m_dwLastId = 0;
    u32 m_dwLossCount = 0;
    u32 m_dwLastSSRC = 0;
    u8 m_byPayload = 0;
    u32 m_dwMark = kMark;
};
