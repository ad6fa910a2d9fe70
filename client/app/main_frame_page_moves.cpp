// What follows a page of the main window that comes or goes: the live page's focus pane takes
// up its sound again, and the e-map page's tab goes while the e-map shows in a window of its
// own (the live page comes forward, the page's map video windows close) and comes back with
// it.
#include "client/app/main_frame.h"
#include "client/emap/emap_body.h"
#include "client/emap/emap_messages.h"
#include "client/emap/emap_page.h"
#include "client/emap/emap_ui.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"

namespace {

constexpr int kEMapTab = 2;
const char* const kEMapTabControls[] = {"emapfunc_ctrl", "emapfunc_seperator"};

}  // namespace

void CMainFrame::StartFocusPaneAudio() {
    CMonitorBodyUI* body = GetMonitorBody();
    if (CMonitorBodyPaneUI* focus = body ? body->GetFocusPane() : nullptr) focus->StartAudioDec();
}

void CMainFrame::OnEMapPlacement(WPARAM code) {
    if (code != EMAP_PAGE_TO_WINDOW && code != EMAP_PAGE_BACK) return;
    if (!PageControl(kEMapTab) || !m_PaintManager.FindControl("emapfunc_seperator")) return;
    // Back from its window, the page itself is brought up by the e-map's own handling.
    const bool ownWindow = code == EMAP_PAGE_TO_WINDOW;
    if (ownWindow) SwitchToLivePage();
    for (const char* name : kEMapTabControls)
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(!ownWindow);
    // The page's map video windows do not follow the map into its window: they close.
    CEMapBodyUI* body = ownWindow && m_pEMap->EMapPage() ? m_pEMap->EMapPage()->Body() : nullptr;
    if (body) {
        body->CloseFirstVideo();
        body->CloseAllVideos();
    }
}
