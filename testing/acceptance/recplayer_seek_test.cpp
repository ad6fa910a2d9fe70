// The local player under an X server of its own, on an ASF file ffmpeg writes with a key
// frame every ten seconds: a click late on the slider, between two key frames, shows the
// picture of the time it goes to, as ffmpeg decodes the file there, not the picture from
// before the click nor one built on it; and back from 8x to normal speed the picture goes on
// from where play is, not from the next key frame.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr int kScreenW = 1280, kScreenH = 800;
constexpr int kClipW = 320, kClipH = 240, kClipSeconds = 40, kKeySeconds = 10;
constexpr uint32_t kSliderFill = 0x2F7BD6;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The black pane the picture is placed in, between the caption, the list and the slider.
TRect PaneOf(const TWindow& w) { return {w.rect.x, w.rect.y + 34, w.rect.w - 220, w.rect.h - 100}; }
int SliderY(const TWindow& w) { return w.rect.y + w.rect.h - 47; }
enum { kPlayBtn = 2, kSlowBtn = 5, kFastBtn = 6 };
int ButtonX(const TWindow& w, int button) { return w.rect.x + 8 + 14 + 34 * button; }
int PlayButtonX(const TWindow& w) { return ButtonX(w, kPlayBtn); }
int ButtonY(const TWindow& w) { return w.rect.y + w.rect.h - 21; }

// The slider's played part (0..1, -1 with none).
double PlayedShare(const TShot& s, const TWindow& w) {
    const int x0 = w.rect.x + 8, n = w.rect.w - 16;
    int right = -1;
    for (int x = x0; x < x0 + n; ++x)
        if ((s.At(x, SliderY(w)) & 0xFFFFFF) == kSliderFill) right = x;
    return right < 0 ? -1 : double(right - x0 + 1) / n;
}

// The best PSNR (dB) of the picture in `area` of the shot against ffmpeg's decoding of
// `file`, over its frames from `fromSecond` on; 0 when no picture or no comparison is found.
double PictureMatchDb(const corvane_test::CTempDir& tmp, const std::string& file, const TShot& shot, const TRect& area,
                      int fromSecond) {
    int x0 = area.x + area.w, y0 = area.y + area.h, x1 = -1, y1 = -1;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if ((shot.At(x, y) & 0xFFFFFF) != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return 0;
    const int w = (x1 - x0 + 1) & ~1, h = (y1 - y0 + 1) & ~1;
    const std::string ppm = tmp.File("shown.ppm"), log = tmp.File("psnr.log");
    if (!shot.SavePpm(ppm)) return 0;
    // The player draws the picture without its margins: 8 of 352 columns on the left and 2
    // of 288 rows at the bottom.
    constexpr int cutLeft = 8 * kClipW / 352 & ~1, cutBottom = 2 * kClipH / 288;
    std::ostringstream cmd;
    cmd << "ffmpeg -nostdin -v error -y -i '" << file << "' -loop 1 -framerate 25 -i '" << ppm
        << "' -lavfi \"[0:v]crop=" << kClipW - cutLeft << ":" << kClipH - cutBottom << ":" << cutLeft
        << ":0,scale=" << w << ":" << h << ":flags=bilinear,format=rgb24[a];[1:v]crop=" << w << ":" << h << ":" << x0
        << ":" << y0 << ",format=rgb24[b];[a][b]psnr=stats_file='" << log << "'\" -frames:v " << kClipSeconds * 25
        << " -f null -";
    if (corvane_test::RunProgram({"sh", "-c", cmd.str()}) != 0) return 0;
    std::istringstream in(ReadAll(log));
    std::string line;
    double best = 0;
    while (std::getline(in, line)) {
        const size_t n = line.find("n:"), p = line.find("psnr_avg:");
        if (n == std::string::npos || p == std::string::npos) continue;
        const int frame = atoi(line.c_str() + n + 2) - 1;
        const double db = line.compare(p + 9, 3, "inf") == 0 ? 99.0 : atof(line.c_str() + p + 9);
        if (frame >= fromSecond * 25) best = std::max(best, db);
    }
    return best;
}

// The player on an ffmpeg file of kClipSeconds with a key frame every kKeySeconds, playing
// under an X server of its own.
class RecPlayerSeek : public ::testing::Test {
protected:
    RecPlayerSeek() : tmp("recplayer-seek") {}

    void Play(const char* bframes) {
        ASSERT_TRUE(xvfb.Start(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"));
        std::filesystem::create_directories(tmp.File("config"));
        setenv("DISPLAY", xvfb.Display().c_str(), 1);
        setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        screen = std::make_unique<CXScreen>(xvfb.Display());
        file = tmp.File("g250.asf");
        ASSERT_EQ(corvane_test::RunProgram({"ffmpeg",
                                            "-nostdin",
                                            "-v",
                                            "error",
                                            "-y",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "testsrc2=size=320x240:rate=25",
                                            "-t",
                                            std::to_string(kClipSeconds),
                                            "-c:v",
                                            "libx264",
                                            "-preset",
                                            "veryfast",
                                            "-g",
                                            "250",
                                            "-bf",
                                            bframes,
                                            "-pix_fmt",
                                            "yuv420p",
                                            file}),
                  0);
        ASSERT_TRUE(player.Start({Bin("recplayer"), file}, tmp.File("player.log")));
        ASSERT_TRUE(screen->WaitWindow("Local Player", 30000, &w));
        pane = PaneOf(w);
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return screen->Shot().Colours(pane, 2000) >= 1000; }, 30000, 100))
            << "the file plays black";
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return PlayedShare(screen->Shot(), w) > 0; }, 30000, 50))
            << "the slider shows no played part";
    }

    // Pauses and waits for the picture to hold still.
    TShot PausedPicture() {
        screen->Click(PlayButtonX(w), ButtonY(w));
        TShot still = screen->Shot();
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                const TShot now = screen->Shot();
                const bool same = now.Changed(still, pane) == 0.0;
                still = now;
                return same;
            },
            15000, 300))
            << "the picture does not stop";
        return still;
    }

    void TearDown() override {
        if (!player.Running()) return;
        const int status = player.Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    corvane_test::CTempDir tmp;
    corvane_test::XvfbServer xvfb;
    std::unique_ptr<CXScreen> screen;
    std::string file;
    corvane_test::CPeerProcess player;
    TWindow w;
    TRect pane;
};

TEST_F(RecPlayerSeek, AClickBetweenKeyFramesShowsThePictureOfTheTimeClicked) {
    ASSERT_NO_FATAL_FAILURE(Play("0"));
    // Nine tenths along: past the last key frame (30 s), some seconds before the end.
    screen->Click(w.rect.x + 8 + (w.rect.w - 16) * 9 / 10, SliderY(w) - 1);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return PlayedShare(screen->Shot(), w) >= 0.85; }, 15000, 50))
        << "the slider did not go where it was clicked";
    // Paused, the picture holds still for the judging.
    const TShot still = PausedPicture();
    if (const char* keep = getenv("CORVANE_TEST_ROOT")) still.SavePpm(std::string(keep) + "/recplayer_seek.ppm");
    const double db = PictureMatchDb(tmp, file, still, pane, kClipSeconds - kKeySeconds);
    EXPECT_GE(db, 30.0) << "the picture after the click is not one of the last ten seconds of the file";
}

// Faster three times (8x) shows only key frames; slower three times, a little past the second
// key frame, brings normal speed back with the picture of where play is, not the key frame
// held until the next one, ten seconds of the file later.
TEST_F(RecPlayerSeek, BackFromEightTimesThePictureGoesOnWherePlayIs) {
    ASSERT_NO_FATAL_FAILURE(Play("3"));
    for (int i = 0; i < 3; ++i) screen->Click(ButtonX(w, kFastBtn), ButtonY(w));
    // Past the key frame at 10 s, well before the one at 20 s.
    const double leaveAt = (kKeySeconds + 2.0) / kClipSeconds;
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return PlayedShare(screen->Shot(), w) >= leaveAt; }, 30000, 20))
        << "the slider does not move on";
    for (int i = 0; i < 3; ++i) screen->Click(ButtonX(w, kSlowBtn), ButtonY(w));
    const TShot still = PausedPicture();
    const double share = PlayedShare(still, w);
    ASSERT_LT(share, 2.0 * kKeySeconds / kClipSeconds) << "play went on past the next key frame";
    if (const char* keep = getenv("CORVANE_TEST_ROOT")) still.SavePpm(std::string(keep) + "/recplayer_leave8x.ppm");
    const double db = PictureMatchDb(tmp, file, still, pane, kKeySeconds + 1);
    EXPECT_GE(db, 30.0) << "the picture back at normal speed is not one after the key frame at 10 s";
}

}  // namespace
}  // namespace acceptance
