// Monitors, work areas and screen metrics, as the active back end reports them.
#include <algorithm>
#include <climits>

#include "compat/win32/backend.h"

using namespace corvane::win32;
using namespace corvane::win32::detail;

namespace {

// A monitor handle is its index + 1.
HMONITOR HandleOf(size_t index) { return HMONITOR(uintptr_t(index + 1)); }

// Squared distance from the point to the nearest pixel of the rectangle, 0 when the point is
// inside. The right and bottom edges are exclusive: with r.right at 100 the last column is 99, so
// pt.x at 100 gives dx = 1. Squares sort like the distances themselves, so no root is needed.
long DistanceSq(const RECT& r, POINT pt) {
    long dx = pt.x < r.left ? r.left - pt.x : (pt.x >= r.right ? pt.x - r.right + 1 : 0);
    long dy = pt.y < r.top ? r.top - pt.y : (pt.y >= r.bottom ? pt.y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

}  // namespace

// Picks the monitor that shares the largest area with the rectangle; on a tie the lower index
// wins, because only a larger area replaces the best. With monitors at x 0..1920 and 1920..3840, a
// rectangle at x 1800..2000 and 100 high shares 12000 and 8000 pixels, so the first one is
// returned.
HMONITOR MonitorFromRect(LPCRECT rc, DWORD flags) {
    if (!rc) return nullptr;
    auto mons = ActiveBackend().Monitors();
    if (mons.empty()) return nullptr;
    long bestArea = 0;
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < mons.size(); ++i) {
        RECT x{};
        if (IntersectRect(&x, &mons[i].bounds, rc)) {
            long area = long(x.right - x.left) * long(x.bottom - x.top);
            if (area > bestArea) bestArea = area, best = i;
        }
    }
    // From here on no monitor overlaps, which is also the case for an empty rectangle, and the
    // flags decide. Any value other than the two tested below means the nearest monitor.
    if (best != SIZE_MAX) return HandleOf(best);
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
    POINT c{(rc->left + rc->right) / 2, (rc->top + rc->bottom) / 2};
    long bestD = LONG_MAX;
    for (size_t i = 0; i < mons.size(); ++i) {
        long d = DistanceSq(mons[i].bounds, c);
        if (d < bestD) bestD = d, best = i;
    }
    return HandleOf(best);
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
    // One pixel wide and high, since an empty rectangle would intersect nothing.
    RECT rc{pt.x, pt.y, pt.x + 1, pt.y + 1};
    return MonitorFromRect(&rc, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT rc{};
    if (!GetWindowRect(hwnd, &rc)) return flags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(0);
    // A window without area counts as the pixel at its top left corner; otherwise it would overlap
    // no monitor even when it lies on one.
    if (IsRectEmpty(&rc)) rc.right = rc.left + 1, rc.bottom = rc.top + 1;
    return MonitorFromRect(&rc, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    auto mons = ActiveBackend().Monitors();
    size_t i = size_t(uintptr_t(monitor));
    // Handle 0 is the null handle. The handle is checked against the monitors present now, so
    // handle 2 fails when only one is left.
    if (!info || i == 0 || i > mons.size()) return FALSE;
    info->rcMonitor = mons[i - 1].bounds;
    info->rcWork = mons[i - 1].work;
    info->dwFlags = i == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    auto mons = ActiveBackend().Monitors();
    for (size_t i = 0; i < mons.size(); ++i) {
        RECT r = mons[i].bounds;
        // With a clip rectangle the callback gets just the part of the monitor inside it, and
        // monitors outside it are skipped.
        if (clip && !IntersectRect(&r, &r, clip)) continue;
        if (!proc(HandleOf(i), nullptr, &r, lParam)) return FALSE;
    }
    return TRUE;
}

int GetSystemMetrics(int index) {
    auto mons = ActiveBackend().Monitors();
    if (mons.empty()) return 0;
    RECT all = mons[0].bounds;
    // The virtual screen is the box around all monitors, and its origin can be negative: 0..1920
    // and -1280..0 give left = -1280 and a width of 3200.
    for (auto& m : mons) UnionRect(&all, &all, &m.bounds);
    switch (index) {
        case SM_CXSCREEN: return mons[0].bounds.right - mons[0].bounds.left;
        case SM_CYSCREEN: return mons[0].bounds.bottom - mons[0].bounds.top;
        case SM_XVIRTUALSCREEN: return all.left;
        case SM_YVIRTUALSCREEN: return all.top;
        case SM_CXVIRTUALSCREEN: return all.right - all.left;
        case SM_CYVIRTUALSCREEN: return all.bottom - all.top;
        case SM_CMONITORS: return int(mons.size());
        default: return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
    if (action != SPI_GETWORKAREA || !pvParam) return FALSE;
    auto mons = ActiveBackend().Monitors();
    if (mons.empty()) return FALSE;
    *static_cast<RECT*>(pvParam) = mons[0].work;
    return TRUE;
}
