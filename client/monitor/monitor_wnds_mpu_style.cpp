/*
 * Passes layout results, layout values and dropped cameras on to the layout windows open in the
 * monitor windows' tool slots. The shared path is ForEachMpuStyleWnd; an instance number is only
 * handed along as an argument, and no window is picked by it here. Messages come in two shapes:
 * one has the result code in the low word of `lParam`, the other in the low word of `wParam`.
 */
#include "client/monitor/monitor_wnds_mpu_style.h"

#include <functional>

#include "client/core/nc_global.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"

namespace {

constexpr int MPU_STYLE_DONE = 0;
constexpr int MPU_STYLE_REFUSED = 51;

// Runs `step` for the layout window of every registered window that has one with a native
// window.
void ForEachMpuStyleWnd(const TMonitorWndRegistry* reg, const std::function<void(IMonitorMpuStyleWnd*)>& step) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds) {
        CWindowWnd* slot = MonitorToolSlot(w, EMonitorTool::MpuStyle);
        // The slot can hold an object whose native window is already gone; it is skipped like an
        // empty slot.
        if (!slot || !IsWindow(slot->GetHWND())) continue;
        // An object in the slot that does not implement the interface gives null and is passed
        // over.
        if (auto* wnd = dynamic_cast<IMonitorMpuStyleWnd*>(slot)) step(wnd);
    }
}

// The text number is the high word: 0x00120033 is result 51 with text 18. Without the global
// object the text is empty.
std::string RefusalText(const CNcGlobal* global, LPARAM lParam) {
    return global ? global->GetTxtResource(uint32_t(lParam >> 16 & 0xFFFF)) : std::string();
}

}  // namespace

void MonitorWndsOnMpuStyleRes(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam, LPARAM lParam) {
    const int result = int(lParam & 0xFFFF);
    const auto insId = uint16_t(wParam >> 16 & 0xFF);
    if (result == MPU_STYLE_DONE)
        ForEachMpuStyleWnd(reg, [insId](IMonitorMpuStyleWnd* w) { w->ShowMpuStyleResult(insId); });
    else
        MonitorWndsOnMpuStyleNty(reg, global, wParam, lParam);
}

void MonitorWndsOnMpuStyleNty(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM, LPARAM lParam) {
    // Results other than 51 end here without a message, also those passed on by
    // MonitorWndsOnMpuStyleRes.
    if (int(lParam & 0xFFFF) != MPU_STYLE_REFUSED) return;
    const std::string text = RefusalText(global, lParam);
    ForEachMpuStyleWnd(reg, [&text](IMonitorMpuStyleWnd* w) { w->ShowMpuStyleMessage(text); });
}

void MonitorWndsPassMpuStyleInfo(const TMonitorWndRegistry* reg, uint32_t value) {
    const auto upper = uint16_t(value >> 16);
    ForEachMpuStyleWnd(reg, [upper](IMonitorMpuStyleWnd* w) { w->TakeMpuStyleValue(upper); });
}

void MonitorWndsDropOnMpuStyle(const TMonitorWndRegistry* reg, uint32_t value, int x, int y) {
    ForEachMpuStyleWnd(reg, [=](IMonitorMpuStyleWnd* w) { w->DropOnMpuStyle(value, x, y); });
}

void MonitorWndsRefreshMpuStyle(const TMonitorWndRegistry* reg, WPARAM wParam) {
    MonitorWndsPassMpuStyleInfo(reg, uint32_t(wParam));
}

void MonitorWndsMpuStyleRefused(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam, LPARAM lParam) {
    if (int(wParam & 0xFFFF) != MPU_STYLE_REFUSED) return;
    const auto insId = uint16_t(wParam >> 16 & 0xFF);
    // Here the whole `lParam` is the text number, so RefusalText, which takes the high word, does
    // not fit.
    const std::string text = global ? global->GetTxtResource(uint32_t(lParam)) : std::string();
    ForEachMpuStyleWnd(reg, [&](IMonitorMpuStyleWnd* w) { w->ShowTip(insId, text, true); });
}

void MonitorWndsMpuStyleStatusRes(const TMonitorWndRegistry* reg, const CNcGlobal* global, WPARAM wParam,
                                  LPARAM lParam) {
    // Any result but 0 goes to the refusal, which itself drops everything except 51.
    if (int(wParam & 0xFFFF) == MPU_STYLE_DONE) return MonitorWndsRefreshMpuStyle(reg, wParam);
    MonitorWndsMpuStyleRefused(reg, global, wParam, lParam);
}
