// The test skin shown for real through SDL2 on an Xvfb server looks as the headless back end
// draws it.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

#include "uitk_test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace uitktest {
namespace {

TEST(UitkXvfb, SkinOnScreenMatchesTheHeadlessPicture) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
    TempDir dir;
    std::map<std::string, std::string> entries;
    entries["main.xml"] = ReadFile(FixtureDir() / "skin" / "main.xml");
    entries["frame.png"] = MakePng(16, 16, 0xFFE0E0FF, 0xFF303080);
    ASSERT_TRUE(WriteZip(dir.Path() / "nc.zip", entries));
    CPaintManagerUI::SetResourcePath((dir.Path().string() + "/").c_str());
    CPaintManagerUI::SetResourceZip("nc.zip");
    SkinWindow w("main.xml");
    ASSERT_TRUE(w.Open());
    corvane::win32::Image drawn;
    ASSERT_TRUE(corvane::uitk::Capture(w, &drawn));
    // What the X server shows, compared where the drawn window is opaque.
    RECT rc{};
    GetWindowRect(w, &rc);
    std::string raw;
    // The X server shows the window once it has handled what was sent: compare until it does,
    // for up to 30 s.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        corvane::uitk::PumpMessages();
        usleep(50000);
        corvane::uitk::PumpMessages();
        ASSERT_TRUE(corvane_test::GrabRootRgb((dir.Path() / "screen.rgb").string()));
        raw = ReadFile(dir.Path() / "screen.rgb");
        ASSERT_EQ(raw.size(), size_t(1280 * 800 * 3));
        size_t differing = 0, compared = 0;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                uint32_t p = drawn.pixels[size_t(y * drawn.width + x)];
                if ((p >> 24) != 255) continue;
                size_t o = (size_t(rc.top + y) * 1280 + size_t(rc.left + x)) * 3;
                uint32_t s =
                    (uint32_t(uint8_t(raw[o])) << 16) | (uint32_t(uint8_t(raw[o + 1])) << 8) | uint8_t(raw[o + 2]);
                ++compared;
                differing += (p & 0xFFFFFF) != s;
            }
        if (differing == 0 && compared > 0) break;
        if (std::chrono::steady_clock::now() > giveUpAt) {
            EXPECT_EQ(differing, 0u) << "of " << compared;
            EXPECT_GT(compared, 0u);
            break;
        }
    }
    DestroyWindow(w);
}

}  // namespace
}  // namespace uitktest
