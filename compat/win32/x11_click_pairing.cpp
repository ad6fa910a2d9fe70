#include "compat/win32/x11_click_pairing.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <mutex>

#if defined(CORVANE_WIN32_X11_SHAPE) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define CORVANE_X11_CLICK_PAIRING 1
#endif

namespace corvane::win32::detail {

int ClickRun::Press(uint32_t time, int x, int y) {
    const bool sameRun = any_ && uint32_t(time - time_) <= kDoubleClickMs && std::abs(x - x_) <= kDoubleClickRadius &&
                         std::abs(y - y_) <= kDoubleClickRadius;
    count_ = sameRun && count_ < 255 ? count_ + 1 : 1;
    any_ = true;
    time_ = time;
    x_ = x;
    y_ = y;
    return count_;
}

#ifdef CORVANE_X11_CLICK_PAIRING

namespace {

// SDL's buttons 1 to 5 (left, middle, right, the two side buttons).
constexpr int kButtons = 5;

// The X press SDL is handling: SDL hands over the window system's event just before the
// press it makes of it, in the same step of the window thread.
struct TServerPress {
    bool noted = false;
    int button = 0;  // SDL's number
    uint32_t time = 0;
    int x = 0, y = 0;
};

// Window thread only: SDL makes both events while it reads the X connection there.
TServerPress g_press;
ClickRun g_runs[kButtons];

int SdlButton(unsigned int xButton) {
    if (xButton >= 1 && xButton <= 3) return int(xButton);
    if (xButton >= 8) return int(xButton) - (8 - SDL_BUTTON_X1);  // 4 to 7 are the wheel
    return 0;
}

int SDLCALL Filter(void*, SDL_Event* e) {
    if (e->type == SDL_SYSWMEVENT) {
        const SDL_SysWMmsg* msg = e->syswm.msg;
        if (msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == ButtonPress) {
            const XButtonEvent& b = msg->msg.x11.event.xbutton;
            g_press = TServerPress{true, SdlButton(b.button), uint32_t(b.time), b.x_root, b.y_root};
        }
        return 0;  // nobody else reads them
    }
    // A left press that SDL took for moving or sizing the window comes as this window event
    // instead: it counts in the run of clicks all the same, and carries its place in the run
    // and its screen point (x in the low, y in the high 16 bits).
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIT_TEST && g_press.noted) {
        if (g_press.button == SDL_BUTTON_LEFT) {
            e->window.data1 = g_runs[SDL_BUTTON_LEFT - 1].Press(g_press.time, g_press.x, g_press.y);
            e->window.data2 = Sint32((uint32_t(uint16_t(g_press.y)) << 16) | uint16_t(g_press.x));
        }
        g_press.noted = false;
        return 1;
    }
    if (e->type == SDL_MOUSEBUTTONDOWN && g_press.noted) {
        const int button = e->button.button;
        if (button == g_press.button && button >= 1 && button <= kButtons)
            e->button.clicks = Uint8(g_runs[button - 1].Press(g_press.time, g_press.x, g_press.y));
        g_press.noted = false;
    }
    return 1;
}

}  // namespace

void PairClicksByServerTime() {
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_SetEventFilter(Filter, nullptr);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    });
}

#else

void PairClicksByServerTime() {}

#endif

}  // namespace corvane::win32::detail
