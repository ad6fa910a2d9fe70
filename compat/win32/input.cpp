// Mouse, keyboard, text and dropped files from a back end (or the automation interface),
// turned into input messages in the queue of the window's thread.
#include <atomic>
#include <cstring>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"
#include "compat/win32/drop.h"

namespace corvane::win32::detail {
namespace {

std::mutex g_inputMutex;
HWND g_hover = nullptr;
POINT g_cursor{0, 0};
std::atomic<BYTE> g_keys[256];
// The keyboard as of the last key message its reader took from the queue (GetKeyState): a
// chord that arrives whole still reads as held while its keys are handled.
std::atomic<BYTE> g_readKeys[256];

bool IsMouseButton(int vk) { return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON; }

void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, POINT screen) {
    auto w = Find(hwnd);
    if (!w) return;
    if (auto q = QueueOf(w->threadId)) q->Post(MSG{hwnd, msg, wParam, lParam, DWORD(NowMs()), screen}, true);
}

WPARAM MouseKeys() {
    WPARAM k = 0;
    if (g_keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
    if (g_keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
    if (g_keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
    if (g_keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (g_keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    return k;
}

HWND KeyTarget() {
    HWND active = GetActiveWindow();
    if (!active) return nullptr;
    auto w = Find(active);
    if (!w) return nullptr;
    auto q = QueueOf(w->threadId);
    HWND focus = q ? q->focus.load() : nullptr;
    // Keys belong to the active window: a focus its thread left in another of its top-level
    // windows (the owner of a dialog that opened since, say) does not take them.
    return focus && IsWindow(focus) && GetAncestor(focus, GA_ROOT) == active ? focus : active;
}

LPARAM ClientPoint(HWND hwnd, POINT screen) {
    POINT pt = screen;
    ScreenToClient(hwnd, &pt);
    return MAKELPARAM(pt.x, pt.y);
}

}  // namespace

// The window that receives mouse input at a screen point: the capture, or the deepest
// enabled window there whose top-level is enabled (a modal box disables its owner). A window
// of the calling thread that answers WM_NCHITTEST with HTTRANSPARENT passes the input on to
// the window beneath it; windows of other threads are not asked, so that input delivery
// never waits for another thread's loop.
HWND MouseTargetAt(POINT screen) {
    HWND cap = GetCapture();
    if (cap) return cap;
    std::vector<HWND> skip;
    for (;;) {
        HWND h = nullptr;
        DWORD thread = 0;
        {
            std::lock_guard<std::shared_mutex> lock(TableLock());
            h = WindowAtLocked(screen, true, skip);
            if (!h) return nullptr;
            auto top = FindLocked(RootLocked(h));
            if (!top || (top->style & WS_DISABLED)) return nullptr;
            thread = FindLocked(h)->threadId;
        }
        if (thread != GetCurrentThreadId()) return h;
        if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) != LRESULT(HTTRANSPARENT)) return h;
        skip.push_back(h);
    }
}

namespace {

// The pointer is now over `target` (or no window of ours): the window it was over gets
// WM_MOUSELEAVE when it asked for it.
void MoveHover(HWND target) {
    HWND leave = nullptr;
    POINT screen{};
    {
        std::lock_guard<std::mutex> lock(g_inputMutex);
        screen = g_cursor;
        if (g_hover == target) return;
        std::lock_guard<std::shared_mutex> table(TableLock());
        auto old = FindLocked(g_hover);
        if (old && old->trackLeave) {
            leave = g_hover;
            old->trackLeave = false;
        }
        g_hover = target;
    }
    if (leave) PostInput(leave, WM_MOUSELEAVE, 0, 0, screen);
}

}  // namespace

void DeliverMouseMove(POINT screen) {
    // A cursor outside the confinement is put back at its edge.
    if (ClampToCursorClip(&screen)) ActiveBackend().SetCursorPos(screen);
    HWND target = MouseTargetAt(screen);
    {
        std::lock_guard<std::mutex> lock(g_inputMutex);
        g_cursor = screen;
    }
    MoveHover(target);
    if (target) PostInput(target, WM_MOUSEMOVE, MouseKeys(), ClientPoint(target, screen), screen);
}

void DeliverMouseLeave() {
    if (GetCapture()) return;  // a captured pointer still belongs to its window
    MoveHover(nullptr);
}

bool DeliverCaptionDoubleClick(POINT screen) {
    if (GetCapture()) return false;  // a captured pointer's clicks stay in the client area
    HWND target = MouseTargetAt(screen);
    if (!target) return false;
    auto w = Find(target);
    if (!w || w->threadId != GetCurrentThreadId()) return false;
    const LPARAM at = MAKELPARAM(screen.x, screen.y);
    if (SendMessageA(target, WM_NCHITTEST, 0, at) != HTCAPTION) return false;
    PostInput(target, WM_NCLBUTTONDBLCLK, HTCAPTION, at, screen);
    return true;
}

// A press in a window activates it and brings it to the front; one in the active window
// brings it back to the front when a window it does not own was put over it.
void ActivateByClick(HWND top) {
    if (GetActiveWindow() != top)
        SetActiveWindow(top);
    else
        BringWindowToTop(top);
}

void DeliverMouseButton(POINT screen, int button, bool down, bool doubleClick) {
    static const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT kDbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    static const int kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    if (button < 0 || button > 2) return;
    ClampToCursorClip(&screen);
    g_keys[kVk[button]] = down ? 0x80 : 0;
    {
        std::lock_guard<std::mutex> lock(g_inputMutex);
        g_cursor = screen;
    }
    // The second press of a double click on a caption is the window's, not its client's.
    if (down && doubleClick && button == 0 && DeliverCaptionDoubleClick(screen)) return;
    HWND target = MouseTargetAt(screen);
    if (!target) return;
    if (down) {
        HWND top = GetAncestor(target, GA_ROOT);
        auto w = Find(top);
        if (w && w->threadId == GetCurrentThreadId()) ActivateByClick(top);
    }
    UINT msg = down ? (doubleClick ? kDbl[button] : kDown[button]) : kUp[button];
    PostInput(target, msg, MouseKeys(), ClientPoint(target, screen), screen);
}

void DeliverWheel(POINT screen, int delta) {
    HWND target = KeyTarget();
    if (!target) target = MouseTargetAt(screen);
    if (!target) return;
    PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), (WORD)(SHORT)delta), MAKELPARAM(screen.x, screen.y),
              screen);
}

void DeliverKey(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    bool wasDown = (g_keys[vk] & 0x80) != 0;
    BYTE toggled = g_keys[vk] & 1;
    if (down && !wasDown) toggled ^= 1;
    g_keys[vk] = BYTE((down ? 0x80 : 0) | toggled);
    HWND target = KeyTarget();
    if (!target) {
        g_readKeys[vk] = g_keys[vk].load();  // no message will carry it
        return;
    }
    bool alt = (g_keys[VK_MENU] & 0x80) != 0;
    UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lp = 1 | (wasDown && down ? (1L << 30) : 0) | (down ? 0 : (3L << 30));
    POINT pt;
    {
        std::lock_guard<std::mutex> lock(g_inputMutex);
        pt = g_cursor;
    }
    PostInput(target, msg, WPARAM(vk), lp, pt);
}

void DeliverChars(const std::string& acpBytes) {
    HWND target = KeyTarget();
    if (!target) return;
    for (unsigned char c : acpBytes) PostInput(target, WM_CHAR, WPARAM(c), 1, POINT{0, 0});
}

void DeliverDrop(HWND hwnd, const std::vector<std::string>& files, POINT pt) {
    // The files go to the nearest window (the target or an ancestor) that accepts them.
    HWND target = nullptr;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        while (w && !w->acceptFiles) w = w->parent ? FindLocked(w->parent) : nullptr;
        if (w) target = w->handle;
    }
    if (!target || files.empty()) return;
    POINT client = pt;
    ScreenToClient(target, &client);
    HDROP drop = NewDrop(files, client);
    PostInput(target, WM_DROPFILES, WPARAM(drop), 0, pt);
}

void DeliverNativeMove(HWND top, const RECT& rect) {
    RECT now{};
    if (!GetWindowRect(top, &now) || EqualRect(&now, &rect)) return;
    // The native window moved or changed size under the user's hand.
    SetWindowPos(top, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    std::lock_guard<std::shared_mutex> lock(TableLock());
    if (auto w = FindLocked(top)) w->nativeDirty = false;
}

void DeliverNativeClose(HWND top) { PostInput(top, WM_SYSCOMMAND, SC_CLOSE, 0, POINT{0, 0}); }

void DeliverActivate(HWND top, bool active) {
    auto w = Find(top);
    if (!w || w->threadId != GetCurrentThreadId()) return;
    if (active && GetActiveWindow() != top) SetActiveWindow(top);
    if (!active && GetActiveWindow() == top) SetActiveWindow(nullptr);
}

void DeliverNonClientPress(HWND top) {
    auto w = Find(top);
    if (!w || w->threadId != GetCurrentThreadId()) return;
    ActivateByClick(top);
    // The focus leaves a pop-up that closes when it loses it; a control of this window that
    // holds the focus keeps it.
    HWND focus = GetFocus();
    if (focus != top && !IsChild(top, focus)) SetFocus(top);
}

void DeliverNativeShown(HWND top, bool minimized, bool maximized) {
    if (!IsWindow(top)) return;
    if (minimized != bool(IsIconic(top)) || maximized != bool(IsZoomed(top))) {
        UINT sc = minimized ? SC_MINIMIZE : (maximized ? SC_MAXIMIZE : SC_RESTORE);
        PostInput(top, WM_SYSCOMMAND, sc, 0, POINT{0, 0});
    }
}

LRESULT NonClientHitTest(HWND top, POINT screen) {
    HWND target = nullptr;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        target = WindowAtLocked(screen, false);
        if (target && RootLocked(target) != top) target = nullptr;
    }
    if (!target) target = top;
    return SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

POINT LastCursor() {
    std::lock_guard<std::mutex> lock(g_inputMutex);
    return g_cursor;
}

BYTE KeyStateByte(int vk) { return (vk > 0 && vk < 256) ? g_keys[vk].load() : 0; }

void TakeKeyMessage(const MSG& msg) {
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (!down && msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) return;
    int vk = int(msg.wParam);
    if (vk <= 0 || vk > 255 || IsMouseButton(vk)) return;
    BYTE was = g_readKeys[vk];
    BYTE toggled = was & 1;
    if (down && !(was & 0x80)) toggled ^= 1;
    g_readKeys[vk] = BYTE((down ? 0x80 : 0) | toggled);
}

}  // namespace corvane::win32::detail

using namespace corvane::win32::detail;

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    *pt = ActiveBackend().CursorPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    POINT pt{x, y};
    ClampToCursorClip(&pt);
    ActiveBackend().SetCursorPos(pt);
    DeliverMouseMove(pt);
    return TRUE;
}

SHORT GetKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    BYTE b = IsMouseButton(vk) ? KeyStateByte(vk) : g_readKeys[vk].load();
    return SHORT((b & 0x80 ? 0x8000 : 0) | (b & 1));
}

SHORT GetAsyncKeyState(int vk) { return SHORT(KeyStateByte(vk) & 0x80 ? 0x8000 : 0); }
