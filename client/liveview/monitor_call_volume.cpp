#include "client/liveview/monitor_call_volume.h"

#include <cstdio>

#include "client/liveview/pane_voice_call.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/notify_types.h"

CWndMonitorCallVolume::~CWndMonitorCallVolume() {
    // The play window that holds this window forgets it (the other windows of the monitor
    // window may be gone already, so nothing else is touched).
    if (m_pOwner && m_pOwner->Host()) m_pOwner->Host()->ForgetCallVolume();
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

HWND CWndMonitorCallVolume::Create(HWND monitor) {
    return CWindowWnd::Create(monitor, "WndMonitorCallVolume", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 120, 20);
}

void CWndMonitorCallVolume::ShowValue(int value) {
    if (!m_pValue) return;
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    m_pValue->SetText(text);
}

// The window is made hidden and its first showing may come late: the controls are looked up
// as soon as the skin is built.
void CWndMonitorCallVolume::InitWindow() {
    m_pSlider = static_cast<CSliderUI*>(m_PaintManager.FindControl("monitor_call_volumn_slider"));
    m_pValue = m_PaintManager.FindControl("monitor_call_volumn_value");
    if (m_pSlider) ShowValue(m_pSlider->GetValue());
}

void CWndMonitorCallVolume::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        InitWindow();
        return;
    }
    if (msg.sType == uinotify::kSnValuechanged && msg.pSender && msg.pSender == m_pSlider) {
        const int v = m_pSlider->GetValue();
        if (m_pOwner) m_pOwner->SetVolume((uint8_t)v);
        ShowValue(v);
    }
}

void CWndMonitorCallVolume::SetVolume(int value) {
    if (!m_pSlider || !m_pValue) return;
    if (m_pSlider->GetValue() != value) m_pSlider->SetValue(value);
    ShowValue(value);
}

void CWndMonitorCallVolume::PlaceOverPane(const RECT& pane) {
    if (m_hWnd)
        SetWindowPos(m_hWnd, nullptr, pane.left + 200, pane.bottom - 51, 120, 20, SWP_NOACTIVATE | SWP_NOZORDER);
}
