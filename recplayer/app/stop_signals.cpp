/*
 * Turns SIGTERM and SIGINT into a WM_CLOSE for the main window. The signals must be blocked by
 * HoldPlayerStopSignals first, so that they stay pending until the watcher thread takes them with
 * sigtimedwait. StopPlayerStopWatch must run before the process ends normally, because destroying
 * a joinable std::thread terminates the program.
 */
#include "recplayer/app/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "compat/win32/win32.h"
#include "platform/osp/osp.h"

namespace {

constexpr auto kCloseDeadline = std::chrono::milliseconds(4500);
constexpr long kPollNs = 100 * 1000 * 1000;

std::atomic<bool> g_bStop{false};
std::thread g_watcher;

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

void Watch(HWND mainWnd) {
    const sigset_t set = StopSet();
    const timespec step{0, kPollNs};
    int sig = -1;
    // The wait gives up after 100 ms with -1, so g_bStop is looked at about ten times a second.
    while (!g_bStop && (sig = sigtimedwait(&set, nullptr, &step)) <= 0) {
    }
    if (g_bStop) return;
    OspPrintf(TRUE, FALSE, "[recplayer] signal %d: the window closes\n", sig);
    ::PostMessageA(mainWnd, WM_CLOSE, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + kCloseDeadline;
    while (!g_bStop && std::chrono::steady_clock::now() < deadline)
        if (sigtimedwait(&set, nullptr, &step) > 0) break;
    if (g_bStop) return;
    // The status follows the shell's convention, 143 for SIGTERM (15); _exit runs no static
    // destructors.
    _exit(128 + sig);
}

}  // namespace

void HoldPlayerStopSignals() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StartPlayerStopWatch(HWND mainWnd) {
    if (g_watcher.joinable()) return;
    g_bStop = false;
    g_watcher = std::thread(Watch, mainWnd);
}

void StopPlayerStopWatch() {
    g_bStop = true;
    if (g_watcher.joinable()) g_watcher.join();
}
