// Under Xvfb: an idle UI thread does not poll for events but sleeps in its wait, and input
// that another X client makes (a pointer moved onto its window) still wakes it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <thread>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"
#include "compat/win32/tests/test_support.h"

namespace {

TEST(SdlEventWake, AnIdleUiThreadSleepsAndPointerInputOfAnotherClientWakesIt) {
    ASSERT_EQ(corvane::win32::BackendName(), "sdl");
    const int X = 100, Y = 100, W = 200, H = 150;
    HWND top = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, X, Y, W, H, "wake");
    ASSERT_TRUE(top);
    win32test::DrainMessages();  // the native window is made and mapped

    // With nothing to do the wait has no timeout (-1), or none at all for events already read.
    const int poll = corvane::win32::detail::ActiveBackend().PollIntervalMs();
    EXPECT_TRUE(poll == -1 || poll == 0) << poll;

    Display* other = XOpenDisplay(getenv("DISPLAY"));
    ASSERT_NE(other, nullptr);
    XWarpPointer(other, 0, DefaultRootWindow(other), 0, 0, 0, 0, 1, 1);
    XSync(other, False);
    // Once this thread sleeps in GetMessage the pointer moves onto its window. Nothing is
    // posted and no timer runs: only the X connection's input can end that wait.
    const auto queue = corvane::win32::detail::CurrentQueue();
    std::thread mover([&] {
        corvane_test::WaitUntil([&] { return queue->Sleeping(); }, 20000, 1);
        XWarpPointer(other, 0, DefaultRootWindow(other), 0, 0, 0, 0, X + W / 2, Y + H / 2);
        XFlush(other);
    });
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
        if (msg.hwnd == top && msg.message == WM_MOUSEMOVE) break;
    }
    mover.join();
    EXPECT_EQ(msg.message, UINT(WM_MOUSEMOVE));
    XCloseDisplay(other);
    DestroyWindow(top);
}

}  // namespace
