#include "compat/uitk/window_wnd.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "compat/uitk/paint_manager.h"

namespace {
const char kThisProp[] = "CorvaneUiWindow";

struct TModalRun {
    CWindowWnd* wnd;
    HWND owner;
    uint64_t number;
};
// The modal loops running on this thread, the innermost last, and the last run's number.
thread_local std::vector<TModalRun> t_modals;
thread_local uint64_t t_lastModalRun = 0;
// The windows of this thread waiting for modal loops to end before they close.
thread_local std::vector<CWindowWnd*> t_awaiting;
// Deeper than any real window tree: a loop in the window links ends the walk.
constexpr int kMaxHoldDepth = 64;

// The window that holds `h`: its parent, or for a top-level window its owner.
HWND HolderOf(HWND h) {
    HWND up = GetAncestor(h, GA_PARENT);
    if (!up || up == GetDesktopWindow()) up = GetWindow(h, GW_OWNER);
    return up;
}

bool HeldBy(HWND h, HWND wnd) {
    for (int depth = 0; h && depth < kMaxHoldDepth; ++depth, h = HolderOf(h))
        if (h == wnd) return true;
    return false;
}

void Forget(std::vector<CWindowWnd*>& list, CWindowWnd* wnd) { std::erase(list, wnd); }
}  // namespace

CWindowWnd::~CWindowWnd() { Forget(t_awaiting, this); }

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    // The program's icons (icon resources 107 large and 108 small), the arrow cursor and no
    // background brush.
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(107));
    wc.hIconSm = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(108));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    WORD atom = RegisterClassExA(&wc);
    // A class that is already registered is accepted.
    return atom != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
    // The superclass takes the base class's procedure and adds this object in front of it.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(WNDCLASSEXA);
    if (!GetClassInfoExA(nullptr, GetSuperClassName(), &wc)) return false;
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = CWindowWnd::__ControlProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    WORD atom = RegisterClassExA(&wc);
    return atom != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const char* name, DWORD style, DWORD exStyle, const RECT rc, HMENU menu) {
    return Create(parent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, menu);
}

HWND CWindowWnd::Create(HWND parent, const char* name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU menu) {
    // An object made again before the end of its last window came (inside that window's
    // handler) ends the old window first, as it would have without the wait.
    if (HWND gone = m_hFinalPending) {
        m_hFinalPending = nullptr;
        OnFinalMessage(gone);
    }
    if (GetSuperClassName() && !RegisterSuperclass()) return nullptr;
    if (!GetSuperClassName() && !RegisterWindowClass()) return nullptr;
    m_hWnd = CreateWindowExA(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, parent, menu,
                             CPaintManagerUI::GetInstance(), this);
    return m_hWnd;
}

HWND CWindowWnd::CreateDuiWindow(HWND parent, const char* name, DWORD style, DWORD exStyle) {
    return Create(parent, name, style, exStyle, 0, 0, 0, 0, nullptr);
}

HWND CWindowWnd::Subclass(HWND hWnd) {
    if (!IsWindow(hWnd)) return nullptr;
    m_OldWndProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(__ControlProc)));
    if (!m_OldWndProc) return nullptr;
    m_bSubclassed = true;
    m_hWnd = hWnd;
    SetPropA(hWnd, kThisProp, reinterpret_cast<HANDLE>(this));
    return m_hWnd;
}

void CWindowWnd::Unsubclass() {
    if (!m_bSubclassed || !IsWindow(m_hWnd)) return;
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
    RemovePropA(m_hWnd, kThisProp);  // the object may go before the window
    m_OldWndProc = DefWindowProcA;
    m_bSubclassed = false;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (!IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
    if (!IsWindow(m_hWnd)) return UINT(-1);
    UINT ret = 0;
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    if (!owner) owner = GetParent(m_hWnd);
    // The keyboard goes back where it was in the owner (a page inside it keeps it), so that
    // the control that opened this window takes the next key again.
    const HWND keys = CPaintManagerUI::KeysWindowIn(owner);
    const auto giveBack = [owner, keys] {
        EnableWindow(owner, TRUE);
        if (IsWindow(keys) && IsWindowVisible(keys) && IsWindowEnabled(keys)) ::SetFocus(keys);
        if (::GetFocus() != keys) ::SetFocus(owner);
    };
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    if (owner) EnableWindow(owner, FALSE);
    t_modals.push_back({this, owner, ++t_lastModalRun});
    MSG msg{};
    bool quit = false;
    while (IsWindow(m_hWnd) && GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_CLOSE && msg.hwnd == m_hWnd) {
            ret = UINT(msg.wParam);
            if (owner) giveBack();
        }
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    for (auto it = t_modals.rbegin(); it != t_modals.rend(); ++it)
        if (it->wnd == this) {
            t_modals.erase(std::next(it).base());
            break;
        }
    if (IsWindow(m_hWnd)) quit = true;  // the loop ended on WM_QUIT
    if (owner) giveBack();
    if (quit || msg.message == WM_QUIT) PostQuitMessage(int(msg.wParam));
    // The windows that waited for this loop, and for none other still running, are told; one
    // told may end a window of the list or ask again, so each is looked up afresh.
    for (CWindowWnd* wnd : std::vector<CWindowWnd*>(t_awaiting)) {
        if (std::find(t_awaiting.begin(), t_awaiting.end(), wnd) == t_awaiting.end()) continue;
        if (!wnd->ModalsBeforeClose().empty()) continue;
        Forget(t_awaiting, wnd);
        wnd->OnModalsBeforeCloseEnded();
    }
    return ret;
}

std::vector<CWindowWnd*> CWindowWnd::ModalsWithin(HWND wnd) {
    std::vector<CWindowWnd*> within;
    if (!wnd) return within;
    for (const TModalRun& run : t_modals)
        if (HeldBy(run.owner, wnd)) within.push_back(run.wnd);
    return within;
}

uint64_t CWindowWnd::NextModalRun() { return t_lastModalRun + 1; }

std::vector<CWindowWnd*> CWindowWnd::ModalsSince(uint64_t run) {
    std::vector<CWindowWnd*> since;
    for (const TModalRun& r : t_modals)
        if (r.number >= run) since.push_back(r.wnd);
    return since;
}

void CWindowWnd::AwaitModalsBeforeClose() {
    if (std::find(t_awaiting.begin(), t_awaiting.end(), this) == t_awaiting.end()) t_awaiting.push_back(this);
}

void CWindowWnd::Close(UINT ret) {
    OnPreClose();
    if (!IsWindow(m_hWnd)) return;
    ::PostMessageA(m_hWnd, WM_CLOSE, WPARAM(ret), 0);
}

void CWindowWnd::CenterWindow() {
    if (!IsWindow(m_hWnd)) return;
    RECT rc{}, area{};
    GetWindowRect(m_hWnd, &rc);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    GetMonitorInfoA(MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    area = mi.rcWork;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - w));
    y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - h));
    SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, uMsg, wParam, lParam);
}
LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageA(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc{};
    if (!GetClientRect(m_hWnd, &rc)) return;
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

namespace {
// Where a window keeps its object: a frame window in its user data, a control (whose user
// data is its own) in a property.
struct UserDataSlot {
    static void Set(HWND h, CWindowWnd* w) { SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w)); }
    static CWindowWnd* Get(HWND h) { return reinterpret_cast<CWindowWnd*>(GetWindowLongPtrA(h, GWLP_USERDATA)); }
    static void Clear(HWND h) { SetWindowLongPtrA(h, GWLP_USERDATA, 0); }
};
struct PropSlot {
    static void Set(HWND h, CWindowWnd* w) { SetPropA(h, kThisProp, reinterpret_cast<HANDLE>(w)); }
    static CWindowWnd* Get(HWND h) { return reinterpret_cast<CWindowWnd*>(GetPropA(h, kThisProp)); }
    static void Clear(HWND h) { RemovePropA(h, kThisProp); }
};
}  // namespace

template <class Slot>
LRESULT CWindowWnd::Route(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        if (self) {
            self->m_hWnd = hWnd;
            Slot::Set(hWnd, self);
        }
    } else {
        self = Slot::Get(hWnd);
        if (uMsg == WM_NCDESTROY && self) {
            LRESULT r = CallWindowProcA(self->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            Slot::Clear(hWnd);
            if (self->m_bSubclassed) self->Unsubclass();
            self->m_hWnd = nullptr;
            Forget(t_awaiting, self);
            self->OnWindowDestroyed(hWnd);
            // Destroyed from inside one of its own handlers: the object ends once they are done.
            if (self->m_nHandlerDepth > 0)
                self->m_hFinalPending = hWnd;
            else
                self->OnFinalMessage(hWnd);
            return r;
        }
    }
    if (!self) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    ++self->m_nHandlerDepth;
    const LRESULT r = self->HandleMessage(uMsg, wParam, lParam);
    if (--self->m_nHandlerDepth == 0) self->HandlersReturned();  // may delete the object
    return r;
}

void CWindowWnd::HandlersReturned() {
    if (HWND gone = m_hFinalPending) {
        m_hFinalPending = nullptr;
        OnFinalMessage(gone);  // may delete this: nothing of it is touched after
        return;
    }
    if (m_hWnd) OnHandlersReturned();
}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return Route<UserDataSlot>(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return Route<PropSlot>(hWnd, uMsg, wParam, lParam);
}
