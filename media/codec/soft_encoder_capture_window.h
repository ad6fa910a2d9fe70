// The camera capture window of the engine: a 1-by-1 window owned by the capture thread,
// connected to one capture driver, which streams frames to the window's video-stream
// callback while capturing.
//
// Linux has no capture-driver layer behind such windows, so no driver index connects
// unless a driver source has been installed (tests install a simulated camera).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "compat/win32/win32_types.h"

// The part of the capture sequence setup that the engine changes.
struct CAPTUREPARMS {
    DWORD dwRequestMicroSecPerFrame;
    BOOL fMakeUserHitOKToCapture;
    UINT wPercentDropForError;
    BOOL fYield;
    DWORD dwIndexSize;
    UINT wChunkGranularity;
    BOOL fUsingDOSMemory;
    UINT wNumVideoRequested;
    BOOL fCaptureAudio;
    UINT wNumAudioRequested;
    UINT vKeyAbort;
    BOOL fAbortLeftMouse;
    BOOL fAbortRightMouse;
    BOOL fLimitEnabled;
    UINT wTimeLimit;
    BOOL fMCIControl;
    BOOL fStepMCIDevice;
    DWORD dwMCIStartTime;
    DWORD dwMCIStopTime;
    BOOL fStepCaptureAt2x;
    UINT wStepCaptureAverageFrames;
    DWORD dwAudioBufferSize;
    BOOL fDisableWriteCache;
    UINT AVStreamMaster;
};

struct VIDEOHDR {
    uint8_t* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesUsed;
    DWORD dwTimeCaptured;
};

class CCapWindow;
typedef LRESULT (*PCAPVIDEOSTREAMPROC)(CCapWindow* pcWnd, VIDEOHDR* ptHdr);

// A capture driver as the window drives it.
class ICapDriver {
public:
    virtual ~ICapDriver() = default;
    virtual bool StartStreaming() = 0;  // starts delivering frames (no file)
    virtual void StopStreaming() = 0;   // asks the driver to stop
    virtual bool IsCapturing() = 0;
    virtual bool GetSequenceSetup(CAPTUREPARMS* ptParms) = 0;
    virtual bool SetSequenceSetup(const CAPTUREPARMS& tParms) = 0;
    // The driver calls `deliver` for each frame while streaming.
    virtual void SetFrameSink(void (*deliver)(void* ctx, VIDEOHDR* hdr), void* ctx) = 0;
};

// Opens capture driver `index` (0 to 9); null when there is none. The default source has
// no drivers.
typedef std::unique_ptr<ICapDriver> (*PCAPDRIVERSOURCE)(int nIndex);
void CapSetDriverSource(PCAPDRIVERSOURCE pfSource);

class CCapWindow {
public:
    CCapWindow() = default;
    ~CCapWindow();

    void SetUserData(void* p) { m_pUser = p; }
    void* UserData() const { return m_pUser; }
    void SetVideoStreamCallback(PCAPVIDEOSTREAMPROC pf);

    bool DriverConnect(int nIndex);
    void DriverDisconnect();
    bool GetSequenceSetup(CAPTUREPARMS* ptParms);
    bool SetSequenceSetup(const CAPTUREPARMS& tParms);
    // Status: true while the driver captures.
    bool IsCapturing();
    bool CaptureSequenceNoFile();
    void CaptureStop();

private:
    static void Deliver(void* ctx, VIDEOHDR* hdr);
    std::mutex m_lock;
    std::unique_ptr<ICapDriver> m_pcDriver;
    std::atomic<void*> m_pUser{nullptr};
    std::atomic<PCAPVIDEOSTREAMPROC> m_pfCallback{nullptr};
};
