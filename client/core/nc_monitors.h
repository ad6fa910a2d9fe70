// The display monitors: all of them in enumeration order, and the one nearest a window.
#pragma once

#include <memory>
#include <vector>

#include "compat/win32/win32_types.h"

class CMonitor {
public:
    explicit CMonitor(HMONITOR monitor = nullptr) : m_hMonitor(monitor) {}
    virtual ~CMonitor() = default;

    // The monitor nearest to the window.
    static void FromWindow(HWND wnd, CMonitor* out);
    // The whole monitor area, task bar included (not the work area); false when unknown.
    bool GetMonitorRect(RECT* rect) const;
    // The work area (without the task bar); false when unknown.
    bool GetWorkRect(RECT* rect) const;

    HMONITOR m_hMonitor;
};

class CMonitors {
public:
    CMonitors();
    virtual ~CMonitors() = default;

    std::vector<std::unique_ptr<CMonitor>> m_vecMonitors;
};
