// The client put together on an Xvfb screen: the main window starts its libraries, the
// operator logs in on a fresh database, the NVR simulator listed for automatic connection
// connects and its cameras appear in the device tree, and a double click on a camera plays
// its stream in the focus pane. The screen is compared with the kept screenshot. The NVR's
// notices about the playing camera's device reach the PTZ panel and the pane, and its answers
// to PTZ commands the main window's information tip. With the e-map in its own window showing
// a camera's video, the PTZ pad steers that camera.
//
// CORVANE_UPDATE_SCREENS=1 writes the screenshot into the fixture folder instead of
// comparing (look at it before committing).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "client/app/main_frame.h"
#include "client/emap/emap_body.h"
#include "client/emap/emap_page.h"
#include "client/emap/emap_records.h"
#include "client/emap/emap_single_ui.h"
#include "client/emap/emap_ui.h"
#include "client/emap/emap_video_player.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/emap/tests/emap_plant_gate.h"
#include "client/app/tests/frame_test_support.h"
#include "client/monitor/main_live_page.h"
#include "client/app/tests/screen_compare.h"
#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nclib_msg_handle.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_secret.h"
#include "client/monitor/monitor_list.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/tree.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/bmp_picture.h"
#include "testing/support/clip_support.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_clip_file.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

// fontconfig and SDL2's D-Bus connection keep buffers for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

constexpr int kScreenW = 1280, kScreenH = 800;

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

// How long the libraries, the simulator and the X server may take to get where a step
// waits for; the wait ends as soon as they are there.
constexpr int kWaitMs = 30000;

// Runs the window messages on the real clock until `done` holds; false after kWaitMs.
bool PumpUntil(const std::function<bool()>& done, int stepMs = 10) {
    return corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return done();
        },
        kWaitMs, stepMs);
}

// The simulator's clip: ffmpeg's test pattern, streamed in a loop.
bool SetSimClip(const fs::path& dir, int w, int h) {
    const fs::path clip = dir / "clip.h264";
    if (!codectest::MakeH264Clip(clip, 100, w, h, 25, 0)) return false;
    const std::vector<nvrsim::TSimFrame> frames = nvrsim::SimClipFrames(clip);
    nvrsim::CSimLiveMedia::Instance().SetClip(frames, uint16_t(w), uint16_t(h));
    return !frames.empty();
}

// The first device row of the tree, or null.
CControlUI* FirstCameraRow(CMonitorListUI* tree) {
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_ENC) return tree->GetItemAt(i);
    }
    return nullptr;
}

bool DoubleClickControl(HWND hwnd, CControlUI* control) {
    if (!frametest::UnfoldNvrOfRow(hwnd, control)) return false;
    POINT pt{};
    if (!ua::ControlCenter(hwnd, control, &pt)) return false;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    ua::PumpMessages();
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    ua::PumpMessages();
    return true;
}

bool GrabScreen(const fs::path& png, screentest::Picture* out) {
    return corvane_test::RunProgram({"import", "-window", "root", png.string()}) == 0 &&
           screentest::LoadPicture(png, out) && out->w == kScreenW && out->h == kScreenH;
}

// An Xvfb screen of `size` ("WxHxD") of the test's own, the client's display; false when it
// does not start.
bool StartScreen(corvane_test::XvfbServer* xvfb, const char* size) {
    if (!xvfb->Start(size)) return false;
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    return true;
}

// The client's set-up on the SDL back end and the real clock, its folders in `dir`, and the
// simulator's clip.
void SetUpLiveClient(corvane_test::CTempDir* dir) {
    ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
    corvane::win32::UseRealClock();
    ASSERT_NO_FATAL_FAILURE(frametest::SetUpClient(dir));
    ASSERT_TRUE(SetSimClip(dir->Path(), 320, 240));
}

// A shown main window of w x h with its libraries started.
void CreateFrame(int w, int h, CMainFrame** out) {
    auto* f = *out = new CMainFrame();
    ASSERT_TRUE(f->Create(nullptr, "Corvane Desk", WS_POPUP | WS_VISIBLE, 0, 0, 0, w, h));
    ASSERT_TRUE(f->InitLibs());
}

// `sim` started, and the default user logged in through the login window with the
// simulator's NVR in the fresh database, until its first camera stands in the tree.
void LogInWithSim(CMainFrame* f, nvrsim::CNvrSim& sim) {
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f->PostInitWindow());
    bool sawLogin = false;
    frametest::LogInWithSimNvrSoon(f, simPort, 400, &sawLogin);
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(f->GetHWND(), "NVRuser") == "admin"; }));
    CMonitorListUI* tree = f->GetDevTree();
    ASSERT_TRUE(PumpUntil([&] { return FirstCameraRow(tree) != nullptr; }));
}

// The tree's first camera double-clicked until the focus pane has had five of its frames;
// the pane's play window in `out`.
void PlayFirstCamera(CMainFrame* f, CMonitorWndPanePlay** out) {
    ASSERT_TRUE(DoubleClickControl(f->GetHWND(), FirstCameraRow(f->GetDevTree())));
    CMonitorWndPanePlay* play = *out = f->LivePage()->PlayWnd(0);
    TDecoderStatis st{};
    ASSERT_TRUE(PumpUntil([&] { return play->GetStatis(&st) && st.m_dwVideoRecvFrame >= 5; }));
}

// The main window closed, its last messages run, and the client's libraries and global
// object gone.
void CloseFrame(HWND hwnd) {
    PostMessageA(hwnd, WM_CLOSE, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(CMainFrame::UninitLibs());
    delete g_pNcGlobal;
    g_pNcGlobal = nullptr;
}

TEST(MainWindowLive, LoginConnectsTheListedNvrAndACameraPlaysInAPane) {
    corvane_test::XvfbServer xvfb;
    if (!StartScreen(&xvfb, "1280x800x24")) GTEST_SKIP() << "Xvfb could not start";
    corvane_test::CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(SetUpLiveClient(&dir));

    CMainFrame* f = nullptr;
    ASSERT_NO_FATAL_FAILURE(CreateFrame(kScreenW, kScreenH, &f));
    HWND hwnd = f->GetHWND();
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f->PostInitWindow());

    // In the login window: the NVR goes into the fresh database, marked for automatic
    // connection, and the default user logs in with the initial password.
    bool sawLogin = false;
    frametest::LogInWithSimNvrSoon(f, simPort, 400, &sawLogin);
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(hwnd, "NVRuser") == "admin"; }));
    EXPECT_TRUE(sawLogin);

    // The NVR is in the tree from the login on; after the automatic connection and its data
    // synchronisation its cameras stand below it.
    CMonitorListUI* tree = f->GetDevTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(f->FindNvrTreeItem(1), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FirstCameraRow(tree) != nullptr; }));
    EXPECT_EQ(f->GetLoggedInNvrs(), std::vector<uint16_t>{1});

    ASSERT_TRUE(DoubleClickControl(hwnd, FirstCameraRow(tree)));
    CMonitorWndPanePlay* play = f->LivePage()->PlayWnd(0);
    TDecoderStatis st{};
    EXPECT_TRUE(PumpUntil([&] { return play->GetStatis(&st) && st.m_dwVideoRecvFrame >= 25; }))
        << "frames received: " << st.m_dwVideoRecvFrame;

    // The screen: the whole window against the kept picture, and the pane shows a moving
    // picture. The screen is grabbed until the pane shows a picture, then until a later grab
    // shows it moved and the window around it as kept.
    const bool update = getenv("CORVANE_UPDATE_SCREENS") != nullptr;
    const fs::path fixture = fs::path(APP_FIXTURE_DIR) / "main_window_live_pane.png";
    screentest::Picture kept;
    if (!update) {
        ASSERT_TRUE(screentest::LoadPicture(fixture, &kept)) << fixture;
    }
    RECT pane{};
    GetWindowRect(play->Hwnd(), &pane);
    screentest::Picture first, second;
    size_t moving = 0, lit = 0, area = 0;
    double outside = 1.0;
    auto measure = [&](const screentest::Picture& before, const screentest::Picture& now) {
        moving = lit = area = 0;
        for (int y = pane.top; y < pane.bottom; ++y)
            for (int x = pane.left; x < pane.right; ++x, ++area) {
                moving += screentest::PixelDiffers(before.At(x, y), now.At(x, y));
                const unsigned char* p = now.At(x, y);
                lit += p[0] + p[1] + p[2] > 60;
            }
        outside =
            update ? 0.0 : screentest::DifferingShareOutside(kept, now, pane.left, pane.top, pane.right, pane.bottom);
    };
    PumpUntil(
        [&] {
            if (!GrabScreen(dir.File("a.png"), &first)) return false;
            measure(first, first);
            return area > 0 && lit > area / 2;
        },
        50);
    ASSERT_TRUE(first.w == kScreenW && first.h == kScreenH) << "the screen could not be read";
    PumpUntil(
        [&] {
            if (!GrabScreen(dir.File("b.png"), &second)) return false;
            measure(first, second);
            return area > 0 && lit > area / 2 && moving > area / 200 && outside < 0.02;
        },
        50);
    ASSERT_TRUE(second.w == kScreenW && second.h == kScreenH) << "the screen could not be read";
    EXPECT_GT(area, 0u);
    EXPECT_GT(lit, area / 2) << "the pane shows a picture";
    EXPECT_GT(moving, area / 200) << "the picture moves";
    if (update) {
        fs::copy_file(dir.File("b.png"), fixture, fs::copy_options::overwrite_existing);
    } else {
        // The window around the playing pane is compared; the pane itself shows the moving
        // picture checked above.
        EXPECT_LT(outside, 0.02) << "the screen differs from " << fixture;
    }

    // The playback page: the device list beside the panes holds the NVR with its cameras.
    // Only the list's column is compared: the panes show today's calendar.
    ASSERT_TRUE(ua::Click(hwnd, "playbackfunc"));
    ASSERT_TRUE(PumpUntil([&] {
        return f->PlaybackPage()->PlaybackList() && !f->PlaybackPage()->PlaybackList()->GetRoot()->children.empty();
    }));
    const RECT column = f->m_PaintManager.FindControl("playback_device_pane")->GetPos();
    const fs::path pageFixture = fs::path(APP_FIXTURE_DIR) / "main_window_playback_list.png";
    screentest::Picture pageKept, page;
    if (!update) {
        ASSERT_TRUE(screentest::LoadPicture(pageFixture, &pageKept)) << pageFixture;
        ASSERT_EQ(pageKept.w, kScreenW);
    }
    size_t differing = 0, columnArea = 0;
    auto compareColumn = [&] {
        differing = columnArea = 0;
        for (int y = column.top; y < column.bottom; ++y)
            for (int x = column.left; x < column.right; ++x, ++columnArea)
                differing += update ? 0 : screentest::PixelDiffers(pageKept.At(x, y), page.At(x, y));
        return columnArea > 0 && double(differing) < 0.02 * double(columnArea);
    };
    // The screen is grabbed until the list shows as kept (in the update run: until the
    // column is drawn, two grabs alike).
    screentest::Picture previous;
    PumpUntil(
        [&] {
            if (!GrabScreen(dir.File("c.png"), &page)) return false;
            if (!update) return compareColumn();
            const bool still = previous.w == page.w && previous.rgb == page.rgb;
            previous = page;
            return still;
        },
        50);
    ASSERT_TRUE(page.w == kScreenW && page.h == kScreenH) << "the screen could not be read";
    if (update) {
        fs::copy_file(dir.File("c.png"), pageFixture, fs::copy_options::overwrite_existing);
    } else {
        compareColumn();
        EXPECT_GT(columnArea, 0u);
        EXPECT_LT(double(differing), 0.02 * double(columnArea)) << "the device list differs from " << pageFixture;
    }

    // Closing stops the view and disconnects the NVR.
    PostMessageA(hwnd, WM_CLOSE, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
    EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 0u);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(CMainFrame::UninitLibs());
    delete g_pNcGlobal;
    g_pNcGlobal = nullptr;
}

// While a camera plays in the focus pane, the NVR's notices about its device reach the main
// window's panels: its changed configuration the PTZ panel (its cruise paths listed), its
// replacement by another device the pane (its view stops, the NVR's stream ends).
TEST(MainWindowLive, TheNvrsNoticesAboutThePlayingCamerasDeviceReachThePtzPanelAndThePane) {
    corvane_test::XvfbServer xvfb;
    if (!StartScreen(&xvfb, "1280x800x24")) GTEST_SKIP() << "Xvfb could not start";
    corvane_test::CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(SetUpLiveClient(&dir));

    CMainFrame* f = nullptr;
    ASSERT_NO_FATAL_FAILURE(CreateFrame(kScreenW, kScreenH, &f));
    HWND hwnd = f->GetHWND();
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    ASSERT_NO_FATAL_FAILURE(LogInWithSim(f, sim));
    CMonitorListUI* tree = f->GetDevTree();
    const TDevTreeNode* camera = CMonitorListUI::NodeOfRow(FirstCameraRow(tree));
    const uint8_t dev = uint8_t(uint32_t(camera->key) >> 8);

    CMonitorWndPanePlay* play = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(f, &play));
    ASSERT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 1u);

    // The NVR's device configuration of the camera: two cruise paths (type 58, a 16-bit
    // length of 522, a count of 2, entries of 260 bytes: number, in use). The PTZ panel lists
    // "none" and both.
    std::vector<uint8_t> cfg(11 + 522, 0);
    cfg[0] = dev;
    cfg[8] = 58;
    cfg[9] = 522 & 0xFF, cfg[10] = 522 >> 8;
    cfg[11] = 2;
    for (int i = 0; i < 2; i++) {
        cfg[13 + 260 * i] = uint8_t(5 + i);
        cfg[13 + 260 * i + 2] = 1;
    }
    ASSERT_NE(f->PtzPanel(), nullptr);
    auto* paths =
        static_cast<CComboUI*>(f->m_PaintManager.FindSubControlByName(f->PtzPanel(), "monitor_ptz_combox_patrol"));
    ASSERT_NE(paths, nullptr);
    ASSERT_EQ(sim.Notify(NVR_NC_DVS_CHANGE_CONFIG_NTY, cfg.data(), uint32_t(cfg.size())), 1);
    EXPECT_TRUE(PumpUntil([&] { return paths->GetCount() == 3; })) << "the PTZ panel lists " << paths->GetCount();

    ASSERT_EQ(sim.Notify(NVR30_NC_REPLACE_DEV_NTY, &dev, 1), 1);
    EXPECT_TRUE(PumpUntil([&] { return nvrsim::CSimLiveMedia::Instance().Streams() == 0; }))
        << "the replaced device's stream goes on";

    ASSERT_NO_FATAL_FAILURE(CloseFrame(hwnd));
}

// A voice call started from the playing pane that the NVR ends: the box naming the called
// device shows over the pane's play window.
TEST(MainWindowLive, ACallTheNvrEndsIsToldOverThePanesPlayWindow) {
    corvane_test::XvfbServer xvfb;
    if (!StartScreen(&xvfb, "1280x800x24")) GTEST_SKIP() << "Xvfb could not start";
    corvane_test::CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(SetUpLiveClient(&dir));

    CMainFrame* f = nullptr;
    ASSERT_NO_FATAL_FAILURE(CreateFrame(kScreenW, kScreenH, &f));
    HWND hwnd = f->GetHWND();
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    for (auto& d : config.devices) d.byAudioDecoders = 1;
    sim.Configure(config);
    ASSERT_NO_FATAL_FAILURE(LogInWithSim(f, sim));
    CMonitorListUI* tree = f->GetDevTree();
    const TDevTreeNode* camera = CMonitorListUI::NodeOfRow(FirstCameraRow(tree));
    const uint8_t dev = uint8_t(uint32_t(camera->key) >> 8);
    const uint8_t chn = uint8_t(uint32_t(camera->key) & 0xFF);

    CMonitorWndPanePlay* play = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(f, &play));

    // The operator clicks the pane's call button; the NVR agrees.
    CMonitorBodyPaneUI* pane = f->LivePage()->Body()->Pane(0);
    ASSERT_NE(pane, nullptr);
    // The pointer over the pane brings its float tool bar, which holds the call button.
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(hwnd, pane, &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    CWndMonitorPaneFloatToolbar* bar = f->LivePage()->Body()->Owner()->FloatToolbarWnd();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        CControlUI* c = bar->m_PaintManager.FindControl("monitor_pane_tool_call");
        return bar->Pane() == pane && IsWindowVisible(bar->GetHWND()) && c && c->IsVisible();
    })) << "no call button";
    ASSERT_TRUE(ua::Click(bar->GetHWND(), "monitor_pane_tool_call"));
    ASSERT_TRUE(PumpUntil([&] { return play->IsCalling(); })) << "the call does not start";

    // The NVR ends it: the box over the play window names the device.
    std::string said;
    uikittest::CBoxAnswerer answerer(hwnd, {uikittest::CBoxAnswerer::kShownOk}, kWaitMs);
    answerer.OnAnswer([&](HWND, const std::string& text) { said = text; });
    const uint8_t ended[] = {dev, chn};
    ASSERT_EQ(sim.Notify(NVR20_NC_DEV_AUDIOCALL_NTY, ended, sizeof ended), 1);
    EXPECT_TRUE(PumpUntil([&] { return answerer.Answered(); })) << "no box tells the call's end";
    TDevFullInfo info{};
    ASSERT_EQ(f->DataCenter()
                  ->GetNvrData(uint16_t(f->AutoConnect()->AutoConnectList()[0].dwInsId))
                  ->GetLibData()
                  ->GetDvsInfo(dev, &info),
              1);
    EXPECT_EQ(said, NcFormatLangText(TextNo(292), {info.tInfo.achAlias}));
    // The call is over for the pane too: its play window no longer sends, and the NVR is free.
    EXPECT_TRUE(PumpUntil([&] { return !play->IsCalling(); })) << "the pane still calls after the NVR ended it";

    ASSERT_NO_FATAL_FAILURE(CloseFrame(hwnd));
}

// The NVR's answer to a PTZ command reaches the main window's information tip: a camera
// held by another user says so there, and the next command the NVR takes hides it again.
TEST(MainWindowLive, TheNvrsAnswerToAPtzCommandShowsAndHidesTheInformationTip) {
    corvane_test::XvfbServer xvfb;
    if (!StartScreen(&xvfb, "1280x800x24")) GTEST_SKIP() << "Xvfb could not start";
    corvane_test::CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(SetUpLiveClient(&dir));

    CMainFrame* f = nullptr;
    ASSERT_NO_FATAL_FAILURE(CreateFrame(kScreenW, kScreenH, &f));
    HWND hwnd = f->GetHWND();
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    // The NVR takes a camera command with its acknowledgement; while another user holds the
    // camera it refuses them.
    sim.SetHandler(NC_NVR_CAMCTRL_CMD, nvrsim::ReplyWith(NVR_NC_CAMCTRL_ACK));
    nvrsim::TSimFault held;
    held.eKind = nvrsim::EFault::Nack;
    held.wCause = 52004;
    sim.SetFault(NC_NVR_CAMCTRL_CMD, held);
    ASSERT_NO_FATAL_FAILURE(LogInWithSim(f, sim));
    CMonitorWndPanePlay* play = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(f, &play));

    ASSERT_TRUE(ua::Click(hwnd, "MonitorPtzBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsVisible(hwnd, "MonitorPtzPane"); }));
    CControlUI* pad = ua::FindControl(hwnd, "monitor_ptz_zoomctrl_bk");
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return pad->IsEnabled(); })) << "the pad stays off for the playing camera";
    const auto commands = [&] { return sim.WaitRequest(NC_NVR_CAMCTRL_CMD, 0); };
    // A press and release on the pad's left arrow (the camera turns left while it is held).
    const RECT r = pad->GetPos();
    const auto clickPad = [&] {
        POINT pt{r.left + 20, r.top + 70};
        ClientToScreen(hwnd, &pt);
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        ua::PumpMessages();
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
        ua::PumpMessages();
    };
    clickPad();
    EXPECT_TRUE(PumpUntil([&] { return ua::IsVisible(hwnd, "mainframe_info_tips"); }))
        << "the refusal shows no tip; commands sent " << commands();
    EXPECT_EQ(ua::GetText(hwnd, "mainframe_info_tips"), LangStr(41658));

    // The other user lets the camera go: the next command goes through.
    sim.ClearFaults();
    const int sent = commands();
    clickPad();
    ASSERT_TRUE(PumpUntil([&] { return commands() > sent; }));
    EXPECT_TRUE(PumpUntil([&] { return !ua::IsVisible(hwnd, "mainframe_info_tips"); }))
        << "the tip stays after the command the NVR took";

    ASSERT_NO_FATAL_FAILURE(CloseFrame(hwnd));
}

// With the e-map in its own window showing a camera's video, the main window's PTZ pad steers
// that camera, not the one of the live page's focus pane.
TEST(MainWindowLive, ThePtzPadSteersTheCameraOfTheEMapWindowsVideo) {
    corvane_test::XvfbServer xvfb;
    // Wide enough for the e-map page's whole button row.
    if (!StartScreen(&xvfb, "1920x1080x24")) GTEST_SKIP() << "Xvfb could not start";
    corvane_test::CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(SetUpLiveClient(&dir));

    CMainFrame* f = nullptr;
    ASSERT_NO_FATAL_FAILURE(CreateFrame(1600, 900, &f));
    HWND hwnd = f->GetHWND();
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    for (auto& d : config.devices) d.bOnline = true;
    sim.Configure(config);
    sim.SetHandler(NC_NVR_CAMCTRL_CMD, nvrsim::ReplyWith(NVR_NC_CAMCTRL_ACK));
    ASSERT_NO_FATAL_FAILURE(LogInWithSim(f, sim));
    // The live page's focus pane plays the first camera.
    CMonitorWndPanePlay* play = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(f, &play));
    const uint8_t liveDev = play->m_byDevId;
    const uint8_t mapDev = liveDev == 1 ? 2 : 1;

    // A picture map in an area with the other camera, shown in the e-map's own window; the
    // camera's video opens there.
    CNcNvrData* nvr = f->DataCenter()->GetNvrData(play->m_wNvrInsId);
    ASSERT_NE(nvr, nullptr);
    CNCDataEMapManagerEx* maps = f->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    const uint8_t map = MakePlantWithGate(*maps, dir.File("plan.bmp"), corvane_test::Bmp24(200, 150));
    ASSERT_NE(map, 0);
    ASSERT_EQ(AddCameraPoint(*maps, map, nvr->NcNvrId, mapDev), 1);
    MoveWindow(hwnd, 0, 0, 1600, 900, TRUE);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "emapfunc"));
    ua::PumpMessages();
    maps->SelectMap(map);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "emapex_btn_single"));
    HWND single = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr)) != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return f->CurrentPage() == 0; }));
    // Beside the device column, so that the pad stays free.
    MoveWindow(single, 600, 0, CEMapSingleUI::kWidth, CEMapSingleUI::kHeight, TRUE);
    auto* singleWnd =
        dynamic_cast<CEMapSingleUI*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrA(single, GWLP_USERDATA)));
    ASSERT_NE(singleWnd, nullptr);
    ASSERT_NE(singleWnd->Page(), nullptr);
    CEMapBodyUI* body = singleWnd->Page()->Body();
    ASSERT_NE(body, nullptr);
    maps->SelectMap(map);
    ua::PumpMessages();
    // The body takes the selected map on a later turn of the loop (a busy machine may need a
    // few), and a focus before that finds no point of its map: ask until the video is open.
    const uint32_t mapPoint = EMapPointKey(map, nvr->NcNvrId, mapDev, 0);
    ASSERT_TRUE(PumpUntil([&] {
        if (body->VideoCount() == 0) body->FocusCamera(mapPoint);
        return body->VideoCount() == 1 && maps->m_nActivePlayWnd != -1;
    })) << "the map camera's video does not open";
    // As the operator sees it play: the player knows its camera once its stream runs. The
    // status refresh after the login can close the map's video (a device read offline for a
    // moment); the operator then opens it again, as the test does.
    auto mapVideoPlays = [&] {
        CEMapVideoPlayerUI* player = body->FindVideoPlayer(maps->m_nActivePlayWnd);
        return player && player->IsPlaying();
    };
    auto openMapVideo = [&] {
        return PumpUntil([&] {
            if (body->VideoCount() == 0) body->FocusCamera(mapPoint);
            return mapVideoPlays();
        });
    };

    // The operator presses and releases the pad's left arrow.
    BringWindowToTop(hwnd);
    if (!ua::IsVisible(hwnd, "MonitorPtzPane")) {
        ASSERT_TRUE(ua::Click(hwnd, "MonitorPtzBtn"));
    }
    ASSERT_TRUE(PumpUntil([&] { return ua::IsVisible(hwnd, "MonitorPtzPane"); }));
    CControlUI* pad = ua::FindControl(hwnd, "monitor_ptz_zoomctrl_bk");
    ASSERT_NE(pad, nullptr);
    std::vector<uint8_t> devices;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(openMapVideo()) << "the map camera's video does not play";
        ASSERT_TRUE(PumpUntil([&] { return pad->IsEnabled(); })) << "the pad stays off for the playing camera";
        const int before = sim.WaitRequest(NC_NVR_CAMCTRL_CMD, 0);
        const RECT r = pad->GetPos();
        POINT pt{r.left + 20, r.top + 70};
        ClientToScreen(hwnd, &pt);
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        ua::PumpMessages();
        const bool playedAtThePress = mapVideoPlays();
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
        ua::PumpMessages();
        ASSERT_TRUE(PumpUntil([&] { return sim.WaitRequest(NC_NVR_CAMCTRL_CMD, 0) > before; }))
            << "no camera command sent";
        // The pad's commands: those sent after the press.
        devices.clear();
        int seen = 0;
        for (const nvrsim::TSimRequest& q : sim.Requests())
            if (q.wEvent == NC_NVR_CAMCTRL_CMD && seen++ >= before && !q.body.empty()) devices.push_back(q.body[0]);
        ASSERT_FALSE(devices.empty());
        // A press while the map's video still played must steer it; one after the video went
        // is the live page's, and the operator presses again once the video plays.
        if (devices.front() == mapDev || playedAtThePress) break;
    }
    EXPECT_EQ(devices.front(), mapDev) << "the command steers the live page's camera " << int(liveDev);

    ASSERT_NO_FATAL_FAILURE(CloseFrame(hwnd));
    sim.Reset();
}

}  // namespace
