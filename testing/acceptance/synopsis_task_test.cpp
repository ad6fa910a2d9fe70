// The simulated NVR's finished synopsis task as the operator opens it: the NVR's share holds
// the folder its extraction wrote from a 2-minute recording in which boxes keep crossing the
// picture. Opened from the finished page's task list, it plays; its position runs to the
// planned length and starts again from the first frame; the object pictures come on
// ceil(objects / 9) pages, the first pane showing the composer's own picture of the first
// object. Exported through the export dialog, its local copy equals the folder, copied from
// the share and, when the share cannot be reached, from the NVR's FTP service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "synopsis/condenser/tests/composer_view.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/synopsis_page.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/test_support.h"

// The NVR simulator's synopsis task folder is made in the product tree only.
#ifdef CORVANE_SIM_SUMMARY_TASK
namespace acceptance {
namespace {

// The play row's fast button; the position slider's row (its filled part in the slider's
// colour shows how far the play is).
inline constexpr int kFastX = 687, kPlayY = 1027;
inline constexpr int kSliderLeft = 530, kSliderRight = 1333, kSliderY = 998;
inline constexpr uint32_t kSliderFill = 0x3C8CDC;
// The last stretch of the slider, which the play at speed 4 crosses in about a second (the
// player's own test checks the exact last frame).
inline constexpr int kNearEnd = 60;
// The object pictures option, the next page button, and the grid's nine cells.
inline constexpr int kPictureModeX = 1754, kModeY = 88, kPrevPageX = 604, kNextPageX = 760, kPageY = 1027;
inline constexpr int kCellX[3] = {530, 798, 1064}, kCellY[3] = {104, 396, 689}, kCellW = 268, kCellH = 290;

// The right end of the slider's filled part; the slider's left end when nothing is filled.
int SliderFill(const TShot& shot) {
    int right = kSliderLeft;
    for (int x = kSliderLeft; x <= kSliderRight; ++x)
        if ((shot.At(x, kSliderY) & 0xFFFFFF) == kSliderFill) right = x;
    return right;
}

TRect Cell(int n) { return TRect{kCellX[n % 3], kCellY[n / 3], kCellW, kCellH}; }

// The black picture area of a cell (rows and columns that are mostly black; the label
// below it has black letters): its bounds, false when the cell shows no pane.
bool PaneArea(const TShot& shot, int n, TRect* area) {
    const TRect c = Cell(n);
    auto black = [&](int x, int y) { return (shot.At(x, y) & 0xFFFFFF) == 0; };
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = c.y; y < c.y + c.h; ++y) {
        int row = 0;
        for (int x = c.x; x < c.x + c.w; ++x) row += black(x, y);
        if (row > c.w / 2) bottom = y, top = top < 0 ? y : top;
    }
    if (top < 0 || bottom - top < c.h / 2) return false;
    for (int x = c.x; x < c.x + c.w; ++x) {
        int col = 0;
        for (int y = top; y <= bottom; ++y) col += black(x, y);
        if (col > (bottom - top) / 2) right = x, left = left < 0 ? x : left;
    }
    if (left < 0) return false;
    *area = TRect{left, top, right - left + 1, bottom - top + 1};
    return true;
}

int Panes(const TShot& shot) {
    int n = 0;
    TRect r;
    for (int k = 0; k < 9; ++k) n += PaneArea(shot, k, &r);
    return n;
}

uint8_t Clamp(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// The share of the picture's pixels that the screen shows within a few steps of their
// colour, the picture at its own size in the middle of the pane's area.
double PictureMatch(const TShot& shot, const TRect& area, const condenser_test::TComposerPicture& pic) {
    const int x0 = area.x + (area.w - pic.width) / 2, y0 = area.y + (area.h - pic.height) / 2;
    int same = 0;
    for (int r = 0; r < pic.height; ++r)
        for (int c = 0; c < pic.width; ++c) {
            const int k = (r / 2) * (pic.width / 2) + std::min(c / 2, pic.width / 2 - 1);
            const int y = pic.planes[0][size_t(r) * pic.width + c] - 16, u = pic.planes[1][k] - 128,
                      v = pic.planes[2][k] - 128;
            const int want[3] = {Clamp((298 * y + 409 * v + 128) >> 8), Clamp((298 * y - 100 * u - 208 * v + 128) >> 8),
                                 Clamp((298 * y + 516 * u + 128) >> 8)};
            const uint32_t p = shot.At(x0 + c, y0 + r);
            const int got[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
            bool near = true;
            for (int i = 0; i < 3; ++i) near = near && std::abs(got[i] - want[i]) <= 6;
            same += near;
        }
    return double(same) / (pic.width * pic.height);
}

std::string Diagnose(const TShot& shot, const condenser_test::TComposerPicture& pic) {
    TRect a;
    if (!PaneArea(shot, 0, &a)) return "no pane";
    std::string out = "area " + std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.w) + "x" +
                      std::to_string(a.h) + " picture " + std::to_string(pic.width) + "x" + std::to_string(pic.height);
    double best = 0;
    int bx = 0, by = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            const double m = PictureMatch(shot, TRect{a.x + dx, a.y + dy, a.w, a.h}, pic);
            if (m > best) best = m, bx = dx, by = dy;
        }
    return out + " best " + std::to_string(best) + " at " + std::to_string(bx) + "," + std::to_string(by) + " centre " +
           std::to_string(PictureMatch(shot, a, pic));
}

// The desk's player logs every tenth frame it hands to the display while this variable is set.
class CDrawLog {
public:
    CDrawLog() { setenv("CORVANE_SYNOPSIS_DRAW_LOG", "10", 1); }
    ~CDrawLog() { unsetenv("CORVANE_SYNOPSIS_DRAW_LOG"); }
    CDrawLog(const CDrawLog&) = delete;
    CDrawLog& operator=(const CDrawLog&) = delete;

    struct TLine {
        int draws = 0, frame = 0;
        double speed = 0;
    };
    // The player's lines of the desk's log: frames drawn so far, the frame drawn, its speed.
    static std::vector<TLine> Read(const std::string& log) {
        std::vector<TLine> out;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("synopsis player: ");
            TLine l;
            int length = 0;
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at, "synopsis player: %d frames drawn, frame %d of %d, speed %lf", &l.draws,
                            &l.frame, &length, &l.speed) == 4)
                out.push_back(l);
        }
        return out;
    }
};

TEST(VideoSynopsis, TheNvrsFinishedTaskPlaysToItsLengthAndShowsItsObjectsOnPages) {
    int32_t objects = 0;
    condenser_test::TComposerPicture first;
    corvane_test::CTempDir dir("acc_synopsis_task");
    setenv("TMPDIR", dir.Path().c_str(), 1);
    ASSERT_TRUE(condenser_test::ComposerFirstPicture(CORVANE_SIM_SUMMARY_TASK, &objects, &first));
    ASSERT_GT(objects, 18) << "the task's objects fill three pages at least";
    unsetenv("TMPDIR");

    const std::filesystem::path share = dir.File("share1");
    const CShareMapping mapping(share);
    const CDrawLog drawLog;
    TSimSpec sim;
    sim.args = {"--type-code", "115", "--share", share.string(), "--summary-task", CORVANE_SIM_SUMMARY_TASK};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary day " + std::to_string(TodayStart())), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(SearchFinishedTasks(s));

    // The first task of "Video_Summary_List" opens from the share and plays.
    const TShot before = s.Screen().Shot();
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    ASSERT_TRUE(WaitChange(s, before, kSynopsisDisplay, 0.05)) << "the display shows no synopsis";
    const int start = SliderFill(s.Screen().Shot());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return SliderFill(s.Screen().Shot()) > start + 10; }, 30000, 50))
        << "the position does not move on";
    s.Keep("synopsis_task_playing");

    // Four times as fast, the position runs to the end of the plan and starts again.
    for (int k = 0; k < 3; ++k) s.Screen().Click(kFastX, kPlayY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return SliderFill(s.Screen().Shot()) >= kSliderRight - kNearEnd; }, 60000, 20))
        << "the position does not reach the planned length";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return SliderFill(s.Screen().Shot()) <= kSliderLeft + 40; }, 30000, 20))
        << "the synopsis does not start again";
    const TShot again = s.Screen().Shot();
    EXPECT_TRUE(WaitChange(s, again, kSynopsisDisplay, 0.0005)) << "the synopsis does not play on";
    // Every step of the plan was drawn: between two lines of the player's draw log at one
    // speed, the frame moved on by the frames drawn times the speed (a line pair across the
    // start again or a change of speed says nothing).
    const auto lines = CDrawLog::Read(s.RunDir() + "/data/corvane/log/gui.log");
    int pairs = 0;
    for (size_t k = 1; k < lines.size(); ++k) {
        const CDrawLog::TLine &a = lines[k - 1], &b = lines[k];
        if (a.speed != b.speed || b.frame < a.frame) continue;
        EXPECT_EQ(b.frame - a.frame, int((b.draws - a.draws) * a.speed))
            << "from frame " << a.frame << " at speed " << a.speed;
        ++pairs;
    }
    EXPECT_GE(pairs, 10) << "the draw log holds " << lines.size() << " lines";

    // The object pictures: nine panes a page, the first the composer's picture of the first
    // object; the last page holds the rest.
    s.Screen().Click(kPictureModeX, kModeY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Panes(s.Screen().Shot()) == 9; }, 30000, 50))
        << "no page of nine pictures";
    TRect area;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return PaneArea(shot, 0, &area) && PictureMatch(shot, area, first) > 0.9;
        },
        30000, 50))
        << "the first pane does not show the first object's picture: " << Diagnose(s.Screen().Shot(), first);
    s.Keep("synopsis_task_pictures");
    const int pages = (objects + 8) / 9;
    for (int p = 1; p < pages; ++p) {
        const TShot shown = s.Screen().Shot();
        s.Screen().Click(kNextPageX, kPageY);
        ASSERT_TRUE(WaitChange(s, shown, Cell(0), 0.01)) << "page " << p + 1 << " does not show";
    }
    const int last = objects - 9 * (pages - 1);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Panes(s.Screen().Shot()) == last; }, 30000, 50))
        << "the last page shows " << Panes(s.Screen().Shot()) << " pictures, not " << last;
    // There is no page after the last: Next stays there, so Previous shows a full page and
    // Next the last again.
    s.Screen().Click(kNextPageX, kPageY);
    s.Screen().Click(kPrevPageX, kPageY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Panes(s.Screen().Shot()) == 9; }, 30000, 50))
        << "Previous from the last page shows " << Panes(s.Screen().Shot()) << " pictures";
    s.Screen().Click(kNextPageX, kPageY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Panes(s.Screen().Shot()) == last; }, 30000, 50));
}

// The two folders hold the same tree with the same bytes, empty folders too.
bool SameTree(const std::filesystem::path& a, const std::filesystem::path& b) {
    return std::filesystem::is_directory(a) && std::filesystem::is_directory(b) &&
           corvane_test::RunProgram({"diff", "-r", a.string(), b.string()}) == 0;
}

// The export dialog opened (by the page's button, or by the page itself when the share
// does not show the task's folder) and started; the local copy must equal `want`.
testing::AssertionResult ExportEquals(CDeskSession& s, const std::filesystem::path& local,
                                      const std::filesystem::path& want) {
    TWindow wnd;
    if (!s.Screen().WaitWindow("DlgSummaryExport", 30000, &wnd))
        return testing::AssertionFailure() << "no export dialog";
    s.Screen().Click(wnd.rect.x + kDialogStartDx, wnd.rect.y + kDialogStartDy);
    if (!corvane_test::WaitUntil([&] { return SameTree(local, want); }, 60000, 250))
        return testing::AssertionFailure() << "the local copy " << local << " differs from " << want;
    // The dialog says the copy is done, in green.
    auto green = [&] {
        const TShot shot = s.Screen().Shot();
        int n = 0;
        for (int y = wnd.rect.y; y < wnd.rect.y + wnd.rect.h; ++y)
            for (int x = wnd.rect.x; x < wnd.rect.x + wnd.rect.w; ++x) {
                const uint32_t p = shot.At(x, y);
                n += (p >> 16 & 0xFF) < 90 && (p >> 8 & 0xFF) > 180 && (p & 0xFF) < 90;
            }
        return n;
    };
    if (!corvane_test::WaitUntil([&] { return green() > 20; }, 30000, 50))
        return testing::AssertionFailure() << "the dialog does not say the copy is done";
    return testing::AssertionSuccess();
}

TEST(VideoSynopsis, TheNvrsFinishedTaskIsExportedFromTheShareAndByFtp) {
    corvane_test::CTempDir dir("acc_synopsis_task_export");
    // The NVR's FTP service serves its disk: the share's folders lie below "/MTQ6142/disk"
    // there, where the task names its folder.
    constexpr char kUser[] = "nvrexport", kPassword[] = "export-test-pass";
    const std::filesystem::path ftpRoot = dir.File("ftproot");
    std::filesystem::create_directories(ftpRoot / "MTQ6142");
    corvane_test::CPeerProcess ftp;
    const std::string portFile = dir.File("ftp.port");
    ASSERT_TRUE(ftp.Start(
        {"/usr/bin/python3", std::string(getenv("CORVANE_SOURCE_DIR")) + "/compat/wininet/tests/ftp_server.py",
         ftpRoot.string(), kUser, kPassword, portFile},
        dir.File("ftp.log")));
    int ftpPort = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> ftpPort);
        },
        30000));

    const std::filesystem::path share = dir.File("share1");
    const CShareMapping mapping(share);
    TSimSpec sim;
    sim.args = {"--type-code",    "115",
                "--share",        share.string(),
                "--summary-task", CORVANE_SIM_SUMMARY_TASK,
                "--ftp",          "127.0.0.1:" + std::to_string(ftpPort) + ":" + kUser + ":" + kPassword};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary day " + std::to_string(TodayStart())), "ok");
    const std::filesystem::path folder = share / "synopsis" / "100" / "100";
    ASSERT_TRUE(SameTree(folder, CORVANE_SIM_SUMMARY_TASK)) << "the NVR's share does not hold the task's folder";
    ASSERT_TRUE(s.LogIn());
    // Reached through NAT (the FTP service's mapped port), the NVR lists its cameras later.
    ASSERT_TRUE(s.WaitCameraRows()) << "the device tree shows no cameras";
    ASSERT_TRUE(SearchFinishedTasks(s));
    const std::filesystem::path local = std::filesystem::path(s.HomeDir()) / "Videos" / "NVRRecord" / "100";

    // The share cannot be reached: opening the task brings up the export dialog, which
    // copies the folder from the NVR's FTP service.
    const std::filesystem::path disk = ftpRoot / "MTQ6142" / "disk";
    std::filesystem::rename(share, disk);
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    EXPECT_TRUE(ExportEquals(s, local, CORVANE_SIM_SUMMARY_TASK)) << "by FTP";
    s.Keep("synopsis_task_export_ftp");

    // The share back: the task opens from it and plays; the export button's dialog (still
    // open) copies the share's folder.
    std::filesystem::rename(disk, share);
    std::filesystem::remove_all(local);
    const TShot before = s.Screen().Shot();
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    ASSERT_TRUE(WaitChange(s, before, kSynopsisDisplay, 0.05)) << "the display shows no synopsis";
    s.Screen().Click(kExportX, kExportY);
    EXPECT_TRUE(ExportEquals(s, local, folder)) << "from the share";
    s.Keep("synopsis_task_export_share");
}

}  // namespace
}  // namespace acceptance
#endif
