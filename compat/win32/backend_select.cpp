// Choosing the back end, and the idle work of a message loop: back-end events, native
// window state, compositing and presenting.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"

namespace corvane::win32 {
namespace {

std::mutex g_backendMutex;
std::atomic<detail::Backend*> g_backend{nullptr};

detail::Backend* Make(const std::string& name) {
    if (name == "headless") return detail::MakeHeadlessBackend();
    if (name == "sdl") return detail::MakeSdlBackend();
    return nullptr;
}

}  // namespace

bool SelectBackend(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    detail::Backend* current = g_backend.load();
    if (current && name == current->Name()) return true;
    detail::Backend* b = Make(name);
    if (!b) return false;
    g_backend = b;  // the previous one stays alive: windows of it may still be around
    return true;
}

std::string BackendName() { return detail::ActiveBackend().Name(); }

namespace detail {

// The process's first thread: the one whose windows a program shows.
bool OnMainThread() { return syscall(SYS_gettid) == getpid(); }

Backend& ActiveBackend() {
    if (Backend* b = g_backend.load()) return *b;
    const char* env = getenv("CORVANE_WIN32_BACKEND");
    std::string name = env && *env ? env : ((getenv("DISPLAY") || getenv("WAYLAND_DISPLAY")) ? "sdl" : "headless");
    // A back end with a screen belongs to the thread that chose it. A worker thread that
    // peeks at its queue, or asks for a monitor, before the main thread has shown anything
    // must not take it: the main thread's windows would then never reach the screen. Until
    // the main thread chooses (or a program selects one), such a thread sees no screen.
    if (name != "headless" && !OnMainThread()) return *MakeHeadlessBackend();
    std::lock_guard<std::mutex> lock(g_backendMutex);
    if (!g_backend.load()) {
        Backend* b = Make(name);
        if (!b) {
            if (name != "headless")
                fprintf(stderr, "win32: back end \"%s\" unavailable, using headless\n", name.c_str());
            b = MakeHeadlessBackend();
        }
        g_backend = b;
    }
    return *g_backend.load();
}

void IdleWork() {
    Backend& backend = ActiveBackend();
    backend.PumpEvents();
    DWORD me = GetCurrentThreadId();
    struct Due {
        HWND hwnd;
        NativeState state;
        bool sync;
        bool present;
        bool full;
        std::vector<RECT> rects;
    };
    std::vector<Due> due;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        // Lowest first: raised native windows end in the order they are drawn.
        for (HWND h : StackLocked()) {
            auto w = FindLocked(h);
            if (!w || w->threadId != me || w->destroying ||
                (!w->nativeDirty && !w->presentDue && w->presentRects.empty()))
                continue;
            NativeState s;
            s.title = w->title;
            s.rect = w->rect;
            s.visible = (w->style & WS_VISIBLE) != 0;
            s.popup = (w->style & WS_POPUP) != 0;
            s.framed = (w->style & WS_CAPTION) == WS_CAPTION;
            s.topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
            s.toolWindow = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
            s.maximized = w->maximized;
            s.minimized = w->minimized;
            s.active = h == ActiveLocked();
            s.raise = w->nativeRaise;
            s.layered = (w->exStyle & WS_EX_LAYERED) != 0;
            s.alpha = (w->layeredFlags & LWA_ALPHA) ? w->alpha : 255;
            s.colorKey = s.layered && (w->layeredFlags & LWA_COLORKEY) != 0;
            const bool present = s.visible && (w->presentDue || !w->presentRects.empty());
            due.push_back(Due{h, s, w->nativeDirty, present, w->presentDue, {}});
            w->nativeDirty = false;
            w->nativeRaise = false;
            if (s.visible) {
                due.back().rects.swap(w->presentRects);
                w->presentDue = false;
            }
        }
    }
    // The last composite of each top-level of this thread: a frame drawn into one pane
    // recomposes and presents that pane's part only.
    thread_local std::map<HWND, Image> composites;
    for (auto& d : due) {
        if (d.sync) backend.Sync(d.hwnd, d.state);
        if (!d.present || !backend.Shows()) continue;
        Image& image = composites[d.hwnd];
        const bool full = d.full || d.rects.empty() || image.pixels.empty();
        if (ComposeWindow(d.hwnd, &image, d.rects, full))
            backend.Present(d.hwnd, image, full ? std::vector<RECT>{} : d.rects);
        else
            composites.erase(d.hwnd);
    }
    for (auto it = composites.begin(); it != composites.end();)
        it = IsWindow(it->first) ? std::next(it) : composites.erase(it);
}

}  // namespace detail
}  // namespace corvane::win32
