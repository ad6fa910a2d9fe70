// The length and clock the player shows for an ASF file count from its first frame: the
// file's times and play duration start at the header's preroll (our writer's first frame
// time, seconds in ffmpeg's files). Each file shows the length ffprobe gives and a clock from
// 1 that never runs past it, also after a seek.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "media/codec/decoder.h"
#include "media/record/asf_file_reader.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/app/player_entry.h"
#include "recplayer/tests/clip_asf.h"
#include "recplayer/tests/frame_test.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

class MainFrameFileTimes : public recplayertest::CFrameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer_times");
        ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("ours.asf")));
        ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("recorder.asf"), recplayertest::kClipFrames, 1000));
        ASSERT_TRUE(
            codectest::Run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 5.08 "
                           "-c:v libx264 -g 25 -bf 0 -pix_fmt yuv420p '" +
                           Path("ffmpeg.asf") + "'"));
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
    static double ProbedSeconds(const std::string& path) {
        FILE* p = popen(("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'").c_str(), "r");
        char buf[64] = {};
        if (p) {
            if (!fgets(buf, sizeof buf, p)) buf[0] = 0;
            pclose(p);
        }
        return std::atof(buf);
    }
    static u64 PrerollMs(const std::string& path) {
        CVxvASFFileReader reader;
        TAsfFileProperty prop{};
        if (reader.Open(path.c_str(), nullptr, 0, nullptr) != 0 || reader.GetASFFileProperty(&prop) != 0) return ~0ull;
        reader.Close();
        return prop.qwPreroll;
    }
    // The shown clock's seconds ("hh:mm:ss / ..."), -1 without a clock.
    int ShownSecond() {
        const std::string t = Text("player_time_info");
        if (t.size() < 8) return -1;
        return std::atoi(t.substr(0, 2).c_str()) * 3600 + std::atoi(t.substr(3, 2).c_str()) * 60 +
               std::atoi(t.substr(6, 2).c_str());
    }

    static corvane_test::CTempDir* s_dir;
};
corvane_test::CTempDir* MainFrameFileTimes::s_dir = nullptr;

TEST_F(MainFrameFileTimes, LengthAndClockCountFromTheFirstFrame) {
    struct TCase {
        const char* file;
        long long prerollMs;  // the header's preroll; -1: more than a second
        const char* length;
    } const cases[] = {
        {"ours.asf", 0, "00:00:04"},
        {"recorder.asf", 1000, "00:00:04"},
        {"ffmpeg.asf", -1, "00:00:05"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Our writer's preroll is the first frame's time; ffmpeg's is seconds.
        const auto preroll = static_cast<long long>(PrerollMs(Path(c.file)));
        if (c.prerollMs < 0)
            EXPECT_GT(preroll, 1000);
        else
            EXPECT_EQ(preroll, c.prerollMs);
        const double probed = ProbedSeconds(Path(c.file));
        ASSERT_GT(probed, 3.0);

        frame_->OpenPath(Path(c.file));
        ASSERT_EQ(frame_->Context().m_nPlayState, kPlayStatePlaying);
        const unsigned total = frame_->Context().m_dwTotalSeconds;
        EXPECT_EQ(total, unsigned(std::floor(probed + 0.09))) << "ffprobe: " << probed;
        const std::string tail = std::string(" / ") + c.length;
        ASSERT_TRUE(PumpUntil([&] { return Text("player_time_info") == std::string("00:00:01") + tail; }, 30))
            << Text("player_time_info");

        // A seek goes to the second asked for: the clock goes on from it. The clock is watched
        // from here to the end: it never runs past the length.
        EXPECT_EQ(ua::SlideTo(hwnd_, "playprogressslider", 2), 2);
        int most = 0;
        ASSERT_TRUE(PumpUntil(
            [&] {
                most = std::max(most, ShownSecond());
                return Text("player_time_info") == std::string("00:00:03") + tail;
            },
            30))
            << Text("player_time_info");
        ASSERT_TRUE(PumpUntil(
            [&] {
                most = std::max(most, ShownSecond());
                return frame_->Context().m_nPlayState != kPlayStatePlaying;
            },
            60));
        EXPECT_LE(most, int(total));
        EXPECT_GE(most, 3);
    }
}

}  // namespace
