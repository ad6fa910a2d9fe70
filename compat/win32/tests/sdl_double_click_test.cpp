// Under Xvfb, with the pointer driven by another X client: a double click whose first press
// holds the window thread up past the double-click time (a first click that does much, a
// loaded machine) is still a double click, as the presses' own times say.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "compat/win32/backend.h"
#include "compat/win32/tests/test_support.h"
#include "compat/win32/x11_click_pairing.h"

namespace {

TEST(SdlDoubleClick, TheSecondPressReadLateStillMakesTheDoubleClick) {
    ASSERT_EQ(corvane::win32::BackendName(), "sdl");
    std::atomic<bool> sent{false};
    std::atomic<int> downs{0}, doubles{0}, ups{0};
    win32test::Handler list = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_LBUTTONDOWN && ++downs == 1) {
            // The first click's work: the thread reads nothing more until both presses have
            // long reached the server and the double-click time has passed.
            const auto handled = std::chrono::steady_clock::now();
            corvane_test::WaitUntil(
                [&] {
                    return sent && std::chrono::steady_clock::now() - handled >
                                       std::chrono::milliseconds(corvane::win32::detail::kDoubleClickMs + 200);
                },
                20000, 5);
        }
        if (m == WM_LBUTTONDBLCLK) ++doubles;
        if (m == WM_LBUTTONUP) ++ups;
        return DefWindowProcA(h, m, w, l);
    };
    HWND target = win32test::MakeWindow(&list, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 200, 150, "list");
    ASSERT_TRUE(target);
    win32test::DrainMessages();

    std::thread pointer([&] {
        corvane_test::RunProgram(
            {"xdotool", "mousemove", "150", "140", "click", "--repeat", "2", "--delay", "80", "1"});
        sent = true;
    });
    EXPECT_TRUE(win32test::PumpUntil([&] { return ups >= 2; }, 20000));
    pointer.join();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(doubles, 1) << "the two presses were taken for two single clicks";
    SetWindowLongPtrA(target, GWLP_USERDATA, 0);
    DestroyWindow(target);
}

}  // namespace
