#include "client/playback/decoder_status_wnd.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"

#include <strings.h>

#include <cstdio>

void CRecPlaybackDecoderStatusWnd::InitWindow() {
    if (CControlUI* t = m_PaintManager.FindControl("playbackdecoderstatustimer"))
        m_PaintManager.SetTimer(t, kRefreshTimer, 500);
    TDecoderStatis none{};
    ShowStatistics(none);
}

LRESULT CRecPlaybackDecoderStatusWnd::OnClose(UINT m, WPARAM w, LPARAM l, BOOL& bHandled) {
    if (CControlUI* t = m_PaintManager.FindControl("playbackdecoderstatustimer")) m_PaintManager.KillTimer(t);
    return CDialogBase::OnClose(m, w, l, bHandled);
}

void CRecPlaybackDecoderStatusWnd::ShowStatistics(const TDecoderStatis& cur) {
    const CRecPlaybackDecoder& dec = m_pTab->Decoder(m_nPaneNo - 1);
    const TDecoderStatis& base = dec.m_tStatisCopy;
    // While the pane does not decode the counts read zero; the differences then show zero
    // too rather than the negative of the last start's counts.
    const bool live = dec.m_bPlaying && dec.m_pAdapter;
    auto diff = [live](uint32_t now, uint32_t then) { return live ? static_cast<int>(now - then) : 0; };
    const char* loss = LangStr(9351);
    char text[96];
    auto put = [&](const char* name) {
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetText(text);
    };
    std::snprintf(text, sizeof text, "%d", cur.m_byVideoFrameRate);
    put("playbackvideoframe");
    std::snprintf(text, sizeof text, "%d", cur.m_wVideoBitRate);
    put("playbackvideocode");
    std::snprintf(text, sizeof text, "%d * %d", static_cast<int>(cur.m_dwWidth), static_cast<int>(cur.m_dwHeight));
    put("playbackvideoResolution");
    std::snprintf(text, sizeof text, "%d", cur.m_wAudioBitRate);
    put("playbackaudiocode");
    std::snprintf(text, sizeof text, "%d", diff(cur.m_dwVideoRecvFrame, base.m_dwVideoRecvFrame));
    put("playbackreceivevideonum");
    std::snprintf(text, sizeof text, "%d", diff(cur.m_dwVideoLoseFrame, base.m_dwVideoLoseFrame));
    put("playbacklostvideonum");
    std::snprintf(text, sizeof text, "%d%%%s", cur.m_wVideoLoseRatio, loss ? loss : "");
    put("playbacklostvideo");
    std::snprintf(text, sizeof text, "%d", diff(cur.m_dwAudioRecvFrame, base.m_dwAudioRecvFrame));
    put("playbackreceiveaudionum");
    std::snprintf(text, sizeof text, "%d", diff(cur.m_dwAudioLoseFrame, base.m_dwAudioLoseFrame));
    put("playbacklostaudionum");
    std::snprintf(text, sizeof text, "%d%%%s", cur.m_wAudioLoseRatio, loss ? loss : "");
    put("playbacklostaudio");
}

void CRecPlaybackDecoderStatusWnd::Notify(TNotifyUI& msg) {
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : std::string();
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) == 0 && name == "playbackdecstatusclosebtn") {
        CloseWith(1);
    } else if (strcasecmp(msg.sType.GetData(), uinotify::kCtrlnTimer) == 0 && msg.wParam == kRefreshTimer) {
        TDecoderStatis cur{};
        m_pTab->Decoder(m_nPaneNo - 1).GetStatistics(&cur);
        ShowStatistics(cur);
    }
}
