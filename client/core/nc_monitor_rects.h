// The display monitors that additional windows go to: the primary display, the virtual
// screen, and the other displays from left to right (of two with the same left edge the upper
// one first). Filled once; monitor n (1-based) is the n-th of the other displays.
#pragma once

#include <vector>

#include "compat/win32/win32_types.h"

class CMonitorRects {
public:
    // Reads the system's monitors; the list is not emptied first, so it runs once.
    void InitMonitorRects();
    // The rectangle of monitor n: for 1 <= n < the monitor count the n-th other display
    // when the list holds that many, otherwise the primary display.
    RECT GetMonitorRect(int n) const;
    // Monitor n is one of the other displays (GetMonitorRect gives it, not the primary).
    bool HasMonitor(int n) const;
    bool Empty() const { return m_vecMonitorRect.empty(); }
    int MonitorCount() const { return m_nMonitorCount; }
    const RECT& PrimaryMonitor() const { return m_rcPrimaryMonitor; }
    const RECT& VirtualScreen() const { return m_rcVirtualScreen; }

private:
    static BOOL CALLBACK MonitorEnumProc(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM self);

    int m_nMonitorCount = 0;
    RECT m_rcPrimaryMonitor{};
    RECT m_rcVirtualScreen{};
    std::vector<RECT> m_vecMonitorRect;
};
