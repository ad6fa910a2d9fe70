// The main window's PTZ panel: made by the skin in the device column, served by the window's
// own owner over the data centre, and the notifications it takes before the main dispatch.
#pragma once

#include "client/monitor/monitor_ptz_owner.h"

class CControlUI;
class CMainFrame;
class CMonitorPtz;
class CPaintManagerUI;
struct TNotifyUI;

class CMainPtzPanel {
public:
    explicit CMainPtzPanel(CMainFrame* frame);

    // The skin's "MonitorPtz", made once (null when it exists).
    CControlUI* CreatePanel(CPaintManagerUI* manager);
    // The panel (null until the skin made it) and the PTZ sender's base of the window.
    CMonitorPtz* Panel() const { return m_pPtz; }
    IPtzEnv* Ptz() { return &m_owner; }
    // The panel takes a notification first when it is shown and the notification's point lies
    // on it; true when its handler took it. A negative point is replaced by the cursor's.
    bool PtzTakesNotify(TNotifyUI& msg);
    // A shown panel's own notification ("cbn_itemselect", the zoom pad's clicks).
    void ToPtzPanel(TNotifyUI& msg);
    // "sn_valuechanged": a pane's volume slider, else the PTZ panel's sliders.
    void OnSliderChanged(TNotifyUI& msg);

private:
    CMainFrame* m_pFrame;
    CMonitorPtzOwner m_owner;
    CMonitorPtz* m_pPtz = nullptr;  // owned by the device column's controls
};
