// Under Xvfb: a top-level SDL2 window with a child pane whose surface a second thread draws
// shows on the X screen (taken with ImageMagick's import) exactly as the layer's own PNG
// snapshot of the same window shows it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <thread>

#include "compat/win32/tests/png_read.h"
#include "compat/win32/tests/test_support.h"
#include "testing/xvfb/xvfb_server.h"

using namespace corvane::win32;

namespace {

void Fill(HWND hwnd, const std::function<uint32_t(int, int)>& colour) {
    SurfaceLock lock;
    ASSERT_TRUE(LockWindowSurface(hwnd, &lock));
    for (int y = 0; y < lock.height; ++y)
        for (int x = 0; x < lock.width; ++x) lock.pixels[y * lock.pitch + x] = colour(x, y);
    UnlockWindowSurface(hwnd, true);
}

TEST(SdlScreen, AChildPaneDrawnByASecondThreadShowsAsInTheSnapshot) {
    ASSERT_EQ(BackendName(), "sdl");
    const int X = 40, Y = 30, W = 320, H = 240;
    HWND top = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, X, Y, W, H, "screen");
    HWND pane = win32test::MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, top, 60, 50, 160, 120, "pane");
    ASSERT_TRUE(top && pane);
    Fill(top, [](int x, int y) { return 0xFF000000u | (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) | 0x40; });
    std::thread decoder([&] {
        // A decoder thread writes frames into the pane's surface; the last one stays.
        for (int frame = 0; frame < 5; ++frame)
            Fill(pane, [frame](int x, int y) {
                return 0xFF000000u | (uint32_t((x * 3 + frame) & 0xFF) << 8) | uint32_t((y * 2) & 0xFF) |
                       (frame == 4 ? 0xC00000u : 0u);
            });
    });
    decoder.join();

    win32test::TempDir dir;
    std::string png = dir.File("snapshot.png");
    ASSERT_TRUE(SnapshotPng(top, png));
    Image snap;
    ASSERT_TRUE(win32test::ReadPng(png, &snap));
    ASSERT_EQ(snap.width, W);
    ASSERT_EQ(snap.height, H);
    EXPECT_EQ(snap.pixels[size_t(60) * W + 70], 0xFFC00000u | (uint32_t((10 * 3 + 4) & 0xFF) << 8) | uint32_t(10 * 2));

    std::string shot = dir.File("screen.rgb");
    const int SW = 1280, SH = 800;
    int mismatches = -1;
    for (int attempt = 0; attempt < 100 && mismatches != 0; ++attempt) {
        win32test::PumpUntil([] { return false; }, 100);  // presents, and answers X events
        ASSERT_TRUE(corvane_test::GrabRootRgb(shot));
        std::ifstream in(shot, std::ios::binary);
        std::vector<unsigned char> rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(rgb.size(), size_t(SW) * SH * 3);
        mismatches = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const unsigned char* p = &rgb[(size_t(Y + y) * SW + (X + x)) * 3];
                uint32_t got = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                if (got != snap.pixels[size_t(y) * W + x]) ++mismatches;
            }
    }
    EXPECT_EQ(mismatches, 0);
    DestroyWindow(top);
}

}  // namespace
