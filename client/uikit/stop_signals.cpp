/*
 * Takes SIGTERM and SIGINT with sigtimedwait on a watcher thread, not in a signal handler.
 * HoldStopSignals has to come first: new threads inherit the blocked mask, and a thread without it
 * could be ended by the signal's default action. StopStopSignalWatch sets g_bStop, which both
 * waiting loops test, and joins the thread.
 */
#include "client/uikit/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// How long the close sequence may take once a signal asked for it.
constexpr auto kCloseDeadline = std::chrono::milliseconds(4500);
// 100 ms in nanoseconds: the longest a wait lasts before g_bStop is looked at again.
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

void Say(StopSignalLog log, const char* what, int sig) {
    if (!log) return;
    char line[96];
    std::snprintf(line, sizeof line, what, sig);
    log(line);
}

void Watch(HWND mainWnd, UINT closeMsg, StopSignalLog log, StopSignalHook onStop) {
    const sigset_t set = StopSet();
    const timespec step{0, kPollNs};
    int sig = -1;
    while (!g_bStop) {
        sig = sigtimedwait(&set, nullptr, &step);
        if (sig > 0) break;
    }
    if (g_bStop) return;
    Say(log, "signal %d: the main window closes\n", sig);
    if (onStop) onStop();
    ::PostMessageA(mainWnd, closeMsg, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + kCloseDeadline;
    while (!g_bStop && std::chrono::steady_clock::now() < deadline) {
        // A second signal while closing ends the process at once.
        if (sigtimedwait(&set, nullptr, &step) > 0) break;
    }
    if (g_bStop) return;
    Say(log, "the close sequence did not end in time after signal %d\n", sig);
    // Gives the shell's usual code for a death by signal, 143 for SIGTERM (15) and 130 for SIGINT
    // (2). _exit runs no exit handlers or static destructors.
    _exit(128 + sig);
}

}  // namespace

void HoldStopSignals() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StartStopSignalWatch(HWND mainWnd, UINT closeMsg, StopSignalLog log, StopSignalHook onStop) {
    if (g_watcher.joinable()) return;
    g_bStop = false;
    g_watcher = std::thread(Watch, mainWnd, closeMsg, log, onStop);
}

void StopStopSignalWatch() {
    g_bStop = true;
    if (g_watcher.joinable()) g_watcher.join();
}
