// The browser control's full screen as a user leaves it: a double click on the playing
// window fills the screen with it, Escape brings it back into the page, where it plays on
// and takes the next double click again.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/acceptance/x_screen.h"
#include "testing/support/clip_support.h"
#include "testing/support/stream_port_range.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr int kPageW = 400, kCellW = 320, kCellH = 240, kScreenW = 1280, kScreenH = 800;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// Grid window 1 on the screen, inside its frame.
TRect FirstCell(const TWindow& w) { return {w.rect.x + kPageW + 1, w.rect.y + 1, kCellW - 2, kCellH - 2}; }

// The control's own window over the whole screen while it is in full screen.
bool FullScreenShown(const CXScreen& screen) {
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.x == 0 && w.rect.y == 0 && w.rect.w == kScreenW && w.rect.h == kScreenH)
            return true;
    return false;
}

TEST(WebctlFullScreen, EscapeBringsTheControlBackIntoThePageWhereItPlaysOn) {
    corvane_test::CTempDir tmp("webctl-full");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"));
    for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
    setenv("HOME", tmp.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
    setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("webctl_full")) << "every range of stream ports is held";
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::string clip = tmp.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 100, 318, 238, 25, 0));
    ASSERT_EQ(corvane_test::RunProgram({Bin("webctl_host"), "--register", Bin("libwebctl.so")}), 0);
    corvane_test::CPeerProcess sim, host;
    const uint16_t port = corvane_test::FreeTcpPort();
    ASSERT_TRUE(
        sim.Start({Bin("nvrsim"), "--port", std::to_string(port), "--clip", clip, "318x238"}, tmp.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    ASSERT_TRUE(host.Start({Bin("webctl_host"), "--port", std::to_string(port), "--road"}, tmp.File("host.log")));

    CXScreen screen(xvfb.Display());
    TWindow w;
    ASSERT_TRUE(screen.WaitWindow("webctl host", 30000, &w));
    const TRect cell = FirstCell(w);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Colours(cell) > 16; }, 60000, 100))
        << "window 1 shows no picture";

    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        screen.DoubleClick(cell.CenterX(), cell.CenterY());
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return FullScreenShown(screen); }, 30000, 100))
            << "a double click does not take the window to full screen";
        screen.Key("Escape");
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return !FullScreenShown(screen); }, 30000, 100))
            << "Escape leaves the picture over the whole screen";
        // Back in the page: the window's picture moves there again.
        TShot back;
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                back = screen.Shot();
                return back.Colours(cell) > 16;
            },
            30000, 100))
            << "the window shows no picture in the page again";
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Changed(back, cell) > 0.05; }, 30000, 100))
            << "the window's picture in the page does not move";
    }
    host.Stop();
}

}  // namespace
}  // namespace acceptance
