// Hover tracking of TrackMouseEvent (TME_HOVER).
#include "compat/win32/mouse_hover.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "compat/win32/core.h"

namespace corvane::win32::detail {
namespace {

// Hover tracking: a window timer checks, after the hover time, that the pointer is still on
// the window (the one its mouse input goes to: a disabled or hit-transparent child lets the
// input through to its parent, so the parent still counts as under the pointer) and within the hover rectangle (4 x 4 pixels) of where it was; then the window
// gets WM_MOUSEHOVER and tracking ends. A pointer that moved on starts the wait again there.
const UINT_PTR kHoverTrackTimer = 0x7FFFFE01;
constexpr UINT kDefaultHoverTime = 400;
std::mutex g_hoverMutex;
std::map<HWND, POINT> g_hover;  // where the wait started

void CALLBACK HoverTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    POINT now{};
    GetCursorPos(&now);
    bool fire = false;
    {
        std::lock_guard<std::mutex> lock(g_hoverMutex);
        auto it = g_hover.find(hwnd);
        if (it == g_hover.end()) {
            ::KillTimer(hwnd, id);
            return;
        }
        POINT start = it->second;
        if (MouseTargetAt(now) != hwnd) {
            g_hover.erase(it);  // off the window: tracking ends
        } else if (std::abs(now.x - start.x) <= 2 && std::abs(now.y - start.y) <= 2) {
            g_hover.erase(it);
            fire = true;
        } else {
            it->second = now;
            return;  // the timer runs on from the new point
        }
    }
    ::KillTimer(hwnd, id);
    if (!fire) return;
    WPARAM keys = (GetKeyState(VK_LBUTTON) < 0 ? MK_LBUTTON : 0) | (GetKeyState(VK_RBUTTON) < 0 ? MK_RBUTTON : 0) |
                  (GetKeyState(VK_MBUTTON) < 0 ? MK_MBUTTON : 0) | (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) |
                  (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
    ScreenToClient(hwnd, &now);
    PostMessageA(hwnd, WM_MOUSEHOVER, keys, MAKELPARAM(now.x, now.y));
}

}  // namespace

BOOL TrackHover(HWND hwnd, bool cancel, DWORD hoverTime) {
    if (cancel) {
        std::lock_guard<std::mutex> lock(g_hoverMutex);
        if (g_hover.erase(hwnd)) ::KillTimer(hwnd, kHoverTrackTimer);
        return TRUE;
    }
    UINT time = hoverTime == HOVER_DEFAULT || hoverTime == 0 ? kDefaultHoverTime : hoverTime;
    POINT start{};
    GetCursorPos(&start);
    {
        std::lock_guard<std::mutex> lock(g_hoverMutex);
        g_hover[hwnd] = start;
    }
    // Asking again restarts the wait from the pointer's position now.
    if (!::SetTimer(hwnd, kHoverTrackTimer, time, HoverTimerProc)) {
        std::lock_guard<std::mutex> lock(g_hoverMutex);
        g_hover.erase(hwnd);
        return FALSE;
    }
    return TRUE;
}

}  // namespace corvane::win32::detail
