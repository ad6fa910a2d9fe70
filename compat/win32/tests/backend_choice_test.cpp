// The back end chosen by itself, in a process of its own under Xvfb: a worker thread that
// peeks at its queue and asks for the screen's size before the main thread has made any
// window leaves the screen to the main thread, whose window then reaches the X server.
#include <gtest/gtest.h>

#include <thread>

#include "compat/win32/tests/test_support.h"
#include "testing/xvfb/xvfb_server.h"

using namespace corvane::win32;

namespace {

bool MappedOnX(const std::string& display, const std::string& title) {
    return corvane_test::RunProgram(
               {"env", "DISPLAY=" + display, "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}) == 0;
}

TEST(BackendChoice, AWorkerThreadThatPeeksFirstDoesNotTakeTheScreenFromTheMainThread) {
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start());
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("CORVANE_WIN32_BACKEND");

    std::thread worker([] {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
        EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    });
    worker.join();

    HWND top = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 40, 40, 300, 200, "first window");
    ASSERT_TRUE(top);
    EXPECT_TRUE(win32test::PumpUntil([&] { return MappedOnX(xvfb.Display(), "first window"); }, 20000))
        << "the main thread's window never reached the X server";
    EXPECT_EQ(BackendName(), "sdl");
    DestroyWindow(top);
}

}  // namespace

// SDL's video start-up leaves allocations of the desktop bus library behind on purpose.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
