// The e-map viewer's degree grid as an operator reads it: a device placed at 31.5° S, 0.5° W
// centres the map on it, two turns of the wheel zoom in twice, and every grid label on the
// screen is whole. A longitude label there ends in its hemisphere's "W" (the widest glyph of
// a label) and stands right of its line; none is cut at the edge of the map's tiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "testing/acceptance/x_screen.h"
#include "testing/support/clip_support.h"
#include "testing/support/stream_port_range.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

// The maximised viewer on a 1920 x 1080 screen (as in the viewer's main scenario): the device
// tree's NVR row and its first device, and the map without the zoom buttons (top left) and
// the scale (bottom left).
constexpr int kRowY = 103, kConnectX = 226, kFoldX = 14, kRowX = 120, kDevX = 80, kDev1Y = 132;
const TRect kMap{244, 70, 1370, 760};
const TRect kTreeDevices{20, 118, 200, 52};
// Labels cut by the map's own edges (the page's view ends there) are left out.
const TRect kLabelArea{kMap.x + 60, kMap.y, kMap.w - 110, kMap.h - 40};
constexpr uint32_t kGridLine = 0x9FB0BE, kGreen = 0x2F9E44, kBackground = 0xE9EEF2;
// A grid label's glyphs: dark grey ink, 11 pixels high; "W" is at least this wide, every
// other glyph of a label narrower.
constexpr int kLabelHeight = 11, kWideGlyph = 8;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)) > tolerance) return false;
    return true;
}

// Label ink: grey (no icon colour) and dark (not a grid line nor the background).
bool Ink(uint32_t p) {
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b}) < 48 && (3 * r + 6 * g + b) / 10 < 150;
}

// The columns of the map where a vertical grid line runs (most of the map's height), or with
// `rows` the rows where a horizontal one runs.
std::vector<int> GridLines(const TShot& s, bool rows = false) {
    std::vector<int> lines;
    const int n = rows ? kMap.h : kLabelArea.w, along = rows ? kMap.w : kMap.h;
    for (int i = 0; i < n; i++) {
        int on = 0;
        for (int j = 0; j < along; j++)
            on += rows ? Near(s.At(kMap.x + j, kMap.y + i), kGridLine, 20)
                       : Near(s.At(kLabelArea.x + i, kMap.y + j), kGridLine, 20);
        if (on > along * 6 / 10) lines.push_back(rows ? kMap.y + i : kLabelArea.x + i);
    }
    return lines;
}

// One label: its box and the ink width of each of its glyphs, left to right.
struct TLabel {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::vector<int> glyphs;
};

// The labels of a shot: ink gathered in boxes, glyphs parted by columns without ink.
std::vector<TLabel> Labels(const TShot& s) {
    const TRect& a = kLabelArea;
    std::vector<char> ink(size_t(a.w) * a.h), seen(ink.size());
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) ink[size_t(y) * a.w + x] = Ink(s.At(a.x + x, a.y + y));
    std::vector<TLabel> labels;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) {
            if (!ink[size_t(y) * a.w + x] || seen[size_t(y) * a.w + x]) continue;
            // Ink within 4 pixels across and 2 down or up belongs to the same label.
            TLabel l{x, x, y, y, {}};
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[size_t(y) * a.w + x] = 1;
            while (!todo.empty()) {
                auto [px, py] = todo.back();
                todo.pop_back();
                l.x0 = std::min(l.x0, px), l.x1 = std::max(l.x1, px), l.y0 = std::min(l.y0, py),
                l.y1 = std::max(l.y1, py);
                for (int dy = -2; dy <= 2; dy++)
                    for (int dx = -4; dx <= 4; dx++) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= a.w || ny >= a.h) continue;
                        const size_t i = size_t(ny) * a.w + nx;
                        if (ink[i] && !seen[i]) seen[i] = 1, todo.push_back({nx, ny});
                    }
            }
            if (l.y1 - l.y0 > kLabelHeight + 2 || l.x1 - l.x0 < 2) continue;  // an icon's digit or a speck
            int start = -1;
            for (int cx = l.x0; cx <= l.x1 + 1; cx++) {
                bool any = false;
                for (int cy = l.y0; cy <= l.y1 && cx <= l.x1; cy++) any = any || ink[size_t(cy) * a.w + cx];
                if (any && start < 0) start = cx;
                if (!any && start >= 0) l.glyphs.push_back(cx - start), start = -1;
            }
            l.x0 += a.x, l.x1 += a.x, l.y0 += a.y, l.y1 += a.y;
            labels.push_back(l);
        }
    return labels;
}

class MapdeskGrid : public ::testing::Test {
protected:
    // Waits until the map has stopped changing (two shots a poll apart are the same) and
    // `done` holds for it.
    bool WaitSettled(const std::function<bool(const TShot&)>& done, int timeoutMs = 30000) {
        TShot last;
        return corvane_test::WaitUntil(
            [&] {
                TShot now = screen->Shot();
                const bool still = last.w && now.Changed(last, kMap) == 0;
                last = std::move(now);
                if (still && done(last)) return shot = last, true;
                return false;
            },
            timeoutMs, 400);
    }
    std::unique_ptr<CXScreen> screen;
    TShot shot;
};

TEST_F(MapdeskGrid, ZoomedInTwiceEveryLongitudeLabelKeepsItsHemisphere) {
    corvane_test::CTempDir tmp("mapdesk-grid");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1920x1080x24"));
    for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
    setenv("HOME", tmp.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
    setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("mapdesk_grid")) << "every range of stream ports is held";
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::string clip = tmp.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 25, 318, 238, 25, 0));
    ASSERT_EQ(corvane_test::RunProgram({Bin("webctl_host"), "--register", Bin("libwebctl.so")}), 0);
    corvane_test::CPeerProcess sim, viewer;
    const uint16_t port = corvane_test::FreeTcpPort();
    ASSERT_TRUE(sim.Start({Bin("nvrsim"), "--port", std::to_string(port), "--user", "admin:admin123", "--type-code",
                           "140", "--nvr-version", "12836", "--device", "1:Entrance:online:127.0.0.1:1", "--gps",
                           "1:-31.5:-0.5", "--clip", clip, "318x238"},
                          tmp.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    ASSERT_EQ(corvane_test::RunProgram({Bin("desk_run_setup"), "127.0.0.1:" + std::to_string(port), "admin:admin123"}),
              0);
    ASSERT_TRUE(viewer.Start({Bin("mapdesk")}, tmp.File("mapdesk.log")));
    screen = std::make_unique<CXScreen>(xvfb.Display());
    ASSERT_TRUE(screen->WaitWindow("EMap", 30000));
    // The map page is up when its background fills the map.
    ASSERT_TRUE(WaitSettled([](const TShot& s) {
        int background = 0;
        for (int y = kMap.y; y < kMap.y + kMap.h; y += 2)
            for (int x = kMap.x; x < kMap.x + kMap.w; x += 2) background += Near(s.At(x, y), kBackground, 12);
        return background > kMap.w * kMap.h / 8;
    })) << "the map page is not up";

    // Logged in by the NVR row's connect part (shown under the pointer), unfolded, and the
    // device double-clicked onto the map, which centres on it.
    bool listed = false;
    for (int attempt = 0; attempt < 10 && !listed; attempt++) {
        screen->Move(kRowX, kRowY);
        screen->Move(kConnectX, kRowY + 2);
        screen->Click(kConnectX, kRowY + 2);
        screen->Click(kFoldX, kRowY);
        listed = corvane_test::WaitUntil([&] { return screen->Shot().Colours(kTreeDevices) > 4; }, 3000, 100);
    }
    ASSERT_TRUE(listed) << "no device under the NVR";
    auto iconShown = [](const TShot& s) {
        for (int y = kMap.y; y < kMap.y + kMap.h; y += 2)
            for (int x = kMap.x; x < kMap.x + kMap.w; x += 2)
                if (Near(s.At(x, y), kGreen, 12)) return true;
        return false;
    };
    bool placed = false;
    for (int attempt = 0; attempt < 3 && !placed; attempt++) {
        screen->DoubleClick(kDevX, kDev1Y);
        placed = corvane_test::WaitUntil([&] { return iconShown(screen->Shot()); }, 10000, 100);
    }
    ASSERT_TRUE(placed) << "the device was not placed";
    screen->Move(kMap.x + kMap.w / 2 + 200, kMap.y + kMap.h / 2);
    ASSERT_TRUE(WaitSettled([](const TShot& s) { return GridLines(s).size() >= 4; })) << "no grid on the map";

    // Two turns of the wheel over the map, each waited for: the map shows a new grid.
    for (int turn = 0; turn < 2; turn++) {
        const TShot before = shot;
        screen->Click(kMap.x + kMap.w / 2 + 200, kMap.y + kMap.h / 2, 4);
        ASSERT_TRUE(WaitSettled([&](const TShot& s) {
            return s.Changed(before, kLabelArea) > 0.001 && GridLines(s).size() >= 4;
        })) << "turn "
            << turn + 1 << " of the wheel did not zoom the map";
    }
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS")) shot.SavePpm(std::string(keep) + "/mapdesk_grid.ppm");

    // A longitude label stands in the top row of its tile, beside its line: every one starting
    // just right of it (one ending just left of it could share a cell with its neighbour's).
    // A latitude label stands just above or below its line.
    const std::vector<int> lines = GridLines(shot), rows = GridLines(shot, true);
    int longitudes = 0;
    std::ostringstream bad, left;
    for (const TLabel& l : Labels(shot)) {
        bool right = false, leftOf = false;
        for (int x : lines) {
            right = right || (l.x0 > x && l.x0 <= x + 4);
            leftOf = leftOf || (l.x1 < x && l.x1 >= x - 4);
        }
        bool latitude = false;
        for (int y : rows) latitude = latitude || (l.y1 < y && l.y1 >= y - 4) || (l.y0 > y && l.y0 <= y + 5);
        if (!(right || leftOf) || latitude) continue;
        longitudes++;
        if (!right) left << " (" << l.x0 << "," << l.y0 << ")";
        if (l.glyphs.empty() || l.glyphs.back() < kWideGlyph) {
            bad << " (" << l.x0 << "," << l.y0 << ") glyphs";
            for (int g : l.glyphs) bad << " " << g;
        }
    }
    EXPECT_GE(longitudes, 8) << "too few longitude labels found on the map";
    EXPECT_TRUE(bad.str().empty()) << "labels without their hemisphere at" << bad.str();
    EXPECT_TRUE(left.str().empty()) << "labels left of their line at" << left.str();
}

}  // namespace
}  // namespace acceptance
