// Under Xvfb: a layered window with a colour key shows what lies behind it (a second window,
// or the bare root window) where its pixels have the key colour, and its own pixels, as the
// layer's snapshot has them, everywhere else; the cut-out follows a changed picture and goes
// away with the key.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

#include "compat/win32/tests/test_support.h"

extern char** environ;

using namespace corvane::win32;

namespace {

const int kScreenW = 1280, kScreenH = 800;

// The whole X screen as 0xFFRRGGBB pixels, through ImageMagick's import.
bool ShootScreen(const std::string& file, std::vector<uint32_t>* out) {
    std::vector<std::string> args = {"/usr/bin/import", "-window", "root", "-depth", "8", "rgb:" + file};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return false;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (rgb.size() != size_t(kScreenW) * kScreenH * 3) return false;
    out->resize(size_t(kScreenW) * kScreenH);
    for (size_t i = 0; i < out->size(); ++i)
        (*out)[i] = 0xFF000000u | (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    return true;
}

void Fill(HWND hwnd, const std::function<uint32_t(int, int)>& colour) {
    SurfaceLock lock;
    ASSERT_TRUE(LockWindowSurface(hwnd, &lock));
    for (int y = 0; y < lock.height; ++y)
        for (int x = 0; x < lock.width; ++x) lock.pixels[y * lock.pitch + x] = colour(x, y);
    UnlockWindowSurface(hwnd, true);
}

Image Capture(HWND hwnd) {
    Image image;
    EXPECT_TRUE(CaptureWindow(hwnd, &image));
    return image;
}

// Pumps and shoots the screen until every pixel of the area matches the expectation (screen
// coordinates in, colour out); returns the mismatches of the last attempt.
int MismatchesOnScreen(const std::string& file, const RECT& area, const std::function<uint32_t(int, int)>& expected) {
    int mismatches = -1;
    std::vector<uint32_t> screen;
    for (int attempt = 0; attempt < 100 && mismatches != 0; ++attempt) {
        win32test::PumpUntil([] { return false; }, 100);  // presents, and answers X events
        if (!ShootScreen(file, &screen)) return -1;
        mismatches = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (screen[size_t(y) * kScreenW + x] != expected(x, y)) ++mismatches;
    }
    return mismatches;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST(SdlColourKey, KeyedPixelsShowTheWindowOrRootBehind) {
    ASSERT_EQ(BackendName(), "sdl");
    win32test::TempDir dir;
    const std::string shot = dir.File("screen.rgb");
    const RECT backRect{500, 400, 800, 600};   // the second window, behind
    const RECT frontRect{650, 450, 950, 650};  // the keyed window, partly over the root only
    const COLORREF key = RGB(255, 0, 0);

    win32test::PumpUntil([] { return false; }, 100);
    std::vector<uint32_t> root;
    ASSERT_TRUE(ShootScreen(shot, &root));

    HWND back =
        win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, backRect.left, backRect.top, 300, 200, "behind");
    ASSERT_TRUE(back);
    Fill(back, [](int x, int y) { return 0xFF000000u | (uint32_t(x & 0xFF) << 8) | uint32_t((y * 3) & 0xFF); });
    const Image backSnap = Capture(back);
    auto behind = [&](int x, int y) {
        if (Inside(backRect, x, y))
            return backSnap.pixels[size_t(y - backRect.top) * backSnap.width + (x - backRect.left)];
        return root[size_t(y) * kScreenW + x];
    };
    ASSERT_EQ(MismatchesOnScreen(shot, backRect, behind), 0);

    HWND front = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, frontRect.left, frontRect.top, 300, 200,
                                       "keyed", WS_EX_LAYERED);
    ASSERT_TRUE(front);
    ASSERT_TRUE(SetLayeredWindowAttributes(front, key, 0, LWA_COLORKEY));
    // Not red anywhere: a gradient with a blue part of at least 0x40.
    auto own = [](int x, int y) {
        return 0xFF000000u | (uint32_t(x & 0x7F) << 16) | (uint32_t(y & 0xFF) << 8) | 0x40u;
    };

    struct Phase {
        const char* what;
        std::function<uint32_t(int, int)> picture;  // in window coordinates
        bool keyed;
        int keyedPixels;  // of the snapshot
    };
    const Phase phases[] = {
        {"a keyed block over both the window and the root",
         [&](int x, int y) { return (x >= 20 && x < 280 && y >= 40 && y < 170) ? 0xFFFF0000u : own(x, y); }, true,
         260 * 130},
        {"the picture changes: keyed stripes and a near-red that is not the key",
         [&](int x, int y) {
             if (x % 40 < 10) return 0xFFFF0000u;
             return (y < 20) ? 0xFFFF0001u : own(x, y);
         },
         true, 8 * 10 * 200},
        {"the key is taken away: red shows as red", [&](int x, int y) { return x % 40 < 10 ? 0xFFFF0000u : own(x, y); },
         false, 0},
    };
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.what);
        if (!phase.keyed) {
            ASSERT_TRUE(SetLayeredWindowAttributes(front, 0, 255, LWA_ALPHA));
        }
        Fill(front, phase.picture);
        const Image snap = Capture(front);
        int keyed = 0;
        for (uint32_t p : snap.pixels) keyed += (p >> 24) == 0;
        ASSERT_EQ(keyed, phase.keyedPixels);
        RECT around{backRect.left, backRect.top, frontRect.right, frontRect.bottom};
        // The screen shows the window's snapshot, and what lies behind where it is keyed.
        EXPECT_EQ(MismatchesOnScreen(shot, around,
                                     [&](int x, int y) {
                                         if (!Inside(frontRect, x, y)) return behind(x, y);
                                         uint32_t p =
                                             snap.pixels[size_t(y - frontRect.top) * snap.width + (x - frontRect.left)];
                                         return (p >> 24) == 0 ? behind(x, y) : (p | 0xFF000000u);
                                     }),
                  0);
    }
    DestroyWindow(front);
    DestroyWindow(back);
}

}  // namespace
