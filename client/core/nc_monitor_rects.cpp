#include "client/core/nc_monitor_rects.h"

#include <algorithm>

#include "client/core/shared_records.h"
#include "compat/win32/win32_constants.h"
#include "compat/win32/win32_window.h"

void CMonitorRects::InitMonitorRects() {
    m_rcPrimaryMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    m_rcVirtualScreen =
        RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    m_nMonitorCount = GetSystemMetrics(SM_CMONITORS);
    EnumDisplayMonitors(nullptr, nullptr, MonitorEnumProc, reinterpret_cast<LPARAM>(this));
    std::stable_sort(m_vecMonitorRect.begin(), m_vecMonitorRect.end(), MonitorRectLess);
}

BOOL CALLBACK CMonitorRects::MonitorEnumProc(HMONITOR, HDC, LPRECT rect, LPARAM self) {
    // The primary display is the one at the origin; the list holds the others.
    if (rect && !(rect->left == 0 && rect->top == 0))
        reinterpret_cast<CMonitorRects*>(self)->m_vecMonitorRect.push_back(*rect);
    return TRUE;
}

bool CMonitorRects::HasMonitor(int n) const {
    return n >= 1 && n < m_nMonitorCount && int(m_vecMonitorRect.size()) >= n;
}

RECT CMonitorRects::GetMonitorRect(int n) const {
    return HasMonitor(n) ? m_vecMonitorRect[size_t(n - 1)] : m_rcPrimaryMonitor;
}
