/*
 * Links a volume slider and its value text to the owner's broadcast volume for one NVR. Window
 * init finds both controls and sets the slider's state from the talk state; after that, slider
 * changes go to the owner and refresh the text. Both control pointers are null until init, so the
 * methods check them before use.
 */
#include "client/liveview/monitor_wnd_nvr_broadcast.h"
#include "compat/uitk/notify_types.h"

#include <strings.h>

#include <cstdio>

void CMonitorWndNvrBroadcast::OnFinalMessage(HWND hWnd) {
    if (m_pOwner) m_pOwner->OnBroadcastWndClosed();
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CMonitorWndNvrBroadcast::ShowValue() {
    if (!m_pSlider || !m_pValue) return;
    char buf[16];
    snprintf(buf, sizeof buf, "%d", m_pSlider->GetValue());
    m_pValue->SetText(buf);
}

// The flag is inverted: false enables the slider. If the encoder reports no volume, the slider is
// still enabled but keeps its old position and text.
void CMonitorWndNvrBroadcast::EnableVolume(bool disable) {
    if (!m_pSlider) return;
    m_pSlider->SetEnabled(!disable);
    int volume = 0;
    if (!disable && m_wIns >= 1 && m_wIns <= 128 && m_pOwner && m_pOwner->EncoderVolume(m_wIns, &volume)) {
        m_pSlider->SetValue(volume);
        ShowValue();
    }
}

void CMonitorWndNvrBroadcast::OnWindowInit() {
    m_pSlider = static_cast<CSliderUI*>(m_PaintManager.FindControl("monitor_wnd_broadcast_volumn_slider"));
    m_pValue = m_PaintManager.FindControl("monitor_wnd_broadcast_volumn_value");
    // A negative talk state skips this block, leaving the slider's enabled state untouched.
    if (m_pSlider && m_pOwner && m_wIns >= 1 && m_wIns <= 128 && m_pOwner->TalkState(m_wIns) >= 0) {
        if (m_pOwner->TalkState(m_wIns) == 2)
            EnableVolume(false);
        else
            m_pSlider->SetEnabled(false);
    }
    // Runs in every case, so the text matches the slider even when no encoder volume was read.
    ShowValue();
}

void CMonitorWndNvrBroadcast::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        OnWindowInit();
        return;
    }
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (msg.sType == uinotify::kSnValuechanged && m_pSlider && msg.pSender == m_pSlider) {
        if (m_pOwner) m_pOwner->SetBroadcastVolume(m_wIns, m_pSlider->GetValue());
        ShowValue();
        return;
    }
    if (msg.sType == uinotify::kBnClick && (strcasecmp(name, "closebtn") == 0 || strcasecmp(name, "Cancel") == 0))
        CloseWith(2);
}
