// The e-map viewer under an X server of its own, against the simulated NVR of a GPS model
// with two receivers, one at 31.5° S, 0.5° W: the operator's click on the NVR's connect part
// logs it in, the tree unfolds to its two devices, double-clicks place their icons on the
// map; an alarm of device 1 adds a row to the alarm list and turns its icon red; a click on
// the icon plays the device in the control's window 1; a GPS notice moves the icon; the
// logout from the tree takes the icons and the alarm away. Screenshots of each state are
// written for the fixtures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/x_screen.h"
#include "testing/support/clip_support.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/stream_port_range.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

// The maximised viewer on a 1920 x 1080 screen: the device tree's first row (its connect
// part at the right end, its fold arrow at the left), the device rows under it, the map, the
// alarm list under the map and window 1 of the control's column.
constexpr int kRowY = 103, kConnectX = 226, kFoldX = 14, kRowX = 120, kDevX = 80, kDevStep = 26;
const TRect kMap{244, 70, 1370, 760};
const TRect kAlarmRows{244, 868, 1370, 40};
const TRect kWindow1{1624, 70, 292, 246};
const TRect kTreeDevices{20, 118, 200, 52};
constexpr uint32_t kGreen = 0x2F9E44, kRed = 0xE03131;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)) > 12) return false;
    return true;
}

// The pixels of `colour` inside `r`, and their centre.
struct TSpot {
    int n = 0, x = 0, y = 0;
};
TSpot Spot(const TShot& s, const TRect& r, uint32_t colour) {
    TSpot spot;
    long sx = 0, sy = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++)
            if (Near(s.At(x, y) & 0xFFFFFF, colour)) spot.n++, sx += x, sy += y;
    if (spot.n) spot.x = int(sx / spot.n), spot.y = int(sy / spot.n);
    return spot;
}

void Keep(const TShot& s, const std::string& name) {
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS")) s.SavePpm(std::string(keep) + "/" + name + ".ppm");
}

class MapdeskViewer : public ::testing::Test {
protected:
    bool WaitShot(const std::function<bool(const TShot&)>& done, int timeoutMs = 30000) {
        return corvane_test::WaitUntil(
            [&] {
                shot = screen->Shot();
                return done(shot);
            },
            timeoutMs, 100);
    }
    // The connect part shows while the pointer is over the NVR's row.
    void ClickConnect() {
        screen->Move(kRowX, kRowY);
        screen->Move(kConnectX, kRowY + 2);
        screen->Click(kConnectX, kRowY + 2);
        screen->Move(kMap.x + 10, kAlarmRows.y + 120);
    }
    // A double-click on device row n (1, 2) until its icon is on the map, as an operator
    // would try again when the first went to the row's selection.
    bool Place(int n, int iconsBefore) {
        for (int attempt = 0; attempt < 3; attempt++) {
            screen->DoubleClick(kDevX, kTreeDevices.y + 14 + (n - 1) * kDevStep);
            if (WaitShot([&](const TShot& s) { return Icons(s) > iconsBefore; }, 10000)) return true;
        }
        return false;
    }
    // Green icons on the map, told apart by the blocks of their pixels.
    static int Icons(const TShot& s) {
        int icons = 0;
        std::vector<TRect> seen;
        for (int y = kMap.y; y < kMap.y + kMap.h; y += 4)
            for (int x = kMap.x; x < kMap.x + kMap.w; x += 4) {
                if (!Near(s.At(x, y) & 0xFFFFFF, kGreen)) continue;
                bool known = false;
                for (const TRect& r : seen) known = known || (std::abs(r.x - x) < 24 && std::abs(r.y - y) < 24);
                if (!known) seen.push_back({x, y, 0, 0}), icons++;
            }
        return icons;
    }

    std::unique_ptr<CXScreen> screen;
    TShot shot;
};

TEST_F(MapdeskViewer, OperatorLogsInPlacesDevicesSeesTheAlarmPlaysAndLogsOut) {
    corvane_test::CTempDir tmp("mapdesk-acc");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1920x1080x24"));
    for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
    setenv("HOME", tmp.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
    setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("mapdesk")) << "every range of stream ports is held";
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::string clip = tmp.File("clip.h264"), requests = tmp.File("requests.log");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 100, 318, 238, 25, 0));
    ASSERT_EQ(corvane_test::RunProgram({Bin("webctl_host"), "--register", Bin("libwebctl.so")}), 0);
    corvane_test::CPeerProcess sim, viewer;
    const uint16_t port = corvane_test::FreeTcpPort(), control = corvane_test::FreeTcpPort();
    ASSERT_TRUE(sim.Start({Bin("nvrsim"),
                           "--port",
                           std::to_string(port),
                           "--control",
                           std::to_string(control),
                           "--user",
                           "admin:admin123",
                           "--type-code",
                           "140",
                           "--nvr-version",
                           "12836",
                           "--device",
                           "1:Entrance:online:127.0.0.1:1",
                           "--device",
                           "2:Lobby:online:127.0.0.1:1",
                           "--gps",
                           "1:-31.5:-0.5",
                           "--gps",
                           "2:-31.45:-0.42",
                           "--clip",
                           clip,
                           "318x238",
                           "--request-log",
                           requests},
                          tmp.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    ASSERT_EQ(corvane_test::RunProgram({Bin("desk_run_setup"), "127.0.0.1:" + std::to_string(port), "admin:admin123"}),
              0);
    ASSERT_TRUE(viewer.Start({Bin("mapdesk")}, tmp.File("mapdesk.log")));

    screen = std::make_unique<CXScreen>(xvfb.Display());
    TWindow w;
    ASSERT_TRUE(screen->WaitWindow("EMap", 30000, &w));
    // The map page is up when its background fills the map.
    ASSERT_TRUE(WaitShot([](const TShot& s) { return Spot(s, kMap, 0xE9EEF2).n > kMap.w * kMap.h / 2; }, 30000));

    // Logged in: the row gets its fold arrow; unfolded, the two devices are listed.
    // The fold arrow does nothing until the login has listed the devices.
    ClickConnect();
    bool listed = false;
    for (int attempt = 0; attempt < 10 && !listed; attempt++) {
        screen->Click(kFoldX, kRowY);
        listed = WaitShot([](const TShot& s) { return s.Colours(kTreeDevices) > 4; }, 3000);
    }
    ASSERT_TRUE(listed) << "no devices under the NVR";

    ASSERT_TRUE(Place(1, 0)) << "device 1 was not placed";
    ASSERT_TRUE(Place(2, 1)) << "device 2 was not placed";
    Keep(shot, "mapdesk_placed");

    // An alarm of device 1: one row in the list, its icon red.
    ASSERT_EQ(corvane_test::SimControl(control, "alarm 0 1 1 0").rfind("ok", 0), 0u);
    ASSERT_TRUE(WaitShot([](const TShot& s) { return Spot(s, kMap, kRed).n > 100 && s.Colours(kAlarmRows) > 2; }))
        << "no alarm row or red icon";
    const TSpot red = Spot(shot, kMap, kRed);
    EXPECT_EQ(Icons(shot), 1);  // device 2 stays green

    // A click on the red icon plays device 1 in window 1.
    screen->Click(red.x, red.y);
    screen->Move(kMap.x + 10, kAlarmRows.y + 120);
    ASSERT_TRUE(WaitShot([](const TShot& s) { return s.Colours(kWindow1) > 16; }, 30000))
        << "window 1 shows no picture";
    Keep(shot, "mapdesk_live_alarm");

    // Moved south and west by the NVR's GPS notice, the icon keeps the hemisphere signs.
    ASSERT_EQ(corvane_test::SimControl(control, "gps 1 -31.53 -0.55").rfind("ok", 0), 0u);
    ASSERT_TRUE(WaitShot([&](const TShot& s) {
        const TSpot moved = Spot(s, kMap, kRed);
        return moved.n > 100 && moved.y > red.y + 20 && moved.x < red.x - 20;
    })) << "the icon did not move south-west";

    // The NVR is slow to answer the poll's GPS table (its answer is held back): while that reading is out, the window
    // folds and unfolds its tree at once, as the reading waits on a thread of its own.
    const auto gpsAsked = [&] { return corvane_test::SimRequestsOf(requests, NC_NVR_GET_GPS_CAPABILITY_REQ).size(); };
    const size_t asked = gpsAsked();
    ASSERT_EQ(
        corvane_test::SimControl(control, "fault " + std::to_string(NVR_NC_GET_GPS_CAPABILITY_ACK) + " delay 8000 1"),
        "ok");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return gpsAsked() > asked; }, 30000, 20)) << "the poll asked nothing";
    screen->Click(kFoldX, kRowY);
    // Kept short on purpose: the fold must come while the held answer (8 s) is still out.
    EXPECT_TRUE(WaitShot([](const TShot& s) { return s.Colours(kTreeDevices) <= 4; }, 5000))
        << "the tree did not fold while a poll was out";
    screen->Click(kFoldX, kRowY);
    ASSERT_TRUE(WaitShot([](const TShot& s) { return s.Colours(kTreeDevices) > 4; }, 30000))
        << "the tree stayed folded";

    // Logged out from the tree (clicked again only while the devices are still listed, as
    // an operator would when a busy machine missed the click): the icons and the alarm go.
    bool unlisted = false;
    for (int attempt = 0; attempt < 3 && !unlisted; attempt++) {
        ClickConnect();
        unlisted = WaitShot([](const TShot& s) { return s.Colours(kTreeDevices) <= 4; }, 10000);
    }
    ASSERT_TRUE(unlisted) << "the NVR's devices stayed in the tree";
    const bool cleared = WaitShot(
        [](const TShot& s) { return Spot(s, kMap, kRed).n == 0 && Icons(s) == 0 && s.Colours(kAlarmRows) <= 2; },
        30000);
    Keep(shot, "mapdesk_logged_out");
    ASSERT_TRUE(cleared) << "icons or alarm rows stayed after the logout: red " << Spot(shot, kMap, kRed).n
                         << ", green icons " << Icons(shot) << ", alarm row colours " << shot.Colours(kAlarmRows);

    // The close button ends the viewer.
    screen->Click(w.rect.x + w.rect.w - 25, w.rect.y + 15);
    EXPECT_TRUE(screen->WaitNoWindow("EMap", 30000));
    viewer.Stop();
    sim.Stop();
}

// Shown tooltips: mapped windows of no title and one line high over the device tree.
int TreeTips(const CXScreen& screen) {
    int n = 0;
    for (const TWindow& w : screen.Windows())
        n += w.title.empty() && w.rect.h > 8 && w.rect.h < 50 && w.rect.w > 20 && w.rect.x < 400 && w.rect.y > 80 &&
             w.rect.y < 260;
    return n;
}

// The pointer rests on a device's row and its name shows as a tip; the NVR drops the session
// and the row goes: the tip goes with it, though the pointer stays where it was.
TEST_F(MapdeskViewer, ADevicesTipGoesWithItsRowWhenTheNvrDropsTheSession) {
    corvane_test::CTempDir tmp("mapdesk-tip");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1920x1080x24"));
    for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
    setenv("HOME", tmp.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
    setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("mapdesk_tip")) << "every range of stream ports is held";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string clip = tmp.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 25, 318, 238, 25, 0));
    ASSERT_EQ(corvane_test::RunProgram({Bin("webctl_host"), "--register", Bin("libwebctl.so")}), 0);
    corvane_test::CPeerProcess sim, viewer;
    const uint16_t port = corvane_test::FreeTcpPort(), control = corvane_test::FreeTcpPort();
    ASSERT_TRUE(sim.Start({Bin("nvrsim"), "--port", std::to_string(port), "--control", std::to_string(control),
                           "--user", "admin:admin123", "--type-code", "140", "--nvr-version", "12836", "--device",
                           "1:Entrance:online:127.0.0.1:1", "--gps", "1:-31.5:-0.5", "--clip", clip, "318x238"},
                          tmp.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    ASSERT_EQ(corvane_test::RunProgram({Bin("desk_run_setup"), "127.0.0.1:" + std::to_string(port), "admin:admin123"}),
              0);
    ASSERT_TRUE(viewer.Start({Bin("mapdesk")}, tmp.File("mapdesk.log")));
    screen = std::make_unique<CXScreen>(xvfb.Display());
    ASSERT_TRUE(screen->WaitWindow("EMap", 30000));
    ASSERT_TRUE(WaitShot([](const TShot& s) { return Spot(s, kMap, 0xE9EEF2).n > kMap.w * kMap.h / 2; }, 30000));
    ClickConnect();
    bool listed = false;
    for (int attempt = 0; attempt < 10 && !listed; attempt++) {
        screen->Click(kFoldX, kRowY);
        listed = WaitShot([](const TShot& s) { return s.Colours(kTreeDevices) > 4; }, 3000);
    }
    ASSERT_TRUE(listed) << "no devices under the NVR";

    const int rowY = kTreeDevices.y + 14;
    screen->Move(kDevX + 10, rowY);
    screen->Move(kDevX, rowY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return TreeTips(*screen) > 0; }, 30000, 100)) << "no tip on the row";
    ASSERT_EQ(corvane_test::SimControl(control, "reset"), "ok");
    // The row's icon, left of the pointer and of the tip below it.
    const TRect rowIcon{kTreeDevices.x, kTreeDevices.y, kDevX - 5 - kTreeDevices.x, kTreeDevices.h};
    ASSERT_TRUE(WaitShot([&](const TShot& s) { return s.Colours(rowIcon) <= 4; }, 30000))
        << "the device's row stays after the drop";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return TreeTips(*screen) == 0; }, 10000, 100))
        << "the tip stays over the empty tree";
    viewer.Stop();
    sim.Stop();
}

// SIGTERM and SIGINT (a desktop's logout, Ctrl+C) end the viewer through its close sequence,
// as its close button does: the window goes and the program exits of itself with 0.
TEST_F(MapdeskViewer, StopSignalsEndTheViewerThroughItsCloseSequence) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        corvane_test::CTempDir tmp("mapdesk-stop");
        corvane_test::XvfbServer xvfb;
        ASSERT_TRUE(xvfb.Start("1920x1080x24"));
        for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
        setenv("HOME", tmp.File("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
        setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
        setenv("DISPLAY", xvfb.Display().c_str(), 1);
        ASSERT_TRUE(sdktest::UseOwnStreamPorts("mapdesk")) << "every range of stream ports is held";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(corvane_test::RunProgram({Bin("desk_run_setup"), "127.0.0.1:1", "admin:admin123"}), 0);
        corvane_test::CPeerProcess viewer;
        ASSERT_TRUE(viewer.Start({Bin("mapdesk")}, tmp.File("mapdesk.log")));
        screen = std::make_unique<CXScreen>(xvfb.Display());
        ASSERT_TRUE(screen->WaitWindow("EMap", 30000));
        // The viewer is up (not stopped by a box about its database) when its map shows.
        ASSERT_TRUE(WaitShot([](const TShot& s) { return Spot(s, kMap, 0xE9EEF2).n > kMap.w * kMap.h / 2; }, 30000));
        ASSERT_EQ(kill(viewer.Pid(), sig), 0);
        EXPECT_TRUE(screen->WaitNoWindow("EMap", 30000));
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return !viewer.Running(); }, 30000, 20))
            << "the viewer still runs after signal " << sig;
        // It ended of itself, not by the signal and not by the watcher's deadline.
        const int status = viewer.Stop();
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status << (WIFSIGNALED(status) ? " (killed by a signal)" : "");
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
}  // namespace acceptance
