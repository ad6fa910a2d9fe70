// The playback page on an Xvfb screen through the SDL2 back end, four panes playing the
// simulator's records as one synchronous group: every pane's picture shows the clip, the
// scales show the day's records, and the screen is written out as a picture (the fixture
// beside this file is such a picture, looked at by eye).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "client/playback/playback_page_wnd.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/playback_sim_env.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

using namespace disptest;
namespace ua = corvane::uitk;

namespace {

constexpr int kScreenW = 1280, kScreenH = 800, kPageW = 1270, kPageH = 760;

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

// How long the simulator, the decoders and the X server may take to show what is awaited;
// the wait ends as soon as it is there.
constexpr int kScreenWaitMs = 30000;

class PlaybackXvfb : public DispSimTest {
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
        ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
        DispSimTest::SetUp();
    }
    static inline corvane_test::XvfbServer* xvfb_ = nullptr;
    static inline bool started_ = false;
};

TEST_F(PlaybackXvfb, FourPanesPlayTogetherOnScreen) {
    corvane_test::CTempDir dir("pbxvfb");
    ASSERT_TRUE(pbtest::SetClip(dir.Path(), 50, 320, 240));
    const time_t now = time(nullptr);
    tm day{};
    gmtime_r(&now, &day);
    const uint32_t midnight = static_cast<uint32_t>(now - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
    std::vector<nvrsim::TSimRecord> store;
    for (uint32_t h : {2u, 5u, 9u, 14u}) store.push_back({0, midnight + h * 3600, midnight + h * 3600 + 5400, 1, 5000});
    nvrsim::SetSimRecords(store);

    pbtest::TSimTabEnv env;
    env.record = record;
    env.now = midnight + 12 * 3600;
    pbtest::TSimRecLink link;
    link.record = record;
    CPlaybackTab tab(&env);
    pbtest::TTabFrame frame;
    frame.tab = &tab;
    CNclibMsgNVRRecordHandle handler(&frame, &link);
    {
        tab.m_bToolbarPinned = 1;  // the page shows each pane's own buttons
        CPlaybackPageWnd page(&tab);
        ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, kPageW, kPageH), nullptr);
        ua::PumpMessages();
        pbtest::CResultPump pump(&tab, &handler, ins);
        // The library's results and the windows' messages, until `done` holds.
        auto pumpUntil = [&](const std::function<bool()>& done) {
            return pump.Until(
                [&] {
                    ua::PumpMessages();
                    return done();
                },
                kScreenWaitMs);
        };
        ASSERT_TRUE(ua::Click(page.GetHWND(), "playbacktoolbarbtnsync"));  // nothing plays: asks nothing
        int y, mo, d;
        tab.SplitNvrTime(env.now, 0, &y, &mo, &d, nullptr, nullptr, nullptr);
        tab.SetSyncDate(y, mo, d);
        for (int i = 0; i < 4; ++i) {
            tab.PlaceCamera(i, ins, 1, 0);
            page.SetCameraName(i, "cam-1");
        }
        ASSERT_TRUE(pump.Until([&] {
            for (int i = 0; i < 4; ++i)
                if (!tab.Records().m_atPane[i].HasDayRecords(y, mo, d) || tab.View(i).byPending) return false;
            return true;
        }));
        tab.Scale(0).SetCurTime(midnight + 5 * 3600 + 60, 0);
        ASSERT_TRUE(ua::Click(page.GetHWND(), "playbackctrlplay1"));
        ASSERT_TRUE(pump.Until([&] { return tab.SyncState() == 3; }));
        const std::filesystem::path out = std::filesystem::path(getenv("CORVANE_BINARY_DIR")) / "playback_screens";
        std::filesystem::create_directories(out);
        // The top-left kPageW x kPageH of the screen, written out once every pane picture of
        // the window on it is mostly not black (the panes play at the machine's pace).
        auto shoot = [&](HWND wnd, const char* file) {
            corvane::win32::Image shot;
            auto litPane = [&](int i) {
                char name[32];
                std::snprintf(name, sizeof name, "playbackscreen%d", i + 1);
                const RECT r = ua::FindControl(wnd, name)->GetPos();
                size_t lit = 0, all = 0;
                for (int yy = r.top; yy < std::min(r.bottom, kPageH); yy += 4)
                    for (int x = r.left; x < std::min(r.right, kPageW); x += 4, ++all)
                        lit += (shot.pixels[size_t(yy * kPageW + x)] & 0xFFFFFF) != 0;
                return all > 0 && lit > all / 2;
            };
            pumpUntil([&] {
                if (!corvane_test::ScreenPart(RECT{0, 0, kPageW, kPageH}, &shot, dir.Path().string(), kScreenW,
                                              kScreenH))
                    return false;
                for (int i = 0; i < 4; ++i)
                    if (!litPane(i)) return false;
                return true;
            });
            ASSERT_EQ(shot.pixels.size(), size_t(kPageW * kPageH)) << file;
            EXPECT_TRUE(corvane::win32::WritePng(shot, (out / file).string()));
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(litPane(i)) << file << " pane " << i + 1;
        };
        shoot(page.GetHWND(), "page_xvfb.png");
        // The detached window takes the playing panes over; the floating toolbars come over
        // the pane under the mouse.
        tab.m_bToolbarPinned = 0;
        ASSERT_TRUE(ua::Click(page.GetHWND(), "playbacktoolbarbtnsingle"));
        ASSERT_NE(page.Twin(), nullptr);
        const HWND twin = page.Twin()->GetHWND();
        MoveWindow(twin, 0, 0, kPageW, kPageH, TRUE);
        CControlUI* player2 = ua::FindControl(twin, "playbackplayer2");
        ASSERT_NE(player2, nullptr);
        ASSERT_TRUE(pumpUntil([&] {
            RECT wr{};
            GetWindowRect(twin, &wr);
            return wr.left == 0 && wr.top == 0 && player2->GetPos().right > player2->GetPos().left;
        }));
        POINT over{};
        ASSERT_TRUE(ua::ControlCenter(twin, player2, &over));
        corvane::win32::InjectMouseMove(over.x, over.y);
        ua::PumpMessages();
        EXPECT_EQ(tab.SyncState(), 3);
        shoot(twin, "expand_xvfb.png");
        ASSERT_TRUE(ua::Click(twin, "singleplayback_closebtn"));
        EXPECT_TRUE(pumpUntil([&] { return page.Twin() == nullptr; }));
        tab.StopSyncPlayback();
        EXPECT_TRUE(pump.Until([&] { return tab.SyncState() == 0; }));
        DestroyWindow(page.GetHWND());
        ua::PumpMessages();
    }
}

}  // namespace
