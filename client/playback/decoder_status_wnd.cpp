#include "client/playback/decoder_status_wnd.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"

#include <strings.h>

#include <string>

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
    const char* lossText = LangStr(9351);
    const std::string loss = lossText ? lossText : "";
    const auto num = [](int v) { return std::to_string(v); };
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"playbackvideoframe", num(cur.m_byVideoFrameRate)},
        {"playbackvideocode", num(cur.m_wVideoBitRate)},
        {"playbackvideoResolution", num(int(cur.m_dwWidth)) + " * " + num(int(cur.m_dwHeight))},
        {"playbackaudiocode", num(cur.m_wAudioBitRate)},
        {"playbackreceivevideonum", num(diff(cur.m_dwVideoRecvFrame, base.m_dwVideoRecvFrame))},
        {"playbacklostvideonum", num(diff(cur.m_dwVideoLoseFrame, base.m_dwVideoLoseFrame))},
        {"playbacklostvideo", num(cur.m_wVideoLoseRatio) + "%" + loss},
        {"playbackreceiveaudionum", num(diff(cur.m_dwAudioRecvFrame, base.m_dwAudioRecvFrame))},
        {"playbacklostaudionum", num(diff(cur.m_dwAudioLoseFrame, base.m_dwAudioLoseFrame))},
        {"playbacklostaudio", num(cur.m_wAudioLoseRatio) + "%" + loss},
    };
    for (const auto& r : rows)
        if (CControlUI* c = m_PaintManager.FindControl(r.name)) c->SetText(r.text.c_str());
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
