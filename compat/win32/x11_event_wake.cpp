#include "compat/win32/x11_event_wake.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <thread>

#include "compat/win32/core.h"
#include "compat/win32/x11_display_loss.h"

#if defined(CORVANE_WIN32_X11_SHAPE) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define CORVANE_X11_EVENT_WAKE 1
#endif

namespace corvane::win32::detail {

#ifdef CORVANE_X11_EVENT_WAKE

bool X11EventWake::Watch(SDL_Window* window, DWORD uiThread) {
    if (Watching() || !window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
    Display* display = info.info.x11.display;
    display_ = display;
    // The back end lives as long as the process; so does its watcher.
    std::thread([this, fd = ConnectionNumber(display), uiThread] { Run(fd, uiThread); }).detach();
    watching_.store(true, std::memory_order_release);
    return true;
}

bool X11EventWake::PrepareSleep() const {
    if (!display_ || DisplayLost()) return false;
    // Requests still in the library's buffer go out now (a sleeping thread would hold them
    // back); bytes that came after the last read, whose wake may have been counted already,
    // are read; then the events queued, which no wake announces, are counted.
    return XEventsQueued(static_cast<Display*>(display_), QueuedAfterFlush) > 0;
}

void X11EventWake::Pumped() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++pumps_;
    cv_.notify_all();
}

void X11EventWake::Run(int fd, DWORD uiThread) {
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen = pumps_;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, -1) < 0) continue;  // a signal
        if (auto q = QueueOf(uiThread)) q->Wake();
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;  // the connection is gone
        // The bytes stay readable until the UI thread has read them: wait for its pump.
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [&] { return pumps_ != seen; });
    }
    watching_.store(false, std::memory_order_release);
}

#else

bool X11EventWake::Watch(SDL_Window*, DWORD) { return false; }
bool X11EventWake::PrepareSleep() const { return false; }
void X11EventWake::Pumped() {}
void X11EventWake::Run(int, DWORD) {}

#endif

}  // namespace corvane::win32::detail
