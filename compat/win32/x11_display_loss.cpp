#include "compat/win32/x11_display_loss.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

#if defined(CORVANE_WIN32_X11_SHAPE) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace corvane::win32::detail {

#if defined(CORVANE_WIN32_X11_SHAPE) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

std::atomic<bool> g_bLost{false};
std::atomic<Display*> g_pWatched{nullptr};

void AskToEnd() {
    if (g_bLost.exchange(true)) return;
    static const char kLine[] = "win32: the X display is gone; the program is asked to end\n";
    (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
    kill(getpid(), SIGTERM);
}

// Called by Xlib after its own report of the broken connection of the windows' display, in
// place of its exit. The display stays marked as broken, so every later call on it returns
// at once and the window thread goes on to the close sequence.
void OnWatchedDisplayLost(Display*, void*) { AskToEnd(); }

// Every connection's loss. Another connection of the process (the library's own, another
// thread's) would end the process on return: its thread waits instead, for the end that the
// close sequence, or the stop-signal watcher's deadline, brings.
int OnIoError(Display* display) {
    AskToEnd();
    if (display == g_pWatched.load()) return 0;
    for (;;) pause();
}

void IgnoreSignal(int) {}

// A write to the connection after the server went away between the library's look at it and
// its write raises SIGPIPE, whose default ends the process before the loss is reported. Unless
// the program has chosen for the signal itself, a handler that does nothing takes it: the
// write fails and the loss takes its usual way. (Programs started later get the default back.)
void KeepBrokenWritesFromEndingTheProcess() {
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
    struct sigaction handler {};
    handler.sa_handler = IgnoreSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &handler, nullptr);
}

}  // namespace

bool DisplayLost() { return g_bLost.load(); }

void WatchDisplayLoss(SDL_Window* window) {
    static std::once_flag once;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    Display* display = info.info.x11.display;
    std::call_once(once, [display] {
        g_pWatched = display;
        KeepBrokenWritesFromEndingTheProcess();
        XSetIOErrorHandler(OnIoError);
        XSetIOErrorExitHandler(display, OnWatchedDisplayLost, nullptr);
    });
}

std::string ProbeDisplayOpen() {
    XInitThreads();  // the window system's library is used from several threads
    errno = 0;
    Display* display = XOpenDisplay(nullptr);
    if (display) {
        XCloseDisplay(display);
        return "the program's own connection opens";
    }
    return std::string("the program's own connection does not open (") + strerror(errno) + ")";
}

#else

void WatchDisplayLoss(SDL_Window*) {}
bool DisplayLost() { return false; }
std::string ProbeDisplayOpen() { return "no X connection in this build"; }

#endif

}  // namespace corvane::win32::detail
