// Headless windows for the drawing tests, and reading back one pixel of a window's surface.
#pragma once

#include <cstdint>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace draw_tests {

// The static initialiser runs on the first call, so the headless backend is selected and the
// window class registered once, before any window is created; later calls just reuse the class
// name.
inline HWND MakeWindow(int w, int h) {
    static const char* cls = [] {
        corvane::win32::SelectBackend("headless");
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DrawTestWindow";
        RegisterClassExA(&wc);
        return "DrawTestWindow";
    }();
    return CreateWindowExA(0, cls, "draw", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

inline uint32_t WindowPixel(HWND hwnd, int x, int y) {
    corvane::win32::SurfaceLock s;
    // A failed lock reads as 0, which differs from opaque black, 0xFF000000.
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0;
    // The pitch counts pixels, not bytes.
    const uint32_t p = s.pixels[y * s.pitch + x];
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return p;
}

}  // namespace draw_tests
