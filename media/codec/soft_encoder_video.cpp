// The engine's video capture machinery: the camera's capture thread, window and service
// tick, and the timers and senders of the screen and external-source capture types. No
// operation switches video encoding or sending on, so the senders are only made ready.
#include <pthread.h>
#include <sched.h>

#include <new>
#include <system_error>

#include "compat/win32/win32.h"
#include "media/codec/encoder_log.h"
#include "media/codec/soft_encoder.h"
#include "media/codec/vxv_mp4_codec.h"

namespace {
constexpr size_t kVideoBufSize = 1 << 20;
constexpr size_t kPlanesSize = 1 << 20;
constexpr size_t kExtAudioBufSize = 28 + 4096;

bool Allocate(std::vector<u8>& v, size_t n) {
    try {
        v.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
}  // namespace

u16 CSoftEncoder::OpenPreview() {
    std::lock_guard<std::mutex> g(m_previewLock);
    m_pcPainter.reset(new (std::nothrow) corvane::draw::VideoPainter);
    if (!m_pcPainter) return ENC_ERR_DRAWDIB;
    const HWND wnd = m_ptParam ? m_ptParam->m_hPreviewWnd : nullptr;
    if (wnd) {
        if (!IsWindow(wnd)) return ENC_ERR_PREVIEW_DC;
        m_hPreviewWnd = wnd;
        m_pcPainter->SetWindow(wnd);
        m_bPreviewDc = true;
    }
    return 0;
}

void CSoftEncoder::CaptureThreadLoop() {
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // creates this thread's queue
    m_dwCapThreadId = GetCurrentThreadId();
    auto* wnd = new (std::nothrow) CCapWindow;
    m_pcCapWnd = wnd;
    if (m_hWndReady) SetEvent(m_hWndReady);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    m_pcCapWnd = nullptr;
    delete wnd;
    m_bCapThreadDone = true;
}

u16 CSoftEncoder::SetUpCamera() {
    if (!Allocate(m_vVideoBuf, kVideoBufSize)) return ENC_ERR_MEMORY;
    m_uTimer = timeSetEvent(40, 1, &CSoftEncoder::CameraTick, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    if (!m_uTimer) return ENC_ERR_TIMER;
    m_hSendIdle = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    m_hWndReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!m_hSendIdle || !m_hWndReady) return ENC_ERR_EVENT;

    // The priority of TEncoderParam has no unprivileged equivalent here; the affinity
    // mask is applied.
    m_bCapThreadDone = false;
    try {
        m_tCapThread = std::thread([this] { CaptureThreadLoop(); });
    } catch (const std::system_error&) {
        m_bCapThreadDone = true;
        return ENC_ERR_THREAD;
    }
    if (m_ptParam && m_ptParam->m_byAffinityMask) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 0; i < 8; ++i)
            if (m_ptParam->m_byAffinityMask & (1u << i)) CPU_SET(i, &set);
        pthread_setaffinity_np(m_tCapThread.native_handle(), sizeof(set), &set);
    }

    CCapWindow* wnd = nullptr;
    if (WaitForSingleObject(m_hWndReady, 5000) != WAIT_OBJECT_0 || !(wnd = m_pcCapWnd)) return ENC_ERR_CAPWND_NOT_READY;
    wnd->SetUserData(this);
    wnd->SetVideoStreamCallback(&CSoftEncoder::FrameCallback);

    bool connected = false;
    for (int i = 0; i < 10 && !connected; ++i) connected = wnd->DriverConnect(i);
    if (!connected) return ENC_ERR_NO_CAPDRIVER;

    m_byExtAudioMode = 255;
    if (!wnd->GetSequenceSetup(&m_tCapParms)) return ENC_ERR_GET_SEQSETUP;
    m_tCapParms.fCaptureAudio = FALSE;
    if (!wnd->SetSequenceSetup(m_tCapParms)) return ENC_ERR_SET_SEQSETUP;

    if (u16 rc = OpenPreview()) return rc;

    m_pcVideoSnd = new (std::nothrow) CVxvMediaSnd;
    if (!Allocate(m_vPlanes, kPlanesSize) || !m_pcVideoSnd) return ENC_ERR_MEMORY;
    return 0;
}

u16 CSoftEncoder::SetUpScreen() {
    m_pcVideoSnd = new (std::nothrow) CVxvMediaSnd;
    if (!Allocate(m_vVideoBuf, kVideoBufSize) || !m_pcVideoSnd) return ENC_ERR_MEMORY;
    // The event exists before the timer whose tick sets it starts.
    m_hSendIdle = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    if (!m_hSendIdle) return ENC_ERR_EVENT;
    m_uTimer = timeSetEvent(10, 1, &CSoftEncoder::SendIdleTick, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    if (!m_uTimer) return ENC_ERR_TIMER;
    m_byExtAudioMode = 255;
    if (!Allocate(m_vPlanes, kPlanesSize)) return ENC_ERR_MEMORY;
    return OpenPreview();
}

u16 CSoftEncoder::SetUpExternal() {
    {
        std::lock_guard<std::mutex> g(m_readerLock);
        m_ptReader = new (std::nothrow) TReaderHolder;
    }
    m_pcExtCodec = new (std::nothrow) CVxvMp4Codec;
    if (!m_ptReader || !m_pcExtCodec || !Allocate(m_vExtAudioBuf, kExtAudioBufSize) ||
        !Allocate(m_vVideoBuf, kVideoBufSize))
        return ENC_ERR_MEMORY;
    // No reader is ever attached: the tick has nothing to read.
    m_hSendIdle = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    if (!m_hSendIdle) return ENC_ERR_EVENT;
    m_uTimer = timeSetEvent(40, 1, &CSoftEncoder::SendIdleTick, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    if (!m_uTimer) return ENC_ERR_TIMER;
    if (u16 rc = OpenPreview()) return rc;
    m_pcVideoSnd = new (std::nothrow) CVxvMediaSnd;
    m_pcExtAudioSnd = new (std::nothrow) CVxvMediaSnd;
    if (!m_pcVideoSnd || !m_pcExtAudioSnd || !Allocate(m_vPlanes, kPlanesSize)) return ENC_ERR_MEMORY;
    return 0;
}

void CALLBACK CSoftEncoder::CameraTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<CSoftEncoder*>(user);
    CCapWindow* wnd = self->m_pcCapWnd;
    if (self->m_bStartVideoCap && wnd && !wnd->IsCapturing()) wnd->CaptureSequenceNoFile();
}

void CALLBACK CSoftEncoder::SendIdleTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    // The work this guards needs video encoding and sending, which nothing switches on.
    auto* self = reinterpret_cast<CSoftEncoder*>(user);
    if (self->m_hSendIdle) {
        ResetEvent(self->m_hSendIdle);
        SetEvent(self->m_hSendIdle);
    }
}

LRESULT CSoftEncoder::FrameCallback(CCapWindow* wnd, VIDEOHDR* hdr) {
    auto* self = wnd ? static_cast<CSoftEncoder*>(wnd->UserData()) : nullptr;
    if (!self) return 0;
    if (!self->m_bPriorityLowered.exchange(true)) {
        // Threads keep their priority here; the trace tells that the first frame came.
        EncPrintf(0, "[SetThreadPriority] VidCap bRet=%d, nPrePriority=%d, nRealPriority=%d", 0, 0, 0);
    }
    if (!self->m_bStartVideoCap) return 0;
    if (g_nEncPreviewOn && hdr) {
        std::lock_guard<std::mutex> g(self->m_previewLock);
        RECT rc{};
        // The driver's picture format is never asked for, so there is no source format
        // to draw from: the preview draws nothing.
        if (self->m_pcPainter && self->m_hPreviewWnd && self->m_bPreviewDc && GetClientRect(self->m_hPreviewWnd, &rc) &&
            self->m_tSrcFormat.biWidth > 0 && self->m_tSrcFormat.biHeight > 0) {
            self->m_pcPainter->Redraw();
        }
    }
    return 0;
}
