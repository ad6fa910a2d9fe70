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

// The presses of a double click on a frameless window's caption are taken by the window
// system for moving it; the second is the window's double click there all the same, which
// maximises it and, again, restores it.
TEST(SdlDoubleClick, ACaptionDoubleClickMaximisesAndRestoresTheWindow) {
    ASSERT_EQ(corvane::win32::BackendName(), "sdl");
    std::atomic<int> captionDoubles{0}, clientDoubles{0};
    win32test::Handler frame = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_NCHITTEST) {
            POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            ScreenToClient(h, &pt);
            return pt.y < 30 ? HTCAPTION : HTCLIENT;
        }
        if (m == WM_NCLBUTTONDBLCLK) ++captionDoubles;
        if (m == WM_LBUTTONDBLCLK) ++clientDoubles;
        return DefWindowProcA(h, m, w, l);
    };
    HWND w =
        win32test::MakeWindow(&frame, WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX, nullptr, 100, 100, 300, 200, "frame");
    ASSERT_TRUE(w);
    win32test::DrainMessages();
    auto doubleClick = [](int x, int y) {
        std::atomic<bool> sent{false};
        std::thread pointer([&] {
            corvane_test::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                                      "2", "--delay", "80", "1"});
            sent = true;
        });
        win32test::PumpUntil([&] { return sent.load(); }, 20000);
        pointer.join();
    };
    doubleClick(250, 110);
    EXPECT_TRUE(win32test::PumpUntil([&] { return IsZoomed(w) != FALSE; }, 20000)) << "not maximised";
    EXPECT_EQ(captionDoubles, 1);
    RECT rc{};
    GetWindowRect(w, &rc);
    doubleClick((rc.left + rc.right) / 2, rc.top + 10);
    EXPECT_TRUE(win32test::PumpUntil([&] { return !IsZoomed(w); }, 20000)) << "not restored";
    EXPECT_EQ(captionDoubles, 2);
    EXPECT_EQ(clientDoubles, 0);
    SetWindowLongPtrA(w, GWLP_USERDATA, 0);
    DestroyWindow(w);
}

}  // namespace
