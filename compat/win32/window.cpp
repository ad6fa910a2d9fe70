// Creating and destroying windows, window procedures, relations, state and geometry.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"
#include "compat/win32/mouse_hover.h"

using namespace corvane::win32::detail;

namespace {

// One capture window and one active window serve all threads of the process, unlike the focus,
// which lives in the queue of a thread. Both are read and written under the table lock.
HWND g_capture = nullptr;
HWND g_active = nullptr;
// Stands for the desktop and is recognised by comparison: IsWindow accepts it, GetWindowRect
// answers with the virtual screen, and CreateWindowExA and SetParent turn it into a null parent.
const HWND kDesktop = HWND(uintptr_t(0x10010));

// Gives the list a window is ordered in, lowest first: its parent's children, or the caller's copy
// of the top-level stack. The result is a reference, so it holds only while the table lock is held
// and topsCopy is alive.
std::vector<HWND>& SiblingsLocked(Window& w, std::vector<HWND>& topsCopy) {
    if (w.parent) {
        auto p = FindLocked(w.parent);
        if (p) return p->children;
    }
    return topsCopy;
}

// The threads a change under the table lock left work for: the window's own (its WM_PAINT)
// and its top-level's (the native window and the composite). Woken once the lock is let go,
// as a queue's lock is taken before the table's; declared before the lock guard.
class OwnerWakes {
public:
    OwnerWakes() = default;
    // A copy would wake the same threads a second time when it goes out of scope.
    OwnerWakes(const OwnerWakes&) = delete;
    OwnerWakes& operator=(const OwnerWakes&) = delete;
    // The wakes happen here, so where the object is declared decides when they come: before the
    // lock guard in the same scope, or outside the locked block. A thread with no queue is passed
    // over.
    ~OwnerWakes() {
        for (DWORD t : threads_)
            if (auto q = QueueOf(t)) q->Wake();
    }
    // The calling thread goes back to its loop, which looks at its windows before it waits.
    void Add(DWORD thread) {
        if (thread == GetCurrentThreadId()) return;
        // A change often names the same thread twice, as a window and as its top-level; one wake
        // is enough.
        if (std::find(threads_.begin(), threads_.end(), thread) == threads_.end()) threads_.push_back(thread);
    }

private:
    std::vector<DWORD> threads_;
};

// Brings a top-level window to the front, the windows it owns above it. The native windows
// from it up are raised again in that order: what stays above it (the windows it owns, the
// topmost ones: tips, menus) is raised after it. Already in front of this program's own
// windows, the native windows are raised only when `evenInFront` asks for it: another
// program's window may stand over them.
void RaiseTopLocked(HWND hwnd, OwnerWakes& wakes, bool evenInFront = false) {
    // BringToTopLocked has already reordered the stack when it returns true. When it returns false
    // there is nothing to redo, unless the caller wants the native windows raised regardless.
    if (!BringToTopLocked(hwnd) && !evenInFront) return;
    const std::vector<HWND> stack = StackLocked();
    // Walks from the window upwards. If raising A turns the stack [A, B, tip] into [B, A, tip], A
    // and tip are marked and B is left alone. A handle that is not in the stack starts the loop at
    // its end, so nothing is marked.
    for (auto it = std::find(stack.begin(), stack.end(), hwnd); it != stack.end(); ++it) {
        auto w = FindLocked(*it);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        w->nativeRaise = true;
        w->nativeDirty = true;
        wakes.Add(w->threadId);
    }
}

// Notes that a window must be painted again and its top-level composed again. The two may belong
// to different threads, so both go into the wakes; the actual work is left to their loops. Needs
// the table lock held, with the wakes outliving it.
void MarkChangedLocked(Window& w, OwnerWakes& wakes) {
    w.invalid = true;
    wakes.Add(w.threadId);
    auto top = FindLocked(RootLocked(w.handle));
    if (top) {
        top->nativeDirty = true;
        top->presentDue = true;
        wakes.Add(top->threadId);
    }
}

// Puts a window at the top of its siblings: a child over the other children of its parent
// (which shows it again), a top-level window over the other top-level windows.
void RaiseLocked(Window& w, OwnerWakes& wakes) {
    if (!w.parent) {
        RaiseTopLocked(w.handle, wakes);
        return;
    }
    auto p = FindLocked(w.parent);
    if (!p) return;
    auto& c = p->children;
    // The last entry of a children list is the topmost, so taking the handle out and appending it
    // raises the window and leaves the order of the others as it was.
    c.erase(std::remove(c.begin(), c.end(), w.handle), c.end());
    c.push_back(w.handle);
    MarkChangedLocked(w, wakes);
}

// Wakes the thread that owns a window, the calling thread included, which OwnerWakes leaves out.
// The id is copied out and the table lock released before the queue is touched, to keep to the
// lock order.
void WakeOwner(HWND hwnd) {
    DWORD tid = 0;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w) return;
        tid = w->threadId;
    }
    if (auto q = QueueOf(tid)) q->Wake();
}

// Tells a window what changed between two rectangles: WM_MOVE if the corner moved, then WM_SIZE if
// the size differs. From {0, 0, 100, 50} to {10, 0, 110, 50} just WM_MOVE goes out. Call it
// without the table lock, as window procedures run from here and IsZoomed takes that lock.
void SendSizeMove(HWND hwnd, const RECT& before, const RECT& after) {
    if (before.left != after.left || before.top != after.top)
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
    int w = after.right - after.left, h = after.bottom - after.top;
    if (w != before.right - before.left || h != before.bottom - before.top) {
        bool maximized = IsZoomed(hwnd) != FALSE;
        SendMessageA(hwnd, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(w, h));
    }
}

// Sets a window's rectangle (parent coordinates) and resizes its surface.
RECT ApplyRect(HWND hwnd, const RECT& rc) {
    OwnerWakes wakes;
    RECT before{};
    std::shared_ptr<Surface> surface;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w) return before;
        before = w->rect;
        w->rect = rc;
        surface = w->surface;
        MarkChangedLocked(*w, wakes);
    }
    // The shared pointer taken under the lock keeps the surface alive if the window is destroyed
    // meanwhile. The wakes go out after this call, when the function returns, so the woken threads
    // find the surface already at its new size.
    surface->Resize(rc.right - rc.left, rc.bottom - rc.top);
    return before;
}

bool OwnedByCaller(const Window& w) { return w.threadId == GetCurrentThreadId(); }

}  // namespace

namespace corvane::win32::detail {

namespace {

// The procedure this thread last called, good while the window count stays.
struct ProcCache {
    HWND hwnd = nullptr;
    WNDPROC proc = nullptr;
    uint64_t generation = 0;
};
thread_local ProcCache t_procCache;

}  // namespace

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    // Read before the lookup on purpose. If a procedure is replaced in between, the cache is
    // stored with the older generation and the next call looks again; read afterwards, the old
    // procedure could be paired with the new generation and stay in use.
    uint64_t generation = WindowGeneration();
    if (hwnd != nullptr && t_procCache.hwnd == hwnd && t_procCache.generation == generation) {
        proc = t_procCache.proc;
    } else {
        std::shared_lock<std::shared_mutex> lock(TableLock());
        const Window* w = PeekLocked(hwnd);
        if (!w) return 0;
        proc = w->proc;
        t_procCache = ProcCache{hwnd, proc, generation};
    }
    // The shared lock has been released by now, so the procedure is free to call functions that
    // take the table lock. A window without a procedure gets the default handling.
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace corvane::win32::detail

// Builds the window, enters it in the table, then runs the creation messages on the calling
// thread. The handle is already valid in WM_NCCREATE and WM_CREATE, so handlers can use it, create
// children under it or even destroy it.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowClass cls;
    if (!LookupClass(className, &cls)) {
        SetLastErrorCode(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (parent == HWND_MESSAGE || parent == kDesktop) parent = nullptr;
    // Fetched before the window exists, so the calling thread has its queue by the time others can
    // find the handle and post to it.
    auto queue = CurrentQueue();
    auto w = std::make_shared<Window>();
    w->className = cls.name;
    w->classStyle = cls.style;
    w->title = windowName ? windowName : "";
    w->proc = cls.proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->threadId = GetCurrentThreadId();
    // A default in x or width decides for its partner as well: with x at CW_USEDEFAULT the window
    // goes to 100, 100 whatever y says, and a default width gives 640 x 480.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (width == CW_USEDEFAULT) width = 640, height = 480;
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    w->rect = RECT{x, y, x + width, y + height};
    HWND hwnd = nullptr;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        if (parent) {
            auto p = FindLocked(parent);
            if (!p) {
                SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (style & WS_CHILD) {
                w->parent = parent;
                w->id = LONG_PTR(menu);
            } else {
                // Without WS_CHILD the parent argument names an owner, and that is taken up to its
                // top-level window: a dialog opened from a button is owned by the main window, not
                // by the button.
                w->owner = RootLocked(parent);
            }
        } else if (style & WS_CHILD) {
            SetLastErrorCode(ERROR_INVALID_PARAMETER);  // a child needs a parent
            return nullptr;
        }
        // The handle and the entry in the parent's list are made under one lock, so no other
        // thread sees the child without its place in the tree. Being appended, a new child starts
        // on top of its siblings.
        hwnd = NewHandleLocked(w);
        if (w->parent) FindLocked(w->parent)->children.push_back(hwnd);
        w->invalid = true;
    }
    w->surface->Resize(width, height);
    // Filled by position, in the order CREATESTRUCTA declares its fields: height comes before
    // width and y before x.
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
    // WM_NCCREATE refuses with 0 and WM_CREATE with -1. The error code is set after DestroyWindow,
    // which may leave a code of its own.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, LPARAM(&cs)) || SendMessageA(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(hwnd);
        SetLastErrorCode(ERROR_CANCELLED);
        return nullptr;
    }
    // A handler may have destroyed the window during creation, with WM_CREATE still reporting
    // success. The caller must not be handed a dead handle.
    if (!IsWindow(hwnd)) return nullptr;
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    if (style & WS_VISIBLE) {
        SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(style & WS_CHILD)) SetActiveWindow(hwnd);
    }
    (void)queue;
    return hwnd;
}

// Sends a message to a window and its descendants, parent first or children first. The children
// are copied before anything is sent, since a handler may add or remove some; the copy may
// therefore name windows that have gone since.
static void SendDestroyTree(HWND hwnd, UINT msg, bool childrenFirst) {
    std::vector<HWND> children;
    if (auto w = Find(hwnd)) children = w->children;
    if (!childrenFirst) SendMessageA(hwnd, msg, 0, 0);
    for (HWND c : children) SendDestroyTree(c, msg, childrenFirst);
    if (childrenFirst) SendMessageA(hwnd, msg, 0, 0);
}

// Lists a window and then its descendants, a parent ahead of its children. Needs the table lock.
// The first handle is listed even if the table does not know it.
static void CollectTree(HWND hwnd, std::vector<HWND>* out) {
    out->push_back(hwnd);
    if (auto w = FindLocked(hwnd))
        for (HWND c : w->children) CollectTree(c, out);
}

// Takes a window down in stages: owned windows first, then hiding, WM_DESTROY from the top down,
// WM_NCDESTROY from the bottom up, and last the removal from the table. The handles stay valid
// while the messages run, so handlers can still read texts, properties and user data.
BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> owned;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w || w->destroying) {
            SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!OwnedByCaller(*w)) {
            SetLastErrorCode(ERROR_ACCESS_DENIED);  // only the owning thread destroys a window
            return FALSE;
        }
        // Set before any message goes out: a second DestroyWindow on this window, say from its own
        // WM_DESTROY handler, fails at the check above instead of starting over.
        w->destroying = true;
        // The owned windows are gathered under the lock and destroyed after it is released, since
        // destroying them takes the lock again and runs their procedures.
        for (HWND top : TopLevelsLocked()) {
            auto o = FindLocked(top);
            if (o && o->owner == hwnd) owned.push_back(top);
        }
    }
    for (HWND o : owned) DestroyWindow(o);
    // Hiding while the window still exists lets ShowWindow hand the active state to a relative;
    // the clearing of g_active further down covers what is left.
    if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
    SendDestroyTree(hwnd, WM_DESTROY, false);
    SendDestroyTree(hwnd, WM_NCDESTROY, true);
    std::vector<HWND> tree;
    bool top = false;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        // Collected afresh, because the handlers may have changed the tree since the first pass.
        CollectTree(hwnd, &tree);
        auto w = FindLocked(hwnd);
        top = w && !w->parent;
        if (w && w->parent) {
            if (auto p = FindLocked(w->parent)) {
                auto& c = p->children;
                c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
            }
        }
        for (HWND h : tree) EraseLocked(h);
        // Capture and active state must not outlive their window, or later calls would hand out a
        // handle that no longer stands for anything.
        for (HWND h : tree) {
            if (g_capture == h) g_capture = nullptr;
            if (g_active == h) g_active = nullptr;
        }
    }
    auto q = CurrentQueue();
    for (HWND h : tree) q->RemoveWindow(h);
    if (top) ActiveBackend().Destroy(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    if (hwnd == kDesktop) return TRUE;
    return Find(hwnd) != nullptr;
}

HWND GetDesktopWindow() { return kDesktop; }

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE:
        case WM_NCACTIVATE: return TRUE;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are not part of the command. A drag-style
            // 0xF032 becomes 0xF030, which is SC_MAXIMIZE.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
                case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
                case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
                default: break;
            }
            return 0;
        case WM_NCLBUTTONDBLCLK:
            // On the caption of a window that can be maximised: maximise it, or restore it.
            if (wParam == HTCAPTION && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
                SendMessageA(hwnd, WM_SYSCOMMAND, (IsZoomed(hwnd) || IsIconic(hwnd)) ? SC_RESTORE : SC_MAXIMIZE,
                             lParam);
            return 0;
        case WM_NCHITTEST: {
            RECT rc{};
            // With no frame there is just inside and outside. A program that draws its own caption
            // returns HTCAPTION from its own procedure, which is what makes the double-click case
            // above apply.
            GetWindowRect(hwnd, &rc);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            return PtInRect(&rc, pt) ? HTCLIENT : HTNOWHERE;
        }
        case WM_PAINT: {
            // An empty paint cycle still matters: BeginPaint clears the invalid mark, and without
            // that the window would go on being due for painting.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_SETTEXT: {
            OwnerWakes wakes;
            std::lock_guard<std::shared_mutex> lock(TableLock());
            auto w = FindLocked(hwnd);
            if (!w) return FALSE;
            w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
            MarkChangedLocked(*w, wakes);
            return TRUE;
        }
        case WM_GETTEXT: {
            std::lock_guard<std::shared_mutex> lock(TableLock());
            auto w = FindLocked(hwnd);
            // The check for a zero size comes before the subtraction below, which would otherwise
            // wrap round to a huge count.
            if (!w || !wParam || !lParam) return 0;
            // Room is kept for the final zero: with the title "Mixer" and a size of 4, n is 3, the
            // buffer holds "Mix", and 3 is returned.
            size_t n = std::min(w->title.size(), size_t(wParam) - 1);
            memcpy(reinterpret_cast<char*>(lParam), w->title.data(), n);
            reinterpret_cast<char*>(lParam)[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH: {
            std::lock_guard<std::shared_mutex> lock(TableLock());
            auto w = FindLocked(hwnd);
            return w ? LRESULT(w->title.size()) : 0;
        }
        case WM_SETCURSOR: {
            // A child's parent may set the shape first; otherwise the class cursor is shown
            // over the client area.
            HWND parent = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
            if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            if (LOWORD(lParam) != HTCLIENT) return FALSE;
            WindowClass wc;
            std::string name;
            {
                // Just the class name is copied under the lock; the class lookup and the cursor
                // change run after it is released.
                std::shared_lock<std::shared_mutex> lock(TableLock());
                if (const Window* w = PeekLocked(hwnd)) name = w->className;
            }
            if (!name.empty() && LookupClass(name.c_str(), &wc) && wc.cursor) SetCursor(wc.cursor);
            return FALSE;
        }
        case WM_MOUSEWHEEL: {
            // Wheel messages climb to the parent when a child leaves them unhandled.
            HWND parent = GetParent(hwnd);
            return parent ? SendMessageA(parent, msg, wParam, lParam) : 0;
        }
        default: return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC: return LONG_PTR(w->proc);
        case GWLP_HINSTANCE: return LONG_PTR(w->instance);
        // Answers with the parent of a child window and with the owner of a top-level one. The
        // setter below changes the owner alone; moving a window to another parent is the work of
        // SetParent.
        case GWLP_HWNDPARENT: return LONG_PTR(w->parent ? w->parent : w->owner);
        case GWLP_ID: return w->id;
        case GWL_STYLE: return LONG_PTR(w->style);
        case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
        case GWLP_USERDATA: return w->userData;
        default: SetLastErrorCode(ERROR_INVALID_PARAMETER); return 0;
    }
}

// Returns the value replaced. A result of 0 may mean failure or an old value of 0, and success
// leaves the last error code as it was. Changes of style are stored and cause a repaint, but send
// no WM_SHOWWINDOW or WM_ENABLE.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    OwnerWakes wakes;
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            old = LONG_PTR(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            // Other threads may have the old procedure in their CallProc cache; the new generation
            // makes them look it up again.
            BumpWindowGenerationLocked();
            break;
        case GWLP_HINSTANCE:
            old = LONG_PTR(w->instance);
            w->instance = HINSTANCE(value);
            break;
        case GWLP_HWNDPARENT:
            old = LONG_PTR(w->owner);
            w->owner = HWND(value);
            break;
        case GWLP_ID:
            old = w->id;
            w->id = value;
            break;
        case GWL_STYLE:
            old = LONG_PTR(w->style);
            w->style = DWORD(value);
            MarkChangedLocked(*w, wakes);
            break;
        case GWL_EXSTYLE:
            old = LONG_PTR(w->exStyle);
            w->exStyle = DWORD(value);
            MarkChangedLocked(*w, wakes);
            break;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            break;
        default: SetLastErrorCode(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return LONG(GetWindowLongPtrA(hwnd, index)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) { return LONG(SetWindowLongPtrA(hwnd, index, value)); }

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // Cuts the name to leave room for the final zero: "Button" into a buffer of 4 gives "But" and
    // returns 3.
    int n = std::min(int(w->className.size()), size - 1);
    memcpy(buffer, w->className.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w || !name) return FALSE;
    // Replaces an earlier value under the same name. The handle is stored as given and nothing
    // frees it here, so what it refers to stays the caller's concern.
    w->props[name] = data;
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    if (it == w->props.end()) return nullptr;
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}

HWND GetParent(HWND hwnd) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent;
    // An owner is reported for WS_POPUP windows alone. Another owned top-level window gets null
    // here; GetWindow with GW_OWNER names its owner.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves a window between parents, or to and from the top level with a null parent. Its rectangle
// is kept as it is, so the same numbers now count from the new parent's corner, and the style bits
// are not touched either.
HWND SetParent(HWND child, HWND newParent) {
    OwnerWakes wakes;
    if (newParent == kDesktop) newParent = nullptr;
    HWND old = nullptr;
    bool wasTop = false;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(child);
        // A window must not go into itself or into one of its own descendants: that would make a
        // loop in the tree, and the walks up and down it would not end.
        if (!w ||
            (newParent && (!FindLocked(newParent) || newParent == child || IsDescendantLocked(child, newParent)))) {
            SetLastErrorCode(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // A former top-level window reports the desktop as its old parent, so null is left to mean
        // failure.
        old = w->parent ? w->parent : kDesktop;
        wasTop = !w->parent;
        if (w->parent) {
            if (auto p = FindLocked(w->parent)) {
                auto& c = p->children;
                c.erase(std::remove(c.begin(), c.end(), child), c.end());
            }
        } else {
            DetachTopLocked(child);
        }
        w->parent = newParent;
        if (newParent)
            FindLocked(newParent)->children.push_back(child);
        else
            AttachTopLocked(child);
        MarkChangedLocked(*w, wakes);
        if (newParent) MarkChangedLocked(*FindLocked(newParent), wakes);
    }
    if (!newParent) ActiveBackend();  // a new top-level gets its native window on its next idle
    if (newParent && wasTop) {
        // A top-level taken back into a window (out of full screen) gives up its native
        // window, and the window it went into is active in its place.
        ActiveBackend().Destroy(child);
        if (GetActiveWindow() == child) SetActiveWindow(GetAncestor(newParent, GA_ROOT));
    }
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) return nullptr;
    // Lists run from lowest to highest, so the first child in Windows terms, the topmost, is at
    // the back.
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.back();
    if (cmd == GW_OWNER) return w->owner;
    std::vector<HWND> tops = StackLocked();
    auto& sib = SiblingsLocked(*w, tops);
    if (sib.empty()) return nullptr;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (cmd) {
        case GW_HWNDFIRST: return sib.back();
        case GW_HWNDLAST: return sib.front();
        // Next means further down. With siblings [A, B, C], C on top, the next of B is A and the
        // previous is C; the ends give null.
        case GW_HWNDNEXT: return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
        case GW_HWNDPREV: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
        default: return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) return nullptr;
    switch (flags) {
        case GA_PARENT: return w->parent ? w->parent : kDesktop;
        case GA_ROOT: return RootLocked(hwnd);
        case GA_ROOTOWNER: {
            // Climbs from root to owner to that owner's root until there is no owner left or the
            // owner is gone, as with a dialog opened from another dialog.
            auto r = FindLocked(RootLocked(hwnd));
            while (r && r->owner && FindLocked(r->owner)) r = FindLocked(RootLocked(r->owner));
            return r ? r->handle : nullptr;
        }
        default: return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    return IsDescendantLocked(parent, hwnd);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> tops;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        // Works on a copy so the callback runs without the table lock and may create or destroy
        // windows. Those destroyed meanwhile are skipped by the IsWindow check; new ones are not
        // visited.
        tops = StackLocked();
    }
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (IsWindow(*it) && !proc(*it, lParam)) return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> all;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(parent);
        if (!w) return FALSE;
        // Direct children come topmost first, each followed by its own descendants. The callbacks
        // run later, on this copy and without the lock.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) CollectTree(*it, &all);
    }
    for (HWND h : all)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    std::vector<HWND> list;
    if (parent && parent != kDesktop) {
        auto p = FindLocked(parent);
        if (!p) return nullptr;
        list = p->children;
    } else {
        list = StackLocked();
    }
    std::reverse(list.begin(), list.end());  // top of the z-order first
    // With childAfter given, everything down to and including it is skipped, so passing in the
    // last result continues the search. If it is not in the list, nothing is found.
    bool started = childAfter == nullptr;
    for (HWND h : list) {
        if (!started) {
            started = h == childAfter;
            continue;
        }
        auto w = FindLocked(h);
        if (!w || w->destroying) continue;
        // Class names match without regard to case, titles exactly; a null argument matches
        // whatever is there.
        if (className && strcasecmp(w->className.c_str(), className) != 0) continue;
        if (windowName && w->title != windowName) continue;
        return h;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindowExA(nullptr, nullptr, className, windowName); }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    auto w = Find(hwnd);  // the owning thread never changes
    if (!w) return 0;
    if (processId) *processId = GetCurrentProcessId();
    return w->threadId;
}

// The window that takes the keys when the active one hides: the uppermost of its owner and
// the other windows of that owner (a tool opened over another tool of the same main window
// gives them back to that tool), else the owner itself. The whole stack is looked at, not only
// what lies below: a window raised by a call that did not activate it may stand in front.
static HWND NextActiveLocked(HWND hiding) {
    // Takes the table lock itself in spite of its name, and the mutex is not recursive, so the
    // caller must not hold it.
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto h = FindLocked(hiding);
    if (!h || !h->owner) return nullptr;
    // Whoever takes over must be able to receive keys: visible, enabled and not minimised.
    auto takes = [](const Window& w) { return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) && !w.minimized; };
    const std::vector<HWND> tops = TopLevelsLocked();  // lowest first
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (*it == hiding) continue;
        auto w = FindLocked(*it);
        // A pop-up of the same owner (a tip, a menu) never takes the keys.
        bool kin = *it == h->owner ||
                   (w && w->owner == h->owner && w->threadId == h->threadId && !(w->exStyle & WS_EX_TOOLWINDOW));
        // With main window M owning tools T1 and T2 in the stack [M, T1, T2], hiding T2 picks T1.
        // If T1 is disabled, the search goes on down to M.
        if (w && kin && takes(*w)) return *it;
    }
    auto owner = FindLocked(h->owner);
    return owner && takes(*owner) ? h->owner : nullptr;
}

// Changes the state and rectangle under the lock, then resizes the surface, sends the messages and
// moves the activation without it. Returns whether the window was visible before, not whether the
// call worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
    OwnerWakes wakes;
    bool wasVisible = false, changedVisibility = false, isTop = false;
    RECT before{}, after{};
    int width = 0, height = 0;
    std::shared_ptr<Surface> surface;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w) {
            SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = (w->style & WS_VISIBLE) != 0;
        isTop = !w->parent;
        before = w->rect;
        // Any command but SW_HIDE counts as showing, minimising included: a hidden window that is
        // minimised gains WS_VISIBLE.
        bool show = cmd != SW_HIDE;
        if (show != wasVisible) {
            changedVisibility = true;
            if (show)
                w->style |= WS_VISIBLE;
            else
                w->style &= ~DWORD(WS_VISIBLE);
        }
        switch (cmd) {
            case SW_SHOWMAXIMIZED:
                w->minimized = false;
                if (!w->maximized) {
                    // Saved just on the way into the maximised state. A second maximise would
                    // otherwise overwrite the normal rectangle with the maximised one.
                    w->restoreRect = w->rect;
                    w->maximized = true;
                    w->minimized = false;
                    RECT sr = ScreenRectLocked(*w);
                    HMONITOR m = MonitorFromRect(&sr, MONITOR_DEFAULTTONEAREST);
                    MONITORINFO mi{sizeof(mi), {}, {}, 0};
                    // The work area replaces the rectangle of a top-level window alone, as a
                    // child's rectangle is in its parent's coordinates.
                    if (GetMonitorInfoA(m, &mi) && isTop) w->rect = mi.rcWork;
                }
                break;
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE: w->minimized = true; break;
            case SW_RESTORE:
                // A minimised window comes back as it was before: maximised or not.
                if (w->minimized) {
                    // The maximised flag is left standing: maximise, minimise, restore ends
                    // maximised, and a second restore falls through to bring the normal rectangle
                    // back.
                    w->minimized = false;
                    break;
                }
                [[fallthrough]];
            case SW_SHOWNORMAL:
                if (w->maximized) w->rect = w->restoreRect;
                w->maximized = false;
                w->minimized = false;
                break;
            default: break;
        }
        after = w->rect;
        width = after.right - after.left;
        height = after.bottom - after.top;
        surface = w->surface;
        MarkChangedLocked(*w, wakes);
        // The parent has to draw the area the child covered or uncovered.
        if (w->parent) MarkChangedLocked(*FindLocked(w->parent), wakes);
    }
    surface->Resize(width, height);
    if (changedVisibility) SendMessageA(hwnd, WM_SHOWWINDOW, cmd != SW_HIDE, 0);
    SendSizeMove(hwnd, before, after);
    if (isTop && cmd != SW_HIDE && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
        cmd != SW_MINIMIZE)
        SetActiveWindow(hwnd);
    // A hidden window must not stay active. NextActiveLocked may find nobody, and then no window
    // is active.
    if (cmd == SW_HIDE && GetActiveWindow() == hwnd) SetActiveWindow(NextActiveLocked(hwnd));
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) return FALSE;
    // A window counts as visible if it and its ancestors all have the bit. Being minimised or
    // covered by others makes no difference here.
    while (w) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        w = w->parent ? FindLocked(w->parent) : nullptr;
    }
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    return w && w->maximized && !w->minimized;
}

// Descendants hear of the change although their own WS_DISABLED bits stay as they are;
// IsWindowEnabled finds them disabled by walking up the parents.
static void SendEnableTree(HWND hwnd, BOOL enable) {
    SendMessageA(hwnd, WM_ENABLE, enable, 0);
    std::vector<HWND> children;
    if (auto w = Find(hwnd)) children = w->children;
    for (HWND c : children) SendEnableTree(c, enable);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    OwnerWakes wakes;
    bool wasDisabled = false;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable)
            w->style &= ~DWORD(WS_DISABLED);
        else
            w->style |= WS_DISABLED;
        MarkChangedLocked(*w, wakes);
    }
    // Nothing to announce if the state was already the one asked for: enabling (1) an enabled
    // window compares false with false and returns early, so WM_ENABLE goes out on real changes.
    if (wasDisabled == !enable) return wasDisabled;
    // Disabling a window disables the input of every window inside it.
    if (!enable) {
        HWND focus = GetFocus();
        // Keys and mouse must not keep going into a window that no longer accepts input. GetFocus
        // looks at the calling thread's queue, so this covers that thread's focus.
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        HWND cap = GetCapture();
        if (cap && (cap == hwnd || IsChild(hwnd, cap))) ReleaseCapture();
    }
    SendEnableTree(hwnd, enable);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) return FALSE;
    while (w) {
        if (w->style & WS_DISABLED) return FALSE;
        w = w->parent ? FindLocked(w->parent) : nullptr;
    }
    return TRUE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    return SendMessageA(hwnd, WM_SETTEXT, 0, LPARAM(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    auto w = Find(hwnd);
    if (!w) {
        buffer[0] = 0;
        return 0;
    }
    // The owning thread asks through the window procedure, which may supply its own text. Other
    // threads read the stored title directly, so they do not wait for the owner to answer a
    // message.
    if (OwnedByCaller(*w)) return int(SendMessageA(hwnd, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
    return int(DefWindowProcA(hwnd, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return int(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

HWND SetFocus(HWND hwnd) {
    auto q = CurrentQueue();
    HWND old = q->focus;
    if (hwnd) {
        auto w = Find(hwnd);
        // Focus is limited to windows of the calling thread whose whole parent chain is enabled.
        // Null is returned for a refusal and also when nothing had the focus before.
        if (!w || !OwnedByCaller(*w) || !IsWindowEnabled(hwnd)) return nullptr;
    }
    if (old == hwnd) return old;
    if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    q->focus = hwnd;
    if (hwnd) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top && GetActiveWindow() != top) SetActiveWindow(top);
        // Set again because activating the top-level window sends WM_ACTIVATE, and a handler may
        // have moved the focus elsewhere.
        q->focus = hwnd;
        SendMessageA(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    }
    return old;
}

HWND GetFocus() { return CurrentQueue()->focus; }

HWND SetCapture(HWND hwnd) {
    HWND old;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        old = g_capture;
        // An unknown window, null included, leaves the present capture in place; ReleaseCapture is
        // the way to give it up.
        if (!FindLocked(hwnd)) return nullptr;
        g_capture = hwnd;
    }
    // Sent after the lock is released, as the handler may well ask for the capture window, which
    // needs the lock.
    if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        old = g_capture;
        g_capture = nullptr;
    }
    if (old && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    return g_capture;
}

namespace corvane::win32::detail {
HWND ActiveLocked() { return g_active; }
}  // namespace corvane::win32::detail

// The window made active comes to the front.
HWND SetActiveWindow(HWND hwnd) {
    OwnerWakes wakes;
    HWND old;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        // Activation belongs to top-level windows, so a child stands for the one it lies in.
        if (hwnd) hwnd = RootLocked(hwnd);
        old = g_active;
        if (old == hwnd) return old;
        auto w = hwnd ? FindLocked(hwnd) : nullptr;
        if (hwnd && !w) return nullptr;
        // Stored before the messages go out: a handler that asks sees the new window, and one that
        // activates the same window again returns at the check above, which stops endless
        // recursion.
        g_active = hwnd;
        if (w) {
            w->nativeDirty = true;  // the native window takes the input focus
            RaiseTopLocked(hwnd, wakes);
        }
    }
    // RaiseTopLocked adds no wakes if the window was already in front, yet its native window still
    // has to take the input focus, so the owner is woken here directly.
    if (hwnd) WakeOwner(hwnd);
    if (old && IsWindow(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(hwnd));
    }
    if (hwnd) {
        SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), LPARAM(old));
    }
    return old;
}

HWND GetActiveWindow() {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    return g_active;
}

// The window comes in front of every other window of the screen, those of other programs too.
BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    {
        OwnerWakes wakes;
        std::lock_guard<std::shared_mutex> lock(TableLock());
        // Done apart from SetActiveWindow, which returns at once for a window that is already
        // active and would then raise nothing. The inner block ends first, so the wakes are out
        // before activation sends messages.
        if (auto w = FindLocked(RootLocked(hwnd))) RaiseTopLocked(w->handle, wakes, true);
    }
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL BringWindowToTop(HWND hwnd) {
    OwnerWakes wakes;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w) return FALSE;
        // Changes the order without activating, so the keys stay where they were.
        RaiseLocked(*w, wakes);
    }
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    OwnerWakes wakes;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w || !(w->exStyle & WS_EX_LAYERED)) {
            SetLastErrorCode(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // A value is replaced only if its flag is given, while the flags themselves are replaced
        // as a whole: a call with LWA_ALPHA alone keeps the stored colour key but clears its flag.
        if (flags & LWA_ALPHA) w->alpha = alpha;
        if (flags & LWA_COLORKEY) w->colorKey = key;
        w->layeredFlags = flags;
        MarkChangedLocked(*w, wakes);
    }
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
    if (key) *key = w->colorKey;
    if (alpha) *alpha = w->alpha;
    if (flags) *flags = w->layeredFlags;
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
    if (!tme) return FALSE;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(tme->hwndTrack);
        if (!w) return FALSE;
        // Leave tracking is a mark on the window, hover tracking a separate wait started below,
        // after the lock is released. One call may ask for both.
        if (tme->dwFlags & TME_LEAVE) w->trackLeave = !(tme->dwFlags & TME_CANCEL);
    }
    if (tme->dwFlags & TME_HOVER) return TrackHover(tme->hwndTrack, (tme->dwFlags & TME_CANCEL) != 0, tme->dwHoverTime);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    if (!IsWindow(hwnd)) return FALSE;
    // Negative sizes become 0, so right and bottom do not fall short of left and top.
    RECT rc{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    RECT before = ApplyRect(hwnd, rc);
    SendSizeMove(hwnd, before, rc);
    if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    OwnerWakes wakes;
    RECT rc{};
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w) {
            SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        rc = w->rect;
        if (!(flags & SWP_NOZORDER)) {
            if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~DWORD(WS_EX_TOPMOST);
            if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
                RaiseLocked(*w, wakes);
            MarkChangedLocked(*w, wakes);
        }
    }
    // Moving first keeps the size, and resizing then works from the new corner. From {10, 10, 110,
    // 60}, x 30 and y 20 give {30, 20, 130, 70}; a cx of 200 then puts the right edge at 230.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&rc, x - rc.left, y - rc.top);
    if (!(flags & SWP_NOSIZE)) {
        rc.right = rc.left + std::max(cx, 0);
        rc.bottom = rc.top + std::max(cy, 0);
    }
    RECT before = ApplyRect(hwnd, rc);
    SendSizeMove(hwnd, before, rc);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    if (!rect) return FALSE;
    if (hwnd == kDesktop) {
        // The desktop has no entry in the table, so its rectangle is put together from the
        // metrics. Left and top may be negative if a monitor lies left of or above the primary
        // one.
        rect->left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        rect->top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        rect->right = rect->left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        rect->bottom = rect->top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
        return TRUE;
    }
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) return FALSE;
    *rect = ScreenRectLocked(*w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    if (!rect) return FALSE;
    RECT wr{};
    if (!GetWindowRect(hwnd, &wr)) return FALSE;
    *rect = RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
    RECT wr{};
    // Client origin and window origin are the same point here, so taking off the screen
    // rectangle's corner is the whole conversion.
    if (!pt || !GetWindowRect(hwnd, &wr)) return FALSE;
    pt->x -= wr.left;
    pt->y -= wr.top;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
    RECT wr{};
    if (!pt || !GetWindowRect(hwnd, &wr)) return FALSE;
    pt->x += wr.left;
    pt->y += wr.top;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
    // A null window stands for the screen and keeps the zero origin. From a window at (100, 50) to
    // one at (30, 20) the shift is 70, 30, so the point (5, 5) becomes (75, 35).
    RECT a{}, b{};
    if (from) GetWindowRect(from, &a);
    if (to) GetWindowRect(to, &b);
    int dx = int(a.left - b.left), dy = int(a.top - b.top);
    for (UINT i = 0; i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG(WORD(dx), WORD(dy));
}

namespace corvane::win32::detail {

HWND WindowAtLocked(POINT pt, bool enabledOnly) { return WindowAtLocked(pt, enabledOnly, {}); }

// The deepest visible window under a screen point, topmost windows first. Windows in `skip`
// (and what lies inside them) are looked through, as are transparent children and layered
// transparent top-level windows.
HWND WindowAtLocked(POINT pt, bool enabledOnly, const std::vector<HWND>& skip) {
    auto skipped = [&](HWND h) { return std::find(skip.begin(), skip.end(), h) != skip.end(); };
    const std::vector<HWND> tops = StackLocked();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        auto w = FindLocked(*it);
        if (!w || !(w->style & WS_VISIBLE) || w->minimized || !PtInRect(&w->rect, pt)) continue;
        if (skipped(*it)) continue;
        if ((w->exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
        HWND found = *it;
        // Child rectangles are relative to their parent, so the point is rebased at each level.
        // With a top-level at (100, 100) and a child at (20, 30) in it, screen point (150, 160) is
        // (50, 60) in the top-level and (30, 30) in the child.
        POINT local{pt.x - w->rect.left, pt.y - w->rect.top};
        for (;;) {
            auto cur = FindLocked(found);
            HWND next = nullptr;
            for (auto c = cur->children.rbegin(); c != cur->children.rend(); ++c) {
                auto cw = FindLocked(*c);
                if (!cw || !(cw->style & WS_VISIBLE) || !PtInRect(&cw->rect, local)) continue;
                // The enabled test applies to children. A disabled child is looked through to what
                // lies behind it, while a disabled top-level window can still be the answer.
                if (enabledOnly && (cw->style & WS_DISABLED)) continue;
                if ((cw->exStyle & WS_EX_TRANSPARENT) || skipped(*c)) continue;
                next = *c;
                local.x -= cw->rect.left;
                local.y -= cw->rect.top;
                break;
            }
            if (!next) break;
            found = next;
        }
        return found;
    }
    return nullptr;
}

}  // namespace corvane::win32::detail

HWND WindowFromPoint(POINT pt) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    return WindowAtLocked(pt, false);
}

// Takes a point in the parent's client coordinates and looks at direct children alone, hidden and
// disabled ones included. Outside the client area the answer is null; inside it but on no child,
// the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(parent);
    if (!w) return nullptr;
    RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if (!PtInRect(&client, pt)) return nullptr;
    for (auto c = w->children.rbegin(); c != w->children.rend(); ++c) {
        auto cw = FindLocked(*c);
        if (cw && PtInRect(&cw->rect, pt)) return *c;
    }
    return parent;
}

// The rectangle and the erase flag are not used: the window is marked as a whole. A null window
// marks every top-level window with its children.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
    std::vector<DWORD> threads;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        std::vector<HWND> targets;
        if (hwnd) {
            auto w = FindLocked(hwnd);
            if (!w) return FALSE;
            CollectTree(hwnd, &targets);  // children are painted again with their parent
        } else {
            for (HWND t : TopLevelsLocked()) CollectTree(t, &targets);
        }
        for (HWND h : targets) {
            auto w = FindLocked(h);
            w->invalid = true;
            threads.push_back(w->threadId);
        }
    }
    // The threads were noted under the lock and are woken after it, in keeping with the lock
    // order. The calling thread is woken too.
    for (DWORD t : threads)
        if (auto q = QueueOf(t)) q->Wake();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    auto w = FindLocked(hwnd);
    if (!w) return FALSE;
    w->invalid = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    bool due = false;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w) return FALSE;
        // Paints at once instead of waiting for the loop, but only if something is due, so
        // repeated calls cost no extra paints.
        due = w->invalid && (w->style & WS_VISIBLE);
    }
    if (due) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (!ps) return nullptr;
    memset(ps, 0, sizeof(*ps));
    if (!IsWindow(hwnd)) return nullptr;
    GetClientRect(hwnd, &ps->rcPaint);
    // Where the procedure reports the background as erased, fErase is FALSE and the painter has
    // nothing to clear. The default procedure returns 1, so TRUE means the window's own handler
    // declined.
    ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, 0, 0) ? FALSE : TRUE;
    // Cleared before the drawing rather than after it, so an InvalidateRect that comes while the
    // window is being painted is kept and leads to another paint.
    ValidateRect(hwnd, nullptr);
    ps->hdc = reinterpret_cast<HDC>(hwnd);  // drawing goes to the window's surface
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) {
    if (!IsWindow(hwnd)) return FALSE;
    // The drawing is on the window's surface by now; this asks for it to be shown. The HDC was
    // just the window handle in another type, so there is nothing to release.
    MarkPresentDue(hwnd);
    return TRUE;
}
