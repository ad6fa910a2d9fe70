// Talk-back audio: captures PCM from the first input device, converts each captured buffer
// with the compression manager into one coded frame and sends it as RTP through its own
// sender. Embedded in the encoder engine, which calls it for every audio operation.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "compat/acm/acm.h"
#include "compat/audio/audio.h"
#include "media/codec/audio_enc_vad.h"
#include "media/transport/media_snd.h"

class CVxvAudioEnc {
public:
    static constexpr int kCaptureBuffers = 3;
    static constexpr uint32_t kHeadRoom = 28;
    static constexpr uint32_t kOutSize = 4096;

    CVxvAudioEnc();
    virtual ~CVxvAudioEnc();
    CVxvAudioEnc(const CVxvAudioEnc&) = delete;
    CVxvAudioEnc& operator=(const CVxvAudioEnc&) = delete;

    // Results: 1 success, 0 failure.
    BOOL32 SetUp();
    // Tears everything down and deletes the sender, so that nothing of the media library
    // is left in use (the engine calls it before it releases the library).
    void Shutdown();
    BOOL32 SetAudioMode(u8 byAudioMode, u16 wAudioDuration);
    BOOL32 StartEncode();
    BOOL32 StopEncode();
    BOOL32 StartSend(u32 dwSSRC);
    BOOL32 StopSend();
    // Sets (or, with null, removes) the destinations; `bForce` re-creates the sender.
    BOOL32 SetNetSndParam(const TNetSndParam* ptParam, BOOL32 bForce);
    // Frames encoded elsewhere: the mode they are in (nothing is captured; the sender is made
    // for it by the next destination setting), and one frame sent while sending.
    BOOL32 SetFrameMode(u8 byAudioMode);
    BOOL32 SendCodedFrame(const u8* pbyData, u32 dwLen, u32 dwTimeStamp);
    BOOL32 PauseCap();
    BOOL32 RestartCap();
    void SetVolume(u8 byVolume) { m_byVolume = byVolume; }
    u8 GetVolume() const { return m_byVolume; }
    void SetMute(BOOL32 bMute) { m_bAudioMute = bMute != 0; }

    u8 AudioMode() const { return m_byAudioMode; }
    u32 PcmSize() const { return m_nPcmSize; }
    BOOL32 IsEncoding() const { return m_bEncAudio; }
    BOOL32 IsSending() const { return m_bSendAudio; }
    const TNetSndParam& KeptNetSndParam() const { return m_tKeptDest; }

    // Scales 16-bit samples by volume / 255 (255 leaves them as they are).
    static void ScaleVolume(int16_t* psSamples, size_t nCount, u8 byVolume);

    // Period of the watchdog that restarts a capture which stopped delivering buffers
    // (10000 ms; tests shorten it). Takes effect for watchdogs started afterwards.
    static void SetWatchdogPeriod(u32 dwMs);

private:
    void Teardown();
    void StopWatchdog();
    void StopCaptureThread();
    void CloseConverter();
    void CloseInput();
    bool StartCaptureThread();
    bool StartWatchdog();
    bool WaitBufferIdle(u32 dwMs);
    void CaptureLoop();
    void WatchdogLoop();
    void OnBuffer(WAVEHDR* ptHdr);
    void EncodeAndSend(const u8* pbyPcm, u32 dwLen);
    void SendFrame(u32 dwLen);
    BOOL32 ApplyDestinations(const TNetSndParam* ptParam, bool bForce);

    std::atomic<u8> m_byAudioMode{255};
    u32 m_nPcmSize = 0;
    u32 m_nMp3Size = kOutSize;

    CVxvMediaSnd* m_pcSnd = nullptr;
    bool m_bSndCreated = false;

    std::thread m_tCapThread;
    std::atomic<DWORD> m_dwCapThreadId{0};
    std::atomic<bool> m_bCapThreadDone{true};
    HWAVEIN m_hWaveIn = nullptr;
    WAVEHDR m_atHdr[kCaptureBuffers] = {};
    char* m_apchPcm[kCaptureBuffers] = {};

    HACMSTREAM m_hStream = nullptr;
    ACMSTREAMHEADER m_tStreamHdr = {};
    HACMDRIVER m_hMp3Driver = nullptr;
    u8* m_pbySrc = nullptr;
    u8* m_pbyOut = nullptr;

    TFrameHdr m_tFrame = {};
    TNetSndParam m_tKeptDest = {};
    u32 m_dwKeptSSRC = 0;

    std::atomic<bool> m_bEncAudio{false};
    std::atomic<bool> m_bSendAudio{false};
    std::atomic<bool> m_bAudioMute{false};
    std::atomic<u8> m_byVolume{255};

    HANDLE m_hBufIdle = nullptr;  // manual reset, set: no captured buffer in progress
    std::mutex m_sendLock;

    TVadState* m_ptVad = nullptr;
    int16_t* m_psVadSamples = nullptr;

    std::thread m_tWatchdog;
    std::atomic<bool> m_bWatchdogDone{true};
    HANDLE m_hWatchdogStop = nullptr;
    std::atomic<u16> m_wWatchdog{0};
};
