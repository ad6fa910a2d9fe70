// The process-wide window table, window classes, and the lookups the other files share.
#include <algorithm>
#include <atomic>
#include <strings.h>

#include "compat/win32/core.h"

namespace corvane::win32::detail {
namespace {

struct Table {
    std::shared_mutex mutex;  // shared by the lookups of posting threads
    std::map<uintptr_t, std::shared_ptr<Window>> windows;
    std::vector<HWND> tops;  // z-order, bottom first
    uintptr_t next = 0x10020;
};
// The table is allocated once and never destroyed, so threads or static destructors still running
// at process exit can use it.
Table& T() {
    static Table* t = new Table;
    return *t;
}

std::atomic<uint64_t> g_windowGeneration{0};

}  // namespace

// Keeps the top-left part that both sizes share and fills the rest with 0xFF000000. Going from 4x3
// to 6x2 copies four pixels of rows 0 and 1; columns 4 and 5 get the fill. Negative sizes count as
// 0, and an unchanged size leaves the pixels alone.
void Surface::Resize(int width, int height) {
    std::lock_guard<std::mutex> lock(mutex_);
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    std::vector<uint32_t> fresh(size_t(width) * size_t(height), 0xFF000000u);
    // A surface with no width has no pixels to keep (and no row to point into).
    const int keep = std::min(width, width_);
    for (int y = 0; keep > 0 && y < std::min(height, height_); ++y)
        std::copy_n(&pixels_[size_t(y) * width_], keep, &fresh[size_t(y) * width]);
    pixels_.swap(fresh);
    width_ = width;
    height_ = height;
}

std::shared_mutex& TableLock() { return T().mutex; }

// The caller holds TableLock(), shared or exclusive. The returned pointer shares ownership, so the
// window outlives a later EraseLocked for as long as the caller keeps it.
std::shared_ptr<Window> FindLocked(HWND hwnd) {
    auto it = T().windows.find(uintptr_t(hwnd));
    return it == T().windows.end() ? nullptr : it->second;
}

// Takes no share in the window: the pointer is good only while the table lock is held, since an
// erase may destroy the object.
const Window* PeekLocked(HWND hwnd) {
    auto it = T().windows.find(uintptr_t(hwnd));
    return it == T().windows.end() ? nullptr : it->second.get();
}

// Takes the lock itself, so a thread already holding TableLock() must use FindLocked;
// std::shared_mutex is not recursive.
std::shared_ptr<Window> Find(HWND hwnd) {
    std::shared_lock<std::shared_mutex> lock(TableLock());
    return FindLocked(hwnd);
}

// Needs the exclusive lock, and `parent` set beforehand: a window without one also enters the
// z-order, on top. Handles go up by 4 (0x10020, 0x10024, ...) and erased ones are not handed out
// again, so a stale handle does not find a newer window.
HWND NewHandleLocked(const std::shared_ptr<Window>& w) {
    uintptr_t h = T().next;
    T().next += 4;
    w->handle = HWND(h);
    T().windows[h] = w;
    if (!w->parent) T().tops.push_back(w->handle);
    return w->handle;
}

// Readable without the table lock: a value different from one read earlier means a lookup result
// kept since then may be out of date.
uint64_t WindowGeneration() { return g_windowGeneration.load(std::memory_order_acquire); }

void BumpWindowGenerationLocked() { g_windowGeneration.fetch_add(1, std::memory_order_acq_rel); }

void EraseLocked(HWND hwnd) {
    T().windows.erase(uintptr_t(hwnd));
    BumpWindowGenerationLocked();
    auto& tops = T().tops;
    tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
}

void DetachTopLocked(HWND hwnd) {
    auto& tops = T().tops;
    tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
}

// A window already in the list keeps its place; a new one goes on top.
void AttachTopLocked(HWND hwnd) {
    if (std::find(T().tops.begin(), T().tops.end(), hwnd) == T().tops.end()) T().tops.push_back(hwnd);
}

// Climbs the parent links to the top. If a parent is no longer in the table, the last window found
// counts as the root; an unknown handle gives null.
HWND RootLocked(HWND hwnd) {
    auto w = FindLocked(hwnd);
    while (w && w->parent) {
        auto p = FindLocked(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

// A window is not its own descendant. The parent's handle is compared before it is looked up, so
// an ancestor already erased still matches.
bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
    auto w = FindLocked(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = FindLocked(w->parent);
    }
    return false;
}

std::vector<HWND> TopLevelsLocked() { return T().tops; }

// The predicate is true for windows that are not topmost, which puts them first, at the bottom.
// With A topmost, [A, B, C] becomes [B, C, A]; the stable partition keeps the order inside both
// groups, and the stored z-order is untouched.
std::vector<HWND> StackLocked() {
    std::vector<HWND> stack = T().tops;
    std::stable_partition(stack.begin(), stack.end(), [](HWND h) {
        auto w = FindLocked(h);
        return !(w && (w->exStyle & WS_EX_TOPMOST));
    });
    return stack;
}

// Moves the window up together with the windows it owns, which stay above it in their old order.
// If A owns D, raising A turns [A, D, B, C] into [B, C, A, D]. False means the handle is not in
// the list or the order was already right.
bool BringToTopLocked(HWND hwnd) {
    auto& tops = T().tops;
    if (std::find(tops.begin(), tops.end(), hwnd) == tops.end()) return false;
    // Whether a window is owned by `hwnd`, directly or through other owned windows.
    auto ownedBy = [hwnd](HWND h) {
        auto w = FindLocked(h);
        // The depth limit ends the walk if owner links form a circle. An owner may be a child
        // window, so each step goes on from its root.
        for (int depth = 0; w && w->owner && depth < 64; ++depth) {
            HWND owner = RootLocked(w->owner);
            if (owner == hwnd) return true;
            w = FindLocked(owner);
        }
        return false;
    };
    std::vector<HWND> order, group{hwnd};
    for (HWND h : tops) {
        if (h == hwnd) continue;
        (ownedBy(h) ? group : order).push_back(h);
    }
    order.insert(order.end(), group.begin(), group.end());
    if (order == tops) return false;
    tops.swap(order);
    return true;
}

// Each rect is relative to its parent, so the parents' corners are added up: left 10 in a parent
// at 5 in a top-level window at 100 gives 115.
RECT ScreenRectLocked(const Window& w) {
    RECT r = w.rect;
    HWND p = w.parent;
    while (p) {
        auto pw = FindLocked(p);
        if (!pw) break;
        OffsetRect(&r, pw->rect.left, pw->rect.top);
        p = pw->parent;
    }
    return r;
}

void MarkPresentDue(HWND hwnd) {
    DWORD tid = 0;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto top = FindLocked(RootLocked(hwnd));
        if (!top) return;
        top->presentDue = true;
        tid = top->threadId;
    }
    // Woken after the table lock is released, so the queue's thread does not run into a lock still
    // held here.
    if (auto q = QueueOf(tid)) q->Wake();
}

namespace {

// More changed parts than this are presented as the one rectangle around them.
constexpr size_t kMaxPresentRects = 64;

// Parts are not collected while `presentDue` is set, nor when a listed rectangle already covers
// them. With 64 listed, the next uncovered one folds them all into a single bounding rectangle,
// and collecting goes on from there.
void AddPresentRect(Window& top, const RECT& r) {
    if (top.presentDue || IsRectEmpty(&r)) return;
    auto& rects = top.presentRects;
    for (const RECT& k : rects)
        if (k.left <= r.left && k.top <= r.top && k.right >= r.right && k.bottom >= r.bottom) return;
    if (rects.size() < kMaxPresentRects) {
        rects.push_back(r);
        return;
    }
    RECT all = r;
    for (const RECT& k : rects) UnionRect(&all, &all, &k);
    rects.assign(1, all);
}

}  // namespace

void MarkWindowChanged(HWND hwnd) {
    DWORD tid = 0;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        auto top = FindLocked(RootLocked(hwnd));
        if (!w || !top) return;
        // Screen coordinates are turned into ones relative to the top-level window's corner: a
        // child at (130, 70) under a top-level window at (100, 50) is recorded at (30, 20). The
        // top-level window itself starts at (0, 0).
        RECT r = ScreenRectLocked(*w);
        if (w != top)
            OffsetRect(&r, -top->rect.left, -top->rect.top);
        else
            OffsetRect(&r, -r.left, -r.top);
        AddPresentRect(*top, r);
        tid = top->threadId;
    }
    if (auto q = QueueOf(tid)) q->Wake();
}

// Window classes, by name without regard to case.
struct ClassTable {
    std::mutex mutex;
    std::map<std::string, WindowClass> classes;
};
static ClassTable& C() {
    static ClassTable* c = [] {
        auto* t = new ClassTable;
        // The dialog class message boxes and choosers use.
        t->classes["#32770"] = WindowClass{"#32770", DefWindowProcA, 0, nullptr, nullptr, 0, nullptr};
        return t;
    }();
    return *c;
}
static std::string Lower(const char* s) {
    std::string r = s ? s : "";
    // The cast matters: tolower is undefined for negative values, which a signed char above 127
    // would give.
    for (auto& ch : r) ch = char(tolower(static_cast<unsigned char>(ch)));
    return r;
}

bool LookupClass(const char* name, WindowClass* out) {
    std::lock_guard<std::mutex> lock(C().mutex);
    auto it = C().classes.find(Lower(name));
    if (it == C().classes.end()) return false;
    *out = it->second;
    return true;
}

}  // namespace corvane::win32::detail

using namespace corvane::win32::detail;

static std::atomic<WORD> g_atom{0xC000};

WORD RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Held from the duplicate check through the insert, so two threads cannot both register one
    // name. "Edit" and "EDIT" share a key, while the entry keeps the caller's spelling.
    std::lock_guard<std::mutex> lock(C().mutex);
    std::string key = Lower(wc->lpszClassName);
    if (C().classes.count(key)) {
        SetLastErrorCode(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    C().classes[key] = WindowClass{wc->lpszClassName, wc->lpfnWndProc, wc->style,    wc->hbrBackground,
                                   wc->hCursor,       wc->cbWndExtra,  wc->hInstance};
    return g_atom++;
}

WORD RegisterClassA(const WNDCLASSA* wc) {
    if (!wc) return 0;
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    std::string key = Lower(className);
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        for (HWND top : TopLevelsLocked()) {
            auto w = FindLocked(top);
            if (w && Lower(w->className.c_str()) == key) {
                SetLastErrorCode(ERROR_ACCESS_DENIED);  // windows of the class still exist
                return FALSE;
            }
        }
    }
    // Taken only after the table lock's block has ended; the two locks are not nested here, so
    // they need no order between them.
    std::lock_guard<std::mutex> lock(C().mutex);
    if (!C().classes.erase(key)) {
        SetLastErrorCode(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    return TRUE;
}

// The name returned in `out` is the caller's own pointer, not a copy, and must live as long as
// `out` is used. Icons, menu name and class extra bytes are not stored and come back as null or 0.
BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
    WindowClass c;
    if (!out || !LookupClass(className, &c)) {
        SetLastErrorCode(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    *out = WNDCLASSEXA{sizeof(WNDCLASSEXA), c.style, c.proc,    0,      c.wndExtra, c.instance, nullptr, c.cursor,
                       c.background,        nullptr, className, nullptr};
    return TRUE;
}
