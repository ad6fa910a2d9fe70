// A plain headless window whose client surface the tests draw into and read back.
#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/clip_support.h"

namespace codectest {

// A popup window without a frame (its client area is the whole window) of a class with
// the given procedure, registered on first use.
// Dispatches the thread's window messages for ms milliseconds.
inline void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Dispatches the thread's window messages until `done` holds; false when it still does not
// after ms milliseconds (a generous bound: the decoder and the window run at the machine's pace).
template <class Pred>
bool PumpUntil(Pred done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        Pump(10);
    }
    return true;
}

inline HWND MakePlayWindow(int w, int h, WNDPROC proc = DefWindowProcA, const char* cls = "CodecTestPlayWindow") {
    corvane::win32::SelectBackend("headless");
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = cls;
    RegisterClassExA(&wc);  // refused harmlessly when the class exists
    return CreateWindowExA(0, cls, "play", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

// The client surface as rows of 0xAARRGGBB pixels.
inline std::vector<uint32_t> ReadSurface(HWND hwnd, int* w, int* h) {
    corvane::win32::SurfaceLock s;
    std::vector<uint32_t> px;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return px;
    *w = s.width;
    *h = s.height;
    px.resize(static_cast<size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) px[static_cast<size_t>(y) * s.width + x] = s.pixels[y * s.pitch + x];
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return px;
}

// PSNR of the window's surface against picture `index` of a clip decoded by ffmpeg to BGRA
// pictures of w x h; 0 when the surface has another size or there is no such picture.
inline double SurfacePsnr(HWND hwnd, int w, int h, const std::vector<uint8_t>& bgra, int index) {
    int sw = 0, sh = 0;
    const auto px = ReadSurface(hwnd, &sw, &sh);
    if (sw != w || sh != h || index < 0) return 0;
    return Psnr(reinterpret_cast<const uint8_t*>(px.data()), bgra.data() + size_t(index) * w * h * 4, px.size() * 4);
}

}  // namespace codectest
