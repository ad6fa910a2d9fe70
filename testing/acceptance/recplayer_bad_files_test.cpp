// The local player on files it cannot show to the end, under an X server of its own: a record
// file cut short, sought past its data with the progress slider, stops with a message over
// the picture; an ASF file written by ffmpeg with a codec the player has no decoder for is
// refused with a message instead of a black picture; one written by ffmpeg in H.264, whose
// parameter sets lie only in the file's header, shows its picture, and a click late on its
// slider plays on from there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr int kScreenW = 1280, kScreenH = 800;
constexpr uint32_t kSliderFill = 0x2F7BD6;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// The picture area of the player's window: below the caption, left of the play list, above
// the slider and the play controls.
TRect MediaArea(const TWindow& w) { return TRect{w.rect.x + 1, w.rect.y + 33, w.rect.w - 222, w.rect.h - 88}; }

// The slider's row and its played part (0..1, -1 with no played part).
int SliderY(const TWindow& w) { return w.rect.y + w.rect.h - 47; }
double PlayedShare(const TShot& s, const TWindow& w) {
    const int x0 = w.rect.x + 8, n = w.rect.w - 16;
    int right = -1;
    for (int x = x0; x < x0 + n; ++x)
        if ((s.At(x, SliderY(w)) & 0xFFFFFF) == kSliderFill) right = x;
    return right < 0 ? -1 : double(right - x0 + 1) / n;
}

// Pixels of the error text's red in `r`.
int RedPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t c = s.At(x, y);
            n += (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) < 120 && (c & 0xFF) < 120;
        }
    return n;
}

// The message over the picture: a line of red text on black, no picture.
bool ShowsMessage(const TShot& s, const TRect& r) {
    const int red = RedPixels(s, r);
    return red > 150 && red < 4000 && s.Colours(r, 2000) < 1000;
}

class RecPlayerBadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_xvfb.Start(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"));
        std::filesystem::create_directories(m_tmp.File("config"));
        setenv("DISPLAY", m_xvfb.Display().c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_tmp.File("config").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_screen = CXScreen(m_xvfb.Display());
    }
    void StartOn(const std::string& file) {
        ASSERT_TRUE(m_player.Start({Bin("recplayer"), file}, m_tmp.File("player.log")));
        ASSERT_TRUE(m_screen.WaitWindow("Local Player", 30000, &m_window));
    }
    void TearDown() override {
        const int status = m_player.Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    corvane_test::CTempDir m_tmp{"recplayer-bad-files"};
    corvane_test::XvfbServer m_xvfb;
    CXScreen m_screen{""};
    corvane_test::CPeerProcess m_player;
    TWindow m_window;
};

TEST_F(RecPlayerBadFiles, ASeekPastTheDataOfACutFileStopsWithAMessage) {
    const std::string whole = m_tmp.File("whole.asf"), cut = m_tmp.File("cut.asf");
    ASSERT_EQ(corvane_test::RunProgram({Bin("recplayer_make_clip"), whole, "20"}), 0);
    std::filesystem::copy_file(whole, cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 3);
    StartOn(cut);
    const TRect media = MediaArea(m_window);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return m_screen.Shot().Colours(media, 2000) >= 1000; }, 30000, 100))
        << "the cut file does not play";

    // The slider, at nine tenths of the twenty seconds the file's header promises.
    const int sliderY = m_window.rect.y + m_window.rect.h - 48;
    m_screen.Click(m_window.rect.x + 8 + (m_window.rect.w - 16) * 9 / 10, sliderY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsMessage(m_screen.Shot(), media); }, 15000, 100))
        << "past the data the player shows no message (a frozen picture, still playing)";
}

TEST_F(RecPlayerBadFiles, AnAsfFileOfAnotherCodecIsRefusedWithAMessage) {
    const std::string other = m_tmp.File("other.asf");
    ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=352x288:rate=25", "-t", "6", "-c:v", "mpeg4", other}),
              0);
    StartOn(other);
    const TRect media = MediaArea(m_window);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsMessage(m_screen.Shot(), media); }, 15000, 100))
        << "the file plays black without a message";
}

TEST_F(RecPlayerBadFiles, AnAsfFileOfFfmpegsH264ShowsItsPicture) {
    const std::string file = m_tmp.File("ffmpeg_h264.asf");
    ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=352x288:rate=25", "-t", "6", "-c:v", "libx264", "-pix_fmt",
                                        "yuv420p", file}),
              0);
    StartOn(file);
    const TRect media = MediaArea(m_window);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return m_screen.Shot().Colours(media, 2000) >= 1000; }, 30000, 100))
        << "the ffmpeg file plays black";
}

// ffmpeg's files start their frames after a preroll of seconds that their send duration
// leaves out: a seek late in the file plays from there, its played part and clock late in
// the file, not the file from 00:00 again.
TEST_F(RecPlayerBadFiles, AClickLateOnTheSliderOfAnFfmpegFilePlaysOnFromThere) {
    const std::string file = m_tmp.File("ffmpeg_late.asf");
    ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=352x288:rate=25", "-t", "20", "-c:v", "libx264", "-g", "25",
                                        "-pix_fmt", "yuv420p", file}),
              0);
    StartOn(file);
    const TRect media = MediaArea(m_window);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return m_screen.Shot().Colours(media, 2000) >= 1000; }, 30000, 100))
        << "the ffmpeg file plays black";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return PlayedShare(m_screen.Shot(), m_window) > 0; }, 30000, 50))
        << "the slider shows no played part";

    // At 18 of the 20 seconds, later than the send duration the file's header gives less the
    // preroll of 3 s: the played part goes there and grows on from it before the file ends.
    m_screen.Click(m_window.rect.x + 8 + (m_window.rect.w - 16) * 93 / 100, SliderY(m_window) - 1);
    double clicked = 0;
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return (clicked = PlayedShare(m_screen.Shot(), m_window)) >= 0.88; }, 15000, 50))
        << "the slider did not go where it was clicked: " << clicked;
    double least = 1, most = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const double share = PlayedShare(m_screen.Shot(), m_window);
            if (share >= 0) least = std::min(least, share), most = std::max(most, share);
            return most > clicked + 0.03 || least < 0.5;
        },
        30000, 50));
    EXPECT_GE(least, 0.5) << "the seek started the file again";
    EXPECT_GT(most, clicked + 0.03) << "the file does not play on from the seek";
}

}  // namespace
}  // namespace acceptance
