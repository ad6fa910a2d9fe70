// CMonitorPtzBar: the title bar above a window's PTZ panel. A click folds or unfolds the pane
// "MonitorPtzPane" and switches the picture of the button "MonitorPtzBtn".
#pragma once

#include "compat/uitk/label.h"

class CPaintManagerUI;

// Folds the window's "MonitorPtzPane" when it is shown and unfolds it when it is folded;
// "MonitorPtzBtn" shows picture 602 while folded and 603 while open.
void ToggleMonitorPtzPane(CPaintManagerUI* manager);

class CMonitorPtzBar : public CLabelUI {
public:
    const char* GetClass() const override { return "MonitorPtzBarUI"; }
    void DoEvent(TEventUI& event) override;

private:
    int m_nReserved = 0;
};
