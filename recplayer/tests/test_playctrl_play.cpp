// The other vendor's files (play mode 2) play through the player library into the media
// window: the picture's size comes from the library, the time display follows the played
// time, the speed buttons step the library, the slider seeks, snapshots are the library's
// JPEGs, stop gives the port back, and a file the library cannot read shows the open error
// and takes no port.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compat/playctrl/playctrl.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "media/codec/file_play_types.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/tests/frame_test.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

constexpr int kClipSeconds = 8;

class PlayCtrlPlay : public recplayertest::CFrameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer_playctrl");
        ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                            "testsrc=size=320x240:rate=25:duration=" + std::to_string(kClipSeconds),
                                            "-c:v", "mpeg2video", "-g", "12", "-f", "mpeg", Path("clip.G100_HAIKANG")}),
                  0);
        std::ofstream(Path("junk.g100_haikang")) << std::string(3000, 'j');
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const char* name) { return (s_dir->Path() / name).string(); }
    void SetUp() override { StartFrame(Path("localplayer.ini")); }
    std::string Text(const char* name) {
        CControlUI* c = frame_->PaintManager()->FindControl(name);
        return c ? c->GetText().GetData() : std::string();
    }
    // The number of free library ports.
    static int FreePorts() {
        std::vector<LONG> taken;
        LONG p = -1;
        while (PlayM4_GetPort(&p)) taken.push_back(p);
        for (LONG t : taken) PlayM4_FreePort(t);
        return int(taken.size());
    }
    static corvane_test::CTempDir* s_dir;
};
corvane_test::CTempDir* PlayCtrlPlay::s_dir = nullptr;

TEST_F(PlayCtrlPlay, PlaysStepsSeeksSnapsAndStops) {
    const int freeBefore = FreePorts();
    frame_->OpenPath(Path("clip.G100_HAIKANG"));
    const TLocalPlayContext& ctx = frame_->Context();
    ASSERT_EQ(ctx.m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(ctx.m_nPlayMode, kPlayModePlayCtrl);
    EXPECT_GE(ctx.PlayCtrlPort(), 0);
    EXPECT_EQ(FreePorts(), freeBefore - 1);
    EXPECT_NEAR(double(ctx.m_dwTotalSeconds), kClipSeconds, 1);
    EXPECT_FALSE(frame_->Context().GetCurrentFile()->m_bFailed);
    // The library tells the picture's size, and the played time reaches the display.
    ASSERT_TRUE(PumpUntil([&] { return ctx.m_nPicWidth == 320 && ctx.m_nPicHeight == 240; }));
    ASSERT_TRUE(PumpUntil([&] { return Text("player_time_info").rfind("00:00:01 / ", 0) == 0; }))
        << Text("player_time_info");

    // Faster steps the library once: the speed label says 2x; slower brings normal speed back.
    ASSERT_TRUE(ua::Click(hwnd_, "player_fast_btn"));
    EXPECT_EQ(ctx.m_nSpeed, 32);
    EXPECT_EQ(Text("player_play_speed"), "2x");
    ASSERT_TRUE(ua::Click(hwnd_, "player_slow_btn"));
    EXPECT_EQ(ctx.m_nSpeed, 16);

    // Pause and resume.
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(ctx.m_nPlayState, kPlayStatePaused);
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(ctx.m_nPlayState, kPlayStatePlaying);

    // The slider seeks near the end.
    EXPECT_EQ(ua::SlideTo(hwnd_, "playprogressslider", kClipSeconds - 2), kClipSeconds - 2);
    ASSERT_TRUE(PumpUntil([&] { return PlayM4_GetPlayedTime(ctx.PlayCtrlPort()) >= DWORD(kClipSeconds - 2); }));

    // A snapshot is the library's JPEG of the picture; no folder is shown for these files.
    int shown = 0;
    frame_->m_fnShowFolder = [&](const std::string&) { ++shown; };
    frame_->m_strSnapDir = Path("snaps/");
    std::filesystem::create_directories(Path("snaps"));
    ASSERT_TRUE(ua::Click(hwnd_, "player_snap_btn"));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(Path("snaps"))) files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    unsigned char head[2] = {};
    in.read(reinterpret_cast<char*>(head), 2);
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[1], 0xD8);
    EXPECT_EQ(shown, 0);

    // Stop gives the port back.
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_EQ(ctx.m_nPlayState, kPlayStateReady);
    EXPECT_EQ(ctx.PlayCtrlPort(), -1);
    EXPECT_EQ(FreePorts(), freeBefore);
}

TEST_F(PlayCtrlPlay, TheEndOfTheFileEndsTheList) {
    frame_->OpenPath(Path("clip.G100_HAIKANG"));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(ua::Click(hwnd_, "player_fast_btn"));
    EXPECT_EQ(frame_->Context().m_nSpeed, 256);
    // The only entry ends: playing stops there and the port is given back.
    ASSERT_TRUE(PumpUntil([&] { return frame_->Context().m_nPlayState != kPlayStatePlaying; }, 15));
    EXPECT_EQ(frame_->Context().PlayCtrlPort(), -1);
}

TEST_F(PlayCtrlPlay, AFileTheLibraryCannotReadShowsTheOpenErrorAndTakesNoPort) {
    const int freeBefore = FreePorts();
    frame_->OpenPath(Path("junk.g100_haikang"));
    EXPECT_NE(frame_->Context().m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(frame_->Context().PlayCtrlPort(), -1);
    EXPECT_EQ(FreePorts(), freeBefore) << "the port of the failed open is freed at once";
    EXPECT_EQ(ua::GetText(frame_->MediaWnd(), "localplayer_alarm_text"), CPaintManagerUI::GetLangString(37));
    EXPECT_TRUE(frame_->Context().GetCurrentFile()->m_bFailed);
    // The good file still plays afterwards.
    frame_->OpenPath(Path("clip.G100_HAIKANG"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
}

}  // namespace
