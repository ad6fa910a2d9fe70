#include "compat/win32/x11_window_map.h"

#include <SDL_syswm.h>
#include <poll.h>

#include "compat/win32/x11_display_loss.h"

#if defined(CORVANE_WIN32_X11_SHAPE) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define CORVANE_X11_WINDOW_MAP 1
#endif

namespace corvane::win32::detail {

#ifdef CORVANE_X11_WINDOW_MAP

namespace {

// How long one look at the connection sleeps at most while the answer has not come.
constexpr int kLookMs = 50;

struct TWaitedFor {
    int type;
    Window window;
};

Bool IsWaitedFor(Display*, XEvent* e, XPointer arg) {
    const auto* w = reinterpret_cast<const TWaitedFor*>(arg);
    return e->type == w->type && e->xany.window == w->window;
}

bool XWindowOf(SDL_Window* window, Display** display, Window* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

// Takes the window's next event of `type` out of the queue as SDL's own wait would, for as
// long as it takes, unless the display is lost first. A lost connection is found by the
// look at the queue (it reads what has come in), which calls the display's error handlers.
bool TakeEvent(Display* display, Window xwindow, int type) {
    TWaitedFor waited{type, xwindow};
    XEvent e;
    for (;;) {
        if (XCheckIfEvent(display, &e, IsWaitedFor, reinterpret_cast<XPointer>(&waited))) return !DisplayLost();
        if (DisplayLost()) return false;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        (void)poll(&p, 1, kLookMs);
    }
}

// The window's map state, or false when it cannot be read (the display lost).
bool MapState(Display* display, Window xwindow, XWindowAttributes* attr) {
    return XGetWindowAttributes(display, xwindow, attr) != 0 && !DisplayLost();
}

}  // namespace

bool X11MapWindow(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow)) return !DisplayLost();
    XWindowAttributes attr{};
    if (!MapState(display, xwindow, &attr)) return false;
    if (attr.map_state != IsUnmapped) return true;
    XMapRaised(display, xwindow);
    XFlush(display);
    return TakeEvent(display, xwindow, MapNotify);
}

bool X11UnmapWindow(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow)) return !DisplayLost();
    XWindowAttributes attr{};
    if (!MapState(display, xwindow, &attr)) return false;
    if (attr.map_state == IsUnmapped) return true;
    XWithdrawWindow(display, xwindow, XScreenNumberOfScreen(attr.screen));
    XFlush(display);
    return TakeEvent(display, xwindow, UnmapNotify);
}

void X11RaiseWindow(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (DisplayLost()) return;
    if (!XWindowOf(window, &display, &xwindow)) {
        SDL_RaiseWindow(window);
        return;
    }
    XRaiseWindow(display, xwindow);
    XFlush(display);
}

#else

bool X11MapWindow(SDL_Window*) { return !DisplayLost(); }
bool X11UnmapWindow(SDL_Window*) { return !DisplayLost(); }
void X11RaiseWindow(SDL_Window* window) {
    if (!DisplayLost()) SDL_RaiseWindow(window);
}

#endif

}  // namespace corvane::win32::detail
