/*
 * Builds a button release from the pointer's present position and puts it at the head of Xlib's
 * local event queue, so SDL reads it like one from the server. The native display and window come
 * from SDL, and a small table translates the button number. Without X support compiled in, the
 * call just returns false.
 */
#include "compat/win32/x11_button_release.h"

#include <SDL_syswm.h>

#if defined(CORVANE_WIN32_X11_SHAPE) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define CORVANE_X11_BUTTON_RELEASE 1
#endif

namespace corvane::win32::detail {

#ifdef CORVANE_X11_BUTTON_RELEASE

namespace {

struct TXWindow {
    Display* display = nullptr;
    Window window = 0;
};

bool XWindowOf(SDL_Window* window, TXWindow* out) {
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the query; it rejects a structure without
    // it.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    *out = TXWindow{info.info.x11.display, info.info.x11.window};
    return true;
}

// X's first three buttons and their state bits, by SDL's numbers.
struct TButtonBit {
    int sdlButton;
    unsigned int xButton;
    unsigned int xMask;
};
constexpr TButtonBit kButtons[] = {
    {SDL_BUTTON_LEFT, Button1, Button1Mask},
    {SDL_BUTTON_MIDDLE, Button2, Button2Mask},
    {SDL_BUTTON_RIGHT, Button3, Button3Mask},
};

}  // namespace

bool X11PutBackRelease(SDL_Window* window, int button) {
    TXWindow w;
    if (!XWindowOf(window, &w)) return false;
    const TButtonBit* bit = nullptr;
    for (const TButtonBit& b : kButtons)
        if (b.sdlButton == button) bit = &b;
    if (!bit) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int state = 0;
    // Asks the server and waits for its reply, which gives the pointer relative to both window and
    // root, and the modifier state.
    XQueryPointer(w.display, w.window, &root, &child, &rootX, &rootY, &x, &y, &state);
    XEvent e{};
    e.xbutton.type = ButtonRelease;
    e.xbutton.display = w.display;
    e.xbutton.window = w.window;
    e.xbutton.root = root;
    e.xbutton.time = CurrentTime;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.x_root = rootX;
    e.xbutton.y_root = rootY;
    // X reports the state before the event, so the released button's own bit must be set: left
    // with Shift held gives 0x1 | 0x100 = 0x101.
    e.xbutton.state = state | bit->xMask;  // the state just before the release
    e.xbutton.button = bit->xButton;
    e.xbutton.same_screen = True;
    XPutBackEvent(w.display, &e);
    return true;
}

#else

bool X11PutBackRelease(SDL_Window*, int) { return false; }

#endif

}  // namespace corvane::win32::detail
