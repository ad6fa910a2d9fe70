/*
 * Toggles the PTZ pane when a mouse button is released on the bar, after the event has had its
 * normal handling.
 */
#include "client/liveview/ptz_bar.h"

#include "compat/uitk/paint_manager.h"

void ToggleMonitorPtzPane(CPaintManagerUI* manager) {
    CControlUI* pane = manager ? manager->FindControl("MonitorPtzPane") : nullptr;
    if (!pane) return;
    // Read before the flip, so true means the pane ends up folded and the button gets the matching
    // picture.
    const bool shown = pane->IsVisible();
    pane->SetVisible(!shown);
    if (CControlUI* button = manager->FindControl("MonitorPtzBtn"))
        button->SetBkImage(shown ? "res='602' restype='png'" : "res='603' restype='png'");
}

void CMonitorPtzBar::DoEvent(TEventUI& event) {
    switch (event.Type) {
        // No hot look.
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE: break;
        case UIEVENT_KILLFOCUS: m_bFocused = false; break;
        case UIEVENT_SETFOCUS: m_bFocused = true; break;
        default: CLabelUI::DoEvent(event); break;
    }
    if (event.Type == UIEVENT_BUTTONUP) ToggleMonitorPtzPane(m_pManager);
}
