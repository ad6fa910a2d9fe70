// The engine's set-up, its audio operations and the start and stop of capture.
#include "media/codec/soft_encoder.h"

#include <chrono>

#include "compat/win32/win32.h"
#include "media/codec/audio_enc_modes.h"
#include "media/codec/encoder_log.h"
#include "media/codec/vxv_mp4_codec.h"
#include "media/transport/medianet.h"

namespace {
// A list of whole values, not a bit test: 6 and 7 are refused although other sums such as 3 and 5
// pass.
bool AcceptedCapType(u8 t) { return t == 1 || t == 2 || t == 3 || t == 4 || t == 5 || t == 8; }
}  // namespace

CSoftEncoder::CSoftEncoder() { VxvSocketStartup(); }

CSoftEncoder::~CSoftEncoder() {
    // Teardown still stops capture and sending through m_cAudioEnc, so it precedes Shutdown.
    // Shutdown is called by hand because the member's own destructor runs only after this body,
    // past VxvSocketCleanup.
    Teardown();
    // The audio object's threads and sender go before the media library is released.
    m_cAudioEnc.Shutdown();
    VxvSocketCleanup();
}

// Returns FALSE so that a caller can record the cause and leave in one statement. Without a
// parameter record the code is dropped.
BOOL32 CSoftEncoder::Fail(u16 wCode) {
    if (m_ptParam) m_ptParam->m_dwLastError = wCode;
    return FALSE;
}

// The field is chosen by member pointer, so one null check serves every status flag set through
// here.
void CSoftEncoder::SetStatusFlag(u32 TEncoderStatus::*pField, bool bOn) {
    if (m_ptStatus) m_ptStatus->*pField = bOn ? 1 : 0;
}

BOOL32 CSoftEncoder::SetUp(u8 byCapType, TEncoderParam* ptParam, TEncoderStatus* ptStatus) {
    // Taken before the type check so that a refusal is recorded in the new record; with a null
    // pointer it goes to the previous one. A refused type returns before Teardown and leaves the
    // running set-up as it was.
    if (ptParam) m_ptParam = ptParam;
    if (!AcceptedCapType(byCapType)) return Fail(ENC_ERR_PARAM);
    // Runs while m_ptStatus still points to the old status record, so the flags cleared are those
    // of the set-up being ended.
    Teardown();
    m_ptParam = ptParam;
    m_ptStatus = ptStatus;
    m_byCapType = byCapType;
    m_bLocksCreated = true;

    if (byCapType & ENC_CAP_AUDIO) {
        if (!m_cAudioEnc.SetUp()) {
            // Teardown comes before Fail here and below: its own stop calls may record an error,
            // and the cause of the failed set-up has to be the last one written.
            Teardown();
            return Fail(ENC_ERR_MEMORY);
        }
    } else {
        m_byExtAudioMode = 255;
    }
    u16 rc = 0;
    // The parts are set up in turn, and the first non-zero code keeps the later ones from
    // starting.
    if (byCapType & ENC_CAP_CAMERA) rc = SetUpCamera();
    if (!rc && (byCapType & ENC_CAP_SCREEN)) rc = SetUpScreen();
    if (!rc && (byCapType & ENC_CAP_EXTERNAL)) rc = SetUpExternal();
    if (rc) {
        Teardown();
        return Fail(rc);
    }
    return TRUE;
}

// ---- audio ------------------------------------------------------------------------------

BOOL32 CSoftEncoder::SetAudioEncParam(u8 byAudioMode, u16 wDuration) {
    if (IsExternal()) return TRUE;
    if (byAudioMode >= kAudioModeCount || wDuration == 0) return Fail(ENC_ERR_PARAM);
    if (!HasAudio()) return Fail(ENC_ERR_PARAM);
    const bool ok = m_cAudioEnc.SetAudioMode(byAudioMode, wDuration) != 0;
    // A successful mode change counts as running capture, so a StartAudioCap after it returns at
    // once without RestartCap.
    m_bStartAudioCap = ok;
    SetStatusFlag(&TEncoderStatus::m_bAudioCapStart, ok);
    // A mode change also resets the audio object's volume.
    if (ok) m_byVolume = m_cAudioEnc.GetVolume();
    return ok ? TRUE : Fail(ENC_ERR_PARAM);
}

BOOL32 CSoftEncoder::StartAudioEnc() {
    if (IsExternal()) return TRUE;
    if (!HasAudio()) return Fail(ENC_ERR_PARAM);
    m_bEncAudio = m_cAudioEnc.StartEncode() != 0;
    SetStatusFlag(&TEncoderStatus::m_bAudioEncStart, m_bEncAudio);
    return m_bEncAudio ? TRUE : Fail(ENC_ERR_PARAM);
}

BOOL32 CSoftEncoder::StopAudioEnc() {
    if (IsExternal()) return TRUE;
    if (!HasAudio()) return Fail(ENC_ERR_PARAM);
    // Lowered whatever StopEncode answers, unlike StopAudioSend, which puts its flag back on
    // failure.
    m_bEncAudio = false;
    SetStatusFlag(&TEncoderStatus::m_bAudioEncStart, false);
    return m_cAudioEnc.StopEncode() ? TRUE : Fail(ENC_ERR_ENC_STOP);
}

BOOL32 CSoftEncoder::SetSSRC(u32 dwSSRC) {
    // With an external source the SSRC is kept even when there is no sender yet or it is not
    // created; SetNetSndParam applies it on creation.
    if (IsExternal()) {
        m_dwSSRC = dwSSRC;
        if (m_pcExtAudioSnd) {
            m_pcExtAudioSnd->ResetSSRC(dwSSRC);
            m_pcExtAudioSnd->ResetFrameId();
        }
        m_bSendAudio = true;
        SetStatusFlag(&TEncoderStatus::m_bAudioSendStart, true);
        return TRUE;
    }
    if (!HasAudio()) return Fail(ENC_ERR_PARAM);
    m_dwSSRC = dwSSRC;
    // For the audio types, setting the SSRC is also what starts sending.
    m_bSendAudio = m_cAudioEnc.StartSend(dwSSRC) != 0;
    SetStatusFlag(&TEncoderStatus::m_bAudioSendStart, m_bSendAudio);
    return m_bSendAudio ? TRUE : Fail(ENC_ERR_PARAM);
}

BOOL32 CSoftEncoder::StopAudioSend() {
    if (IsExternal()) {
        m_bSendAudio = false;
        SetStatusFlag(&TEncoderStatus::m_bAudioSendStart, false);
        return Fail(ENC_ERR_PARAM);
    }
    if (!HasAudio()) return Fail(ENC_ERR_PARAM);
    m_bSendAudio = false;
    SetStatusFlag(&TEncoderStatus::m_bAudioSendStart, false);
    if (!m_cAudioEnc.StopSend()) {
        // The audio object refused to stop, so both flags go back up and keep matching it; a later
        // call can try again.
        m_bSendAudio = true;
        SetStatusFlag(&TEncoderStatus::m_bAudioSendStart, true);
        return Fail(ENC_ERR_SEND_STOP);
    }
    return TRUE;
}

BOOL32 CSoftEncoder::SetAudioVolume(u8 byVolume) {
    if (IsExternal()) return TRUE;
    if (!HasAudio()) return Fail(ENC_ERR_PARAM);
    m_byVolume = byVolume;
    m_cAudioEnc.SetVolume(byVolume);
    return TRUE;
}

BOOL32 CSoftEncoder::GetAudioVolume(u8* pbyVolume) {
    // For an external source the result is TRUE but *pbyVolume is not written, so the caller
    // should give it a value beforehand.
    if (IsExternal()) return TRUE;
    if (!HasAudio() || !pbyVolume) return Fail(ENC_ERR_PARAM);
    *pbyVolume = m_cAudioEnc.GetVolume();
    return TRUE;
}

BOOL32 CSoftEncoder::SetAudioType(u8 byAudioMode) {
    if (!HasAudio() || byAudioMode >= kAudioModeCount) return Fail(ENC_ERR_PARAM);
    return m_cAudioEnc.SetFrameMode(byAudioMode) ? TRUE : Fail(ENC_ERR_PARAM);
}

BOOL32 CSoftEncoder::SendAudioFrame(const u8* pbyData, u32 dwLen, u32 dwFrameWord) {
    if (!HasAudio()) return Fail(ENC_ERR_PARAM);
    return m_cAudioEnc.SendCodedFrame(pbyData, dwLen, dwFrameWord) ? TRUE : Fail(ENC_ERR_PARAM);
}

// An external source only keeps the flag, the audio types also pass it on, and a type with neither
// ignores the call.
void CSoftEncoder::SetAudioMute(BOOL32 bMute) {
    if (IsExternal()) {
        m_bMute = bMute != 0;
    } else if (HasAudio()) {
        m_bMute = bMute != 0;
        m_cAudioEnc.SetMute(bMute);
    }
}

BOOL32 CSoftEncoder::SetNetSndParam(const TNetSndParam* ptParam) {
    if (IsExternal()) {
        std::lock_guard<std::mutex> g(m_setupLock);
        const bool wasSending = m_bSendAudio;
        // Sending is marked off while the sender is created or its destination changes, and the
        // former state returns below whether or not that succeeded.
        m_bSendAudio = false;
        bool ok = m_pcExtAudioSnd != nullptr;
        // The sender is created once, on the first call, even if that call removes a destination.
        // An SSRC of 0 means none was set and is not applied.
        if (ok && !m_bExtAudioSndCreated) {
            ok = m_pcExtAudioSnd->Create(4096, 819200, 25, MEDIA_TYPE_MP3, 0) == 0;
            if (ok) {
                m_bExtAudioSndCreated = true;
                if (m_dwSSRC) m_pcExtAudioSnd->ResetSSRC(m_dwSSRC);
                m_pcExtAudioSnd->ResetRSFlag(0, 0);
            }
        }
        if (ok)
            ok = (ptParam ? m_pcExtAudioSnd->SetNetSndParam(*ptParam) : m_pcExtAudioSnd->RemoveNetSndLocalParam()) == 0;
        m_bSendAudio = wasSending;
        return ok ? TRUE : Fail(ENC_ERR_EXT_DEST);
    }
    if (!HasAudio()) return Fail(ENC_ERR_PARAM);
    std::lock_guard<std::mutex> g(m_setupLock);
    if (!m_cAudioEnc.SetNetSndParam(ptParam, FALSE)) return Fail(ENC_ERR_EXT_DEST);
    // The status copy changes only after the audio object took the destination; a null parameter
    // leaves an empty record.
    if (m_ptStatus) m_ptStatus->m_tAudioSendParam = ptParam ? *ptParam : TNetSndParam{};
    return TRUE;
}

// ---- capture start and stop -------------------------------------------------------------

BOOL32 CSoftEncoder::StartAudioCap() {
    EncPrintf(2, "StartAudioCap m_byCapType:%d m_bStartAudioCap:%d................   \n", m_byCapType,
              int(m_bStartAudioCap.load()));
    if (IsExternal()) {
        // There is no device to start for an external source: only the flags change, and the
        // sender's frame ids restart on a real change from stopped to started.
        if (!m_bStartAudioCap) {
            m_bStartAudioCap = true;
            SetStatusFlag(&TEncoderStatus::m_bAudioCapStart, true);
            if (m_pcExtAudioSnd) m_pcExtAudioSnd->ResetFrameId();
        }
        return TRUE;
    }
    if (!HasAudio()) return FALSE;
    if (m_bStartAudioCap) return TRUE;
    const BOOL32 ok = m_cAudioEnc.RestartCap();
    EncPrintf(2, "StartAudioCap RestartCap bRet=%d   \n", ok);
    if (ok) {
        m_bStartAudioCap = true;
        SetStatusFlag(&TEncoderStatus::m_bAudioCapStart, true);
    }
    EncPrintf(2, "StartAudioCap bRet=%d .................................   \n", ok);
    return ok;
}

BOOL32 CSoftEncoder::StopAudioCap() {
    EncPrintf(2, "[StopAudioCap] m_byCapType:%d m_bStartAudioCap:%d................   \n", m_byCapType,
              int(m_bStartAudioCap.load()));
    if (IsExternal()) {
        if (m_bStartAudioCap) {
            m_bStartAudioCap = false;
            SetStatusFlag(&TEncoderStatus::m_bAudioCapStart, false);
        }
        return TRUE;
    }
    if (!HasAudio()) return FALSE;
    if (!m_bStartAudioCap) return TRUE;
    const BOOL32 ok = m_cAudioEnc.PauseCap();
    EncPrintf(2, "[StopAudioCap] PauseCap bRet=%d   \n", ok);
    // If PauseCap fails the flag stays up, so the next stop tries again instead of returning
    // early.
    if (ok) {
        m_bStartAudioCap = false;
        SetStatusFlag(&TEncoderStatus::m_bAudioCapStart, false);
    }
    EncPrintf(2, "[StopAudioCap] bRet=%d .................................   \n", ok);
    return ok;
}

BOOL32 CSoftEncoder::StartVideoCap() {
    EncPrintf(2, "[StartVideoCap] m_byCapType:%d m_bStartVideoCap:%d................   \n", m_byCapType,
              int(m_bStartVideoCap.load()));
    if (!(m_byCapType & (ENC_CAP_CAMERA | ENC_CAP_SCREEN | ENC_CAP_EXTERNAL))) return FALSE;
    // Only the flag and the status change here; the capture window is not touched.
    if (!m_bStartVideoCap) {
        m_bStartVideoCap = true;
        SetStatusFlag(&TEncoderStatus::m_bVideoCapStart, true);
        if (!IsExternal()) EncPrintf(2, "[StartVideoCap] OK .........................   \n");
    }
    return TRUE;
}

BOOL32 CSoftEncoder::StopVideoCap() {
    EncPrintf(2, "[StopVideoCap] m_byCapType:%d m_bStartVideoCap:%d................   \n", m_byCapType,
              int(m_bStartVideoCap.load()));
    if (IsExternal()) {
        if (m_bStartVideoCap) {
            m_bStartVideoCap = false;
            SetStatusFlag(&TEncoderStatus::m_bVideoCapStart, false);
        }
        return TRUE;
    }
    if (!(m_byCapType & (ENC_CAP_CAMERA | ENC_CAP_SCREEN))) return FALSE;
    if (!m_bStartVideoCap) return TRUE;
    // Lowered before the driver is asked to stop, and raised again if it is still capturing at the
    // end. Screen capture has no further step than this flag.
    m_bStartVideoCap = false;
    CCapWindow* wnd = m_pcCapWnd;
    if ((m_byCapType & ENC_CAP_CAMERA) && wnd) {
        Sleep(100);
        wnd->CaptureStop();
        bool capturing = wnd->IsCapturing();
        // One check above and up to 49 here, 100 ms apart, give the driver about 4.9 seconds after
        // CaptureStop.
        for (int i = 0; i < 49 && capturing; ++i) {
            Sleep(100);
            capturing = wnd->IsCapturing();
        }
        if (capturing) {
            m_bStartVideoCap = true;
            SetStatusFlag(&TEncoderStatus::m_bVideoCapStart, true);
            return Fail(ENC_ERR_STILL_CAPTURING);
        }
    }
    SetStatusFlag(&TEncoderStatus::m_bVideoCapStart, false);
    return TRUE;
}

// ---- teardown ---------------------------------------------------------------------------

void CSoftEncoder::StopVideoSend() {
    // The flag goes down before the wait for m_hSendIdle, which lasts at most 60 seconds. A set-up
    // without that event does not wait, and a timeout is not reported.
    m_bSendVideo = false;
    SetStatusFlag(&TEncoderStatus::m_bVideoSendStart, false);
    if (m_hSendIdle) WaitForSingleObject(m_hSendIdle, 60000);
}

// Brings the engine back to its state before SetUp, from any stage of a set-up: each resource is
// checked or may be null, so a second call does no harm. Activity is stopped first and what it
// uses is freed afterwards. The parameter and status pointers are kept, so both records must
// outlive the engine unless SetUp replaces them.
void CSoftEncoder::Teardown() {
    if (m_byCapType) {
        StopAudioCap();
        StopVideoCap();
        StopVideoSend();
        if (HasAudio()) {
            StopAudioSend();
        } else if (IsExternal()) {
            // Cleared directly, since StopAudioSend would record an error for an external source.
            m_bSendAudio = false;
            SetStatusFlag(&TEncoderStatus::m_bAudioSendStart, false);
        }
    }
    if (m_uTimer) {
        timeKillEvent(m_uTimer);
        m_uTimer = 0;
    }
    if (CCapWindow* wnd = m_pcCapWnd) {
        // The callback goes first, so a frame delivered while the driver is being disconnected
        // finds none and is dropped.
        wnd->SetVideoStreamCallback(nullptr);
        wnd->SetUserData(nullptr);
        wnd->DriverDisconnect();
    }
    if (m_tCapThread.joinable()) {
        // Posted until it is taken (a full queue refuses it), then waited for.
        bool posted = false;
        // Waits up to 5 seconds for the thread to end, retrying the post until it is accepted,
        // which also covers a thread id that is still 0 at first. The second loop goes on only if
        // no post got through.
        for (int i = 0; i < 500 && !m_bCapThreadDone; ++i) {
            if (!posted && m_dwCapThreadId) posted = PostThreadMessageA(m_dwCapThreadId, WM_QUIT, 0, 0);
            Sleep(10);
        }
        while (!posted && !m_bCapThreadDone && m_dwCapThreadId) {
            posted = PostThreadMessageA(m_dwCapThreadId, WM_QUIT, 0, 0);
            Sleep(10);
        }
        m_tCapThread.join();  // never killed: waited for
        m_dwCapThreadId = 0;
    }
    {
        std::lock_guard<std::mutex> g(m_previewLock);
        m_pcPainter.reset();
        m_bPreviewDc = false;
        m_hPreviewWnd = nullptr;
    }
    m_vVideoBuf.clear();
    m_vPlanes.clear();
    m_vExtAudioBuf.clear();
    delete m_pcExtCodec;
    m_pcExtCodec = nullptr;
    {
        std::lock_guard<std::mutex> g(m_readerLock);
        delete m_ptReader;
        m_ptReader = nullptr;
        m_dwReaderState = 0;
    }
    m_bLocksCreated = false;
    if (m_hWndReady) CloseHandle(m_hWndReady);
    if (m_hSendIdle) CloseHandle(m_hSendIdle);
    // Cleared so that the next Teardown, at the latest the one in the destructor, does not close
    // them twice.
    m_hWndReady = m_hSendIdle = nullptr;
    delete m_pcVideoSnd;
    delete m_pcExtAudioSnd;
    m_pcVideoSnd = m_pcExtAudioSnd = nullptr;
    m_bExtAudioSndCreated = false;

    // With type 0 neither HasAudio nor IsExternal holds, so the audio operations do nothing or
    // fail until the next SetUp.
    m_byCapType = 0;
    m_bStartAudioCap = false;
    m_bStartVideoCap = false;
    m_bEncAudio = m_bSendAudio = m_bMute = false;
    m_bPriorityLowered = false;
    m_dwSSRC = 0;
    m_byVolume = 255;
    // Clears all six flags, including one that a failed stop above had raised again.
    if (m_ptStatus) {
        m_ptStatus->m_bVideoCapStart = m_ptStatus->m_bAudioCapStart = 0;
        m_ptStatus->m_bVideoEncStart = m_ptStatus->m_bAudioEncStart = 0;
        m_ptStatus->m_bVideoSendStart = m_ptStatus->m_bAudioSendStart = 0;
    }
}
