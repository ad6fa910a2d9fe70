// The local player under an X server of its own: started with a record file it plays it (the
// picture area fills with changing frames); a second start with a ZRT file ends at once
// and the running player lists and plays that one at its pace; then the operator walks the list with
// next, speeds a file up so that it ends and the next entry plays, takes a snapshot that
// lands in the pictures folder, and seeks near the end with the slider so the list ends;
// SIGTERM then closes it as its close button would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr int kClipSeconds = 20;
constexpr uint32_t kPlayIconGreen = 0x2E8B57;
constexpr uint32_t kSliderFill = 0x2F7BD6;
// What a reading of the slider may be behind the file's time: the player moves it on once a
// second of the file.
constexpr double kSliderSlack = 1.0;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// Places in the player's frame: the picture area (below the title bar, left of the list,
// above the slider and the buttons), the list, the bottom button row and the slider.
TRect PictureOf(const TWindow& w) { return {w.rect.x + 10, w.rect.y + 40, w.rect.w - 240, w.rect.h - 110}; }
// The whole black pane the picture is placed in, between the title bar, the list and the slider.
TRect PaneOf(const TWindow& w) { return {w.rect.x, w.rect.y + 34, w.rect.w - 220, w.rect.h - 100}; }
TRect ListOf(const TWindow& w) { return {w.rect.x + w.rect.w - 219, w.rect.y + 34, 40, w.rect.h - 120}; }
// The centre of the n-th 28-pixel button of the bottom row (0 the open button).
int ButtonX(const TWindow& w, int n) { return w.rect.x + 8 + 14 + 34 * n; }
int ButtonY(const TWindow& w) { return w.rect.y + w.rect.h - 21; }
enum { kOpenBtn, kPrevBtn, kPlayBtn, kStopBtn, kNextBtn, kSlowBtn, kFastBtn };
constexpr int kSnapX = 8 + 14 + 34 * 7 + 66;  // after the speed label
// The backup row's slower and faster buttons, left of its time scale.
constexpr int kBackupSpeedButtons = 2 * (28 + 6);
// The caption's maximise (or restore) button: left of the close button at the right edge.
int CaptionMaxX(const TWindow& w) { return w.rect.x + w.rect.w - 8 - 8 - 20; }

// The height in the list of the row that shows the play icon, or -1 when none does.
int PlayingRowY(const TShot& s, const TRect& list) {
    for (int y = list.y; y < list.y + list.h; ++y)
        for (int x = list.x; x < list.x + list.w; ++x)
            if ((s.At(x, y) & 0xFFFFFF) == kPlayIconGreen) return y;
    return -1;
}

// Waits (bounded) until the picture area holds a drawn picture that differs from `before`.
bool WaitNewPicture(const CXScreen& screen, const TRect& r, const TShot& before, TShot* now) {
    return corvane_test::WaitUntil(
        [&] {
            *now = screen.Shot();
            return now->Colours(r) > 16 && (before.px.empty() || now->Changed(before, r) > 0.05);
        },
        30000, 50);
}

bool WaitPlayingRow(const CXScreen& screen, const TRect& list, std::function<bool(int)> ok, int timeoutMs) {
    return corvane_test::WaitUntil([&] { return ok(PlayingRowY(screen.Shot(), list)); }, timeoutMs, 50);
}

// How far a reading of the screen moves on against the wall clock. The span runs from one
// step of the reading to the step that takes it `by` further, so that neither end falls
// inside a step; each step is known only to lie between the start of the look before it and
// the end of the look that saw it, which `lo` and `hi` bound. The span starts at the step
// after `settle` others, those of a pace that may still be changing.
struct TPace {
    bool seen = false;
    double moved = 0, lo = 0, hi = 0;
};

TPace MeasurePace(const std::function<double()>& read, double by, int timeoutMs, int settle = 0) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point before = Clock::now(), after = before, previous = before;
    double value = 0;
    auto look = [&] {
        previous = before;
        before = Clock::now();
        value = read();
        after = Clock::now();
    };
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    TPace pace;
    look();
    for (int step = 0; step <= settle; ++step) {
        const double was = value;
        if (!corvane_test::WaitUntil([&] { return look(), value != was; }, timeoutMs, 20)) return pace;
    }
    const double from = value;
    const Clock::time_point fromEarliest = previous, fromLatest = after;
    if (!corvane_test::WaitUntil([&] { return look(), value >= from + by; }, timeoutMs, 20)) return pace;
    pace.seen = true;
    pace.moved = value - from;
    pace.lo = seconds(previous - fromLatest);
    pace.hi = seconds(after - fromEarliest);
    return pace;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The best PSNR (dB) of the picture in `area` of the shot against ffmpeg's decoding of the
// clip the clip maker stores (the same H.264 made again), over the frames within a second of
// `seconds`; 0 when no picture or no comparison is found.
double PictureMatchDb(const corvane_test::CTempDir& tmp, const TShot& shot, const TRect& area, double seconds) {
    // The picture: the part of the black picture area that is not black.
    int x0 = area.x + area.w, y0 = area.y + area.h, x1 = -1, y1 = -1;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if ((shot.At(x, y) & 0xFFFFFF) != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return 0;
    const int w = (x1 - x0 + 1) & ~1, h = (y1 - y0 + 1) & ~1;
    const std::string ppm = tmp.File("shown.ppm"), ref = tmp.File("ref.h264"), log = tmp.File("psnr.log");
    if (!shot.SavePpm(ppm)) return 0;
    const int first = std::max(0, int((seconds - 1.0) * 25)), last = int((seconds + 1.0) * 25);
    std::ostringstream cmd;
    // The player draws the picture without its margins: 8 of 352 columns on the left (the
    // drawing cuts from an even column, with the colour samples) and 2 of 288 rows at the
    // bottom.
    constexpr int kClipW = 320, kClipH = 240;
    constexpr int cutLeft = 8 * kClipW / 352 & ~1, cutBottom = 2 * kClipH / 288;
    cmd << "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x240:rate=25 -frames:v " << last + 1
        << " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -keyint_min 25 -sc_threshold 0 -bf 0"
        << " -x264-params aud=1 -f h264 '" << ref << "' && ffmpeg -nostdin -v error -y -i '" << ref
        << "' -loop 1 -framerate 25 -i '" << ppm << "' -lavfi \"[0:v]crop=" << kClipW - cutLeft << ":"
        << kClipH - cutBottom << ":" << cutLeft << ":0,scale=" << w << ":" << h
        << ":flags=bilinear,format=rgb24[a];[1:v]crop=" << w << ":" << h << ":" << x0 << ":" << y0
        << ",format=rgb24[b];[a][b]psnr=stats_file='" << log << "'\" -frames:v " << last + 1 << " -f null -";
    if (corvane_test::RunProgram({"sh", "-c", cmd.str()}) != 0) return 0;
    std::istringstream in(ReadAll(log));
    std::string line;
    double best = 0;
    while (std::getline(in, line)) {
        const size_t n = line.find("n:"), p = line.find("psnr_avg:");
        if (n == std::string::npos || p == std::string::npos) continue;
        const int frame = atoi(line.c_str() + n + 2) - 1;
        const double db = line.compare(p + 9, 3, "inf") == 0 ? 99.0 : atof(line.c_str() + p + 9);
        if (frame >= first && frame <= last) best = std::max(best, db);
    }
    return best;
}

TEST(RecPlayer, PlaysListsWalksSpeedsSnapsAndSeeks) {
    corvane_test::CTempDir tmp("recplayer-acc");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1280x800x24"));
    const std::string a = tmp.File("a.asf"), b = tmp.File("b.zrt");
    ASSERT_EQ(corvane_test::RunProgram({Bin("recplayer_make_clip"), a, std::to_string(kClipSeconds)}), 0);
    ASSERT_EQ(corvane_test::RunProgram({Bin("recplayer_make_clip"), b, std::to_string(kClipSeconds)}), 0);

    // The user's pictures folder, and a stand-in for the desktop's opener that notes its folder.
    std::filesystem::create_directories(tmp.File("config"));
    std::filesystem::create_directories(tmp.File("bin"));
    std::ofstream(tmp.File("config/user-dirs.dirs")) << "XDG_PICTURES_DIR=\"" << tmp.File("Pictures") << "\"\n";
    const std::string opener = tmp.File("bin/xdg-open");
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> " << tmp.File("opened.txt") << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("PATH", (tmp.File("bin") + ":" + getenv("PATH")).c_str(), 1);
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    CXScreen screen(xvfb.Display());
    corvane_test::CPeerProcess player;
    ASSERT_TRUE(player.Start({Bin("recplayer"), a}, tmp.File("player.log")));
    TWindow w;
    ASSERT_TRUE(screen.WaitWindow("Local Player", 30000, &w));
    const TRect pic = PictureOf(w), list = ListOf(w);
    TShot first, later;
    ASSERT_TRUE(WaitNewPicture(screen, pic, TShot{}, &first)) << "no picture drawn";
    ASSERT_TRUE(WaitNewPicture(screen, pic, first, &later)) << "the picture does not move";
    int rowA = -1;
    ASSERT_TRUE(WaitPlayingRow(
        screen, list, [&](int y) { return (rowA = y) >= 0; }, 30000))
        << "no row plays";

    // A second start in the files' folder hands "b.zrt" over and ends by itself, without a
    // window of its own; the running player, started elsewhere, lists b.zrt below a.asf and
    // plays it.
    corvane_test::CPeerProcess second;
    ASSERT_TRUE(second.Start(
        {"sh", "-c",
         "cd '" + tmp.File("") + "' && exec '" + std::filesystem::absolute(Bin("recplayer")).string() + "' b.zrt"},
        tmp.File("second.log")));
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !second.Running(); }, 30000, 20)) << "the second start stays";
    const int secondStatus = second.Stop();
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << "status " << secondStatus;
    EXPECT_TRUE(player.Running());
    int rowB = -1;
    ASSERT_TRUE(WaitPlayingRow(
        screen, list, [&](int y) { return (rowB = y) > rowA; }, 30000))
        << "the handed-over file is not the playing entry";
    EXPECT_EQ(screen.Windows().size(), 1u) << "one player window only";
    // It plays at its pace: the slider's played part grows by five seconds of the file in no
    // less than five seconds of the wall clock (give or take the slider's steps), and does
    // grow.
    const TRect slider{w.rect.x + 8, w.rect.y + w.rect.h - 47, w.rect.w - 16, 1};
    auto playedSeconds = [&] {
        const TShot s = screen.Shot();
        int right = -1;
        for (int x = slider.x; x < slider.x + slider.w; ++x)
            if ((s.At(x, slider.y) & 0xFFFFFF) == kSliderFill) right = x;
        return right < 0 ? 0.0 : double(right - slider.x + 1) * kClipSeconds / slider.w;
    };
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return playedSeconds() >= 1.0; }, 30000, 20));
    const TPace normal = MeasurePace(playedSeconds, 5.0, 30000);
    ASSERT_TRUE(normal.seen) << "the played part does not grow by five seconds";
    EXPECT_LE(normal.moved, normal.hi + kSliderSlack)
        << "the file runs ahead of the wall clock: " << normal.moved << " s in at most " << normal.hi << " s";

    // Paused, the picture drawn is ffmpeg's decoding of the clip near the time shown.
    screen.Click(ButtonX(w, kPlayBtn), ButtonY(w));
    TShot still;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot a1 = screen.Shot();
            still = screen.Shot();
            return a1.Changed(still, pic) == 0.0;
        },
        30000, 100));
    const double shownAt = playedSeconds();
    EXPECT_GE(PictureMatchDb(tmp, still, PaneOf(w), shownAt), 30.0) << "at " << shownAt << " s";
    screen.Click(ButtonX(w, kPlayBtn), ButtonY(w));

    // Next from the last entry wraps to the first.
    screen.Click(ButtonX(w, kNextBtn), ButtonY(w));
    ASSERT_TRUE(WaitPlayingRow(
        screen, list, [&](int y) { return y == rowA; }, 30000))
        << "next did not wrap";
    // The first entry plays again: its pictures move on (the player takes snapshots of a
    // file that plays or is paused, not of one still being opened).
    TShot wrapped, moved;
    ASSERT_TRUE(WaitNewPicture(screen, pic, TShot{}, &wrapped)) << "no picture after the wrap";
    ASSERT_TRUE(WaitNewPicture(screen, pic, wrapped, &moved)) << "the picture does not move after the wrap";

    // A snapshot lands in the pictures folder as a JPEG of the clip's size, and the folder
    // is opened once.
    const std::string snaps = tmp.File("Pictures/LocalplayerSnap");
    screen.Click(w.rect.x + kSnapX, ButtonY(w));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return std::filesystem::exists(snaps) && !std::filesystem::is_empty(snaps); }, 30000, 50));
    const std::string jpeg = std::filesystem::directory_iterator(snaps)->path().string();
    ASSERT_EQ(corvane_test::RunProgram({"sh", "-c",
                                        "ffprobe -v error -select_streams v:0 -show_entries stream=width,height "
                                        "-of csv=p=0 '" +
                                            jpeg + "' > '" + tmp.File("probe.txt") + "'"}),
              0);
    EXPECT_EQ(ReadAll(tmp.File("probe.txt")), "320,240\n");
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !ReadAll(tmp.File("opened.txt")).empty(); }, 30000, 50));
    EXPECT_EQ(ReadAll(tmp.File("opened.txt")), snaps + "/\n");

    // Eight times the speed: the twenty-second file ends sooner than the rest of it takes at
    // its pace, and the next entry plays.
    using Clock = std::chrono::steady_clock;
    auto secondsSince = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    double rest = kClipSeconds - playedSeconds();
    Clock::time_point pressed = Clock::now();
    for (int i = 0; i < 3; ++i) screen.Click(ButtonX(w, kFastBtn), ButtonY(w));
    ASSERT_TRUE(WaitPlayingRow(
        screen, list, [&](int y) { return y == rowB; }, 60000))
        << "fast play did not end the file";
    double took = secondsSince(pressed);
    EXPECT_LT(took, rest - kSliderSlack) << "fast play ended the last " << rest << " s of the file in " << took << " s";

    // A click near the slider's end seeks there: the last entry ends sooner than the rest of
    // it takes from where it was, and playing stops there.
    const int sliderY = w.rect.y + w.rect.h - 47;
    rest = kClipSeconds - playedSeconds();
    pressed = Clock::now();
    screen.Click(w.rect.x + 8 + (w.rect.w - 16) * 9 / 10, sliderY);
    ASSERT_TRUE(WaitPlayingRow(
        screen, list, [&](int y) { return y < 0; }, 60000))
        << "the seek did not end the file";
    took = secondsSince(pressed);
    EXPECT_LT(took, rest - kSliderSlack) << "the last " << rest << " s of the file took " << took
                                         << " s after the seek";

    // SIGTERM ends the player through its close sequence, which saves the list.
    const int status = player.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string ini = ReadAll(tmp.File("config/localplayer.ini"));
    EXPECT_NE(ini.find("recfile0=" + a), std::string::npos) << ini.substr(0, 400);
    EXPECT_NE(ini.find("recfile1=" + b), std::string::npos);
}

// The player's X server, its own configuration folder and no sound card.
void UsePlayerEnvironment(const corvane_test::CTempDir& tmp, const corvane_test::XvfbServer& xvfb) {
    std::filesystem::create_directories(tmp.File("config"));
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The add menu opens beside the list's "+" button, the language menu at the click; both
// are chosen with the mouse, the file through the chooser by typing its path.
TEST(RecPlayer, AddMenuAddsAFileAndTheLanguageMenuSwitchesLanguage) {
    corvane_test::CTempDir tmp("recplayer-menus");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1280x800x24"));
    const std::string a = tmp.File("a.asf");
    ASSERT_EQ(corvane_test::RunProgram({Bin("recplayer_make_clip"), a, "2"}), 0);
    UsePlayerEnvironment(tmp, xvfb);
    setenv("LANG", "en_US.UTF-8", 1);

    CXScreen screen(xvfb.Display());
    corvane_test::CPeerProcess player;
    ASSERT_TRUE(player.Start({Bin("recplayer")}, tmp.File("player.log")));
    TWindow w;
    ASSERT_TRUE(screen.WaitWindow("Local Player", 30000, &w));
    const std::string ini = tmp.File("config/localplayer.ini");

    // "+" below the list, then the first item of its menu (52 pixels above the button's
    // top, 50 to its left), opens the file chooser; the typed path joins the list.
    const int addX = w.rect.x + w.rect.w - 80, addY = w.rect.y + w.rect.h - 70;
    screen.Click(addX, addY);
    screen.Click(addX - 12 - 50 + 40, addY - 12 - 52 + 2 + 13);
    ASSERT_TRUE(screen.WaitWindow("Open a File", 30000)) << "no chooser";
    screen.Type(a);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitNoWindow("Open a File", 30000));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ReadAll(ini).find("localfilepath=" + a) != std::string::npos; },
                                        30000, 50))
        << ReadAll(ini);

    // The language button left of the window buttons, then "Traditional Chinese".
    const int langX = w.rect.x + w.rect.w - 76, langY = w.rect.y + 16;
    screen.Click(langX, langY);
    screen.Click(langX + 40, langY + 2 + 26 + 13);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ReadAll(ini).find("language=Chinese.cht") != std::string::npos; },
                                        30000, 50))
        << ReadAll(ini);

    const int status = player.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_NE(ReadAll(ini).find("recfile0=" + a), std::string::npos) << "the added file is saved with the list";
}

// A backup folder made by the record store's fixture opens in play mode 1: its records show
// as green segments on the time scale, playing starts at the folder's start, two turns of
// the wheel zoom in to a second a pixel, and a click on the scale seeks there.
TEST(RecPlayer, BackupFolderShowsItsRecordsAndAClickOnTheScaleSeeks) {
    corvane_test::CTempDir tmp("recplayer-backup");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1280x800x24"));
    const std::string out = tmp.File("made.txt");
    ASSERT_EQ(corvane_test::RunProgram(
                  {"sh", "-c", "'" + Bin("recplayer_make_backup") + "' '" + tmp.File("") + "' > '" + out + "'"}),
              0);
    std::string folder = ReadAll(out);
    while (!folder.empty() && folder.back() == '\n') folder.pop_back();
    ASSERT_FALSE(folder.empty());
    UsePlayerEnvironment(tmp, xvfb);
    setenv("TZ", "UTC", 1);

    CXScreen screen(xvfb.Display());
    corvane_test::CPeerProcess player;
    ASSERT_TRUE(player.Start({Bin("recplayer"), folder}, tmp.File("player.log")));
    TWindow w;
    ASSERT_TRUE(screen.WaitWindow("Local Player", 30000, &w));
    TShot shot;
    ASSERT_TRUE(WaitNewPicture(screen, PictureOf(w), TShot{}, &shot)) << "no picture drawn";

    // The scale: the row above the buttons, right of its slower and faster buttons, its time
    // area 30 pixels in from its left; the view starts at the backup's start on a whole
    // minute (the fixture's records lie 10 and 600 seconds after 1700000000, the view starts
    // 20 seconds before that).
    const int scaleLeft = w.rect.x + 8 + kBackupSpeedButtons, scaleRight = w.rect.x + w.rect.w - 8,
              scaleBottom = w.rect.y + w.rect.h - 42;
    const int area = scaleLeft + 30, width = scaleRight - area;
    auto xAt = [&](int secondsAfterStart, int span) { return area + (secondsAfterStart + 20) * width / span; };
    const int rowY = scaleBottom - 24, barY = scaleBottom - 8;
    constexpr uint32_t kGreen = 0x569E08, kLayer = 0xFBFBFB;
    auto colour = [&](const TShot& s, int x, int y) { return s.At(x, y) & 0xFFFFFF; };
    EXPECT_EQ(colour(shot, xAt(640, 14400), rowY), kGreen) << "the second record";
    EXPECT_EQ(colour(shot, xAt(300, 14400), rowY), kLayer) << "the gap between the records";
    // The bar's centre: where the blue of the bar is, in its row.
    auto barX = [&](const TShot& s) {
        int first = -1, last = -1;
        for (int x = scaleLeft; x < scaleRight; ++x) {
            const uint32_t c = colour(s, x, barY);
            if (c == 0x2F7BD6 || c == 0x4A90E2) last = x, first = first < 0 ? x : first;
        }
        return first < 0 ? -1 : (first + last) / 2;
    };
    const int startX = barX(shot);
    EXPECT_NEAR(startX, xAt(12, 14400), 3) << "playing starts at the first record";

    // Two turns of the wheel over the second record: a second a pixel, with the time under
    // the mouse kept; a click 28 pixels (seconds) further on seeks there.
    // An hour across the scale shows the record some 26 pixels wide, a second a pixel 75.
    const int over = xAt(640, 14400);
    screen.Move(over, rowY);
    screen.Click(over, rowY, 4);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot s = screen.Shot();
            return colour(s, over + 6, rowY) == kGreen && colour(s, over + 20, rowY) == kLayer;
        },
        30000, 50))
        << "the first turn does not show an hour";
    screen.Click(over, rowY, 4);
    TShot zoomed;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            zoomed = screen.Shot();
            return colour(zoomed, over + 20, rowY) == kGreen;
        },
        30000, 50))
        << "a second a pixel: the record is 75 pixels wide";
    EXPECT_EQ(colour(zoomed, over - 60, rowY), kLayer);
    // Playing the second record, the backup row's faster button moves the bar on (a pixel a
    // second of the record at this zoom) ahead of the wall clock; slower twice brings it
    // behind the wall clock. Each by more than a pixel beyond what the looks leave open, once
    // the bar has stepped at the new pace.
    const int speedY = scaleBottom - 20, slowX = w.rect.x + 8 + 14, fastX = slowX + 34;
    auto barSeconds = [&] { return double(barX(screen.Shot())); };
    screen.Click(fastX, speedY);
    const TPace fast = MeasurePace(barSeconds, 10, 30000, 1);
    ASSERT_TRUE(fast.seen) << "faster: the bar does not move on by ten pixels";
    EXPECT_GT(fast.moved - 1, fast.hi) << "faster: " << fast.moved << " s of the record in up to " << fast.hi
                                       << " s of the wall clock";
    screen.Click(slowX, speedY);
    screen.Click(slowX, speedY);
    const TPace slow = MeasurePace(barSeconds, 4, 30000, 1);
    ASSERT_TRUE(slow.seen) << "slower: the bar does not move on by four pixels";
    EXPECT_LT(slow.moved + 1, slow.lo) << "slower: " << slow.moved << " s of the record in no less than " << slow.lo
                                       << " s of the wall clock";
    screen.Click(fastX, speedY);  // normal speed again

    // At four times the pace only key pictures are drawn, seconds apart: the picture stays
    // shown while the bar and the time display move on in between.
    screen.Click(fastX, speedY);
    screen.Click(fastX, speedY);
    const int fastFrom = barX(screen.Shot());
    // The picture area above the backup row (40 pixels high).
    TRect picture = PictureOf(w);
    picture.h -= 40;
    int blank = 0, shots = 0;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot s = screen.Shot();
            ++shots;
            if (s.Colours(picture) <= 16) ++blank;
            return barX(s) >= fastFrom + 8;
        },
        30000, 50))
        << "the bar stays at " << fastFrom;
    EXPECT_EQ(blank, 0) << "shots without a picture, of " << shots;
    screen.Click(slowX, speedY);
    screen.Click(slowX, speedY);  // normal speed again

    // The bar goes to the click and stays there: playing goes on from the time clicked.
    screen.Click(over + 28, rowY);
    int atX = -1;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            atX = barX(screen.Shot());
            return std::abs(atX - (over + 28)) <= 8;
        },
        30000, 100))
        << "the bar is at " << atX << ", the click was at " << over + 28;
    // Playing resumes at the key picture before the click (one every ten pictures here) and
    // reports its time again once it passes the time clicked: the bar then moves on from
    // there, a pixel a second, and never back.
    int lowest = atX;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            atX = barX(screen.Shot());
            lowest = std::min(lowest, atX);
            return atX >= over + 28 + 2;
        },
        30000, 100))
        << "the bar stays at " << atX;
    EXPECT_LE(atX, over + 28 + 12);
    EXPECT_GE(lowest, over + 28 - 8) << "the bar went back to " << lowest;

    // Maximised, the window fills the screen and offers restore in the same place, which
    // brings it back to its size.
    screen.Click(CaptionMaxX(w), w.rect.y + 16);
    TWindow big;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& x : screen.Windows())
                if (x.title == w.title && x.rect.w > w.rect.w + 100) return big = x, true;
            return false;
        },
        30000, 100))
        << "maximise did not grow the window";
    screen.Click(CaptionMaxX(big), big.rect.y + 16);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& x : screen.Windows())
                if (x.title == w.title && x.rect.w == w.rect.w && x.rect.h == w.rect.h) return true;
            return false;
        },
        30000, 100))
        << "restore did not bring the window back";

    const int status = player.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace acceptance
