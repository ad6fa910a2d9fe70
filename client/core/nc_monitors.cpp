#include "client/core/nc_monitors.h"

#include "compat/win32/win32_constants.h"
#include "compat/win32/win32_window.h"

void CMonitor::FromWindow(HWND wnd, CMonitor* out) {
    if (out) out->m_hMonitor = MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST);
}

bool CMonitor::GetMonitorRect(RECT* rect) const {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!rect || !m_hMonitor || !GetMonitorInfoA(m_hMonitor, &info)) return false;
    *rect = info.rcMonitor;
    return true;
}

bool CMonitor::GetWorkRect(RECT* rect) const {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!rect || !m_hMonitor || !GetMonitorInfoA(m_hMonitor, &info)) return false;
    *rect = info.rcWork;
    return true;
}

CMonitors::CMonitors() {
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM self) -> BOOL {
            reinterpret_cast<CMonitors*>(self)->m_vecMonitors.push_back(std::make_unique<CMonitor>(monitor));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
}
