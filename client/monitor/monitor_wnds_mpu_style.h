// The decoder-output layout results of the NVRs spread over the layout windows that the
// monitor windows have open (one per window, in its tool slot).
#pragma once

#include <cstdint>
#include <string>

#include "compat/win32/win32_types.h"

class CNcGlobal;
struct TMonitorWndRegistry;

// What the fan-outs ask of a decoder-output layout window; the window's class implements it.
class IMonitorMpuStyleWnd {
public:
    virtual ~IMonitorMpuStyleWnd() = default;
    // The layout request of the NVR instance succeeded: the window shows its result.
    virtual void ShowMpuStyleResult(uint16_t insId) = 0;
    // The NVR refused: the text goes into the window's message area.
    virtual void ShowMpuStyleMessage(const std::string& text) = 0;
    // A layout notification's value (its upper 16 bits).
    virtual void TakeMpuStyleValue(uint16_t value) = 0;
    // A camera dropped on the window.
    virtual void DropOnMpuStyle(uint32_t value, int x, int y) = 0;
};

// Result of a layout request: `lParam`'s low word the result (0 done, 51 refused), its high
// word the NVR's error number; the instance in bits 16..23 of `wParam`.
void MonitorWndsOnMpuStyleRes(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam, LPARAM lParam);
// Other layout results: only a refusal is shown.
void MonitorWndsOnMpuStyleNty(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam, LPARAM lParam);
void MonitorWndsPassMpuStyleInfo(const TMonitorWndRegistry* reg, uint32_t value);
void MonitorWndsDropOnMpuStyle(const TMonitorWndRegistry* reg, uint32_t value, int x, int y);
