// A program of one window on the SDL back end that ends as a program's close sequence ends
// it: SIGTERM (which the loss of the X display sends too) closes the window, whose loop then
// ends, and the program exits with 0. SIGUSR1 shows a second window. Says "ready" once its
// first window is on the screen, "showing" before the second is shown.
// With "broken-write" it writes, once its window is on the screen, into a pipe whose reader
// has gone, says "write failed: " and the error, and ends.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <cstdio>
#include <thread>

#include "compat/win32/tests/test_support.h"

namespace {

constexpr UINT kShowSecond = WM_APP + 1;

void Say(const char* line) {
    fprintf(stdout, "%s\n", line);
    fflush(stdout);
}

}  // namespace

int BrokenWrite() {
    int fds[2];
    if (pipe(fds) != 0) return 3;
    close(fds[0]);
    const char byte = 0;
    if (write(fds[1], &byte, 1) >= 0) return 4;
    Say((std::string("write failed: ") + strerror(errno)).c_str());
    return 0;
}

int main(int argc, char** argv) {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &held, nullptr);

    if (argc > 1 && std::string(argv[1]) == "broken-write") {
        if (!win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 40, 40, 200, 150, "first")) return 2;
        win32test::DrainMessages();
        return BrokenWrite();
    }
    // A framed window: a window manager is asked to map it (a pop-up maps by itself).
    HWND second = win32test::MakeWindow(nullptr, WS_OVERLAPPEDWINDOW, nullptr, 300, 40, 200, 150, "second");
    win32test::Handler first = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == kShowSecond) {
            Say("showing");
            ShowWindow(second, SW_SHOW);
            return 0;
        }
        if (m == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(h, m, w, l);
    };
    HWND top = win32test::MakeWindow(&first, WS_POPUP | WS_VISIBLE, nullptr, 40, 40, 200, 150, "first");
    if (!top || !second) return 2;
    win32test::DrainMessages();  // the first window is made and mapped
    std::thread([top, held] {
        for (;;) {
            int sig = 0;
            if (sigwait(&held, &sig) != 0) continue;
            PostMessageA(top, sig == SIGTERM ? WM_CLOSE : kShowSecond, 0, 0);
        }
    }).detach();
    Say("ready");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Say("closed");
    return 0;
}
