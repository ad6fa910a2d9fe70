// The local player on files it cannot show to the end, under an X server of its own: a record
// file cut short, sought past its data with the progress slider, stops with a message over
// the picture; an ASF file written by ffmpeg with a codec the player has no decoder for is
// refused with a message instead of a black picture; one written by ffmpeg in H.264, whose
// parameter sets lie only in the file's header, shows its picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr int kScreenW = 1280, kScreenH = 800;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// The picture area of the player's window: below the caption, left of the play list, above
// the slider and the play controls.
TRect MediaArea(const TWindow& w) { return TRect{w.rect.x + 1, w.rect.y + 33, w.rect.w - 222, w.rect.h - 88}; }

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

}  // namespace
}  // namespace acceptance
