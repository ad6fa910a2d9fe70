// The main frame plays a record file made by the record writer from an ffmpeg clip, and
// its play and stop buttons pause, resume and stop it; a file that is no record shows the
// open error.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "media/codec/decoder.h"
#include "media/codec/file_play_types.h"
#include "recplayer/tests/clip_asf.h"
#include "recplayer/app/main_frame.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

class MainFramePlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer");
        ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("clip.asf")));
        std::ofstream(Path("bad.asf")) << "not a record file";
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const char* name) { return (s_dir->Path() / name).string(); }

    void SetUp() override {
        CPaintManagerUI::SetResourcePath(RECPLAYER_SKIN_DIR "/");
        CPaintManagerUI::SetResourceZip("");
        CPaintManagerUI::SetLanguage(3);
        CPaintManagerUI::LoadLangStrings();
        profile_ = std::make_unique<CNcDataProfile>(Path("localplayer.ini"));
        frame_ = new CMainFrame(profile_.get());
        frame_->Create(nullptr, "Local Player", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 800, 600);
        ASSERT_TRUE(IsWindow(frame_->GetHWND()));
        hwnd_ = frame_->GetHWND();
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Pumps the window's messages until `done` holds, at most ten seconds.
    template <class F>
    bool PumpUntil(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            Sleep(10);
        }
        return true;
    }
    std::string Text(const char* name) {
        CControlUI* c = frame_->PaintManager()->FindControl(name);
        return c ? c->GetText().GetData() : std::string();
    }

    static corvane_test::CTempDir* s_dir;
    std::unique_ptr<CNcDataProfile> profile_;
    CMainFrame* frame_ = nullptr;
    HWND hwnd_ = nullptr;
};
corvane_test::CTempDir* MainFramePlay::s_dir = nullptr;

TEST_F(MainFramePlay, PlaysPausesResumesAndStops) {
    frame_->OpenPath(Path("clip.asf"));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(Text("player_file_name"), "clip.asf");
    ASSERT_TRUE(PumpUntil([&] { return Text("player_time_info") != "00:00:00"; }));

    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePaused);
    EXPECT_EQ(frame_->Context().Decoder()->FilePlayState(), DEC_FILE_PAUSED);
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);

    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStateReady);
    EXPECT_EQ(frame_->Context().Decoder(), nullptr);
    EXPECT_EQ(Text("player_time_info"), "00:00:00");
    // Ready again: play opens the same file once more.
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
}

TEST_F(MainFramePlay, FilesThatDoNotOpenShowTheOpenError) {
    for (const char* name : {"bad.asf", "missing.asf", "clip.txt"}) {
        SCOPED_TRACE(name);
        frame_->OpenPath(Path(name));
        EXPECT_NE(frame_->Context().m_nPlayState, kPlayStatePlaying);
        EXPECT_EQ(frame_->Context().Decoder(), nullptr);
        EXPECT_EQ(Text("player_file_name"), "The file cannot be opened.");
    }
}

}  // namespace
