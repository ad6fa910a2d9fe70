#include "client/liveview/ptz_pad.h"

namespace {

constexpr int kZoomInTimer = 1;
constexpr int kZoomOutTimer = 2;
constexpr int kZoomTickMs = 50;

bool IsZoom(int code) { return code == 7 || code == 8; }

}  // namespace

void CMonitorPtzZoomCtrlUI::ButtonDown(int area) {
    if (area == PTZ_PAD_NONE || !m_bEnabled) return;
    m_nCurrent = area;
    m_bCaptured = true;
    m_bReleased = false;
    if (m_nCurrent != PTZ_PAD_CENTRE) m_fnNotify("lbutton_down", m_nCurrent);
    m_nPressed = m_nCurrent;
}

void CMonitorPtzZoomCtrlUI::ButtonUp(bool inside) {
    if (!m_bCaptured) return;
    // A press already released by leaving the pad is not reported a second time.
    if (inside && !m_bReleased) Activate();
    m_bCaptured = false;
}

void CMonitorPtzZoomCtrlUI::MouseLeave() {
    if (!m_bEnabled) return;
    if (m_nPressed != PTZ_PAD_NONE && m_nPressed != PTZ_PAD_CENTRE) {
        Activate();
        m_bReleased = true;
    }
}

bool CMonitorPtzZoomCtrlUI::Activate() {
    if (!m_bEnabled) return false;
    m_fnNotify("bn_click", m_nPressed);
    m_nPressed = PTZ_PAD_NONE;
    return true;
}

void CMonitorPtzPad::OnPadPress(int code) {
    m_nLastArea = code;
    if (IsZoom(code)) {
        m_bPadReleased = 0;
        m_pSender->SendPtzCmd((uint8_t)code, nullptr);
        m_pTimers->SetTimer(code == 7 ? kZoomInTimer : kZoomOutTimer, kZoomTickMs);
        return;
    }
    m_pSender->SendPtzCmd((uint8_t)code, nullptr);
}

void CMonitorPtzPad::OnPadRelease(int code) {
    m_nLastArea = code;
    m_bPadReleased = 1;
    if (!IsZoom(code)) m_pSender->SendPtzStop(6);
}

void CMonitorPtzPad::OnTimer(int id) {
    if (id != kZoomInTimer && id != kZoomOutTimer) return;
    if (!m_bPadReleased) return;
    m_pTimers->KillTimer(id);
    m_pSender->SendPtzCmd(9, nullptr);
}
