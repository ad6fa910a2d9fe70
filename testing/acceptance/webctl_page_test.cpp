// The browser control's test page used as a site would use the control: the user types the
// NVR's password into its field and presses Return, Live View shows the chosen camera in the
// chosen window, Snapshot saves its picture in the user's pictures, Stop ends it; in the run
// command's set-up, Find Records lists the NVR's recordings of the day and Play Back plays
// them in the window, Faster and Slower step its speed, and a held direction button moves the
// live view's camera until it is let go; a window number outside the grid is refused on the
// page and leaves the playing window alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "nvrlink/core/nvr_events.h"

#include "testing/acceptance/x_screen.h"
#include "testing/support/clip_support.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/stream_port_range.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr int kPageW = 400, kCellW = 320, kCellH = 240;
// The page's fields and buttons (its layout in the host's page pane).
constexpr int kPasswordX = 255, kPasswordY = 83, kLiveViewX = 238, kStopX = 295, kSnapshotX = 352, kCameraRowY = 159;
constexpr int kWindowFieldX = 176;
constexpr int kFindRecordsX = 55, kPlayBackX = 135, kSlowerX = 202, kFasterX = 256, kRecordsRowY = 258;
// The row of the camera's direction buttons, held to move it.
constexpr int kUpX = 97, kMoveRowY = 184;
// The page's result lines below its fields, in a box of 120 pixels: the login's line, then
// the device list's lines from the second line on; the bottom of the box is reached only by
// a long answer.
constexpr int kLogY = 275, kLogLine = 14, kLogH = 120;

// What the NVR got: the camera-control command byte after the device header, and the speed
// commands of a playback with their step.
constexpr size_t kCamCmdAt = 8, kVcrCodeAt = 4, kVcrStepAt = 6;
constexpr uint8_t kPtzUp = 1, kPtzStop = 6, kVcrSpeed = 3;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// Types the password into the page's field (again until the field shows it) and presses Return.
bool TypePassword(CXScreen& screen, const TWindow& w, const char* password) {
    const TRect field{w.rect.x + kPasswordX - 40, w.rect.y + kPasswordY - 7, 90, 14};
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; attempt++) {
        screen.Click(w.rect.x + kPasswordX, w.rect.y + kPasswordY);
        screen.Key("ctrl+a");
        screen.Key("BackSpace");
        screen.Type(password);
        typed = corvane_test::WaitUntil([&] { return screen.Shot().Colours(field) > 2; }, 10000, 100);
    }
    if (typed) screen.Key("Return");
    return typed;
}

// Pixels of the page's refusals (dark red text) in `r`.
int RefusedPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h && y < s.h; ++y)
        for (int x = r.x; x < r.x + r.w && x < s.w; ++x) {
            const uint32_t p = s.At(x, y);
            n += (p >> 16 & 0xFF) > 140 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    return n;
}

// Types `text` over the page's Window field.
void TypeWindow(CXScreen& screen, const TWindow& w, const char* text) {
    screen.Click(w.rect.x + kWindowFieldX, w.rect.y + kCameraRowY);
    screen.Key("End");
    for (int i = 0; i < 4; ++i) screen.Key("BackSpace");
    screen.Type(text);
}

std::vector<int> CameraCommands(const std::string& log) {
    std::vector<int> out;
    for (const auto& r : corvane_test::SimRequestsOf(log, NC_NVR_CAMCTRL_CMD))
        if (r.body.size() > kCamCmdAt) out.push_back(r.body[kCamCmdAt]);
    return out;
}

std::vector<int> SpeedSteps(const std::string& log) {
    std::vector<int> out;
    for (const auto& r : corvane_test::SimRequestsOf(log, NC_NVR30_PLAYREC_VCRCTRL_CMD))
        if (r.body.size() > kVcrStepAt && r.body[kVcrCodeAt] == kVcrSpeed) out.push_back(r.body[kVcrStepAt]);
    return out;
}

// Real input with the button held between the calls.
void Xdo(const CXScreen& screen, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env", "DISPLAY=" + screen.Display(), "xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    corvane_test::RunProgram(argv);
}

bool PageDrawn(CXScreen& screen, const TWindow& w) {
    return corvane_test::WaitUntil(
        [&] {
            return screen.Shot().Colours({w.rect.x, w.rect.y, kPageW, 200}) > 8;
        },
        30000, 100);
}

TEST(WebctlPage, APasswordTypedInThePageLogsInAndItsButtonsStartAndStopALiveView) {
    corvane_test::CTempDir tmp("webctl-page");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1280x800x24"));
    for (const char* d : {"home", "config", "data", "log"}) std::filesystem::create_directories(tmp.File(d));
    setenv("HOME", tmp.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.File("data").c_str(), 1);
    setenv("CORVANE_LOG_DIR", tmp.File("log").c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("webctl_page")) << "every range of stream ports is held";
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::string clip = tmp.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 100, 318, 238, 25, 0));
    ASSERT_EQ(corvane_test::RunProgram({Bin("webctl_host"), "--register", Bin("libwebctl.so")}), 0);
    corvane_test::CPeerProcess sim, host;
    const uint16_t port = corvane_test::FreeTcpPort();
    ASSERT_TRUE(sim.Start(
        {Bin("nvrsim"), "--port", std::to_string(port), "--clip", clip, "318x238", "--user", "admin:page-pw7"},
        tmp.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    ASSERT_TRUE(host.Start({Bin("webctl_host"), "--port", std::to_string(port)}, tmp.File("host.log")));

    CXScreen screen(xvfb.Display());
    TWindow w;
    ASSERT_TRUE(screen.WaitWindow("webctl host", 30000, &w));
    const TRect cell{w.rect.x + kPageW + 1, w.rect.y + 1, kCellW - 2, kCellH - 2};
    // The page is up once its fields are drawn.
    ASSERT_TRUE(PageDrawn(screen, w));

    // Nothing plays before a login.
    EXPECT_LE(screen.Shot().Colours(cell), 2);
    ASSERT_TRUE(TypePassword(screen, w, "page-pw7")) << "the password field takes no typing";

    // Live View of camera 1 in window 1, once the login has answered.
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            screen.Click(w.rect.x + kLiveViewX, w.rect.y + kCameraRowY);
            return corvane_test::WaitUntil([&] { return screen.Shot().Colours(cell) > 16; }, 5000, 100);
        },
        30000, 100))
        << "Live View shows no picture in window 1";
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS"))
        screen.Shot().SavePpm(std::string(keep) + "/webctl_page.ppm");

    // Snapshot writes the playing window's picture into the user's pictures folder.
    const std::string pictures = tmp.File("home/Pictures");
    auto pictureCount = [&] {
        std::error_code ec;
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(pictures, ec))
            n += e.path().extension() == ".jpg" && e.file_size() > 0;
        return n;
    };
    screen.Click(w.rect.x + kSnapshotX, w.rect.y + kCameraRowY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return pictureCount() > 0; }, 30000, 100))
        << "Snapshot writes no picture into " << pictures;
    EXPECT_EQ(RefusedPixels(screen.Shot(), {w.rect.x, w.rect.y, kPageW, 400}), 0);

    // Window 12 is not in the 2 x 2 grid: Stop says so on the page and window 1 plays on (the
    // control alone would stop its selected window, window 1).
    const TRect page{w.rect.x, w.rect.y, kPageW, 400};
    EXPECT_EQ(RefusedPixels(screen.Shot(), page), 0);
    TypeWindow(screen, w, "12");
    screen.Click(w.rect.x + kStopX, w.rect.y + kCameraRowY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return RefusedPixels(screen.Shot(), page) > 20; }, 10000, 100))
        << "the page shows no refusal of window 12";
    const TShot playing = screen.Shot();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Changed(playing, cell) > 0.05; }, 10000, 100))
        << "window 1 stopped for window 12";
    EXPECT_GT(screen.Shot().Colours(cell), 16);

    TypeWindow(screen, w, "1");
    screen.Click(w.rect.x + kStopX, w.rect.y + kCameraRowY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Colours(cell) <= 2; }, 30000, 100))
        << "Stop does not end window 1's view";
    host.Stop();
}

// `make run-webctl` as a user starts it: its NVR has recorded the last hours, and the page's
// Find Records and Play Back show those recordings in window 1.
TEST(WebctlPage, TheRunCommandsPageFindsTheDaysRecordsAndPlaysThemBack) {
    corvane_test::CTempDir tmp("webctl-run");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1280x800x24"));
    const char* src = getenv("CORVANE_SOURCE_DIR");
    const char* build = getenv("CORVANE_BINARY_DIR");
    ASSERT_TRUE(src && build);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(sdktest::UseOwnStreamPorts("webctl_page")) << "every range of stream ports is held";
    unsetenv("WAYLAND_DISPLAY");
    setenv("BUILD", build, 1);
    setenv("RUN_DIR", tmp.File("run").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    corvane_test::CPeerProcess run;
    ASSERT_TRUE(run.Start({std::string(src) + "/webctl/run_webctl"}, tmp.File("run.log")));

    CXScreen screen(xvfb.Display());
    TWindow w;
    ASSERT_TRUE(screen.WaitWindow("webctl host", 60000, &w)) << "the run command shows no host";
    ASSERT_TRUE(PageDrawn(screen, w));
    const TRect cell{w.rect.x + kPageW + 1, w.rect.y + 1, kCellW - 2, kCellH - 2};
    const TRect devices{w.rect.x, w.rect.y + kLogY + kLogLine, kPageW - 10, kLogLine};
    const TRect boxBottom{w.rect.x, w.rect.y + kLogY + kLogH - 24, kPageW - 10, 20};
    ASSERT_TRUE(TypePassword(screen, w, "admin123")) << "the password field takes no typing";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Colours(devices) > 2; }, 30000, 100))
        << "the login lists no devices";
    EXPECT_LE(screen.Shot().Colours(boxBottom), 2);

    // Find Records answers with the list of the day's recordings, which fills the box (an
    // answer without recordings is one line).
    screen.Click(w.rect.x + kFindRecordsX, w.rect.y + kRecordsRowY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Colours(boxBottom) > 2; }, 30000, 100))
        << "Find Records lists no recordings";
    EXPECT_LE(screen.Shot().Colours(cell), 2) << "window 1 plays before Play Back";
    screen.Click(w.rect.x + kPlayBackX, w.rect.y + kRecordsRowY);
    TShot first;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            first = screen.Shot();
            return first.Colours(cell) > 16;
        },
        30000, 100))
        << "Play Back shows no picture in window 1";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Changed(first, cell) > 0.05; }, 30000, 100))
        << "the played picture does not move";
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS"))
        screen.Shot().SavePpm(std::string(keep) + "/webctl_run_playback.ppm");

    // Faster twice (the second may be quick enough for a double click) and Slower step the playing record
    // from normal (50) by tens.
    const std::string requests = tmp.File("run/log/requests.log");
    size_t clicked = 0;
    for (int x : {kFasterX, kFasterX, kSlowerX}) {
        screen.Click(w.rect.x + x, w.rect.y + kRecordsRowY);
        ++clicked;
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return SpeedSteps(requests).size() == clicked; }, 30000, 100))
            << "speed button " << clicked << " sends the NVR nothing";
    }
    EXPECT_EQ(SpeedSteps(requests), (std::vector<int>{60, 70, 60}));

    // A live view in window 1, then Up held on window 12, which the grid has not: refused,
    // and its release stops nothing.
    const TRect page{w.rect.x, w.rect.y, kPageW, 400};
    screen.Click(w.rect.x + kLiveViewX, w.rect.y + kCameraRowY);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(requests, NC_NVR30_STOP_PLAYREC_REQ).size() == 1; }, 30000, 100))
        << "Live View does not end the playback";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return screen.Shot().Colours(cell) > 16; }, 30000, 100));
    TypeWindow(screen, w, "12");
    EXPECT_EQ(RefusedPixels(screen.Shot(), page), 0);
    Xdo(screen, {"mousemove", std::to_string(w.rect.x + kUpX), std::to_string(w.rect.y + kMoveRowY), "sleep", "0.05",
                 "mousedown", "1"});
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return RefusedPixels(screen.Shot(), page) > 20; }, 10000, 100))
        << "the page shows no refusal of window 12";
    Xdo(screen, {"mouseup", "1"});

    // Up held on window 1 starts the camera's move and its release stops it.
    TypeWindow(screen, w, "1");
    Xdo(screen, {"mousemove", std::to_string(w.rect.x + kUpX), std::to_string(w.rect.y + kMoveRowY), "sleep", "0.05",
                 "mousedown", "1"});
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !CameraCommands(requests).empty(); }, 30000, 100))
        << "a held Up sends the NVR no camera command";
    EXPECT_EQ(CameraCommands(requests), (std::vector<int>{kPtzUp})) << "the camera stops before it is let go";
    Xdo(screen, {"mouseup", "1"});
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return CameraCommands(requests).size() >= 2; }, 30000, 100))
        << "letting Up go does not stop the camera";
    EXPECT_EQ(CameraCommands(requests), (std::vector<int>{kPtzUp, kPtzStop}));
    // The script ends the host and its NVR with itself.
    run.Stop(10000);
}

}  // namespace
}  // namespace acceptance
