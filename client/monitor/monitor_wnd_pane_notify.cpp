// The notifications of the panes inside a monitor window, shared by the split and the
// full-screen windows.
#include <cstring>

#include "client/monitor/monitor_wnd_base.h"
#include "client/uikit/client_notify.h"

namespace {

// The seventeen buttons of a pane's tool bar and channel-roll bar.
constexpr const char* kPaneButtons[] = {
    "monitor_pane_eptz_stretch",     "monitor_pane_eptz_drag",         "monitor_pane_chn_roll_stop",
    "monitor_pane_chn_roll_suspend", "monitor_pane_chn_roll_resume",   "monitor_pane_stop_browser",
    "monitor_pane_tool_setting",     "monitor_pane_tool_sharpness",    "monitor_pane_tool_click_stretch",
    "monitor_pane_tool_local_grab",  "monitor_pane_tool_info",         "monitor_pane_tool_roll",
    "monitor_pane_tool_call",        "monitor_pane_tool_local_record", "monitor_pane_tool_intelligent_alarm",
    "monitor_pane_tool_volumn",      "monitor_pane_tool_eptz"};

// The pane controls whose focus makes their pane the focus pane.
constexpr const char* kPaneFocusControls[] = {"PaneIndex", "PaneTitle", "MonitorBodyPanePlayRgn",
                                              "MonitorBodyPaneToolbar"};

// The count must not exceed the length of the array, as names has no end mark.
bool IsOneOf(const CDuiString& name, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (name == names[i]) return true;
    return false;
}

// Climbs from the control itself through its parents to the nearest pane; null when there is none.
// The cast needs GetInterface to return a CMonitorBodyPaneUI pointer under this name.
CMonitorBodyPaneUI* PaneHolding(CControlUI* control) {
    for (CControlUI* c = control; c; c = c->GetParent())
        if (auto* pane = static_cast<CMonitorBodyPaneUI*>(c->GetInterface("MonitorBodyPane"))) return pane;
    return nullptr;
}

}  // namespace

// Returns true only for a notification it has dealt with, so the caller can tell what is left for
// it. Senders outside the panes of this window's body are turned away before the type is looked
// at.
bool CMonitorWndBase::HandlePaneNotify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    CMonitorBodyUI* body = GetMonitorBody();
    CMonitorBodyPaneUI* pane = PaneHolding(msg.pSender);
    const int index = body && pane ? body->IndexOf(pane) : -1;
    if (index < 0) return false;
    const CDuiString name = msg.pSender->GetName();
    if (msg.sType == uinotify::kSetfocus) {
        // Focus on any other control inside a pane, such as a tool button, leaves the focus pane
        // alone and reports the message as not handled.
        if (!IsOneOf(name, kPaneFocusControls, std::size(kPaneFocusControls))) return false;
        body->SetFocusPane(index);
        return true;
    }
    if (msg.sType == uinotify::kMonitorBodyPanePlayRgnClick) {
        body->SetFocusPane(index);
        return true;
    }
    if (msg.sType == uinotify::kMonitorBodyPanePlayRgnDoubleClick) {
        body->ToggleMaxPane(index);
        return true;
    }
    // The slider counts by its value change and the buttons by their click. A click from the
    // slider is therefore not handled, because its name is not in kPaneButtons.
    const bool slider = msg.sType == uinotify::kSnValuechanged && name == "monitor_pane_tool_volumn_slider";
    const bool button = msg.sType == uinotify::kBnClick && IsOneOf(name, kPaneButtons, std::size(kPaneButtons));
    if (!slider && !button) return false;
    pane->OnToolbarNotify(msg);
    return true;
}

// Exactly one of the two buttons is meant to show: restore while the window is maximised,
// otherwise maximise. A skin without either button is accepted.
void CMonitorWndBase::SwapMaxRestoreButtons() {
    const bool zoomed = IsZoomed(m_hWnd);
    if (CControlUI* max = m_PaintManager.FindControl("maxbtn")) max->SetVisible(!zoomed);
    if (CControlUI* restore = m_PaintManager.FindControl("restorebtn")) restore->SetVisible(zoomed);
}
