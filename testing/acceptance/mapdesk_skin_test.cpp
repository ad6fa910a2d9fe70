// The e-map viewer's skin chooser, as a user uses it: the caption band shows the viewer's
// own background at start, and a picture chosen in the chooser becomes the caption band's
// look at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testing/acceptance/x_screen.h"
#include "testing/support/stream_port_range.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

// The maximised viewer on a 1920 x 1080 screen: the caption's skin button, and a place of the
// caption band with nothing drawn on it.
constexpr int kSkinX = 1793, kCaptionY = 15, kBandX = 900, kBandY = 4;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 24) return false;
    return true;
}

TEST(MapdeskSkin, AChosenPictureIsTheCaptionBandsLook) {
    corvane_test::CTempDir tmp("mapdesk-skin");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1920x1080x24"));
    for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
    setenv("HOME", tmp.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
    setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("mapdesk_skin")) << "every range of stream ports is held";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(corvane_test::RunProgram({Bin("webctl_host"), "--register", Bin("libwebctl.so")}), 0);
    // A database that lists an NVR nobody answers for: the window is all there is.
    const uint16_t port = corvane_test::FreeTcpPort();
    ASSERT_EQ(corvane_test::RunProgram({Bin("desk_run_setup"), "127.0.0.1:" + std::to_string(port), "admin:admin123"}),
              0);
    corvane_test::CPeerProcess viewer;
    ASSERT_TRUE(viewer.Start({Bin("mapdesk")}, tmp.File("mapdesk.log")));
    CXScreen screen(xvfb.Display());
    ASSERT_TRUE(screen.WaitWindow("EMap", 20000));
    // The viewer's own background, navy at its top.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Near(screen.Shot().At(kBandX, kBandY), 0x1B4876); }, 20000, 100));

    uint32_t band = 0;
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; attempt++) {
        screen.Click(kSkinX, kCaptionY);
        TWindow pop;
        corvane_test::WaitUntil(
            [&] {
                for (const TWindow& w : screen.Windows())
                    if (w.rect.w == 232 && w.rect.h == 118) return pop = w, true;
                return false;
            },
            5000, 100);
        if (pop.id == 0) continue;
        // The fourth picture (amber): first of the second row.
        screen.Click(pop.rect.x + 42, pop.rect.y + 92);
        chosen = corvane_test::WaitUntil(
            [&] {
                band = screen.Shot().At(kBandX, kBandY);
                return Near(band, 0xB7791F);
            },
            5000, 100);
    }
    EXPECT_TRUE(chosen) << std::hex << "caption band " << band << ": the chosen picture does not show";
    viewer.Stop();
}

}  // namespace
}  // namespace acceptance
