// The video synopsis page as the operator uses it against a simulated synopsis NVR: the
// page's tab, the running page of the NVR with its unfinished tasks, the NVR's progress and
// space notices reaching the table and its labels, the stop icon of the running task, which
// asks first and then stops it on the NVR; and the finished page's search for today's
// tasks, whose first task gets a new name; and the export of a task's folder from the share,
// whose local copy equals it; and a finished task opened from the share playing on the page's
// display, with the task's recording played beside it: its record scale's marker follows the
// play time, a click on the scale seeks the recording there, the wheel zooms it, and the
// recording is stopped; and a synopsis folder of the local disk chosen in the folder
// browser of the play row's local play button plays on the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "synopsis/condenser/tests/fixture_writer.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/synopsis_page.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The page's tab in the title bar, its "Running Tasks" tab, the NVR's row of the running
// page, the task table's first row (its progress cell and its stop icon) and the space labels.
inline constexpr int kRunningTabX = 530, kRunningTabY = 55, kFinishedTabX = 362;
inline constexpr int kNvrRowX = 320, kNvrRowY = 112;
inline const TRect kTaskRows{520, 98, 1400, 160};
inline const TRect kFirstProgress{1220, 98, 100, 20};
inline constexpr int kFirstStopX = 1379, kFirstStopY = 108;
inline const TRect kSpaceLabels{512, 1020, 700, 20};
// The rename button of the finished page's first task row (the edit takes its place; the
// confirm button the rename button's).
inline constexpr int kRenameX = 460;
// The synopsis picture in the display (16:9 across its width).
inline const TRect kSynopsisVideo{540, 330, 780, 430};
// The record area beside it: the record pane (its big play button in the middle) and the
// stop button of its row.
inline const TRect kRecordPane{1345, 112, 470, 262};
inline constexpr int kRecordStopX = 1388, kRecordStopY = 430;
inline const TRect kRecordPlayButton{1560, 224, 40, 40};
// The play row: the play button (the pause button in its place while it plays), the stop
// button and the sparse end of the density slider.
inline constexpr int kPlayX = 596, kStopX = 641, kPlayY = 1027, kSparseX = 988;
inline const TRect kPlayRow{520, 1012, 340, 30};
// The record scale under the record pane (its drawable part starts 30 pixels in), and a
// point on it inside the task's recording.
inline const TRect kRecScale{1340, 384, 480, 28};
inline constexpr int kScaleLeft = 1370, kScaleClickX = 1430, kScaleY = 398;
// Beside the play marker, for the wheel and the axis drag.
inline constexpr int kScaleWheelX = 1630;
// The filter column's region button and its confirm button.
inline constexpr int kRegionX = 1882, kRegionY = 396, kConfirmX = 1865, kConfirmY = 993;
// The options of the composed video and of the object pictures above the display.
inline constexpr int kVideoModeX = 1618, kPictureModeX = 1754, kModeY = 88;
// The full-screen button of the play row, and the device tree the full screen covers.
inline constexpr int kFullScreenX = 1279;
inline const TRect kDeviceTree{10, 130, 250, 600};
// The synopsis NVR: a model that makes synopses.
const std::vector<std::string> kSynopsisNvr = {"--type-code", "115"};

size_t Logged(const std::string& log, uint16_t event) {
    size_t n = 0;
    for (const auto& r : corvane_test::ReadSimRequestLog(log)) n += r.wEvent == event;
    return n;
}

// The centre of the record scale's play marker (its blue head) on a shot; -1 without it.
int MarkerX(const TShot& shot) {
    long sum = 0, n = 0;
    for (int y = kRecScale.y; y < kRecScale.y + kRecScale.h; ++y)
        for (int x = kRecScale.x; x < kRecScale.x + kRecScale.w; ++x) {
            const uint32_t p = shot.At(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (std::abs(r - 0x2F) < 24 && std::abs(g - 0x7B) < 24 && std::abs(b - 0xD6) < 24) sum += x, ++n;
        }
    return n ? int(sum / n) : -1;
}

// The times of the seeks (VCR code 4) the NVR got for played recordings.
std::vector<uint32_t> VcrSeeks(const std::string& log) {
    std::vector<uint32_t> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_PLAYREC_VCRCTRL_CMD && r.body.size() >= 11 && r.body[4] == 4)
            out.push_back(uint32_t(r.body[7] | r.body[8] << 8 | r.body[9] << 16) | uint32_t(r.body[10]) << 24);
    return out;
}

// The columns of the record scale where the band of records shows (between the marker, the
// ticks and the labels drawn over it).
struct TBand {
    int left = -1, right = -1;
    int Width() const { return left < 0 ? 0 : right - left + 1; }
};
TBand BandOf(const TShot& shot) {
    TBand b;
    for (int x = kRecScale.x; x < kRecScale.x + kRecScale.w; ++x)
        for (int y = kRecScale.y + 1; y < kRecScale.y + kRecScale.h - 1; ++y) {
            const uint32_t p = shot.At(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            if (std::abs(r - 81) > 12 || std::abs(g - 158) > 12 || std::abs(bl - 202) > 12) continue;
            if (b.left < 0) b.left = x;
            b.right = x;
            break;
        }
    return b;
}

// The share of a part of a shot that is black, or nearly: the player's window without a frame.
double DarkShare(const TShot& shot, const TRect& r) {
    long dark = 0, all = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x, ++all) {
            const uint32_t p = shot.At(x, y);
            dark += ((p >> 16) & 0xFF) < 24 && ((p >> 8) & 0xFF) < 24 && (p & 0xFF) < 24;
        }
    return all ? double(dark) / double(all) : 0.0;
}

// Pixels of the red tip text over the record pane.
int TipRed(const TShot& shot) {
    int n = 0;
    for (int y = kRecordPane.y; y < kRecordPane.y + kRecordPane.h; ++y)
        for (int x = kRecordPane.x; x < kRecordPane.x + kRecordPane.w; ++x) {
            const uint32_t p = shot.At(x, y);
            n += ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 70 && (p & 0xFF) < 70;
        }
    return n;
}

TEST(VideoSynopsis, RunningPageFollowsTheNvrsTasksAndStopsOneAfterTheQuestion) {
    corvane_test::CTempDir dir("acc_synopsis");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = kSynopsisNvr;
    sim.args.insert(sim.args.end(), {"--request-log", log});
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    const TShot live = s.Screen().Shot();
    s.Screen().Click(kSynopsisTabX, kTitleY);
    ASSERT_TRUE(WaitChange(s, live, TRect{300, 40, 1600, 900}, 0.2)) << "the synopsis page does not show";
    s.Screen().Click(kRunningTabX, kRunningTabY);
    const TShot empty = s.Screen().Shot();
    s.Screen().DoubleClick(kNvrRowX, kNvrRowY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR_QUERY_EXTRACT_TASK_REQ) > 0; }, 30000, 50))
        << "activating the NVR asks for no tasks";
    ASSERT_TRUE(WaitChange(s, empty, kTaskRows, 0.01)) << "the running page lists no tasks";
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return DarkTextWidth(s.Screen().Shot(), kTaskRows, 0x707070) > 600; }, 30000, 50))
        << "the task rows hold no text";

    // The NVR's notices: task 120 runs on, and the synopsis disk's figures.
    const TShot listed = s.Screen().Shot();
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary progress 120 55"), "ok 1");
    EXPECT_TRUE(WaitChange(s, listed, kFirstProgress, 0.01)) << "the progress notice changes nothing";
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary space 2000 1500 120"), "ok 1");
    EXPECT_TRUE(WaitChange(s, listed, kSpaceLabels, 0.01)) << "the space labels stay";
    s.Keep("synopsis_running");

    // The running task's first icon asks; Yes stops it on the NVR.
    std::vector<unsigned long> before;
    for (const TWindow& w : s.Screen().Windows()) before.push_back(w.id);
    s.Screen().Click(kFirstStopX, kFirstStopY);
    TWindow question{};
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.rect.w < 1000 && w.rect.h < 400 &&
                    std::find(before.begin(), before.end(), w.id) == before.end()) {
                    question = w;
                    return true;
                }
            return false;
        },
        30000, 50))
        << "the stop icon asks nothing";
    EXPECT_EQ(Logged(log, NC_NVR_STOP_EXTRACT_TASK_REQ), 0u) << "stopped before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR_STOP_EXTRACT_TASK_REQ) == 1; }, 30000, 50))
        << "Yes stops nothing";
}

TEST(VideoSynopsis, FinishedPageSearchesTodaysTasksAndRenamesOne) {
    corvane_test::CTempDir dir("acc_synopsis_done");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = kSynopsisNvr;
    sim.args.insert(sim.args.end(), {"--request-log", log});
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary day " + std::to_string(TodayStart())), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    const TShot live = s.Screen().Shot();
    s.Screen().Click(kSynopsisTabX, kTitleY);
    ASSERT_TRUE(WaitChange(s, live, TRect{300, 40, 1600, 900}, 0.2)) << "the synopsis page does not show";
    const TShot page = s.Screen().Shot();
    s.Screen().Click(kSearchX, kSearchY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR_QUERY_EXTRACT_TASK_REQ) == 1; }, 30000, 50))
        << "the search asks nothing";
    ASSERT_TRUE(WaitChange(s, page, kFinishedTree, 0.02)) << "the tree shows no finished tasks";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return DarkTextWidth(s.Screen().Shot(), kFinishedTree, 0x707070) > 40; },
                                        30000, 50))
        << "the tree's rows hold no names";

    // The first task: selected, renamed through its edit, confirmed.
    s.Screen().Click(kFirstTaskX, kFirstTaskY);
    s.Screen().Click(kRenameX, kFirstTaskY);
    s.Screen().Key("ctrl+a");
    s.Screen().Type("Gate morning");
    s.Screen().Click(kRenameX, kFirstTaskY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return Logged(log, NC_NVR_MODIFY_EXTRACT_NAME_TASK_REQ) == 1; }, 30000, 50))
        << "the new name is not sent";
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR_MODIFY_EXTRACT_NAME_TASK_REQ) {
            ASSERT_GE(r.body.size(), 118u + 13u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.body[118]), 13), std::string("Gate morning\0", 13));
        }
    s.Keep("synopsis_finished");
}

// The tree of a folder: relative names, and each file's bytes.
std::vector<std::string> Tree(const std::filesystem::path& top) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(top, ec); !ec && it != decltype(it)();
         it.increment(ec)) {
        std::string entry = std::filesystem::relative(it->path(), top).string();
        if (it->is_regular_file()) {
            std::ifstream in(it->path(), std::ios::binary);
            entry += "=" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        out.push_back(entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(VideoSynopsis, AFinishedTaskIsExportedFromTheNvrsShare) {
    corvane_test::CTempDir dir("acc_synopsis_export");
    // The NVR's share holds task 100's synopsis folder.
    const std::filesystem::path share = dir.File("share");
    const std::filesystem::path folder = share / "synopsis" / "100" / "100";
    std::filesystem::create_directories(folder / "pictures");
    std::ofstream(folder / "index.dat") << "synopsis index";
    std::ofstream(folder / "pictures" / "1.jpg") << "picture";
    const CShareMapping mapping(share);
    TSimSpec sim;
    sim.args = kSynopsisNvr;
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary day " + std::to_string(TodayStart())), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(SearchFinishedTasks(s));

    // The first task opens from the share; the export button's dialog copies it.
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    s.Screen().Click(kExportX, kExportY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("DlgSummaryExport", 30000, &wnd)) << "no export dialog";
    const TShot dialog = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kDialogStartDx, wnd.rect.y + kDialogStartDy);
    const std::filesystem::path local = std::filesystem::path(s.HomeDir()) / "Videos" / "NVRRecord" / "100";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Tree(local) == Tree(folder); }, 30000, 50))
        << "the local copy differs from the share folder";
    EXPECT_TRUE(WaitChange(s, dialog, wnd.rect, 0.001)) << "the dialog says nothing";
    s.Keep("synopsis_exported");
}

TEST(VideoSynopsis, AFinishedTaskOpenedFromTheShareOnTheFinishedPagePlays) {
    corvane_test::CTempDir dir("acc_synopsis_play");
    // Task 100's folder on the NVR's share: a composer folder of two objects crossing a grey
    // background.
    const std::filesystem::path share = dir.File("share");
    condenser_test::Scene scene;
    scene.movers.push_back({1, 5, 80, 20, 100, 3, 0, 48, 40, {81, 90, 240}, 1});
    scene.movers.push_back({2, 20, 70, 280, 40, -2, 2, 40, 48, {210, 16, 146}, 1});
    condenser_test::WriteV300Dir(share / "synopsis" / "100" / "100", scene);
    const CShareMapping mapping(share);
    // The NVR has recorded today, a recording a minute, so the task's camera has its stretch.
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = kSynopsisNvr;
    sim.args.insert(sim.args.end(), {"--request-log", log});
    sim.records = {"1440:" + std::to_string(TodayStart())};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary day " + std::to_string(TodayStart())), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(SearchFinishedTasks(s));

    const TShot before = s.Screen().Shot();
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    ASSERT_TRUE(WaitChange(s, before, kSynopsisDisplay, 0.05)) << "the display shows no synopsis";
    // The player's window shows black until its first frame is drawn.
    TShot playing = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            playing = s.Screen().Shot();
            return DarkShare(playing, kSynopsisVideo) < 0.5;
        },
        30000, 50))
        << "the player shows no frame";
    // The objects move: frame after frame the display changes.
    EXPECT_TRUE(WaitChange(s, playing, kSynopsisDisplay, 0.0005)) << "the synopsis does not play";
    s.Keep("synopsis_playing");

    // Beside it the task's recording plays: asked for, started, and drawn frame after frame.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR30_START_PLAYREC_REQ) == 1; }, 30000, 50))
        << "the task's recording is not played";
    const TShot recording = s.Screen().Shot();
    EXPECT_TRUE(WaitChange(s, recording, kRecordPane, 0.01)) << "the record pane shows no recording";
    s.Keep("synopsis_record_playing");
    // The record scale under the record pane: its marker moves on with the play time.
    const int marker = MarkerX(s.Screen().Shot());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return MarkerX(s.Screen().Shot()) > marker; }, 30000, 100))
        << "the play marker does not follow the recording (at " << marker << ")";
    // A click on the scale brings the marker under the mouse and seeks the recording there.
    const size_t vcrs = VcrSeeks(log).size();
    s.Screen().Click(kScaleClickX, kScaleY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return VcrSeeks(log).size() > vcrs; }, 30000, 50))
        << "a click on the record scale does not seek the recording";
    // The two minutes of the task fit the scale at a second a pixel, from the task's start.
    if (VcrSeeks(log).size() > vcrs) {
        EXPECT_EQ(VcrSeeks(log)[vcrs], TodayStart() + (kScaleClickX - kScaleLeft));
    }
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return std::abs(MarkerX(s.Screen().Shot()) - kScaleClickX) <= 40; }, 30000, 100))
        << "the marker does not come to the click";
    s.Keep("synopsis_record_scale");
    // A turn of the wheel backwards beside the marker zooms the scale out about the marker (an
    // hour across): the two minutes become a short stretch of the band. Forwards they come back.
    TBand band;
    auto bandIs = [&](const std::function<bool(const TBand&)>& want) {
        return corvane_test::WaitUntil([&] { return want(band = BandOf(s.Screen().Shot())); }, 30000, 100);
    };
    s.Screen().Click(kScaleWheelX, kScaleY, 5);
    EXPECT_TRUE(bandIs([](const TBand& b) { return b.Width() > 0 && b.Width() < 40; }))
        << "the wheel does not zoom the record scale out (the band is " << band.Width() << " pixels wide)";
    s.Keep("synopsis_record_scale_zoomed");
    s.Screen().Click(kScaleWheelX, kScaleY, 4);
    EXPECT_TRUE(bandIs([](const TBand& b) { return b.Width() > 100; }))
        << "the wheel does not zoom the record scale in (the band is " << band.Width() << " pixels wide)";
    // The axis dragged towards earlier times moves the two minutes to the right; a click near
    // their end seeks there, and when the recording reaches the end the scale shows the two
    // minutes from its left again.
    const int bandLeft = band.left;
    s.Screen().Drag(kScaleWheelX, kScaleY, kScaleWheelX + 100, kScaleY);
    EXPECT_TRUE(bandIs([&](const TBand& b) { return b.left >= bandLeft + 90; }))
        << "the dragged axis does not move the band (from " << bandLeft << " to " << band.left << ")";
    if (band.Width() > 100 && std::abs(MarkerX(s.Screen().Shot()) - band.right) > 20) {
        s.Screen().Click(band.right - 2, kScaleY);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return BandOf(s.Screen().Shot()).left == kScaleLeft; }, 30000, 100))
            << "the end of the range does not bring the scale back to the range";
        s.Keep("synopsis_record_scale_end");
    }
    // Its stop button stops it; the pane offers its play button again.
    auto darkShare = [&](const TRect& r) {
        const TShot shot = s.Screen().Shot();
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += (shot.At(x, y) & 0xFFFFFF) == 0x131419;
        return double(n) / (r.w * r.h);
    };
    s.Screen().Click(kRecordStopX, kRecordStopY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR30_STOP_PLAYREC_REQ) == 1; }, 30000, 50))
        << "the recording is not stopped";
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            int white = 0;
            for (int y = kRecordPlayButton.y; y < kRecordPlayButton.y + kRecordPlayButton.h; ++y)
                for (int x = kRecordPlayButton.x; x < kRecordPlayButton.x + kRecordPlayButton.w; ++x)
                    white += (shot.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
            return darkShare(kRecordPane) > 0.7 && white > 100;
        },
        30000, 50))
        << "the stopped record pane shows no play button";

    // A region drawn with the mouse across the objects' road and confirmed is drawn in green
    // over the synopsis, which plays on.
    auto greenIn = [&](const TRect& r) {
        const TShot shot = s.Screen().Shot();
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += (shot.At(x, y) & 0xFFFFFF) == 0x00FF00;
        return n;
    };
    s.Screen().Click(kRegionX, kRegionY);
    s.Screen().Drag(700, 400, 1100, 700);
    s.Screen().Click(kConfirmX, kConfirmY);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            return greenIn(TRect{700, 390, 400, 20}) > 300;
        },
        30000, 50))
        << "no region over the synopsis";
    const TShot region = s.Screen().Shot();
    EXPECT_TRUE(WaitChange(s, region, kSynopsisDisplay, 0.0005)) << "the synopsis does not play in the region";
    s.Keep("synopsis_region");

    // The object pictures: a white grid of picture panes takes the display's place; back
    // to the composed video, the synopsis plays again.
    auto whiteIn = [&](const TRect& r) {
        const TShot shot = s.Screen().Shot();
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += (shot.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
        return n;
    };
    s.Screen().Click(kPictureModeX, kModeY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return whiteIn(kSynopsisDisplay) > 20000; }, 30000, 50))
        << "no picture grid on the display";
    s.Keep("synopsis_pictures");
    const TShot pictures = s.Screen().Shot();
    s.Screen().Click(kVideoModeX, kModeY);
    EXPECT_TRUE(WaitChange(s, pictures, kSynopsisDisplay, 0.3)) << "the composed video does not come back";

    // Full screen covers the whole screen, the device tree too; a double click brings the
    // page back.
    const TShot inPage = s.Screen().Shot();
    s.Screen().Click(kFullScreenX, kPlayY);
    ASSERT_TRUE(WaitChange(s, inPage, kDeviceTree, 0.5)) << "the synopsis does not go full screen";
    s.Keep("synopsis_full_screen");
    s.Screen().DoubleClick(960, 540);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(inPage, kDeviceTree) < 0.01; }, 30000, 50))
        << "the page does not come back from full screen";

    // The running page hides the player; back on the finished page it shows again.
    s.Screen().Click(kRunningTabX, kRunningTabY);
    ASSERT_TRUE(WaitChange(s, playing, kSynopsisDisplay, 0.3)) << "the player stays over the running page";
    const TShot running = s.Screen().Shot();
    s.Screen().Click(kFinishedTabX, kRunningTabY);
    ASSERT_TRUE(WaitChange(s, running, kSynopsisDisplay, 0.3)) << "the player does not come back";
    // Another page of the main window leaves no player over it.
    const TShot back = s.Screen().Shot();
    s.Screen().Click(kLiveTabX, kTitleY);
    ASSERT_TRUE(WaitChange(s, back, kSynopsisDisplay, 0.3)) << "the player stays over the live page";
    const TShot livePage = s.Screen().Shot();
    s.Screen().Click(kSynopsisTabX, kTitleY);
    ASSERT_TRUE(WaitChange(s, livePage, kSynopsisDisplay, 0.3)) << "the player does not come back with its page";

    // The sparsest density plans the synopsis again, and it plays on.
    const TShot beforeSparse = s.Screen().Shot();
    s.Screen().Click(kSparseX, kPlayY);
    EXPECT_TRUE(WaitChange(s, beforeSparse, kSynopsisDisplay, 0.0005)) << "no synopsis after the density change";

    // Pause puts the play button back; play goes on; stop empties the display.
    const TShot row = s.Screen().Shot();
    s.Screen().Click(kPlayX, kPlayY);
    ASSERT_TRUE(WaitChange(s, row, TRect{kPlayX - 20, kPlayY - 12, 40, 24}, 0.05)) << "pause shows no play button";
    const TShot paused = s.Screen().Shot();
    s.Screen().Click(kPlayX, kPlayY);
    EXPECT_TRUE(WaitChange(s, paused, kSynopsisDisplay, 0.0005)) << "the synopsis does not go on";
    s.Screen().Click(kStopX, kPlayY);
    double dark = 0;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            dark = DarkShare(s.Screen().Shot(), kSynopsisVideo);
            return dark > 0.9;
        },
        30000, 50))
        << "stop leaves the synopsis on the display (" << dark << " of it black)";
}

// The record area reports what the NVR refuses over its picture: a refused record query, a
// start refused in its notification, and a query the NVR never answers, which ends its wait.
TEST(VideoSynopsis, TheRecordPaneShowsTheNvrsRecordErrorsAndGivesUpAnUnansweredQuery) {
    corvane_test::CTempDir dir("acc_synopsis_rec_errors");
    const std::filesystem::path share = dir.File("share");
    condenser_test::Scene scene;
    scene.movers.push_back({1, 5, 80, 20, 100, 3, 0, 48, 40, {81, 90, 240}, 1});
    condenser_test::WriteV300Dir(share / "synopsis" / "100" / "100", scene);
    const CShareMapping mapping(share);
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = kSynopsisNvr;
    sim.args.insert(sim.args.end(), {"--request-log", log});
    sim.records = {"1440:" + std::to_string(TodayStart())};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary day " + std::to_string(TodayStart())), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(SearchFinishedTasks(s));
    auto tipShown = [&](int ms) {
        return corvane_test::WaitUntil([&] { return TipRed(s.Screen().Shot()) > 30; }, ms, 100);
    };
    auto tipGone = [&] { return corvane_test::WaitUntil([&] { return TipRed(s.Screen().Shot()) == 0; }, 30000, 100); };
    ASSERT_EQ(TipRed(s.Screen().Shot()), 0) << "red over the record pane before anything failed";

    // The record query refused: its error over the picture, gone after its five seconds.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "record-fail query 44002"), "ok");
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    EXPECT_TRUE(tipShown(30000)) << "a refused record query shows nothing over the record pane";
    s.Keep("synopsis_record_query_refused");
    EXPECT_TRUE(tipGone()) << "the tip stays";
    EXPECT_EQ(Logged(log, NC_NVR30_START_PLAYREC_REQ), 0u) << "a refused query still played";

    // The records come but the play is refused in its start notification.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "record-fail play 44003"), "ok");
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR30_START_PLAYREC_REQ) == 1; }, 30000, 50))
        << "the task's recording is not asked for";
    EXPECT_TRUE(tipShown(30000)) << "a refused start shows nothing over the record pane";
    s.Keep("synopsis_record_play_refused");
    EXPECT_TRUE(tipGone()) << "the tip stays";

    // The NVR says nothing to the next query: the wait ends with the search's failure.
    const size_t queries = Logged(log, NC_NVR30_QUERY_DVSEVENT_REQ);
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                       "fault " + std::to_string(NC_NVR30_QUERY_DVSEVENT_REQ) + " silent 1"),
              "ok");
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR30_QUERY_DVSEVENT_REQ) > queries; }, 30000, 50))
        << "the range is not asked for again";
    EXPECT_EQ(TipRed(s.Screen().Shot()), 0) << "the query failed before its wait ran out";
    EXPECT_TRUE(tipShown(70000)) << "an unanswered query leaves the record pane waiting";
    s.Keep("synopsis_record_query_unanswered");
    // Given up, the range can be asked for again, and now it plays (the NVR link still holds
    // its wait for the unanswered request, which delays the next request by up to 30 s).
    EXPECT_TRUE(tipGone()) << "the tip stays";
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR30_START_PLAYREC_REQ) == 2; }, 70000, 100))
        << "after the failure the task's recording does not play";
}

// The playback page's pin button (pane tool bars inside the panes, off the scales), the
// synopsis information button, the first pane's scale strip (the wheel zooms it) and the
// bottom rows of its band, where a task's button shows.
inline constexpr int kPinX = 1893, kPinY = 55, kShowInfoX = 1714, kShowInfoY = 363;
inline const int kPaneScaleX = PlaybackScaleDayStartX(), kPaneStripY = PlaybackScale(0).y + 6,
                 kPaneTaskY = PlaybackScale(0).y + 23;
inline constexpr int kPlaybackSecondCameraY = 124;
inline const TRect kPaneTaskRows{PlaybackScale(0).x, PlaybackScale(0).y + 14, PlaybackScale(0).w, 14};

// A white line of the task button's frame in the scale's bottom rows.
bool TaskButtonShown(const TShot& shot) {
    for (int y = kPaneTaskRows.y; y < kPaneTaskRows.y + kPaneTaskRows.h; ++y) {
        int run = 0;
        for (int x = kPaneTaskRows.x; x < kPaneTaskRows.x + kPaneTaskRows.w; ++x) {
            run = (shot.At(x, y) & 0xFFFFFF) == 0xFFFFFF ? run + 1 : 0;
            if (run >= 10) return true;
        }
    }
    return false;
}

// The synopsis marks of the scale: the longest run of their green in each row around the
// task button's rows (the stretch in the band's bottom rows, the objects above them).
constexpr uint32_t kSynopsisMarkColour = 0x3DFF01;
inline const TRect kPaneMarkRows = PlaybackScale(0);
struct TMarkRun {
    int x = 0, len = 0;
};
// Every run of the marks' green in a row, of `min` to `max` pixels, left to right.
std::vector<TMarkRun> MarkRuns(const TShot& shot, int y, int min, int max) {
    std::vector<TMarkRun> runs;
    TMarkRun run;
    for (int x = kPaneMarkRows.x; x <= kPaneMarkRows.x + kPaneMarkRows.w; ++x) {
        const bool mark = x < kPaneMarkRows.x + kPaneMarkRows.w && (shot.At(x, y) & 0xFFFFFF) == kSynopsisMarkColour;
        if (mark && run.len++ == 0) run.x = x;
        if (mark) continue;
        if (run.len >= min && run.len <= max) runs.push_back(run);
        run = TMarkRun{};
    }
    return runs;
}

TMarkRun LongestMarkRun(const TShot& shot, int y) {
    TMarkRun best, run;
    for (int x = kPaneMarkRows.x; x < kPaneMarkRows.x + kPaneMarkRows.w; ++x) {
        if ((shot.At(x, y) & 0xFFFFFF) == kSynopsisMarkColour) {
            if (run.len++ == 0) run.x = x;
            if (run.len > best.len) best = run;
        } else {
            run.len = 0;
        }
    }
    return best;
}

// Pixels of the simulated NVR's object snapshots (one colour, within the picture's rounding)
// in the tip's place above the scale around x; the tip shows about 166 x 98 of them.
constexpr int kSnapshotPixels = 8000;
int SnapshotPixels(const TShot& shot, int x) {
    int n = 0;
    for (int y = std::max(0, kPaneMarkRows.y - 140); y < kPaneMarkRows.y; ++y)
        for (int px = std::max(0, x - 100); px < x + 100; ++px) {
            const uint32_t p = shot.At(px, y);
            n += std::abs(int((p >> 16) & 0xFF) - 0xC8) < 16 && std::abs(int((p >> 8) & 0xFF) - 0x28) < 16 &&
                 std::abs(int(p & 0xFF) - 0xA0) < 16;
        }
    return n;
}

// The marks of a synopsis task on the first pane's scale: task 100 condensed the first two
// minutes of today of channel 1 of device 1 (the playback list's second camera), which plays;
// the synopsis information is on, and the scale zoomed to a second a pixel around the play
// at the day's start. Found: the task's stretch and the row of its motion objects.
struct TSynopsisMarks {
    std::string log;
    // The NVR leaves its first question about an object unanswered.
    bool silentFirstObject = false;
    TMarkRun stretch, object;
    int stretchY = 0, objectY = 0;
};

bool ShowSynopsisMarks(CDeskSession& s, const std::string& share, TSynopsisMarks* m) {
    const std::string& log = m->log;
    TSimSpec sim;
    sim.devices[0] = "1:Entrance:online:127.0.0.1:2";
    sim.args = kSynopsisNvr;
    sim.args.insert(sim.args.end(), {"--request-log", log, "--share", share});
    sim.records = {"1440:" + std::to_string(TodayStart())};
    if (!s.Start(sim)) return false;
    EXPECT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary day " + std::to_string(TodayStart())), "ok");
    if (!s.LogIn() || !s.WaitTreeFilled() || !s.OpenPlaybackList()) {
        ADD_FAILURE() << "the playback list shows no cameras";
        return false;
    }
    s.Screen().Click(kPinX, kPinY);
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackSecondCameraY);
    if (!corvane_test::WaitUntil([&] { return Logged(log, NC_NVR30_START_PLAYREC_REQ) == 1; }, 30000, 100)) {
        ADD_FAILURE() << "the camera does not play";
        return false;
    }
    // The synopsis information shown: the NVR is asked for the camera's stretches and objects.
    // The button is clicked once the column around it has settled (the page's fly-ins of the
    // search have ended; a slow machine draws them late).
    const TRect infoButton{kShowInfoX - 60, kShowInfoY - 10, 120, 20};
    TShot last = s.Screen().Shot();
    if (!corvane_test::WaitUntil(
            [&] {
                const TShot now = s.Screen().Shot();
                const bool settled = now.Changed(last, infoButton) == 0.0;
                last = now;
                return settled;
            },
            30000, 200)) {
        ADD_FAILURE() << "the synopsis information button does not settle";
        return false;
    }
    // The button is an option: a loaded machine may lose the first click, which then neither
    // asks the NVR nor shows the button selected, and it is clicked again; a click that was
    // taken is never repeated, as a second one would take the information away.
    const auto asked = [&] { return Logged(log, NC_NVR_QUERY_DVSEVENT_EXT_REQ) >= 2; };
    bool taken = false;
    for (int attempt = 0; attempt < 4 && !taken; attempt++) {
        s.Screen().Click(kShowInfoX, kShowInfoY);
        // Off the button, so that its hover look is not taken for the selected one.
        s.Screen().Move(kShowInfoX, kShowInfoY + 120);
        taken = corvane_test::WaitUntil([&] { return asked() || s.Screen().Shot().Changed(last, infoButton) > 0.3; },
                                        15000, 100);
    }
    if (!taken) {
        ADD_FAILURE() << "the synopsis information button takes no click";
        return false;
    }
    if (!corvane_test::WaitUntil(asked, 60000, 50)) {
        ADD_FAILURE() << "the NVR is not asked for the synopsis stretches";
        return false;
    }
    // The NVR leaves its first question about an object unanswered (the pointer zooming the
    // scale at the play may already ask about the first object there).
    if (m->silentFirstObject) {
        EXPECT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                           "fault " + std::to_string(NC_NVR_GET_SINGLE_MONTION_OBJ_REQ) + " silent 1"),
                  "ok");
    }
    // A second a pixel, around the play at the day's start: the task's two minutes show as
    // a green stretch along the band's bottom rows, its motion objects (25 s each) as green
    // marks in the rows above.
    for (int k = 0; k < 3; ++k) s.Screen().Click(kPaneScaleX, kPaneStripY, 4);
    TMarkRun& stretch = m->stretch;
    TMarkRun& object = m->object;
    int& stretchY = m->stretchY;
    int& objectY = m->objectY;
    auto marksShown = [&] {
        const TShot shot = s.Screen().Shot();
        stretch = object = TMarkRun{};
        for (int y = kPaneMarkRows.y; y < kPaneMarkRows.y + kPaneMarkRows.h; ++y) {
            const TMarkRun run = LongestMarkRun(shot, y);
            if (run.len >= 60 && run.len > stretch.len) stretch = run, stretchY = y;
        }
        // The objects' row is the one where most of them show whole: the scale's time labels
        // and ticks cross some rows and cut an object's mark there.
        size_t most = 0;
        for (int y = kPaneMarkRows.y; stretch.len && y < stretchY - 8; ++y) {
            const std::vector<TMarkRun> runs = MarkRuns(shot, y, 10, 40);
            if (runs.size() > most) most = runs.size(), object = runs[0], objectY = y;
        }
        return stretch.len > 0 && object.len > 0;
    };
    if (!corvane_test::WaitUntil(marksShown, 30000, 100)) {
        ADD_FAILURE() << "no synopsis marks on the scale (stretch " << stretch.len << " px, object " << object.len
                      << " px)";
        return false;
    }
    return true;
}

// The NVR's share with task 100's synopsis.
std::filesystem::path WriteTaskShare(const corvane_test::CTempDir& dir) {
    const std::filesystem::path share = dir.File("share");
    condenser_test::Scene scene;
    scene.movers.push_back({1, 5, 80, 20, 100, 3, 0, 48, 40, {81, 90, 240}, 1});
    condenser_test::WriteV300Dir(share / "synopsis" / "100" / "100", scene);
    return share;
}

TEST(VideoSynopsis, ATaskButtonOnThePlaybackScaleOpensTheTaskWithItsRecording) {
    corvane_test::CTempDir dir("acc_synopsis_mark");
    const std::filesystem::path share = WriteTaskShare(dir);
    const CShareMapping mapping(share);
    CDeskSession s;
    TSynopsisMarks marks;
    marks.log = dir.File("requests.log");
    marks.silentFirstObject = true;
    ASSERT_TRUE(ShowSynopsisMarks(s, share.string(), &marks));
    const std::string& log = marks.log;
    const TMarkRun stretch = marks.stretch;
    const int objectY = marks.objectY;
    s.Keep("playback_synopsis_marks");
    // Over a motion object the NVR is asked for the object's details, and the tip above the
    // scale shows the object's snapshot from the NVR's share. The NVR leaves the first
    // question unanswered: the second object's question and everything after it go on.
    const std::vector<TMarkRun> objects = MarkRuns(s.Screen().Shot(), objectY, 10, 40);
    ASSERT_GE(objects.size(), 2u) << "fewer than two motion objects in row " << objectY;
    const int firstX = objects[0].x + objects[0].len / 2, secondX = objects[1].x + objects[1].len / 2;
    s.Screen().Move(firstX, kPaneStripY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR_GET_SINGLE_MONTION_OBJ_REQ) >= 1; }, 30000, 50))
        << "the NVR is not asked about the object at x " << firstX;
    s.Screen().Move(secondX, kPaneStripY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR_GET_SINGLE_MONTION_OBJ_REQ) >= 2; }, 30000, 50))
        << "the NVR is not asked about the object at x " << secondX << " after a question left unanswered";
    int shown = 0;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return (shown = SnapshotPixels(s.Screen().Shot(), secondX)) >= kSnapshotPixels; }, 30000, 100))
        << "the tip shows " << shown << " pixels of the object's snapshot, after "
        << Logged(log, NC_NVR_GET_SINGLE_MONTION_OBJ_REQ) << " questions about objects";
    s.Keep("playback_object_snapshot");
    // On the stretch the task's button comes up.
    const int x = stretch.x + stretch.len / 2;
    s.Screen().Move(x, kPaneTaskY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return TaskButtonShown(s.Screen().Shot()); }, 30000, 50))
        << "no task button over the task's stretch at x " << x;
    s.Keep("playback_task_button");

    const TShot before = s.Screen().Shot();
    s.Screen().Click(x, kPaneTaskY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR_GET_EXTRACT_TASK_REQ) == 1; }, 30000, 50))
        << "the NVR is not asked for the task";
    // The synopsis page with the task: its synopsis plays, and beside it its recording.
    ASSERT_TRUE(WaitChange(s, before, kSynopsisDisplay, 0.05)) << "the display shows no synopsis";
    const TShot playing = s.Screen().Shot();
    EXPECT_TRUE(WaitChange(s, playing, kSynopsisDisplay, 0.0005)) << "the synopsis does not play";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Logged(log, NC_NVR30_START_PLAYREC_REQ) >= 2; }, 30000, 50))
        << "the task's recording is not played";
    const TShot recording = s.Screen().Shot();
    EXPECT_TRUE(WaitChange(s, recording, kRecordPane, 0.01)) << "the record pane shows no recording";
    s.Keep("synopsis_opened_from_playback");
}

// The seeks of the playback VCR command that reached the NVR, with the time each asks for.
std::vector<uint32_t> Seeks(const std::string& log) {
    constexpr uint8_t kSeek = 4;
    std::vector<uint32_t> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_PLAYREC_VCRCTRL_CMD && r.body.size() >= 11 && r.body[4] == kSeek)
            out.push_back(r.body[7] | r.body[8] << 8 | r.body[9] << 16 | static_cast<uint32_t>(r.body[10]) << 24);
    return out;
}

// A double click on the scale at (x, y): the last seek it sent once no more come.
uint32_t DoubleClickSeek(CDeskSession& s, const std::string& log, int x, int y) {
    const size_t seen = Seeks(log).size();
    s.Screen().DoubleClick(x, y);
    if (!corvane_test::WaitUntil([&] { return Seeks(log).size() > seen; }, 30000, 100)) return 0;
    size_t last = 0;
    corvane_test::WaitUntil(
        [&] {
            const size_t now = Seeks(log).size();
            const bool still = now == last;
            last = now;
            return still;
        },
        10000, 500);
    return Seeks(log).back();
}

TEST(VideoSynopsis, ADoubleClickOnAMotionObjectOfThePlaybackScalePlaysItFromItsStart) {
    corvane_test::CTempDir dir("acc_synopsis_object_seek");
    const std::filesystem::path share = WriteTaskShare(dir);
    const CShareMapping mapping(share);
    CDeskSession s;
    TSynopsisMarks marks;
    marks.log = dir.File("requests.log");
    ASSERT_TRUE(ShowSynopsisMarks(s, share.string(), &marks));
    const std::string& log = marks.log;

    // Near the second object's right end: the pane plays from the object's start, which
    // the scale's centre line then stands on.
    const std::vector<TMarkRun> objects = MarkRuns(s.Screen().Shot(), marks.objectY, 10, 40);
    ASSERT_GE(objects.size(), 2u) << "fewer than two motion objects in row " << marks.objectY;
    const uint32_t first = DoubleClickSeek(s, log, objects[1].x + objects[1].len - 4, kPaneStripY);
    ASSERT_NE(first, 0u) << "the double click on the object sought nothing";
    // Then near the left end of the object at the centre line (the line's red cuts its mark
    // where it crosses): the same start again.
    TMarkRun under;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TMarkRun& r : MarkRuns(s.Screen().Shot(), marks.objectY, 10, 40))
                if (r.x >= kPaneScaleX - 40 && r.x <= kPaneScaleX + 3 &&
                    (under.len == 0 || std::abs(r.x - kPaneScaleX) < std::abs(under.x - kPaneScaleX)))
                    under = r;
            return under.len > 0;
        },
        30000, 100))
        << "no motion object at the scale's centre line after the seek";
    s.Keep("object_seek");
    const uint32_t second = DoubleClickSeek(s, log, under.x + 3, kPaneStripY);
    EXPECT_EQ(second, first) << "the two double clicks on one object play from "
                             << static_cast<int64_t>(second) - static_cast<int64_t>(first)
                             << " s apart, not both from its start";
}

// The play row's local play button, left of the export button; the folder browser's name
// field and its OK button.
inline constexpr int kLocalPlayX = 1199, kLocalPlayY = 1027;
inline constexpr int kFolderNameDx = 330, kFolderNameDy = 362, kBrowserOkDx = 55, kBrowserOkDy = 395;

TEST(VideoSynopsis, ALocalFolderChosenInTheFolderBrowserPlays) {
    corvane_test::CTempDir dir("acc_synopsis_local");
    const std::filesystem::path folder = dir.File("local") + "/clip";
    condenser_test::Scene scene;
    scene.movers.push_back({1, 5, 80, 20, 100, 3, 0, 48, 40, {81, 90, 240}, 1});
    condenser_test::WriteV300Dir(folder, scene);
    TSimSpec sim;
    sim.args = kSynopsisNvr;
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kSynopsisTabX, kTitleY);
    ASSERT_TRUE(WaitChange(s, live, TRect{300, 40, 1600, 900}, 0.2)) << "the synopsis page does not show";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kLocalPlayX, kLocalPlayY);
    TWindow browser;
    ASSERT_TRUE(s.Screen().WaitWindow("Select a folder", 30000, &browser)) << "no folder browser";
    s.Screen().Click(browser.rect.x + kFolderNameDx, browser.rect.y + kFolderNameDy);
    s.Screen().Type(folder.string());
    s.Keep("synopsis_local_browser");
    s.Screen().Click(browser.rect.x + kBrowserOkDx, browser.rect.y + kBrowserOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Select a folder", 30000)) << "the browser stays open";
    ASSERT_TRUE(WaitChange(s, before, kSynopsisDisplay, 0.05)) << "the display shows no synopsis";
    const TShot playing = s.Screen().Shot();
    EXPECT_TRUE(WaitChange(s, playing, kSynopsisDisplay, 0.0005)) << "the synopsis does not play";
    s.Keep("synopsis_local_playing");
}

}  // namespace
}  // namespace acceptance
