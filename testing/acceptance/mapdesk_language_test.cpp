// The e-map viewer switched to Traditional Chinese from its Language menu, as a user does it:
// the alarm list's headers and the title are drawn in Chinese glyphs (not question marks),
// the headers at the left of their columns like the rows under them; the window, maximised
// at start, is restored by its caption's button.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/acceptance/x_screen.h"
#include "testing/support/stream_port_range.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

// The maximised viewer on a 1920 x 1080 screen: the caption's Language button and the
// second entry of its menu, the title, and the alarm list's header row with its first column.
constexpr int kLanguageX = 1700, kCaptionY = 15, kTraditionalX = 1770, kTraditionalY = 55, kRestoreX = 1858;
const TRect kTitle{30, 4, 240, 20};
const TRect kHeaderRow{240, 843, 300, 16};
const TRect kFirstHeader{244, 843, 150, 16};

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// Light (text) pixels inside `r`, and the leftmost column that holds one.
int LightPixels(const TShot& s, const TRect& r, int* left = nullptr) {
    int n = 0, first = r.x + r.w;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            if (((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) > 150 && (p & 0xFF) > 150) {
                n++;
                first = x < first ? x : first;
            }
        }
    if (left) *left = first;
    return n;
}

TEST(MapdeskLanguage, TraditionalChineseIsDrawnInItsGlyphsWithTheHeadersOverTheirColumns) {
    corvane_test::CTempDir tmp("mapdesk-language");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1920x1080x24"));
    for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
    setenv("HOME", tmp.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
    setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("mapdesk_language")) << "every range of stream ports is held";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(corvane_test::RunProgram({Bin("webctl_host"), "--register", Bin("libwebctl.so")}), 0);
    // A database that lists an NVR nobody answers for: the viewer's texts are all there is.
    const uint16_t port = corvane_test::FreeTcpPort();
    ASSERT_EQ(corvane_test::RunProgram({Bin("desk_run_setup"), "127.0.0.1:" + std::to_string(port), "admin:admin123"}),
              0);
    corvane_test::CPeerProcess viewer;
    ASSERT_TRUE(viewer.Start({Bin("mapdesk")}, tmp.File("mapdesk.log")));
    CXScreen screen(xvfb.Display());
    ASSERT_TRUE(screen.WaitWindow("EMap", 30000));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return LightPixels(screen.Shot(), kHeaderRow) > 50; }, 30000, 100))
        << "the alarm list shows no headers";

    // The language button again while a loaded machine has not opened its list; the list's
    // entry only once the list shows.
    bool switched = false;
    for (int attempt = 0; attempt < 3 && !switched; attempt++) {
        screen.Click(kLanguageX, kCaptionY);
        const bool listed = corvane_test::WaitUntil(
            [&] {
                for (const TWindow& w : screen.Windows())
                    if (w.title.empty() && w.rect.x > 1500 && w.rect.y < 60 && w.rect.h > 40) return true;
                return false;
            },
            10000, 100);
        if (!listed) continue;
        screen.Click(kTraditionalX, kTraditionalY);
        // Chinese glyphs hold far more strokes than the question marks that stood for them.
        switched = corvane_test::WaitUntil([&] { return LightPixels(screen.Shot(), kHeaderRow) > 300; }, 30000, 100);
    }
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS"))
        screen.Shot().SavePpm(std::string(keep) + "/mapdesk_traditional.ppm");
    EXPECT_TRUE(switched) << "the alarm list's headers are not drawn in Traditional Chinese";
    const TShot shot = screen.Shot();
    EXPECT_GT(LightPixels(shot, kTitle), 500) << "the title is not drawn in Traditional Chinese";
    int left = 0;
    ASSERT_GT(LightPixels(shot, kFirstHeader, &left), 0);
    EXPECT_LE(left, kFirstHeader.x + 9) << "the first header is not at the left of its column";

    ASSERT_EQ(screen.Find("EMap").rect.w, 1920) << "the viewer does not start maximised";
    screen.Click(kRestoreX, kCaptionY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return screen.Find("EMap").rect.w < 1920; }, 30000, 100))
        << "the caption's button does not restore the maximised window";
    viewer.Stop();
}

}  // namespace
}  // namespace acceptance
