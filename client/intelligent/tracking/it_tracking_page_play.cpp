// The tracking page's record playback: the four media windows of its panes, created once at
// start-up over the main window, the tracking group of the playback tab that plays into them,
// and the view's record controls.
#include <cstring>

#include "client/intelligent/tracking/it_tracking_page.h"
#include "client/intelligent/tracking/it_playback_panes.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_media_wnd.h"
#include "compat/uitk/button.h"
#include "compat/uitk/progress.h"

namespace {

constexpr int kFirstTrackPaneNo = 100;
constexpr DWORD kPaneBorder = 0xFF666666, kFocusedPaneBorder = 0xFFFFFF00;

}  // namespace

CPlaybackTab* CITTrackingPage::TrackingTab() const { return m_host.playbackTab(); }

CUIITPlaybackBody* CITTrackingPage::TrackingBody() const {
    CControlUI* c = m_pTracking ? m_pTracking->FindSubControl(CUIITPlaybackBody::kTag) : nullptr;
    return c ? static_cast<CUIITPlaybackBody*>(c->GetInterface(CUIITPlaybackBody::kTag)) : nullptr;
}

void CITTrackingPage::CreateITPlaybackWindows() {
    CPlaybackTab* tab = TrackingTab();
    CUIITPlaybackBody* body = TrackingBody();
    HWND wnd = m_host.wnd();
    if (!wnd || !tab || !body) return;
    TITPlaybackHooks hooks;
    hooks.playState = [tab] { return int(tab->Context().byTrackState); };
    hooks.cameras = [tab] {
        int n = 0;
        for (int i = 0; i < CPlaybackTab::kTrackPanes; ++i) n += tab->TrackView(i).HasCamera() ? 1 : 0;
        return n;
    };
    hooks.video = [tab](int pane, int* w, int* h) {
        *w = tab->TrackDecoder(pane).PicWidth(), *h = tab->TrackDecoder(pane).PicHeight();
        return *w > 0 && *h > 0;
    };
    hooks.focus = [this](int pane) { FocusITPlaybackPane(pane); };
    // A double click enlarges a pane (0..3) or gives the four back, on the pane or on its picture.
    auto toggleMax = [this](int pane) {
        CUIITPlaybackBody* b = TrackingBody();
        if (!b) return;
        b->SetMaxPane(b->MaxPane() == pane + 1 ? 0 : pane + 1);
        b->LayoutPanes();
    };
    hooks.doubleClick = toggleMax;
    body->SetHooks(std::move(hooks));
    for (int i = 0; i < CPlaybackTab::kTrackPanes; ++i) {
        if (m_apITMedia[i]) continue;
        auto media = std::make_unique<CRecMediaWnd>(kFirstTrackPaneNo + i);
        if (!media->Create(wnd, "ITPlayback", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 16,
                           16))
            continue;
        tab->Records().m_atTrackPane[i].m_nIndex = 19 + i;
        tab->SetTrackMediaWnd(i, media.get(), media->GetHWND());
        media->Bind(&tab->TrackDecoder(i), &tab->Records().m_atTrackPane[i], &tab->TrackView(i));
        media->BindGroupState(&tab->Context().byTrackState);
        // A press on a playing pane's picture selects the pane; a double click enlarges it.
        media->m_fnSelectPane = [this](int paneNo) { FocusITPlaybackPane(paneNo - kFirstTrackPaneNo); };
        media->m_fnToggleMaximize = [toggleMax](int paneNo) { toggleMax(paneNo - kFirstTrackPaneNo); };
        ::ShowWindow(media->GetHWND(), SW_HIDE);
        if (CUIITPlaybackPane* pane = body->Pane(i)) {
            pane->Bind(media->GetHWND(), i, body);
            pane->SetBorderColor(kPaneBorder);
        }
        m_apITMedia[i] = std::move(media);
    }
    FocusITPlaybackPane(m_nITFocusedPane);
    tab->m_fnTrackButtons = [this] { UpdateITRecPlayButtons(); };
    tab->m_fnTrackLayout = [this](int) {
        if (CUIITPlaybackBody* b = TrackingBody()) b->LayoutPanes();
    };
    tab->m_fnTrackLiveMonitor = [this] {
        CControlUI* c = m_pTracking ? m_pTracking->FindSubControl("IT_Monitor") : nullptr;
        auto* o = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
        return o && o->IsSelected() && o->IsVisible();
    };
    tab->m_fnTrackSlider = [this](uint32_t range, uint32_t position) {
        if (auto* s = TrackingSlider()) {
            s->SetMaxValue(int(range));
            s->SetValue(int(position));
        }
    };
    tab->m_fnTrackProgress = [this](uint32_t position, const std::string& text) {
        if (m_bITSliderDragging) return;
        if (auto* s = TrackingSlider()) s->SetValue(int(position));
        if (CControlUI* t = m_pTracking ? m_pTracking->FindSubControl("IT_rec_time_info") : nullptr)
            t->SetText(text.c_str());
    };
    UpdateITRecPlayButtons();
}

CSliderUI* CITTrackingPage::TrackingSlider() const {
    CControlUI* c = m_pTracking ? m_pTracking->FindSubControl("playprogressslider") : nullptr;
    return c ? static_cast<CSliderUI*>(c->GetInterface("Slider")) : nullptr;
}

void CITTrackingPage::FocusITPlaybackPane(int pane) {
    CUIITPlaybackBody* body = TrackingBody();
    if (!body || pane < 0 || pane >= CPlaybackTab::kTrackPanes) return;
    m_nITFocusedPane = pane;
    for (int i = 0; i < CPlaybackTab::kTrackPanes; ++i)
        if (CUIITPlaybackPane* p = body->Pane(i)) p->SetBorderColor(i == pane ? kFocusedPaneBorder : kPaneBorder);
}

void CITTrackingPage::UpdateITRecPlayButtons() {
    CPlaybackTab* tab = TrackingTab();
    if (!m_pTracking || !tab) return;
    for (const char* hidden : {"IT_rec_voice_slider", "IT_rec_voice_btn", "IT_rec_fullscreen_btn_1",
                               "IT_rec_fullscreen_btn_4", "IT_rec_snap_btn"})
        if (CControlUI* c = m_pTracking->FindSubControl(hidden)) c->SetVisible(false);
    const TITRecButtons b = ITRecPlayButtons(tab->Context().byTrackState);
    auto enable = [this](const char* name, int on) {
        if (CControlUI* c = m_pTracking->FindSubControl(name); c && on >= 0) c->SetEnabled(on != 0);
    };
    if (CSliderUI* s = TrackingSlider()) {
        if (b.sliderValue >= 0) s->SetValue(b.sliderValue);
        if (b.sliderEnabled >= 0) s->SetEnabled(b.sliderEnabled != 0);
    }
    if (b.playImages)
        if (auto* play = static_cast<CButtonUI*>(m_pTracking->FindSubControl("IT_rec_play_btn"))) {
            play->SetNormalImage(b.playImages[0]);
            play->SetHotImage(b.playImages[1]);
            play->SetPushedImage(b.playImages[2]);
        }
    enable("IT_rec_play_btn", b.playEnabled);
    enable("IT_rec_download_btn", b.downloadEnabled);
    enable("IT_rec_stop_btn", b.stopEnabled);
    if (b.clearTimeText)
        if (CControlUI* t = m_pTracking->FindSubControl("IT_rec_time_info")) t->SetText("");
    // The panes' use may have changed: the media windows follow.
    if (CUIITPlaybackBody* body = TrackingBody()) body->LayoutPanes();
}

void CITTrackingPage::AddTrackingPlayback(TITEnv* env) {
    env->playSighting = [this](int ins, const TITSighting& s, bool modelFlag) {
        if (CPlaybackTab* tab = TrackingTab())
            tab->StartITRecordPlay(uint8_t(ins), s.devices.data(), s.time, modelFlag);
    };
    env->recPlayPause = [this] {
        CPlaybackTab* tab = TrackingTab();
        if (!tab) return;
        switch (tab->Context().byTrackState) {
            case 1: tab->ReplayITPlayback(); break;
            case 3: tab->PauseITPlayback(); break;
            case 4: tab->ResumeITPlayback(); break;
            default: break;
        }
    };
    env->recStop = [this] {
        if (CPlaybackTab* tab = TrackingTab()) tab->StopITPlayback();
    };
    env->recDownload = [this] {
        if (CPlaybackTab* tab = TrackingTab()) tab->DownloadITRecord();
    };
    env->recSliderDragging = [this](bool dragging) { m_bITSliderDragging = dragging; };
    env->recSeek = [this](uint32_t seconds) {
        if (CPlaybackTab* tab = TrackingTab()) tab->SeekITPlayback(seconds);
    };
}
