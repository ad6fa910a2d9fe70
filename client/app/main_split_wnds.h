// The split monitor windows of the main window: one more monitor window on the next display,
// the main window's buttons that follow how many monitor windows are open, and the NVRs a
// window that opens is given.
#pragma once

#include <vector>

#include "client/core/nc_monitor_rects.h"
#include "compat/win32/win32_types.h"

class CMainFrame;
class CMonitorWndBase;
class CWndSplitMonitor;

class CMainSplitWnds {
public:
    explicit CMainSplitWnds(CMainFrame* frame) : m_pFrame(frame) {}

    // The displays the split windows go to, read once at the first login step.
    void InitMonitorRects() { m_monitors.InitMonitorRects(); }
    // "MonitorSplitWnd": one more monitor window (refused while page browsing is on).
    void OpenSplitMonitorWnd();
    // A desktop scheme wants `count` monitor windows: the missing ones open, each on the
    // next display; the caller divides the panes.
    void CreateSplitMonitorWnds(int count);
    // The buttons that depend on the number of open monitor windows (the desktop scheme
    // manager closes when more than the main window is open).
    void UpdateSplitWndButtons(int registered);
    // Rectangle of display n (1-based, the primary display not counted), else of the
    // primary display.
    bool GetMonitorRect(int n, RECT* rc) const;
    // A monitor window that opened gets the encoders of the NVRs logged in in the main window.
    void CopyNvrTreeToWnd(CMonitorWndBase* wnd);
    // A split window closed by its close button: the next one opened takes its display again.
    void OnSplitWndClosed() {
        if (m_nPlacedMonitorWnds > 0) --m_nPlacedMonitorWnds;
    }
    // The main window closes: every split window still open goes now, with its tool windows,
    // and gives its panes back, while the data centre and the main window's services they use
    // are still there.
    void CloseAllSplitWnds();

private:
    // A new split window, not yet placed nor registered; null when it cannot be made.
    CWndSplitMonitor* CreateSplitWnd();
    // The window goes to display `placed` maximised, or is centred when there is none.
    void PlaceSplitWnd(CWndSplitMonitor* wnd, int placed);

    CMainFrame* m_pFrame;
    CMonitorRects m_monitors;
    int m_nPlacedMonitorWnds = 0;
};
