// The encoder engine: talk-back audio through its embedded CVxvAudioEnc, and the video
// capture machinery of the camera, screen and external-source capture types.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "compat/draw/draw.h"
#include "compat/vfw/vfw.h"
#include "media/codec/audio_enc.h"
#include "media/codec/encoder_types.h"
#include "media/codec/soft_encoder_capture_window.h"

class CVxvMp4Codec;

class CSoftEncoder {
public:
    CSoftEncoder();
    virtual ~CSoftEncoder();
    CSoftEncoder(const CSoftEncoder&) = delete;
    CSoftEncoder& operator=(const CSoftEncoder&) = delete;

    // Every operation returns TRUE on success; on failure the cause is stored as the last
    // error of the parameter record.
    BOOL32 SetUp(u8 byCapType, TEncoderParam* ptParam, TEncoderStatus* ptStatus);

    BOOL32 SetAudioEncParam(u8 byAudioMode, u16 wDuration);
    BOOL32 StartAudioCap();
    BOOL32 StopAudioCap();
    BOOL32 StartVideoCap();
    BOOL32 StopVideoCap();
    BOOL32 StartAudioEnc();
    BOOL32 StopAudioEnc();
    BOOL32 SetSSRC(u32 dwSSRC);
    BOOL32 StopAudioSend();
    BOOL32 SetAudioVolume(u8 byVolume);
    BOOL32 GetAudioVolume(u8* pbyVolume);
    void SetAudioMute(BOOL32 bMute);
    BOOL32 SetNetSndParam(const TNetSndParam* ptParam);
    BOOL32 SetAudioType(u8 byAudioMode);
    BOOL32 SendAudioFrame(const u8* pbyData, u32 dwLen, u32 dwFrameWord);

    u8 CapType() const { return m_byCapType; }
    CVxvAudioEnc& AudioEnc() { return m_cAudioEnc; }

private:
    bool HasAudio() const { return (m_byCapType & ENC_CAP_AUDIO) != 0; }
    bool IsExternal() const { return m_byCapType == ENC_CAP_EXTERNAL; }
    BOOL32 Fail(u16 wCode);
    u16 SetUpCamera();
    u16 SetUpScreen();
    u16 SetUpExternal();
    u16 OpenPreview();
    void Teardown();
    void StopVideoSend();
    void SetStatusFlag(u32 TEncoderStatus::*pField, bool bOn);
    void CaptureThreadLoop();

    static void CALLBACK CameraTick(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    static void CALLBACK SendIdleTick(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    static LRESULT FrameCallback(CCapWindow* pcWnd, VIDEOHDR* ptHdr);

    CVxvAudioEnc m_cAudioEnc;
    u8 m_byCapType = 0;
    TEncoderParam* m_ptParam = nullptr;
    TEncoderStatus* m_ptStatus = nullptr;

    // Mirrors of the audio object's state.
    std::atomic<bool> m_bStartAudioCap{false};
    bool m_bEncAudio = false;
    bool m_bSendAudio = false;
    u8 m_byVolume = 255;
    bool m_bMute = false;
    u32 m_dwSSRC = 0;
    u8 m_byExtAudioMode = 0;

    std::atomic<bool> m_bStartVideoCap{false};
    std::atomic<bool> m_bSendVideo{false};

    // Camera.
    std::atomic<CCapWindow*> m_pcCapWnd{nullptr};
    std::thread m_tCapThread;
    std::atomic<DWORD> m_dwCapThreadId{0};
    std::atomic<bool> m_bCapThreadDone{true};
    HANDLE m_hWndReady = nullptr;  // manual reset, initially clear
    HANDLE m_hSendIdle = nullptr;  // manual reset, initially set
    UINT m_uTimer = 0;
    CAPTUREPARMS m_tCapParms = {};
    std::atomic<bool> m_bPriorityLowered{false};

    // Preview: the drawing context stands in for the DrawDib context.
    std::unique_ptr<corvane::draw::VideoPainter> m_pcPainter;
    HWND m_hPreviewWnd = nullptr;
    bool m_bPreviewDc = false;
    BITMAPINFOHEADER m_tSrcFormat = {};

    // Senders and buffers.
    CVxvMediaSnd* m_pcVideoSnd = nullptr;
    CVxvMediaSnd* m_pcExtAudioSnd = nullptr;
    bool m_bExtAudioSndCreated = false;
    std::vector<u8> m_vVideoBuf;
    std::vector<u8> m_vPlanes;
    std::vector<u8> m_vExtAudioBuf;
    CVxvMp4Codec* m_pcExtCodec = nullptr;

    // External source: the reader holder, which nothing ever fills, and its state.
    struct TReaderHolder {};
    TReaderHolder* m_ptReader = nullptr;
    u32 m_dwReaderState = 0;
    std::mutex m_readerLock;

    bool m_bLocksCreated = false;
    std::mutex m_setupLock;
    std::mutex m_previewLock;
};
