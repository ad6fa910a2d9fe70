// The main window's PTZ panel: made by the skin in the device column, served by the window's
// own owner over the data centre, and the notifications it takes before the main dispatch.
#include <strings.h>

#include <cstring>

#include "client/app/main_frame.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"

namespace {

bool Shown(CControlUI* c) { return c && c->IsVisible() && c->IsEnabled(); }

}  // namespace

bool CMainFrame::PtzTakesNotify(TNotifyUI& msg) {
    if (!Shown(m_pPtz)) return false;
    if (msg.ptMouse.x < 0 || msg.ptMouse.y < 0) {
        POINT p{};
        ::GetCursorPos(&p);
        ::ScreenToClient(m_hWnd, &p);
        msg.ptMouse = p;
    }
    const RECT r = m_pPtz->GetPos();
    if (!::PtInRect(&r, msg.ptMouse)) return false;
    return m_pPtz->HandleNotify(msg);
}

void CMainFrame::ToPtzPanel(TNotifyUI& msg) {
    if (Shown(m_pPtz)) m_pPtz->HandleNotify(msg);
}

void CMainFrame::OnSliderChanged(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    // The playback control bar's volume belongs to the playback page's own window.
    if (std::strstr(name.GetData(), "playbackctrlvoiceslider")) return;
    if (strcasecmp(name.GetData(), "monitor_pane_tool_volumn_slider") == 0 &&
        m_PaintManager.FindControl("MonitorBody")) {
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
