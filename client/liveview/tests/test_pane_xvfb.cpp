// A pane playing the simulated NVR's clip on an Xvfb screen through the SDL2 back end: two
// screenshots a second apart differ inside the pane, and the second is written out as a
// picture (the fixture beside this file is such a picture, looked at by eye).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/liveview/monitor_wnd_layout_style.h"
#include "client/liveview/monitor_wnd_stream_info.h"
#include "client/liveview/tests/grid_sim_rig.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/tests/test_support.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/xvfb/xvfb_server.h"

extern char** environ;

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

using namespace disptest;

namespace {

constexpr int kScreenW = 1280, kScreenH = 800;

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

// How long the stream, the decoders and the X server may take to show what is awaited; the
// wait ends as soon as it is there.
constexpr int kScreenWaitMs = 30000;

// Runs the window messages until `done` holds; false after kScreenWaitMs. Screen grabs are
// slow, so the predicate is tried every 50 ms at most.
bool PumpUntil(const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            win32test::DrainMessages();
            return done();
        },
        kScreenWaitMs, 50);
}

class PaneXvfb : public DispSimTest {
protected:
    static void SetUpTestSuite() {
        xvfb_ = new corvane_test::XvfbServer;
        started_ = xvfb_->Start();
        if (started_) setenv("DISPLAY", xvfb_->Display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (!started_) GTEST_SKIP() << "Xvfb could not start";
        ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
        corvane::win32::UseRealClock();
        DispSimTest::SetUp();
    }
    static inline corvane_test::XvfbServer* xvfb_ = nullptr;
    static inline bool started_ = false;
};

TEST_F(PaneXvfb, PanePictureMovesOnScreen) {
    constexpr int kW = 320, kH = 240, kX = 100, kY = 80;
    corvane_test::CTempDir dir("panex");
    ASSERT_TRUE(SetSimClip(dir.Path(), 50, kW, kH));
    HWND hwnd = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, kX, kY, kW, kH);
    ASSERT_NE(hwnd, nullptr);
    {
        SimPaneEnv env;
        env.video = video;
        env.port = (uint16_t)(mntest::FreePortPair() & ~1);
        env.chnAudio = 0;
        // The play window as the client makes it: a skinned child window over the host.
        CMonitorWndPanePlay play(0);
        HWND playWnd = play.Create(hwnd);
        ASSERT_NE(playWnd, nullptr);
        MoveWindow(playWnd, 0, 0, kW, kH, TRUE);
        TPaneBrowseInfo info;
        CMonitorBodyPaneUI pane(&env);
        pane.AttachPlayWnd(&play, &info);
        ASSERT_EQ(pane.BrowseEncoder(ins, 1, 0, true, false, false, false, false), BROWSE_OK);
        EXPECT_EQ(WaitWm(WM_NCLIB_BEG_VIEW_NTY).result, 0);
        TBrowseParam reply = env.starts.back();
        ASSERT_EQ(pane.OnBeginViewNty((uint32_t)ins << 16, &reply), 0);
        ASSERT_EQ(info.nState, PANE_VIEWING);
        ASSERT_TRUE(WaitSimStreams(1));

        // A picture on the screen first, then a later one that differs from it.
        const RECT part{kX, kY, kX + kW, kY + kH};
        corvane::win32::Image first, shot;
        auto lit = [](const corvane::win32::Image& img) {
            size_t n = 0;
            for (uint32_t p : img.pixels) n += (p & 0xFFFFFF) != 0;
            return n;
        };
        auto moved = [&] {
            size_t n = 0;
            for (size_t i = 0; i < shot.pixels.size() && i < first.pixels.size(); ++i)
                n += first.pixels[i] != shot.pixels[i];
            return n;
        };
        EXPECT_TRUE(PumpUntil([&] {
            return corvane_test::ScreenPart(part, &first, dir.Path().string(), kScreenW, kScreenH) &&
                   lit(first) > size_t(kW * kH / 2);
        })) << "the pane shows a picture";
        EXPECT_TRUE(PumpUntil([&] {
            return corvane_test::ScreenPart(part, &shot, dir.Path().string(), kScreenW, kScreenH) &&
                   lit(shot) > size_t(kW * kH / 2) && moved() > size_t(kW * kH / 50);
        })) << "the picture moves";
        ASSERT_EQ(shot.pixels.size(), size_t(kW * kH));
        EXPECT_GT(lit(shot), size_t(kW * kH / 2)) << "the pane shows a picture";
        EXPECT_GT(moved(), size_t(kW * kH / 50)) << "the picture moves";

        // The picture on screen is one of the clip's frames as ffmpeg decodes them: the best
        // match over the clip lies within a PSNR bound. The bound is loose (a black or garbled
        // pane stays far below it) because the renderer shows the picture with about ten
        // columns cut on the left and stretched, which costs some 6 dB against the frame.
        const std::string raw = dir.File("clip.rgb");
        const std::string cmd =
            "ffmpeg -nostdin -v error -y -i '" + dir.File("clip.h264") + "' -f rawvideo -pix_fmt rgb24 '" + raw + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream rf(raw, std::ios::binary);
        const std::string frames((std::istreambuf_iterator<char>(rf)), {});
        const size_t frameBytes = size_t(kW * kH * 3);
        ASSERT_GE(frames.size(), frameBytes);
        double best = 0;
        for (size_t f = 0; f + frameBytes <= frames.size(); f += frameBytes) {
            double se = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t p = shot.pixels[size_t(y * kW + x)];
                        const double d = double((p >> (16 - 8 * c)) & 0xFF) -
                                         double(uint8_t(frames[f + size_t(y * kW + x) * 3 + size_t(c)]));
                        se += d * d;
                    }
            const double mse = se / double(frameBytes);
            best = std::max(best, mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse));
        }
        EXPECT_GT(best, 12.0) << "best PSNR " << best << " dB";
        std::string outDir = getenv("CORVANE_BINARY_DIR") ? getenv("CORVANE_BINARY_DIR") : ".";
        EXPECT_TRUE(corvane::win32::WritePng(shot, outDir + "/liveview_pane.png"));
        pane.StopBrowse(false, false);
    }
    DestroyWindow(hwnd);
    win32test::DrainMessages();
}

// Sixteen panes of the simulated streams in a 4 x 4 layout, and the layout-style and
// stream information windows over them; the pictures are written out (the fixtures
// beside this file are such pictures, looked at by eye).
TEST_F(PaneXvfb, SixteenPanesAndTheToolWindows) {
    corvane_test::CTempDir dir("panex16");
    ASSERT_TRUE(SetSimClip(dir.Path(), 50, 160, 120));
    CPaintManagerUI::SetResourcePath(LIVEVIEW_SKIN_DIR "/");
    CPaintManagerUI::SetResourceZip("");
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    CPaintManagerUI::SetLanguage(3);
    std::string outDir = getenv("CORVANE_BINARY_DIR") ? getenv("CORVANE_BINARY_DIR") : ".";
    {
        GridSimRig rig(video, 800, 600);
        ASSERT_NE(rig.env.base, 0);
        rig.body->SetLayout(1, 16, false, true);
        ASSERT_TRUE(rig.PlayPanes(ins, 0, 15));
        ASSERT_TRUE(rig.WaitFrames(0, 15, std::vector<uint32_t>(64, 0), 10, 30000));
        // Every pane shows a picture: most of a 9 x 9 grid of points inside each cell is lit.
        corvane::win32::Image shot;
        auto litPanes = [&] {
            int lit = 0;
            for (int i = 0; i < 16; i++) {
                int points = 0;
                for (int gy = 1; gy <= 9; gy++)
                    for (int gx = 1; gx <= 9; gx++) {
                        const int x = (i % 4) * 200 + gx * 20, y = (i / 4) * 150 + gy * 15;
                        points += (shot.pixels[size_t(y * 800 + x)] & 0xFFFFFF) != 0;
                    }
                lit += points > 60;
            }
            return lit;
        };
        PumpUntil([&] {
            return corvane_test::ScreenPart(RECT{0, 0, 800, 600}, &shot, dir.Path().string(), kScreenW, kScreenH) &&
                   litPanes() == 16;
        });
        ASSERT_EQ(shot.pixels.size(), size_t(800 * 600));
        EXPECT_EQ(litPanes(), 16);
        EXPECT_TRUE(corvane::win32::WritePng(shot, outDir + "/liveview_grid16.png"));

        struct Owner : ILayoutStyleOwner {
            void ChangeLayout(int, int) override {}
            int PaneRangeSize() const override { return 36; }
            void OnLayoutStyleWndClosed() override {}
        } owner;
        auto* layout = new CMonitorWndLayoutStyle(&owner);
        ASSERT_TRUE(layout->Create(nullptr, "MonitorLayoutStyleWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        CMonitroWndStreamInfo* info = nullptr;
        info = new CMonitroWndStreamInfo(rig.plays[0].get(), &info);
        ASSERT_TRUE(info->Create(nullptr, "MonitroWndStreamInfo", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        // The stream information shows the stream's size once it has refreshed.
        EXPECT_TRUE(PumpUntil([&] { return corvane::uitk::GetText(*info, "video_Resolution") == "160 * 120"; }))
            << corvane::uitk::GetText(*info, "video_Resolution");
        EXPECT_TRUE(corvane::uitk::Snapshot(*layout, outDir + "/liveview_layout_style.png"));
        EXPECT_TRUE(corvane::uitk::Snapshot(*info, outDir + "/liveview_stream_info.png"));
        DestroyWindow(*info);
        DestroyWindow(*layout);

        // The float title and tool bar over a playing pane.
        CWndMonitorPaneFloatTitle title;
        CWndMonitorPaneFloatToolbar bar;
        ASSERT_NE(title.Create(rig.host), nullptr);
        ASSERT_NE(bar.Create(rig.host), nullptr);
        CMonitorBodyPaneUI* pane = rig.body->Pane(5);
        pane->UpdateTitle(nullptr);
        title.AttachToPane(pane);
        bar.AttachToPane(pane);
        EXPECT_TRUE(PumpUntil(
            [&] { return IsWindowVisible(bar) && corvane::uitk::IsVisible(bar, "monitor_pane_tool_local_record"); }));
        EXPECT_TRUE(corvane::uitk::Snapshot(title, outDir + "/liveview_float_title.png"));
        EXPECT_TRUE(corvane::uitk::Snapshot(bar, outDir + "/liveview_float_toolbar.png"));
        DestroyWindow(title);
        DestroyWindow(bar);
        win32test::DrainMessages();
    }
    CPaintManagerUI::FreeLangStrings();
    win32test::DrainMessages();
}

}  // namespace
