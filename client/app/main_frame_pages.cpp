// Page switching of the main window: the tab layout "switch" shows one page at a time; the
// native play windows of the live page are hidden and shown with it, as they do not follow
// the toolkit's visibility.
#include <cstring>
#include <string>

#include "client/app/main_frame.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/monitor/tool_launchers.h"
#include "client/emap/emap_page.h"
#include "client/emap/emap_ui.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/monitor/main_live_page.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/intelligent/face_recognition.h"
#include "client/playback/playback_tab.h"
#include "client/summary/video_summary_ui.h"
#include "client/uikit/alarm_info_wnd.h"

namespace {

// The pages of "switch": option name, page control, tab index. The e-map page is the
// parent of the control "emap"; the playback page holds the device list beside the
// playback host "playback".
struct TPage {
    const char* option;
    const char* control;
    int tab;
};
const TPage kPages[] = {
    {"livefunc", "Monitor", 0},
    {"playbackfunc", "PlaybackPage", 1},
    {"emapfunc", "emap", 2},
    {"tvwallfunc", "TvWall", 3},
    {"VideoSummary", "VideoSummary", 4},
    {"IntelligentTracking", "IntelligentTracking", 5},
    {"FaceRecognition", "FaceRecognition", 6},
};
constexpr int kLive = 0, kPlayback = 1, kEMap = 2, kTvWall = 3, kSynopsis = 4, kTracking = 5, kFace = 6;

void Toggle(CControlUI* page) {
    if (page) page->SetVisible(!page->IsVisible());
}

}  // namespace

bool CMainFrame::GetFocusPanePlayInfo(uint16_t* ins, uint8_t* dev, uint8_t* chn, int* state) {
    CControlUI* emap = PageControl(kEMap);
    if (m_pEMap && m_pEMap->GetActiveVideoPlayInfo(emap && emap->IsVisible(), ins, dev, chn, state)) return true;
    return m_pLivePage && m_pLivePage->GetFocusPanePlayInfo(ins, dev, chn, state);
}

CControlUI* CMainFrame::PageControl(int tab) {
    // The face page shares its name with its option: it is known by its pointer.
    if (tab == kFace) return m_pFace->View();
    if (tab == kTracking) return m_pTracking->View();
    // The synopsis page shares its name with its option too.
    if (tab == kSynopsis) return m_pSynopsis->View();
    for (const TPage& p : kPages)
        if (p.tab == tab) {
            CControlUI* c = m_PaintManager.FindControl(p.control);
            // The e-map, the live and the TV-wall pages sit in containers of their own.
            const bool held = tab == kEMap || tab == kLive || tab == kTvWall;
            return held && c ? c->GetParent() : c;
        }
    return nullptr;
}

void CMainFrame::LeavePage(int tab) {
    CControlUI* page = PageControl(tab);
    if (tab == kLive && m_pLivePage) m_pLivePage->HidePlayWnds();
    // The focus pane's sound goes with its page: the next page plays its own.
    if (tab == kLive && page && page->IsVisible()) StopFocusPaneAudio();
    if (tab == kPlayback) m_pPlaybackPage->PausePlaybackAudio();
    if (tab == kSynopsis) m_pSynopsis->ShowSynopsisPlayer(false);
    // The face monitor goes with its page.
    if (tab == kFace && page && page->IsVisible()) m_pFace->OnFacePageLeft();
    // A tracking query still waiting for its answer keeps its wait animation off the other
    // pages; the answer ends the wait as usual.
    if (tab == kTracking && m_pTracking->View() && m_pTracking->View()->m_bQuerying) HideWaitWnd();
    m_pTvWallPage->CloseTvWallToolWindows();
    if (page && page->IsVisible()) page->SetVisible(false);
}

void CMainFrame::SelectPageTab(int tab) {
    if (auto* tabs = dynamic_cast<CTabLayoutUI*>(m_PaintManager.FindControl("switch"))) tabs->SelectItem(tab);
    // The page of the selected tab is shown, also when a toggle of its own flag ran while
    // its tab was already selected.
    if (CControlUI* page = PageControl(tab)) page->SetVisible(true);
    if (tab == kLive && m_pLivePage) m_pLivePage->ShowPlayWnds();
    if (tab == kSynopsis) m_pSynopsis->ShowSynopsisPlayer(true);
}

void CMainFrame::SwitchPage(TNotifyUI& msg) {
    if (!msg.pSender) return;
    // The name is a copy: the toolkit hands it out by value.
    const std::string sender = msg.pSender->GetName().GetData();
    const char* name = sender.c_str();
    if (std::strcmp(name, "AlarmInfo") == 0) {
        // The start-up tick selects the hidden alarm icon from code; only the operator's
        // click on the shown icon opens the window.
        if (msg.pSender->IsVisible()) m_pAlarmSign->ShowAlarmInfoWnd();
        return;
    }
    if (std::strcmp(name, "monitor_nvr_device_tree") == 0 || std::strcmp(name, "monitor_nc_group_tree") == 0) {
        m_pGroups->SelectMonitorTreeTab(std::strcmp(name, "monitor_nc_group_tree") == 0, false);
        return;
    }
    if (std::strcmp(name, "emapfunc") == 0) {
        SwitchToEMapPage();
        return;
    }
    if (std::strcmp(name, "playbackfunc") == 0 && !m_pPlaybackPage->Host()) {
        // The first switch to playback: the page's ready timer runs once, and the page's
        // window is made over the container.
        CControlUI* host = m_PaintManager.FindControl("playback");
        if (host) m_PaintManager.SetTimer(host, TIMER_PLAYBACK_READY, 2000);
        m_pPlaybackPage->CreatePageWnd(host);
    }
    for (const TPage& p : kPages) {
        if (std::strcmp(name, p.option) != 0) continue;
        Toggle(PageControl(p.tab));
        if (p.tab == kLive) StartFocusPaneAudio();
        if (p.tab == kFace) m_pFace->OnFacePageShown();
        if (p.tab == kTracking) m_pTracking->OnTrackingPageShown();
        for (const TPage& other : kPages)
            if (other.tab != p.tab) LeavePage(other.tab);
        SelectPageTab(p.tab);
        return;
    }
}

void CMainFrame::SwitchToLivePage() {
    if (!m_PaintManager.FindControl("switch")) return;
    Toggle(PageControl(kLive));
    for (const TPage& other : kPages)
        if (other.tab != kLive) LeavePage(other.tab);
    if (auto* live = dynamic_cast<COptionUI*>(m_PaintManager.FindControl("livefunc"))) live->Selected(true);
    SelectPageTab(kLive);
}

void CMainFrame::SwitchToEMapPage() {
    if (!m_PaintManager.FindControl("switch")) return;
    for (const TPage& other : kPages)
        if (other.tab != kEMap) LeavePage(other.tab);
    if (CControlUI* emap = PageControl(kEMap)) emap->SetVisible(true);
    auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl("emapfunc"));
    if (option && !option->IsSelected()) option->Selected(true);
    SelectPageTab(kEMap);
    if (CNCDataEMapManagerEx* emap = m_pEMap->EMapManager()) emap->NotifyMapListChanged();
    if (m_pEMap->EMapPage()) m_pEMap->EMapPage()->OnPageShown();
}

// A synopsis task mark of the playback scales: the synopsis page shows its finished tasks,
// where the task the NVR handed over plays with its recording beside it.
void CMainFrame::ShowSynopsisFromPlayback() {
    if (!m_pSynopsis->View() || !m_PaintManager.FindControl("switch")) return;
    for (const TPage& other : kPages)
        if (other.tab != kSynopsis) LeavePage(other.tab);
    if (auto* playback = dynamic_cast<COptionUI*>(m_PaintManager.FindControl("playbackfunc")))
        playback->Selected(false);
    // The page's option shares the page's name: it is looked for in the caption bar.
    if (auto* caption = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("caption")))
        for (int i = 0; i < caption->GetCount(); ++i)
            if (auto* o = dynamic_cast<COptionUI*>(caption->GetItemAt(i)); o && o->GetName() == "VideoSummary")
                o->Selected(true);
    SelectPageTab(kSynopsis);
    m_pSynopsis->View()->ShowFinishedPage();
    m_pSynopsis->ShowSynopsisPlayer(true);
    m_pSynopsis->ShowSynopsisOption();
}

int CMainFrame::CurrentPage() {
    auto* tabs = dynamic_cast<CTabLayoutUI*>(m_PaintManager.FindControl("switch"));
    return tabs ? tabs->GetCurSel() : -1;
}

void CMainFrame::OnControlTimer(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string sender = msg.pSender->GetName().GetData();
    if (msg.wParam == TIMER_PLAYBACK_READY && sender == "playback") {
        m_PaintManager.KillTimer(msg.pSender, TIMER_PLAYBACK_READY);
        m_bPlaybackReady = true;
    }
    if (msg.wParam == TIMER_ID_PLAYBACK_BAR && sender == "playbackfunc_seperator")
        OnPlaybackBarTimer(this, msg.pSender);
    if (msg.wParam == CPlaybackPage::TIMER_PLAYBACK_SEARCH && sender == "playback_search_edit") {
        m_PaintManager.KillTimer(msg.pSender, CPlaybackPage::TIMER_PLAYBACK_SEARCH);
        m_pPlaybackPage->OnPlaybackSearchEdit();
    }
    if (msg.wParam == TIMER_INFO_TIPS && sender == "mainframe_info_tips") {
        m_PaintManager.KillTimer(msg.pSender, TIMER_INFO_TIPS);
        ShowInfoTips(std::string(), false);
    }
}
