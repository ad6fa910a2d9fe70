/*
 * Shows the decoder figures of one play window in a dialog's labels and keeps them current. The
 * window-init notification fills the labels once and starts a timer, whose ticks run the same
 * refresh until a close button stops it. The object must be created with new, because it deletes
 * itself in its final message after clearing the owner's pointer.
 */
#include "client/liveview/monitor_wnd_stream_info.h"

#include <strings.h>

#include <cstdio>

#include "client/liveview/monitor_wnd_pane_play.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"

void CMonitroWndStreamInfo::OnFinalMessage(HWND hWnd) {
    // This has to come before delete this, as m_ppOwner is itself a member, and an owner left with
    // the old value would point at a freed object.
    if (m_ppOwner) *m_ppOwner = nullptr;
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CMonitroWndStreamInfo::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_TIMER && wParam == TIMER_ID_STREAM_INFO) Refresh();
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

void CMonitroWndStreamInfo::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        Refresh();
        ::SetTimer(m_hWnd, TIMER_ID_STREAM_INFO, 500, nullptr);
        return;
    }
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (strcasecmp(name, "closebtn") == 0 || strcasecmp(name, "Cancel") == 0) {
        ::KillTimer(m_hWnd, TIMER_ID_STREAM_INFO);
        CloseWith(2);
    }
}

void CMonitroWndStreamInfo::SetLabel(const char* name, const std::string& text) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetText(text.c_str());
}

void CMonitroWndStreamInfo::Refresh() {
    TDecoderStatis now{};
    // A tick with no play window, nothing playing or no statistics leaves the labels at their last
    // values.
    if (!m_pPlay || !m_pPlay->IsPlaying() || !m_pPlay->GetStatis(&now)) return;
    const TDecoderStatis& base = m_pPlay->BaseStatis();
    const char* lostText = LangStr(166);
    // std::string must not be built from a null pointer, so a missing text becomes an empty one
    // and the ratio labels end in "()".
    const std::string lost = lostText ? lostText : "";
    char buf[128];
    auto put = [&](const char* name, const char* fmt, auto... v) {
        snprintf(buf, sizeof buf, fmt, v...);
        SetLabel(name, buf);
    };
    put("video_frame_rate", "%d", (int)now.m_byVideoFrameRate);
    put("video_decode_rate", "%d", (int)now.m_wVideoBitRate);
    put("video_Resolution", "%d * %d", (int)now.m_dwWidth, (int)now.m_dwHeight);
    // With 1500 frames received now and 1200 in the baseline the label shows 300; rates and ratios
    // are shown as reported, without a baseline.
    put("video_receive_frame_count", "%d", (int)(now.m_dwVideoRecvFrame - base.m_dwVideoRecvFrame));
    put("video_lost_frame_count", "%d", (int)(now.m_dwVideoLoseFrame - base.m_dwVideoLoseFrame));
    put("video_lost_frame_rate", "%d%% (%s)", (int)now.m_wVideoLoseRatio, lost.c_str());
    put("audio_decode_rate", "%d", (int)now.m_wAudioBitRate);
    put("audio_receive_frame_count", "%d", (int)(now.m_dwAudioRecvFrame - base.m_dwAudioRecvFrame));
    put("audio_lost_frame_count", "%d", (int)(now.m_dwAudioLoseFrame - base.m_dwAudioLoseFrame));
    put("audio_lost_frame_rate", "%d%% (%s)", (int)now.m_wAudioLoseRatio, lost.c_str());
}
