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
    // The cache holds a new output state of the NVR instance: the window of that NVR redraws.
    virtual void RefreshFromNvr(uint16_t insId) { ShowMpuStyleResult(insId); }
    // The NVR instance refused a request: its error text in the window of that NVR.
    virtual void ShowTip(uint16_t insId, const std::string& text, bool isError) {
        (void)insId;
        (void)isError;
        ShowMpuStyleMessage(text);
    }
};

// Result of a layout request: `lParam`'s low word the result (0 done, 51 refused), its high
// word the NVR's error number; the instance in bits 16..23 of `wParam`.
void MonitorWndsOnMpuStyleRes(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam, LPARAM lParam);
// Other layout results: only a refusal is shown.
void MonitorWndsOnMpuStyleNty(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam, LPARAM lParam);
void MonitorWndsPassMpuStyleInfo(const TMonitorWndRegistry* reg, uint32_t value);
void MonitorWndsDropOnMpuStyle(const TMonitorWndRegistry* reg, uint32_t value, int x, int y);
// The output notices and replies of the client core: a changed output state redraws the
// instance's window (bits 16..23 of `wParam`); a refusal (result 51 in the low word of
// `wParam`, the NVR's error number in `lParam`) shows the NVR's text there; the status reply
// does the one or the other.
void MonitorWndsRefreshMpuStyle(const TMonitorWndRegistry* reg, WPARAM wParam);
void MonitorWndsMpuStyleRefused(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam, LPARAM lParam);
void MonitorWndsMpuStyleStatusRes(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam,
                                  LPARAM lParam);
