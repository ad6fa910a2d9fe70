/*
 * Opens as a pop-up for one map camera and ties three things together: the skin's controls, the
 * video player and the data manager's events. Creation finds the controls, and the window-init
 * notification then fills the caption, starts the video and places the window. From then on the
 * manager's events arrive in `Update`, which closes the window, restarts the video or changes the
 * selection. Closing runs in two stages: WM_CLOSE gives up the active slot and detaches from the
 * manager, and the final message stops the player, tells the opener and deletes the object.
 */
#include "client/emap/emap_camera_info.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "client/emap/emap_find_control.h"
#include "client/emap/emap_media_ctrl.h"
#include "client/emap/emap_video_player.h"
#include "client/emap/emap_view_toolbar.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/liveview/pane_env.h"
#include "compat/uitk/label.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kPlayerClass[] = "EmapVideoPlayer", kPlayerName[] = "EmapVideoPlayRgn",
               kCaptionName[] = "EMapCameraCaption";
constexpr UINT kStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr UINT kExStyle = WS_EX_TOOLWINDOW;
// The tick count must stay even: each odd tick grows the window and the next one shrinks it by the
// same step, so four ticks end at the starting size.
constexpr int kFlashStep = 3, kFlashTicks = 4;
constexpr uint16_t kVersionOldRights = 5120;

bool Named(CControlUI* c, const char* name) { return c && strcasecmp(c->GetName().GetData(), name) == 0; }

}  // namespace

CEMapCameraInfoUI::CEMapCameraInfoUI(CNCDataEMapManagerEx* manager, TEMapVideoEnv env, TClosed closed)
    : m_pData(manager), m_env(std::move(env)), m_fnClosed(std::move(closed)) {
    // Events can arrive from here on, before any window exists, which is why `Update` first tests
    // `m_hWnd`.
    if (m_pData) {
        m_pData->Attach(this);
        m_bAttached = true;
    }
}

CEMapCameraInfoUI::~CEMapCameraInfoUI() {
    if (m_bAttached && m_pData) m_pData->Detach(this);
}

// The player is built here rather than by the skin because it needs the manager and the video
// environment. Any other class name gets null.
CControlUI* CEMapCameraInfoUI::CreateControl(const char* cls) {
    if (std::strcmp(cls, kPlayerClass) == 0) return new CEMapVideoPlayerUI(m_pData, m_env);
    return nullptr;
}

bool CEMapCameraInfoUI::Open(HWND owner, uint32_t cameraKey, int playWndId, POINT anchor) {
    // Stored before `Create`, since the window's own handlers read the key, the id and the anchor.
    m_dwCameraKey = cameraKey;
    m_nPlayWndId = playWndId;
    m_ptAnchor = anchor;
    if (!Create(owner, "EmapPlayWnd", kStyle, kExStyle, anchor.x, anchor.y, kWidth, kHeight)) return false;
    ShowWindow(true, false);
    return true;
}

// The key packs local NVR id, device and channel into its low three bytes: 0x020105 is NVR 2,
// device 1, channel 5. Callers take a result below 1 as no usable instance.
int CEMapCameraInfoUI::Ins() const { return m_env.nvr ? m_env.nvr->NvrInsOfLocalId(Local()) : -1; }

bool CEMapCameraInfoUI::FindControls() {
    CControlUI *player = nullptr, *caption = nullptr;
    FindSubControlByNameStr(&m_PaintManager, kPlayerName, nullptr, &player);
    FindSubControlByNameStr(&m_PaintManager, kCaptionName, nullptr, &caption);
    m_pPlayer = player ? static_cast<CEMapVideoPlayerUI*>(player->GetInterface(kPlayerClass)) : nullptr;
    m_pCaption = caption ? static_cast<CLabelUI*>(caption->GetInterface("Label")) : nullptr;
    // `StartVideo` and `HandleMessage` use `m_pPlayer` without a null test on the strength of this
    // flag.
    m_bFound = m_pPlayer && m_pCaption;
    return m_bFound;
}

void CEMapCameraInfoUI::InitWindow() {
    if (!FindControls()) NcLogError("EmapPlayWnd: the skin lacks %s or %s\n", kPlayerName, kCaptionName);
}

void CEMapCameraInfoUI::FillTexts() {
    // Cleared first, so that a camera without an instance doesn't keep earlier names.
    m_sNvrName.clear();
    m_sChnName.clear();
    const int ins = Ins();
    if (ins < 1 || !m_env.nvr) return;
    m_sNvrName = m_env.nvr->NvrName(uint16_t(ins));
    m_sChnName = m_env.nvr->ChnDisplayName(uint16_t(ins), Dev(), Chn());
}

void CEMapCameraInfoUI::SetCaption() {
    m_sCaption = "[" + m_sNvrName + "] " + m_sChnName;
    if (m_pCaption) m_pCaption->SetText(m_sCaption.c_str());
}

void CEMapCameraInfoUI::StartVideo() {
    if (!m_bFound || !m_env.nvr) return;
    const int ins = Ins();
    if (ins < 1 || !m_env.nvr->IsDvsOnline(uint16_t(ins), Dev())) return;
    const uint16_t version = m_env.nvr->NvrVersion(uint16_t(ins));
    // Without the right the operator is told so and nothing plays.
    if (!m_env.nvr->CheckChnRight(uint16_t(ins), Dev(), Chn(), version < kVersionOldRights, true)) return;
    m_pPlayer->CreateWindows(m_hWnd);
    // Id -1 marks a window outside the numbered play windows: the player gets its windows, but no
    // video is requested.
    if (m_nPlayWndId == -1) return;
    // Both ends of the range count. With play window 7, version 5120 or 12812 plays as view 3,
    // while 5119 or 12813 plays as view 7.
    const bool shared = version >= kSharedViewFrom && version <= kSharedViewTo;
    m_pPlayer->m_wViewId = uint16_t(shared ? kSharedView : m_nPlayWndId);
    m_pPlayer->m_dAspect = 0;
    m_pPlayer->Play(uint8_t(ins), Dev(), Chn());
}

void CEMapCameraInfoUI::ShowCamera() {
    FillTexts();
    StartVideo();
    if (Ins() >= 1) SetCaption();
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    ::MoveWindow(m_hWnd, m_ptAnchor.x, m_ptAnchor.y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    // Comes after the move to the anchor, because an anchor near a screen edge can leave part of
    // the window outside the work area.
    KeepOnScreen();
}

void CEMapCameraInfoUI::KeepOnScreen() {
    const bool top = m_pData && m_pData->IsMultiScreenSet();
    ::SetWindowPos(m_hWnd, top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoA(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info)) return;
    const RECT& work = info.rcWork;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // With a work area from 0 to 1920 and a width of 400, a left edge of 1700 becomes min(1700,
    // 1520) = 1520. The outer max wins when the window is larger than the work area, so its left
    // and top edges stay visible.
    const int x = std::max(work.left, std::min(int(rc.left), int(work.right) - w));
    const int y = std::max(work.top, std::min(int(rc.top), int(work.bottom) - h));
    if (x != rc.left || y != rc.top) ::MoveWindow(m_hWnd, x, y, w, h, TRUE);
}

void CEMapCameraInfoUI::Flash() {
    // A nonzero counter means a shake is under way; a further request then leaves its timer alone.
    if (m_nFlash == 0) ::SetTimer(m_hWnd, kTimerFlash, kFlashMs, nullptr);
}

void CEMapCameraInfoUI::OnTimer(UINT id) {
    if (id == kTimerFlash) {
        RECT rc{};
        ::GetWindowRect(m_hWnd, &rc);
        // Tick 1 gives d = 3: the corner moves out by 3 and each dimension grows by 6. Tick 2
        // gives -3 and undoes it.
        const int d = ++m_nFlash % 2 ? kFlashStep : -kFlashStep;
        ::MoveWindow(m_hWnd, rc.left - d, rc.top - d, rc.right - rc.left + 2 * d, rc.bottom - rc.top + 2 * d, TRUE);
        if (m_nFlash >= kFlashTicks) {
            m_nFlash = 0;
            ::KillTimer(m_hWnd, kTimerFlash);
        }
    } else if (id == kTimerDeviceGone) {
        ::KillTimer(m_hWnd, kTimerDeviceGone);
        CloseWith(0);
    }
}

void CEMapCameraInfoUI::Close() { CloseWith(0); }

LRESULT CEMapCameraInfoUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Messages can come before the controls are found, and the cases below need the player.
    if (m_bFound) {
        switch (uMsg) {
            case WM_NCLIB_BEG_VIEW_RES:
            case WM_NCLIB_END_VIEW_RES:
            case WM_NCLIB_BEG_VIEW_NTY:
            case WM_NCLIB_ENC_CHA_PAR_CHA_NTY: m_pPlayer->OnNclibMessage(uMsg, wParam, lParam); break;
            case WM_TIMER: OnTimer(UINT(wParam)); break;
            case WM_VIDEO_RESOLUTION_CHANGED: m_pPlayer->OnVideoResolution(wParam, lParam); return 0;
            case WM_SIZE: {
                CControlUI *max = nullptr, *restore = nullptr;
                FindSubControlByNameStr(&m_PaintManager, "maxbtn", nullptr, &max);
                FindSubControlByNameStr(&m_PaintManager, "restorebtn", nullptr, &restore);
                if (max) max->SetVisible(wParam != SIZE_MAXIMIZED);
                if (restore) restore->SetVisible(wParam == SIZE_MAXIMIZED);
                break;
            }
            default: break;
        }
    }
    if (uMsg == WM_CLOSE) {
        // The key moves aside so that `OnFinalMessage` can still report it, while `CameraKey`
        // reads 0 during the rest of the close.
        m_dwClosedKey = m_dwCameraKey;
        m_dwCameraKey = 0;
        if (m_pData && m_nPlayWndId != -1 && m_pData->m_nActivePlayWnd == m_nPlayWndId) {
            m_pData->m_nActivePlayWnd = -1;
            m_pData->m_pActivePlayWnd = nullptr;
            // The high half names the window losing the selection and the low half the one gaining
            // it; 0xFFFF stands for none. Window 5 sends 0x0005FFFF.
            m_pData->NotifyObservers(this, HINT_EMAP_PLAYWND_ACTIVE, uint32_t(m_nPlayWndId) << 16 | 0xFFFF, 0);
        }
        if (m_bAttached && m_pData) m_pData->Detach(this);
        // Keeps the destructor from detaching a second time. A window destroyed without WM_CLOSE
        // still has the flag set and is detached there.
        m_bAttached = false;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

void CEMapCameraInfoUI::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) return ShowCamera();
    if (msg.sType == uinotify::kCtrlnTimer) return OnTimer(UINT(msg.wParam));
    if (msg.sType != uinotify::kBnClick) return;
    if (Named(msg.pSender, "closebtn"))
        Close();
    else if (msg.pSender)
        OnCaptionButton(msg.pSender->GetName().GetData());
}

void CEMapCameraInfoUI::OnFinalMessage(HWND hWnd) {
    if (m_pPlayer) {
        m_pPlayer->StopPlayReq();
        m_pPlayer->Close();
    }
    const uint32_t key = m_dwClosedKey ? m_dwClosedKey : m_dwCameraKey;
    // Moved to a local so that the callback runs once, after the base class has finished but while
    // the object passed to it still exists. Nothing may touch the members after the `delete`.
    auto closed = std::move(m_fnClosed);
    CDialogBase::OnFinalMessage(hWnd);
    if (closed) closed(key, this);
    delete this;
}

void CEMapCameraInfoUI::SetSelected(bool on) {
    if (!m_pPlayer) return;
    if (on) {
        ShowWindow(true, false);
        // A playing window only refreshes its title; an idle one starts the player's toolbar wait,
        // which losing the selection cancels.
        if (m_pPlayer->IsPlaying())
            m_pPlayer->UpdateTitle();
        else if (m_pPlayer->GetManager())
            m_pPlayer->GetManager()->SetTimer(m_pPlayer, CEMapVideoPlayerUI::kTimerToolbarWait,
                                              CEMapVideoPlayerUI::kToolbarWaitMs);
    } else if (!m_pPlayer->IsPlaying() && m_pPlayer->GetManager()) {
        m_pPlayer->GetManager()->KillTimer(m_pPlayer, CEMapVideoPlayerUI::kTimerToolbarWait);
    }
}

void CEMapCameraInfoUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    if (!m_hWnd) return;
    const int ins = Ins();
    switch (event) {
        case HINT_EMAP_RELEASE:
        case HINT_EMAP_SELECT: Close(); break;
        case HINT_EMAP_CAMERA_DEL:
            if (value == m_dwCameraKey) Close();
            break;
        case HINT_EMAP_CAMERA_DEVSTATE:
            NcLogDebug("电子地图监控点设备状态改变\n");
            if (value != Local()) break;
            // An offline device gets one second of grace: if it is back online in a later event
            // before the timer fires, the close is called off.
            if (ins >= 1 && m_env.nvr && m_env.nvr->IsDvsOnline(uint16_t(ins), Dev()))
                ::KillTimer(m_hWnd, kTimerDeviceGone);
            else
                ::SetTimer(m_hWnd, kTimerDeviceGone, kDeviceGoneMs, nullptr);
            break;
        case HINT_EMAP_CAMERA_DEVREPLEASE:
            ::KillTimer(m_hWnd, kTimerDeviceGone);
            // The client core names the NVR by its instance here, not by its local id.
            if (ins >= 1 && uint8_t(value >> 16) == ins && uint8_t(value >> 8) == Dev() && m_pPlayer) {
                NcLogDebug("==============HINT_EMAP_CAMERA_DEVREPLEASE=========\n");
                // Set before the stop request, so the player already knows to start again when the
                // stop takes effect.
                m_pPlayer->m_bRestartAfterStop = 1;
                m_pPlayer->StopPlayReq();
            }
            [[fallthrough]];
        case HINT_EMAP_CALLSTATE:
            if (m_pPlayer && m_pPlayer->Toolbar() && (value & 0xFF) == (m_pPlayer->m_wViewId & 0xFF))
                m_pPlayer->Toolbar()->UpdateButtons();
            break;
        case HINT_EMAP_ALARM_NVRCLEAR:
            NcLogDebug("电子地图监控点设备状态改变\n");
            // Unlike the device-state event, this one closes at once, without the grace period.
            if (value == Local() && !(ins >= 1 && m_env.nvr && m_env.nvr->IsDvsOnline(uint16_t(ins), Dev())))
                CloseWith(0);
            break;
        case HINT_EMAP_PLAYWND_ACTIVE:
            if (m_nPlayWndId == -1) break;
            // Deselect comes before select, so a value naming this window in both halves leaves it
            // selected.
            if (int((value >> 16) & 0xFFFF) == m_nPlayWndId) SetSelected(false);
            if (int(value & 0xFFFF) == m_nPlayWndId) SetSelected(true);
            break;
        case HINT_EMAP_WND_POS: KeepOnScreen(); break;
        case HINT_EMAP_PLAYWND_HOVER:
            if (m_pPlayer) m_pPlayer->UpdateHover();
            break;
        case HINT_EMAP_NVR_DISCONNECT:
            NcLogDebug("电子地图监控点设备参数改变\n");
            // Handled as a possible renaming: the caption is rebuilt only if the NVR's name
            // differs, and the channel name stays as first read.
            if (value == Local() && ins >= 1 && m_env.nvr && m_env.nvr->NvrName(uint16_t(ins)) != m_sNvrName) {
                m_sNvrName = m_env.nvr->NvrName(uint16_t(ins));
                SetCaption();
            }
            break;
        default: break;
    }
}
