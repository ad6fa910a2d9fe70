// A stop signal taken by the watcher: the program's hook runs first, on the watcher's thread,
// then the main window is asked to close. Alone in its program: the signals are held before
// any other thread starts.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>

#include "client/uikit/stop_signals.h"
#include "compat/win32/tests/test_support.h"

namespace {

constexpr UINT kCloseMsg = WM_APP + 7;
std::atomic<bool> g_hooked{false};

TEST(StopSignals, ASignalRunsTheHookBeforeTheWindowIsAskedToClose) {
    HoldStopSignals();
    ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
    bool asked = false, hookedFirst = false;
    win32test::Handler onMsg = [&](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg != kCloseMsg) return DefWindowProcA(h, msg, w, l);
        asked = true;
        hookedFirst = g_hooked.load();
        return 0;
    };
    HWND wnd = win32test::MakeWindow(&onMsg);
    ASSERT_NE(wnd, nullptr);
    StartStopSignalWatch(wnd, kCloseMsg, nullptr, [] { g_hooked = true; });
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    // The watcher ends the process unless the close is over within its bound: stopped as
    // soon as the request came.
    const bool came = win32test::PumpUntil([&] { return asked; }, 4000);
    StopStopSignalWatch();
    EXPECT_TRUE(came);
    EXPECT_TRUE(hookedFirst);
    SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
}

}  // namespace
