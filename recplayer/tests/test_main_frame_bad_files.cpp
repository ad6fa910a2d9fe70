// Files the player cannot show to their end: a record file cut short, sought past its data,
// ends play and says so; an ASF file of another writer, whose streams the decoder has no
// codec for, is refused with a message and no length.
#include <gtest/gtest.h>

#include <filesystem>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "media/codec/decoder.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/app/player_entry.h"
#include "recplayer/tests/clip_asf.h"
#include "recplayer/tests/frame_test.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

constexpr int kLongClipFrames = 250;  // ten seconds

class MainFrameBadFiles : public recplayertest::CFrameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer_bad");
        // The whole file, then the same cut after its first third: the header still gives
        // the whole length.
        ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("whole.asf"), kLongClipFrames));
        std::filesystem::copy_file(Path("whole.asf"), Path("cut.asf"));
        std::filesystem::resize_file(Path("cut.asf"), std::filesystem::file_size(Path("whole.asf")) / 3);
        ASSERT_TRUE(codectest::Run("ffmpeg -v error -y -f lavfi -i testsrc=size=352x288:rate=25 -t 6 -c:v mpeg4 '" +
                                   Path("other.asf") + "'"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const char* name) { return (s_dir->Path() / name).string(); }

    void SetUp() override {
        const std::string ini = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini";
        StartFrame(Path(ini.c_str()));
    }
    std::string Text(const char* name) {
        CControlUI* c = frame_->PaintManager()->FindControl(name);
        return c ? c->GetText().GetData() : std::string();
    }
    std::string MediaText() {
        return frame_->MediaWindow() ? ua::GetText(frame_->MediaWindow()->GetHWND(), "localplayer_alarm_text") : "";
    }

    static std::string Said(int number) {
        const char* text = CPaintManagerUI::GetLangString(number);
        return text ? text : "";
    }

    static corvane_test::CTempDir* s_dir;
};
corvane_test::CTempDir* MainFrameBadFiles::s_dir = nullptr;

TEST_F(MainFrameBadFiles, SeekPastTheDataOfACutFileEndsPlayAndSaysSo) {
    frame_->OpenPath(Path("cut.asf"));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    ASSERT_TRUE(PumpUntil([&] { return Text("player_time_info").rfind("00:00:01 / ", 0) == 0; }));
    ua::SlideTo(hwnd_, "playprogressslider", 8);
    ASSERT_TRUE(PumpUntil([&] { return frame_->Context().m_nPlayState != kPlayStatePlaying; }));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStateReady);
    const std::string said = Said(64800);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(Text("localplayer_playing_file"), said);
    EXPECT_EQ(MediaText(), said);

    // A seek within the data of the same file plays on.
    ASSERT_TRUE(ua::Click(hwnd_, "player_play_btn"));
    ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(Text("localplayer_playing_file"), "cut.asf");
    ASSERT_TRUE(PumpUntil([&] { return Text("player_time_info").rfind("00:00:01 / ", 0) == 0; }));
    ua::SlideTo(hwnd_, "playprogressslider", 2);
    ASSERT_TRUE(PumpUntil([&] { return frame_->Context().Decoder()->FilePlaySecond() >= 2; }));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
}

TEST_F(MainFrameBadFiles, AnAsfFileWithoutAStreamTheDecoderKnowsIsRefused) {
    frame_->OpenPath(Path("other.asf"));
    EXPECT_NE(frame_->Context().m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(frame_->Context().Decoder(), nullptr);
    const std::string said = Said(64801);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(Text("localplayer_playing_file"), said);
    EXPECT_EQ(MediaText(), said);
    EXPECT_EQ(Text("player_time_info"), "") << "no length is shown";
    // Stop takes the error away from the picture.
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_EQ(MediaText(), "");
}

}  // namespace
