#include "client/app/main_ptz_panel.h"

#include <strings.h>

#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/ptz_camera_models.h"

namespace {

bool Shown(CControlUI* c) { return c && c->IsVisible() && c->IsEnabled(); }

}  // namespace

CMainPtzPanel::CMainPtzPanel(CMainFrame* frame) : m_pFrame(frame), m_owner(frame) {}

CControlUI* CMainPtzPanel::CreatePanel(CPaintManagerUI* manager) {
    if (m_pPtz) return nullptr;
    if (g_pNcGlobal && g_pNcGlobal->Profile()) LoadPtzCameraModels(*g_pNcGlobal->Profile());
    m_pPtz = new CMonitorPtz(&m_owner, manager);
    m_owner.SetPanel(m_pPtz);
    return m_pPtz;
}

bool CMainPtzPanel::PtzTakesNotify(TNotifyUI& msg) {
    if (!Shown(m_pPtz)) return false;
    if (msg.ptMouse.x < 0 || msg.ptMouse.y < 0) {
        POINT p{};
        ::GetCursorPos(&p);
        ::ScreenToClient(m_pFrame->GetHWND(), &p);
        msg.ptMouse = p;
    }
    return MonitorPtzTakeNotify(m_pPtz, msg);
}

void CMainPtzPanel::ToPtzPanel(TNotifyUI& msg) {
    if (Shown(m_pPtz)) m_pPtz->HandleNotify(msg);
}

void CMainPtzPanel::OnSliderChanged(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    // The playback control bar's volume belongs to the playback page's own window.
    if (std::strstr(name.GetData(), "playbackctrlvoiceslider")) return;
    if (strcasecmp(name.GetData(), "monitor_pane_tool_volumn_slider") == 0 &&
        m_pFrame->m_PaintManager.FindControl("MonitorBody")) {
        // The pane that holds the slider's tool bar.
        for (CControlUI* c = msg.pSender->GetParent(); c; c = c->GetParent())
            if (auto* pane = static_cast<CMonitorBodyPaneUI*>(c->GetInterface("MonitorBodyPane"))) {
                pane->OnToolbarNotify(msg);
                break;
            }
        return;
    }
    ToPtzPanel(msg);
}
