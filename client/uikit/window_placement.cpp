// Placement helpers of top-level windows: centring over an owner, fitting an owner's
// monitor, and trimming a rectangle by the task bar.
#include "client/uikit/wnd_base.h"

namespace {

// A live top-level window, or null.
HWND PlaceableWindow(CWndBase* wnd) {
    if (!wnd || !IsWindow(wnd->GetHWND())) return nullptr;
    if (GetWindowLongA(wnd->GetHWND(), GWL_STYLE) & WS_CHILD) return nullptr;
    return wnd->GetHWND();
}

RECT OwnerRect(HWND owner) {
    RECT rc{0, 0, 0, 0};
    if (owner && IsWindow(owner)) GetWindowRect(owner, &rc);
    return rc;
}

RECT OwnerRect(CWindowWnd* owner) { return OwnerRect(owner ? owner->GetHWND() : nullptr); }

}  // namespace

void CenterWindowOnOwner(CWndBase* wnd, CWindowWnd* owner) {
    CenterWindowOnOwner(wnd, owner ? owner->GetHWND() : nullptr);
}

void CenterWindowOnOwner(CWndBase* wnd, HWND owner) {
    HWND hwnd = PlaceableWindow(wnd);
    if (!hwnd) return;
    RECT o = OwnerRect(owner), s{};
    GetWindowRect(hwnd, &s);
    int x = (o.left + o.right) / 2 - (s.right - s.left) / 2;
    int y = (o.top + o.bottom) / 2 - (s.bottom - s.top) / 2;
    if (y < 0) y = 0;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool RunModalOnOwner(CWndBase* wnd, HWND owner, const char* name) {
    if (!wnd->Create(owner, name, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0)) return false;
    if (owner)
        CenterWindowOnOwner(wnd, owner);
    else
        wnd->CenterWindow();
    return wnd->ShowModal() == 1;
}

void CenterAndSizeWindowOnOwner(CWndBase* wnd, CWindowWnd* owner, int cx, int cy) {
    HWND hwnd = PlaceableWindow(wnd);
    if (!hwnd) return;
    RECT o = OwnerRect(owner);
    int x = (o.left + o.right) / 2 - cx / 2;
    int y = (o.top + o.bottom) / 2 - cy / 2;
    if (y < 0) y = 0;
    SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitWindowToOwnerMonitor(CWndBase* wnd, CWindowWnd* owner) {
    HWND hwnd = PlaceableWindow(wnd);
    if (!hwnd) return;
    RECT o = OwnerRect(owner);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoA(MonitorFromRect(&o, MONITOR_DEFAULTTONEAREST), &mi)) return;
    const RECT& m = mi.rcMonitor;
    SetWindowPos(hwnd, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ExcludeTaskbarFromRect(RECT& rc) {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) return;
    RECT w{}, t{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &w, 0);
    GetWindowRect(tray, &t);
    if (w.left == t.left && w.right == t.right) {
        if (t.top <= w.bottom && w.bottom <= t.bottom) rc.bottom = t.top;
        if (w.top < t.top) return;
        if (w.top <= t.bottom) rc.top = t.bottom;
    }
    if (w.top == t.top && w.bottom == t.bottom) {
        if (t.left <= w.left && w.left <= t.right) rc.left = t.right;
        if (t.left <= w.right && w.right <= t.right) rc.right = t.left;
    }
}
