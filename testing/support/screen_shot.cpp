#include "testing/support/screen_shot.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "testing/xvfb/xvfb_server.h"

namespace corvane_test {

namespace ua = corvane::uitk;

bool WindowOnScreen(HWND hwnd, corvane::win32::Image* shot, const std::string& temp, int screenW, int screenH) {
    corvane::win32::Image drawn;
    if (!ua::Capture(hwnd, &drawn)) return false;
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    if (rc.left < 0 || rc.top < 0 || rc.left + drawn.width > screenW || rc.top + drawn.height > screenH) return false;
    const std::string file = temp + "/screen.rgb";
    for (int attempt = 0; attempt < 20; ++attempt) {
        ua::PumpMessages();
        usleep(100000);
        ua::PumpMessages();
        if (!GrabRootRgb(file)) return false;
        std::ifstream in(file, std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), {});
        if (raw.size() != size_t(screenW) * size_t(screenH) * 3) return false;
        *shot = drawn;
        bool same = true;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                const size_t o = (size_t(rc.top + y) * size_t(screenW) + size_t(rc.left + x)) * 3;
                const uint32_t s = 0xFF000000u | uint32_t(uint8_t(raw[o])) << 16 | uint32_t(uint8_t(raw[o + 1])) << 8 |
                                   uint8_t(raw[o + 2]);
                uint32_t& p = shot->pixels[size_t(y * drawn.width + x)];
                if ((p >> 24) == 255 && p != s) same = false;
                p = s;
            }
        if (same) return true;
    }
    return false;
}

}  // namespace corvane_test
