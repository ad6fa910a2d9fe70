// Audio output: plays the 16-bit PCM the audio decoder writes into it. A ring buffer sits
// between the decoder and the sound device; the device's completion callback moves one
// chunk at a time from the ring to the device, playing starts once a start length is
// buffered, and a watchdog asks for a new initialisation when the device stops being
// serviced.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <vector>

#include "compat/audio/audio.h"
#include "media/codec/aud_proc.h"
#include "media/codec/audio_adaptive.h"
#include "media/codec/audio_formats.h"
#include "media/codec/decoder_state_lock.h"
#include "media/codec/decoder_types.h"

class CVxvAudioOut {
public:
    static constexpr u32 kMark = 0xDDDD;
    static constexpr int kWaveHeaders = 3;

    CVxvAudioOut() = default;
    virtual ~CVxvAudioOut();
    CVxvAudioOut(const CVxvAudioOut&) = delete;
    CVxvAudioOut& operator=(const CVxvAudioOut&) = delete;

    BOOL32 SetRatio(TDecoderParam* ptParam, TDecoderState* ptState, s32 nMediaType, u8 byMode);
    BOOL32 Write(const u8* pbyPcm, s32 nLen);
    BOOL32 Start();
    BOOL32 Stop();
    BOOL32 SetAudioVolume(u8 byVolume);
    BOOL32 GetAudioVolume(u8* pbyVolume);
    void SetMute(BOOL32 bMute) {
        m_bMute = bMute ? 1 : 0;
        m_bNotMute = !m_bMute;
    }
    void ReAllocAudOutBuff(s32 nLen);
    void Release();
    // Output sample-rate change asked by the audio decoder: the enable flag, the decoder's
    // current PCM rate and the wanted output rate; a change requests a new initialisation.
    void SetProSamplesPerSec(BOOL32 bEnable, u32 dwSrcRate, u32 dwRate);

    // Prepares the device and the ring for `ptFormat`: chunk bytes per device block, ring
    // size and start length in bytes. 1 on success, 0 on failure.
    BOOL32 Init(const WAVEFORMATEX* ptFormat, s32 nChunk, s32 nRingSize, s32 nStartLen);

    // Re-create request (also set by the audio decoder when the output rate changes).
    std::atomic<BOOL32> m_bReCreate{0};
    std::atomic<BOOL32> m_bAudioReCreate{0};

    // Inspection for the decoder and the tests.
    s32 RingSize() const { return m_nRingSize; }
    s32 ChunkLen() const { return m_nChunk; }
    s32 StartLen() const { return m_nStartLen; }
    s32 Buffered();
    bool HasDevice() const { return m_hWaveOut != nullptr; }
    BOOL32 Started() const { return m_bStarted; }
    u8 FormatIndex() const { return m_byFormatIndex; }
    const WAVEFORMATEX& OutputFormat() const { return m_tFormat; }
    s32 Underruns() const { return m_nUnderruns; }
    BOOL32 ProEnabled() const { return m_bProEnable; }
    u32 ProRate() const { return m_dwProRate; }
    u32 ProSrcRate() const { return m_dwProSrcRate; }
    BOOL32 Resampling() const { return m_bResampling; }
    u32 OutRate() const { return m_dwOutRate; }
    BOOL32 Adaptive() const { return m_bAdaptive; }

protected:
    // Starts the watchdog thread; false when it cannot be started.
    virtual bool StartWatchdog();

private:
    static void CALLBACK WaveCallback(WaveDevice* dev, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);
    BOOL32 InItWaveOut(const WAVEFORMATEX* ptFormat, s32 nChunk, s32 nRingSize);
    void FillChunk(WAVEHDR* ptHdr);
    void FillAdaptive(u8* pbyOut, s32 nLen);
    void FillResampled(u8* pbyOut, s32 nLen);
    void CopyFromRing(u8* pbyOut, s32 nLen);
    BOOL32 AudioProc(const u8* pbySrc, s32 nSrcLen, u8* pbyDst, s32 nDstLen);
    void StopWatchdog();
    void WatchdogLoop();
    void ReleaseLocked();
    void SetError(u32 dwCode) {
        if (m_ptParam) m_ptParam->dwErrorId = dwCode;
    }
    // The caller copies the state record under its lock (GetDecoderStatus), so the output
    // writes into it under the same lock.
    void ReportBuffered(s32 nCount) {
        CDecoderStateHold hold(m_ptState);
        if (m_ptState) m_ptState->tStatus.m_dwAudioBufSize = u32(nCount);
    }
    void ReportThreadRun(BOOL32 bRun) {
        CDecoderStateHold hold(m_ptState);
        if (m_ptState) m_ptState->tStatus.m_bAudioOutThreadRun = bRun;
    }

    HWND m_hwPlayAud = nullptr;
    // resampling
    std::atomic<BOOL32> m_bProEnable{0};
    float m_fRatio = 1.0f;
    u32 m_dwProducedRate = 0;
    BOOL32 m_bResampling = 0;
    u16 m_wSrcRate = 0;
    u16 m_wSrcChannels = 0;
    std::atomic<u32> m_dwProRate{0};
    u32 m_dwProSrcRate = 0;
    u32 m_dwOutRate = 0;
    HAUDPROC m_hProc = nullptr;
    bool m_bProcFailed = false;
    std::vector<u8> m_vProIn;
    std::vector<u8> m_vProWork;

    // watchdog
    std::atomic<u16> m_wMissed{0};
    std::thread m_cWatchdog;
    std::mutex m_cWatchLock;
    std::condition_variable m_cWatchCv;
    bool m_bWatchStop = false;

    std::atomic<BOOL32> m_bStarted{0};

    // device
    HWAVEOUT m_hWaveOut = nullptr;
    WAVEHDR m_atHdr[kWaveHeaders]{};
    u8* m_apbyBlock[kWaveHeaders]{};
    std::mutex m_cQueueLock;  // orders re-queueing against release
    bool m_bReleasing = false;
    WAVEFORMATEX m_tFormat{};

    // ring
    u8* m_pbyRing = nullptr;
    s32 m_nWrite = 0;
    s32 m_nRead = 0;
    s32 m_nRingSize = 0;
    s32 m_nCount = 0;
    s32 m_nChunk = 0;
    s32 m_nStartLen = 0;
    BOOL32 m_bPlaying = 0;
    s32 m_nUnderruns = 0;
    bool m_bThresholdReached = false;
    BOOL32 m_bAdaptive = 0;
    TAudioAdaptive m_tAdaptive;

    std::atomic<BOOL32> m_bMute{0};
    std::atomic<BOOL32> m_bNotMute{1};

    s32 m_nMediaType = 255;
    u8 m_byMode = 255;
    u8 m_byFormatIndex = kAudioNoFormat;

    TDecoderParam* m_ptParam = nullptr;
    TDecoderState* m_ptState = nullptr;

    std::mutex m_cRingLock;
    std::recursive_mutex m_cDevLock;

    s32 m_nVolume = 0;          // in hundredths of a decibel, 0 = full
    DWORD m_dwMixerVolume = 0;  // last volume set on the device, 0 = never set
    u32 m_dwMark = kMark;
};
