// The browser control's test host under an X server of its own: registered from its library
// file, the host's page logs in to the simulated NVR and starts a live view in window 1 of
// a 2 x 2 grid; the operator's click selects window 2 (the yellow frame moves there), the
// pointer over a window shows its title bar, and the NVR's going is logged once by the
// control. Screenshots of each state are written for the fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/acceptance/x_screen.h"
#include "testing/support/clip_support.h"
#include "testing/support/stream_port_range.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr uint32_t kYellow = 0xFFFF00, kTitleGrey = 0x303030;
constexpr int kPageW = 400, kCellW = 320, kCellH = 240;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// The cell of grid window n (1..4) on the screen, inside its one-pixel frame.
TRect Cell(const TWindow& w, int n) {
    const int c = (n - 1) % 2, r = (n - 1) / 2;
    return {w.rect.x + kPageW + c * kCellW + 1, w.rect.y + r * kCellH + 1, kCellW - 2, kCellH - 2};
}

void Keep(const TShot& s, const std::string& name) {
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS")) s.SavePpm(std::string(keep) + "/" + name + ".ppm");
}

TEST(WebctlHost, PagePlaysWindowOneOperatorSelectsAndTheNvrGoes) {
    corvane_test::CTempDir tmp("webctl-acc");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1280x800x24"));
    for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
    setenv("HOME", tmp.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
    setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("webctl_host")) << "every range of stream ports is held";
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
    // Window 1 shows the moving clip, window 2 stays black; window 1 is selected.
    TShot first, later;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            first = screen.Shot();
            return first.Colours(Cell(w, 1)) > 16;
        },
        60000, 100))
        << "window 1 shows no picture";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            later = screen.Shot();
            return later.Changed(first, Cell(w, 1)) > 0.05;
        },
        30000, 100))
        << "window 1's picture does not move";
    EXPECT_LE(later.Colours(Cell(w, 2)), 2);
    const TRect c1 = Cell(w, 1), c2 = Cell(w, 2);
    EXPECT_EQ(later.At(c1.x - 1, c1.CenterY()) & 0xFFFFFF, kYellow);
    Keep(later, "webctl_host_2x2");

    // The operator clicks window 2: the frame moves there.
    screen.Click(c2.CenterX(), c2.CenterY());
    TShot selected;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            selected = screen.Shot();
            return (selected.At(c2.x + c2.w, c2.CenterY()) & 0xFFFFFF) == kYellow &&
                   (selected.At(c1.x - 1, c1.CenterY()) & 0xFFFFFF) != kYellow;
        },
        30000, 50))
        << "the selection frame did not move to window 2";
    Keep(selected, "webctl_host_selected");

    // The pointer over window 3 shows its title bar with the window's number and text in
    // white; moved away, the bar goes.
    const TRect c3 = Cell(w, 3);
    const int barX = c3.x + c3.w - 24, barY = c3.y + 10;  // right of the text, left of the close button
    auto whiteInTitle = [&](const TShot& s) {
        int n = 0;
        for (int y = c3.y; y < c3.y + 20; y++)
            for (int x = c3.x; x < c3.x + 150; x++) n += (s.At(x, y) & 0xC0C0C0) == 0xC0C0C0;
        return n;
    };
    screen.Move(c3.CenterX(), c3.CenterY());
    TShot titled;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            titled = screen.Shot();
            return (titled.At(barX, barY) & 0xFFFFFF) == kTitleGrey && whiteInTitle(titled) > 20;
        },
        30000, 50))
        << "no title bar with its text over window 3";
    Keep(titled, "webctl_host_title");
    screen.Move(w.rect.x + 100, w.rect.y + 300);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return (screen.Shot().At(barX, barY) & 0xFFFFFF) != kTitleGrey; }, 30000, 50));

    // The NVR goes: the control logs the lost link once and stops window 1.
    sim.Stop();
    const std::string log = tmp.File("log/Webctl.log");
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Count(ReadAll(log), "NVR断链 m_nNvrID=1\n") >= 1; }, 40000, 100));
    // Window 1 is stopped after the lost link is logged: by then a second notice of the
    // same loss would be in the log as well.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Colours(Cell(w, 1)) <= 2; }, 30000, 100))
        << "window 1 still shows a picture";
    EXPECT_EQ(Count(ReadAll(log), "NVR断链 m_nNvrID=1\n"), 1u);
    host.Stop();
}

}  // namespace
}  // namespace acceptance
