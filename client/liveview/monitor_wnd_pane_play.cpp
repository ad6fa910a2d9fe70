#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_call_volume.h"
#include "client/liveview/pane_mouse_ptz.h"
#include "client/liveview/pane_play_ptz_env.h"
#include "client/liveview/safe_file_name.h"

#include <arpa/inet.h>

#include <cstring>
#include <filesystem>
#include <new>

#include "compat/draw/surface.h"
#include "compat/win32/win32_shell.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kLargeFramePanes = 4;
// Payload type pairs of the decoder, and the spans (ms) after which lost video and audio
// packets are asked for again.
constexpr uint8_t kPayloadMap[] = {106, 106, 0, 34, 0, 31, 97, 97};
constexpr TRSParam kVideoResend{200, 500, 800, 1100};
constexpr TRSParam kAudioResend{40, 40, 40, 80};

// What a play window without a decoder shows: the black a decoder's clear paints.
constexpr uint32_t kNoPictureColour = 0x000000;

// The decoder's intelligent-analysis data: received and not used.
void OnIntelligentData(corvane::draw::DrawContext*, TFrameHdr*, uintptr_t) {}

}  // namespace

CMonitorWndPanePlay::CMonitorWndPanePlay(int index, HWND wnd) : m_nIndex(index), m_call(nullptr, index) {
    m_call.SetHost(this);
    m_fnOpenFolder = [](const std::string& folder) {
        ShellExecuteA(nullptr, "open", folder.c_str(), nullptr, nullptr, SW_SHOWMINIMIZED);
    };
    if (wnd && IsWindow(wnd)) {
        m_bTakenOver = Subclass(wnd) != nullptr;
        if (!m_bTakenOver) m_hWnd = wnd;
        // A window taken over accepts device drags as one it creates does.
        AddDropWnd(m_hWnd, this);
    }
}

CMonitorWndPanePlay::~CMonitorWndPanePlay() {
    RemoveDropWnd(m_hWnd);
    HideCallVolume();
    if (g_pNcGlobal && g_pNcGlobal->m_pCallPanePlay == this) g_pNcGlobal->m_pCallPanePlay = nullptr;
    if (m_recorder.IsRecording()) m_recorder.StopRec();
    StopTransfer();
    ReleaseDecoder();
    if (m_bTakenOver) {
        if (IsWindow(m_hWnd)) {
            KillTimer(m_hWnd, TIMER_ID_LOSS_SAMPLE);
            KillTimer(m_hWnd, TIMER_ID_EXPLORER_GUARD);
        }
        Unsubclass();
    } else if (m_hWnd && IsWindow(m_hWnd)) {
        DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

HWND CMonitorWndPanePlay::Create(HWND parent) {
    if (m_hWnd) return m_hWnd;
    HWND h = CWindowWnd::Create(parent, "MonitorWndPanePlay", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                0, 0, 0, 0, 0);
    if (!h) NcLogError("CMonitorPanePlayWnd Index = %d Create Failed!!", m_nIndex);
    AddDropWnd(h, this);
    return h;
}

bool CMonitorWndPanePlay::OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT) {
    auto* pane = static_cast<CMonitorBodyPaneUI*>(m_pPane);
    return pane && pane->OnMDLDropTargetDrop(text, type, payload);
}

LRESULT CMonitorWndPanePlay::ResponseDefaultKeyEvent(WPARAM wParam) { return wParam == VK_ESCAPE ? 1 : 0; }

LRESULT CMonitorWndPanePlay::OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    NcLogDebug("CMonitorWndPanePlay::OnKeyDown\n");
    if (!m_pKeyTarget) {
        bHandled = FALSE;
        return 0;
    }
    return m_pKeyTarget->OnKeyDown(uMsg, wParam, lParam, bHandled);
}

LRESULT CMonitorWndPanePlay::OnKeyUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (!m_pKeyTarget) {
        bHandled = FALSE;
        return 0;
    }
    return m_pKeyTarget->OnKeyUp(uMsg, wParam, lParam, bHandled);
}

void CMonitorWndPanePlay::FitToPlayRegion() {
    auto* pane = static_cast<CMonitorBodyPaneUI*>(m_pPane);
    if (!pane || m_bFitting || !pane->FindPaneControl("MonitorBodyPanePlayRgn") || !pane->IsVisible()) return;
    m_bFitting = true;  // moving the window sizes it again
    pane->PlacePlayWnd();
    m_bFitting = false;
}

int CMonitorWndPanePlay::CreateDecoder() {
    if (m_pDecoder) return 1;
    m_pDecoder = new (std::nothrow) CNcVxvDecoderAdapter();
    if (!m_pDecoder) return 0;
    // The first four panes are the large ones of most layouts: their receivers take frames
    // of up to four times the usual size.
    const int rc = m_pDecoder->CreateDecoder(m_nIndex >= 0 && m_nIndex < kLargeFramePanes, m_hWnd);
    if (rc == 1) {
        NcLogInfo("(CMonitorWndPanePlay)创建解码器成功\n");
    } else if (rc == -1) {
        NcLogError("(CMonitorWndPanePlay)创建音频解码器失败，但仍继续\n");
    } else {
        NcLogError("(CMonitorWndPanePlay)创建解码器失败\n");
        ReleaseDecoder();
        return 0;
    }
    CVxvDecoder* dec = m_pDecoder->m_pVxvDecoder;
    dec->SetVideoPayloadMap(kPayloadMap, int(sizeof kPayloadMap / 2));
    // Lost packets are asked for again while the client's network retransmission is on.
    dec->ResetVideoRSFlag(kVideoResend, g_bNcNetRetrans);
    dec->ResetAudioRSFlag(kAudioResend, 1);
    return rc;
}

void CMonitorWndPanePlay::ReleaseDecoder() {
    if (!m_pDecoder) return;
    m_pDecoder->Stop();
    // A pane without a decoder shows no picture: its last frame goes with the decoder.
    if (m_pDecoder->m_pVxvDecoder) m_pDecoder->m_pVxvDecoder->ClearWindow();
    delete m_pDecoder;
    m_pDecoder = nullptr;
    m_bPlaying = false;
    m_bIntelligent = false;  // the analysis callback went with the decoder
}

void CMonitorWndPanePlay::SetDecodeAllFrames() {
    if (m_pDecoder) m_pDecoder->DecodeAllFrames();
}

int CMonitorWndPanePlay::SetNetParam(const TMediaRcvAddr& addr) {
    // A window whose decoder went (a start that could not receive) builds a new one.
    if (!m_pDecoder && CreateDecoder() == 0) return 0;
    m_pDecoder->SetNetParam(addr);
    return 1;
}

void CMonitorWndPanePlay::SetAudioMute(bool mute) {
    m_bMuted = mute;
    if (m_pDecoder && m_pDecoder->m_pVxvDecoder) m_pDecoder->m_pVxvDecoder->SetAudioMute(mute ? 1 : 0);
}

int CMonitorWndPanePlay::AudioVolume() const {
    if (!m_pDecoder || !m_pDecoder->m_pVxvDecoder) return 255;
    uint8_t v = 255;
    if (m_pDecoder->m_pVxvDecoder->GetAudioVolume(&v) != 0) return 255;
    return v;
}

void CMonitorWndPanePlay::SetAudioVolume(int volume) {
    if (m_pDecoder && m_pDecoder->m_pVxvDecoder) m_pDecoder->m_pVxvDecoder->SetAudioVolume((uint8_t)volume);
}

bool CMonitorWndPanePlay::StartPlay() {
    if (!m_pDecoder) {
        NcLogInfo("StartPlay return at 1\n");
        return false;
    }
    m_bPlaying = m_pDecoder->Play(true, m_bAudioVideo) != 0;
    m_tBaseStatis = TDecoderStatis{};
    if (!m_bPlaying) {
        // A decoder that cannot receive goes: the next start builds a new one.
        ReleaseDecoder();
        NcLogInfo("StartPlay return at 2\n");
        return false;
    }
    GetStatis(&m_tBaseStatis);
    EnableFrameDraw(CPaneOverlay::NeedsDrawing(m_overlay.Get()));
    NcLogInfo("StartPlay return at 3\n");
    return true;
}

void CMonitorWndPanePlay::StopPlay() {
    if (m_pDecoder) m_pDecoder->Stop();
    m_bPlaying = false;
}

void CMonitorWndPanePlay::ClearWindow() {
    if (m_pDecoder && m_pDecoder->m_pVxvDecoder) m_pDecoder->m_pVxvDecoder->ClearWindow();
}

void CMonitorWndPanePlay::SetTarget(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t minor) {
    m_wNvrInsId = ins;
    m_byDevId = dev;
    m_byChnId = chn;
    m_byMinor = minor;
    m_call.SetTarget(ins, dev, chn);
}

void CMonitorWndPanePlay::Repaint() {
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CMonitorWndPanePlay::GetStatis(TDecoderStatis* statis) const {
    if (!m_pDecoder || !m_pDecoder->m_pVxvDecoder) return false;
    return m_pDecoder->m_pVxvDecoder->GetDecoderStatis(statis) == 0;
}

std::string CMonitorWndPanePlay::SnapshotFileName(const std::string& chnName, time_t now) {
    const std::string name = SafeFileNamePart(chnName);
    struct tm t {};
    localtime_r(&now, &t);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%d%02d%02d%02d%02d%02d.jpg", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return name + "_" + stamp;
}

bool CMonitorWndPanePlay::SnapshotToFolder(std::string* folder, const std::string& chnName, time_t now) {
    if (!m_bPlaying || !m_pDecoder || !m_pDecoder->m_pVxvDecoder || !folder || folder->empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    // The folder text may come without its closing separator: the picture belongs inside it.
    std::string path = *folder;
    if (path.back() != '/') path += '/';
    path += SnapshotFileName(chnName, now);
    CVxvDecoder* d = m_pDecoder->m_pVxvDecoder;
    d->GrabPic(0, 0);
    int rc = d->SaveLastFrameAsJpeg(path.c_str(), 1);
    NcLogInfo("Snap image: %s, ret = %d\n", path.c_str(), rc);
    if (rc != 0) return false;
    *folder = path;
    return true;
}

void CMonitorWndPanePlay::Place(const RECT* rc, bool fourPanes) {
    if (!m_hWnd) return;
    if (!rc) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    m_rcRegion = *rc;
    m_bFourPanes = fourPanes;
    const RECT r = FitPlayRect(*rc, m_nDisplayMode, m_nVideoW, m_nVideoH, fourPanes);
    SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    ::ShowWindow(m_hWnd, SW_SHOW);
    UpdateMouseAreas();
}

void CMonitorWndPanePlay::SetRecordMark(bool on) {
    m_overlay.Update([&](TPaneOverlayState& s) { s.bRecordMark = on; });
    EnableFrameDraw(CPaneOverlay::NeedsDrawing(m_overlay.Get()));
}

void CMonitorWndPanePlay::SetSensorOverlay(bool on) {
    m_overlay.Update([&](TPaneOverlayState& s) { s.bSensor = on; });
    if (on) EnableFrameDraw(true);
}

void CMonitorWndPanePlay::SetSensorText(const std::vector<std::string>& lines) {
    std::shared_ptr<const TOverlayBitmap> text = RenderSensorLines(lines);
    m_overlay.Update([&](TPaneOverlayState& s) { s.sensorText = std::move(text); });
}

bool CMonitorWndPanePlay::EnableFrameDraw(bool on) {
    if (!m_pDecoder || !m_bPlaying) return false;
    return m_pDecoder->SetDrawCallBack(on ? this : nullptr);
}

void CMonitorWndPanePlay::OnVideoDraw(uintptr_t value) {
    DrawOverFrame(reinterpret_cast<corvane::draw::DrawContext*>(value));
}

void CMonitorWndPanePlay::DrawOverFrame(corvane::draw::DrawContext* dc) {
    // Drawing is switched on only while an overlay needs it (at the start of playing and at
    // every change of the overlays), so there is no first frame to switch it off again.
    CPaneOverlay::Draw(m_overlay.Get(), dc);
}

LRESULT CMonitorWndPanePlay::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_SIZE:
            if (LOWORD(lParam) != 0) FitToPlayRegion();
            UpdateMouseAreas();
            break;
        case WM_SHOWWINDOW:
            if (!wParam) {
                if (!IsCalling())
                    HideCallVolume();
                else if (CallVolumeVisible())
                    ::ShowWindow(m_pCallVolume->GetHWND(), SW_HIDE);
            }
            break;
        case WM_SETCURSOR: SetCursor(ModeCursor()); return 1;
        case WM_MOUSELEAVE: SetCursor(LoadCursor(nullptr, IDC_ARROW)); break;
        case WM_TIMER:
            if (wParam == TIMER_ID_LOSS_SAMPLE) {
                OnLossTimer();
                return 0;
            }
            if (wParam == TIMER_ID_ZOOM_ANIMATE) {
                if (!m_zoom.Step()) KillTimer(m_hWnd, TIMER_ID_ZOOM_ANIMATE);
                ApplyZoom();
                return 0;
            }
            if (wParam == TIMER_ID_WHEEL_STOP) {
                if (m_pMousePtz)
                    m_pMousePtz->WheelStop(m_bPlaying);
                else
                    KillTimer(m_hWnd, TIMER_ID_WHEEL_STOP);
                return 0;
            }
            if (wParam == TIMER_ID_EXPLORER_GUARD) {
                KillTimer(m_hWnd, TIMER_ID_EXPLORER_GUARD);
                m_bExplorerGuard = false;
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            if (EmulateDoubleClick(uMsg, wParam, lParam)) return 0;
            NcLogInfo("LButtonDown tick = %ld", (long)GetTickCount());
            [[fallthrough]];
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDBLCLK: {
            const POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            // A double click closes a full-screen window before any mouse mode sees it.
            if (uMsg != WM_LBUTTONDBLCLK && OnModeMouse(uMsg, wParam, pt)) return 0;
            if (m_pPane && m_hWnd) {
                POINT at = pt;
                MapWindowPoints(m_hWnd, GetParent(m_hWnd), &at, 1);
                if (static_cast<CMonitorBodyPaneUI*>(m_pPane)->OnPlayWndMouse(uMsg, wParam, at)) return 0;
            }
            if (uMsg == WM_LBUTTONDBLCLK) OnModeMouse(uMsg, wParam, pt);
            break;
        }
        case WM_MOUSEWHEEL: {
            POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            if (m_hWnd) ScreenToClient(m_hWnd, &pt);
            if (OnModeMouse(uMsg, wParam, pt)) return 0;
            break;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            // The pool's windows are taken over and skip the skinned window's key slots: their
            // keys go to the hosting monitor window here all the same.
            if (m_bTakenOver) {
                BOOL handled = TRUE;
                const LRESULT r = uMsg == WM_KEYDOWN ? OnKeyDown(uMsg, wParam, lParam, handled)
                                                     : OnKeyUp(uMsg, wParam, lParam, handled);
                if (handled) return r;
            }
            break;
        case WM_PANE_REDUCE_DUE:
            if (m_bPlaying) m_loss.SetPending();
            return 0;
        case WM_VIDEO_RESOLUTION_CHANGED: OnResolutionChanged(wParam, lParam); return 0;
        case WM_ERASEBKGND:
            // The window layer erases nothing by itself, and the black a decoder posts to its
            // own thread as it goes is lost when that thread ends first (it ends on the first
            // frame tick that finds the decoder going, which a busy machine leaves queued in
            // front of the clear). A window without a decoder paints its black background here,
            // so a pane whose stream ended never keeps its last picture.
            if (!m_pDecoder && m_hWnd) {
                corvane::draw::FillWindow(m_hWnd, kNoPictureColour);
                return 1;
            }
            break;
        default: break;
    }
    if (!m_hWnd) return 0;
    // A window taken over was never set up as a skinned window: the rest goes to its own
    // window procedure.
    if (m_bTakenOver) return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CMonitorWndPanePlay::OnResolutionChanged(WPARAM wParam, LPARAM lParam) {
    EndMouseActions();
    if ((HWND)wParam != m_hWnd) return;
    const uint32_t v = (uint32_t)lParam;
    if ((v & 0xFFFF) != 0 && v > 0xFFFF) {
        m_nVideoW = (int)(v & 0xFFFF);
        m_nVideoH = (int)(v >> 16);
    } else {
        m_nVideoW = 352;
        m_nVideoH = 288;
    }
    // Fitted to the new size where it shows; a window hidden (its pane outside the layout, or
    // its page covered by another) stays hidden until it is placed again.
    if (m_rcRegion.right > m_rcRegion.left && m_hWnd && ::IsWindowVisible(m_hWnd)) Place(&m_rcRegion, m_bFourPanes);
    m_loss.Restart();
    if (m_hWnd) SetTimer(m_hWnd, TIMER_ID_LOSS_SAMPLE, 2000, nullptr);
}

CPaneLossWatch::EAction CMonitorWndPanePlay::OnLossTimer() {
    TDecoderStatis st{};
    GetStatis(&st);
    const CPaneLossWatch::EAction a = m_loss.Sample(st.m_dwVideoRecvFrame, st.m_dwVideoLoseFrame);
    if (m_hWnd) SetTimer(m_hWnd, TIMER_ID_LOSS_SAMPLE, 1000, nullptr);
    if (a != CPaneLossWatch::NONE && m_pPane)
        static_cast<CMonitorBodyPaneUI*>(m_pPane)->OnLossVerdict(a, (uint32_t)m_loss.LastLost());
    return a;
}

void CMonitorWndPanePlay::SetMouseMode(int mode) {
    if (mode == m_nMouseMode) return;
    if (m_nMouseMode == 1) {
        m_zoom.Reset();
        if (m_hWnd) KillTimer(m_hWnd, TIMER_ID_ZOOM_ANIMATE);
        ApplyZoom();
    }
    m_nMouseMode = mode;
    m_overlay.Update([mode](TPaneOverlayState& s) {
        s.nMouseMode = mode;
        if (mode != 2) s.bRectDrawing = false;
    });
    EnableFrameDraw(CPaneOverlay::NeedsDrawing(m_overlay.Get()));
}

void CMonitorWndPanePlay::LeavePtzAndZoom() {
    m_bZoomDrag = false;
    if (m_nMouseMode != 0) SetMouseMode(0);
}

bool CMonitorWndPanePlay::SetSharpen(bool on) {
    if (!m_pDecoder || !m_pDecoder->m_pVxvDecoder) return false;
    CVxvDecoder* d = m_pDecoder->m_pVxvDecoder;
    if (d->SetSharpen(on ? 1 : 0) != 1) return false;  // 1: the flag is set
    d->SetD1Frame(on ? 1 : 0);
    m_pDecoder->m_bSharpen = on ? 1 : 0;
    return true;
}

bool CMonitorWndPanePlay::IsSharpened() const { return m_bPlaying && m_pDecoder && m_pDecoder->m_bSharpen; }

bool CMonitorWndPanePlay::SetIntelligentCallBack(bool on) {
    if (!m_pDecoder || !m_pDecoder->m_pVxvDecoder) {
        // Without a decoder there is no callback to remove.
        if (!on) m_bIntelligent = false;
        return !on;
    }
    if (m_pDecoder->m_pVxvDecoder->SetIntelligentCallBack(on ? OnIntelligentData : nullptr,
                                                          on ? reinterpret_cast<uintptr_t>(this) : 0) != 0)
        return false;
    m_bIntelligent = on;
    return true;
}

void CMonitorWndPanePlay::Snapshot(const std::string& folder, const std::string& chnName) {
    if (!m_bPlaying || folder.empty()) return;
    std::string path = folder;
    SnapshotToFolder(&path, chnName, time(nullptr));
    if (m_bExplorerGuard) return;
    m_bExplorerGuard = true;
    bool shown = false;
    struct TSearch {
        const std::string* folder;
        bool* shown;
    } search{&folder, &shown};
    EnumWindows(
        [](HWND wnd, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(lp);
            if (GetParent(wnd) || !IsWindowVisible(wnd)) return TRUE;
            char title[261] = {};
            GetWindowTextA(wnd, title, sizeof title);
            if (!PicFolderWindowMatches(title, *s->folder)) return TRUE;
            *s->shown = true;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!shown && m_fnOpenFolder) m_fnOpenFolder(folder);
    if (m_hWnd)
        SetTimer(m_hWnd, TIMER_ID_EXPLORER_GUARD, 2000, nullptr);
    else
        m_bExplorerGuard = false;
}

bool CMonitorWndPanePlay::PicFolderWindowMatches(const std::string& title, const std::string& folder) {
    // The folder's own name: the text between its last two separators.
    std::string f = folder;
    while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    const size_t cut = f.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? f : f.substr(cut + 1);
    NcLogInfo("EnumPicSaveWndProc: Title = %s, Fold = %s\n", title.c_str(), name.c_str());
    if (name.empty()) return false;
    if (name == "Desktop" || name == "桌面")
        return title.find("Desktop") != std::string::npos || title.find("桌面") != std::string::npos;
    if (name.size() == 2 && folder.size() == 3) return title.find("(" + name + ")") != std::string::npos;
    return title.find(name) != std::string::npos;
}

bool CMonitorWndPanePlay::StartTransfer(uint16_t port) {
    return m_pDecoder && m_pDecoder->StartTransfer(port, htonl(INADDR_LOOPBACK)) != 0;
}

void CMonitorWndPanePlay::StopTransfer() {
    if (m_pDecoder && m_pDecoder->m_bTransfer) m_pDecoder->StopTransfer();
}

bool CMonitorWndPanePlay::DecoderSize(uint32_t* width, uint32_t* height) const {
    TDecoderStatis st{};
    if (!GetStatis(&st)) return false;
    *width = st.m_dwWidth;
    *height = st.m_dwHeight;
    return true;
}
