// Under Xvfb, with the pointer driven by another X client: a window that closes on a press
// (as a menu does) has the release sent to it after it is gone; the next click elsewhere
// still reaches its window with both its press and its release.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"
#include "compat/win32/tests/test_support.h"

namespace {

int Pointer(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return corvane_test::RunProgram(argv);
}

TEST(SdlButtonRelease, AClickAfterAWindowClosedOnItsPressStillPressesTheNextWindow) {
    ASSERT_EQ(corvane::win32::BackendName(), "sdl");
    // The window that stays, and one beside it over the bare screen that closes on a press:
    // the release then goes to a window that no longer exists.
    std::atomic<int> downs{0}, ups{0};
    win32test::Handler stays = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_LBUTTONDOWN) ++downs;
        if (m == WM_LBUTTONUP) ++ups;
        return DefWindowProcA(h, m, w, l);
    };
    std::atomic<bool> closed{false};
    win32test::Handler closes = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_LBUTTONDOWN) {
            DestroyWindow(h);
            closed = true;
            return 0;
        }
        return DefWindowProcA(h, m, w, l);
    };
    HWND target = win32test::MakeWindow(&stays, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 200, 150, "stays");
    HWND menu = win32test::MakeWindow(&closes, WS_POPUP | WS_VISIBLE, nullptr, 500, 100, 200, 150, "closes");
    ASSERT_TRUE(target && menu);
    win32test::DrainMessages();  // both native windows are made and mapped

    // The loop sleeps in GetMessage between the steps, as a program's does.
    const auto queue = corvane::win32::detail::CurrentQueue();
    std::atomic<bool> done{false};
    std::thread pointer([&] {
        Pointer({"mousemove", "600", "175", "mousedown", "1"});
        // Let go only once the window is gone and its thread sleeps again.
        corvane_test::WaitUntil([&] { return closed && queue->Sleeping(); }, 20000, 1);
        Pointer({"mouseup", "1"});
        Pointer({"mousemove", "150", "140", "click", "1"});
        corvane_test::WaitUntil([&] { return ups > 0; }, 20000, 1);
        done = true;
        PostMessageA(target, WM_NULL, 0, 0);
    });
    MSG msg{};
    while (!done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    pointer.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(downs, 1) << "the press after the closed window's lost release was dropped";
    EXPECT_EQ(ups, 1);
    SetWindowLongPtrA(target, GWLP_USERDATA, 0);
    DestroyWindow(target);
}

// A modal window closed by a click (a file dialog's OK) over the window it disabled: the
// owner, enabled again as the dialog goes, gets neither the press nor the release.
TEST(SdlButtonRelease, AClickThatClosesAModalWindowDoesNotReachItsOwnerBeneath) {
    ASSERT_EQ(corvane::win32::BackendName(), "sdl");
    std::atomic<int> ownerButtons{0};
    win32test::Handler beneath = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) ++ownerButtons;
        return DefWindowProcA(h, m, w, l);
    };
    HWND owner = win32test::MakeWindow(&beneath, WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 500, 400, "owner");
    std::atomic<bool> closed{false};
    win32test::Handler closes = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_LBUTTONUP) {
            EnableWindow(owner, TRUE);
            DestroyWindow(h);
            closed = true;
            return 0;
        }
        return DefWindowProcA(h, m, w, l);
    };
    HWND dialog = win32test::MakeWindow(&closes, WS_POPUP | WS_VISIBLE, owner, 200, 200, 200, 150, "dialog");
    ASSERT_TRUE(owner && dialog);
    EnableWindow(owner, FALSE);
    win32test::DrainMessages();

    const auto queue = corvane::win32::detail::CurrentQueue();
    std::atomic<bool> done{false};
    std::thread pointer([&] {
        Pointer({"mousemove", "300", "275", "click", "1"});
        corvane_test::WaitUntil([&] { return closed && queue->Sleeping(); }, 20000, 1);
        // Whatever the server sends for the closed window has been read by the time a
        // message posted after it comes out.
        Pointer({"mousemove", "301", "276"});
        corvane_test::WaitUntil([&] { return queue->Sleeping(); }, 20000, 1);
        done = true;
        PostMessageA(owner, WM_NULL, 0, 0);
    });
    MSG msg{};
    while (!done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    pointer.join();
    win32test::DrainMessages();
    EXPECT_TRUE(closed);
    EXPECT_EQ(ownerButtons, 0) << "the owner beneath got the closing click";
    SetWindowLongPtrA(owner, GWLP_USERDATA, 0);
    DestroyWindow(owner);
}

}  // namespace
