// Helpers shared by the window layer's tests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"

namespace win32test {

// Runs the calling thread's message loop until the predicate holds or the time is up
// (real time, also under the test clock).
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    return corvane_test::WaitUntil(
        [&] {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                if (done()) return true;
            }
            return done();
        },
        timeoutMs, 1);
}

// Dispatches every message waiting for the calling thread.
inline void DrainMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Destroys the top-level windows a test left, taking each window's handler (and its
// children's) away first: the handlers lived on the test's stack.
inline void DestroyLeftWindows() {
    for (HWND h : corvane::win32::TopLevelWindows()) {
        EnumChildWindows(
            h, [](HWND c, LPARAM) { return SetWindowLongPtrA(c, GWLP_USERDATA, 0), TRUE; }, 0);
        SetWindowLongPtrA(h, GWLP_USERDATA, 0);
        DestroyWindow(h);
    }
}

// A window class whose procedure forwards to a per-window handler (GWLP_USERDATA holds it).
using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline LRESULT CALLBACK HandlerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* h = reinterpret_cast<Handler*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (h && *h) return (*h)(hwnd, msg, wParam, lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline const char* TestClass() {
    static const char* name = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = HandlerProc;
        wc.lpszClassName = "CorvaneTestWindow";
        RegisterClassExA(&wc);
        return "CorvaneTestWindow";
    }();
    return name;
}

inline HWND MakeWindow(Handler* handler, DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = nullptr, int x = 10,
                       int y = 10, int w = 200, int h = 150, const char* title = "test", DWORD exStyle = 0) {
    HWND hwnd = CreateWindowExA(exStyle, TestClass(), title, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    if (hwnd && handler) SetWindowLongPtrA(hwnd, GWLP_USERDATA, LONG_PTR(handler));
    return hwnd;
}

// A fresh folder for one test, removed with it.
using TempDir = corvane_test::CTempDir;

}  // namespace win32test
