/*
 * Compares a window's own drawing with what the X server shows. The window is captured once, then
 * the screen is grabbed to a raw RGB file again and again, with messages pumped before each grab,
 * until the opaque pixels agree or the wait runs out.
 */
#include "testing/support/screen_shot.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace corvane_test {

namespace ua = corvane::uitk;

// How long the X server may take to show what a window drew.
constexpr int kScreenWaitMs = 30000;

bool ScreenPart(const RECT& rc, corvane::win32::Image* shot, const std::string& temp, int screenW, int screenH) {
    // Right and bottom are exclusive, so 1280 is allowed on a screen 1280 wide; these bounds keep
    // the offsets below inside the grab.
    if (rc.left < 0 || rc.top < 0 || rc.right > screenW || rc.bottom > screenH || rc.right <= rc.left ||
        rc.bottom <= rc.top)
        return false;
    const std::string file = temp + "/screen.rgb";
    if (!GrabRootRgb(file)) return false;
    std::ifstream in(file, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), {});
    // Three bytes per pixel: 1280 × 800 needs exactly 3072000, so a short grab or another screen
    // size fails here.
    if (raw.size() != size_t(screenW) * size_t(screenH) * 3) return false;
    shot->width = rc.right - rc.left;
    shot->height = rc.bottom - rc.top;
    shot->pixels.resize(size_t(shot->width) * size_t(shot->height));
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x) {
            // With left 10, top 2 and width 1280, the first pixel starts at byte (2 * 1280 + 10) *
            // 3 = 7710.
            const size_t o = (size_t(rc.top + y) * size_t(screenW) + size_t(rc.left + x)) * 3;
            shot->pixels[size_t(y) * size_t(shot->width) + size_t(x)] = 0xFF000000u | uint32_t(uint8_t(raw[o])) << 16 |
                                                                        uint32_t(uint8_t(raw[o + 1])) << 8 |
                                                                        uint8_t(raw[o + 2]);
        }
    return true;
}

bool WindowOnScreen(HWND hwnd, corvane::win32::Image* shot, const std::string& temp, int screenW, int screenH) {
    corvane::win32::Image drawn;
    if (!ua::Capture(hwnd, &drawn)) return false;
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    // Sized by the capture, so both pictures share one pixel index.
    const RECT part{rc.left, rc.top, rc.left + drawn.width, rc.top + drawn.height};
    bool readable = true;
    const bool same = WaitUntil(
        [&] {
            ua::PumpMessages();
            corvane::win32::Image screen;
            if (!ScreenPart(part, &screen, temp, screenW, screenH)) {
                readable = false;  // no use waiting
                return true;
            }
            bool alike = true;
            for (size_t i = 0; i < drawn.pixels.size(); ++i) {
                const uint32_t p = drawn.pixels[i];
                // Pixels that aren't fully opaque are skipped, since what lies beneath may show
                // through.
                if ((p >> 24) == 255 && p != screen.pixels[i]) alike = false;
            }
            *shot = std::move(screen);
            return alike;
        },
        kScreenWaitMs, 50);
    // An unreadable screen also ends the wait with true, hence both flags.
    return readable && same;
}

}  // namespace corvane_test
