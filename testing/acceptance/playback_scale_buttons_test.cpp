// The playback pane's bars and the buttons over its time scale as an operator meets them:
// the floating tool bar stays on its pane, the record lock switch's tip says what it does,
// and the lock, unlock, start-download and download-time buttons lie over the scale right
// of its time box, where a click reaches them with the bars floating as well as pinned; the
// tab's Download Range button opens the range of a pane closed and then played.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

const int kToolY = PlaybackPaneToolY(0);
const int kScaleY = PlaybackScaleRow(0).CenterY();
// While the first pane plays, its floating bar holds play, stop, slower, faster, one frame,
// the cycle and the lock switch from its left end; pinned, the pane's download button.
constexpr int kLockSwitch = 6;
constexpr int kPinnedDownloadX = 692;

bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40; }

// The left end of the floating bar over the first pane's bottom, once the pointer on the
// pane shows it (the first dark pixel of its row from the light page left of the pane); -1
// when it does not show.
int FloatingBarLeft(CDeskSession& s) {
    int left = -1;
    corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
            s.Screen().Move(kPaneInside.CenterX() + 1, kPaneInside.CenterY());
            const TShot shot = s.Screen().Shot();
            if (!Dark(shot.At(kPaneInside.CenterX(), kToolY))) return false;
            for (int x = PlaybackPane(0).x - 40; x < PlaybackPane(0).x + 20 && left < 0; x++)
                if (Dark(shot.At(x, kToolY))) left = x;
            return left >= 0;
        },
        30000, 100);
    return left;
}

// A click on the floating bar's button `n` (24 pixels each from its left end).
bool ClickFloatingButton(CDeskSession& s, int n) {
    const int left = FloatingBarLeft(s);
    if (left < 0) return false;
    const int x = left + 24 * n + 12;
    s.Screen().Move(x, kToolY);
    s.Screen().Click(x, kToolY);
    return true;
}

// A shown tooltip: a mapped window without a title, one line high, near (x, y).
std::vector<TRect> TipsNear(const CXScreen& screen, int x, int y) {
    std::vector<TRect> out;
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.h > 8 && w.rect.h < 50 && w.rect.w > 20 && w.rect.x < x + 60 &&
            w.rect.x + w.rect.w > x - 60 && w.rect.y > y - 80 && w.rect.y < y + 80)
            out.push_back(w.rect);
    return out;
}

// The scale's row right of its time box, where the mode buttons show on their light faces
// over the dark scale: the light pixels there (the scale's labels have a few).
const TRect kScaleButtons{PlaybackScaleButtonX(0, 0) - 10, PlaybackScaleRow(0).y + 4, 44, 20};
int ButtonFaces(const TShot& shot) {
    int n = 0;
    for (int y = kScaleButtons.y; y < kScaleButtons.y + kScaleButtons.h; y++)
        for (int x = kScaleButtons.x; x < kScaleButtons.x + kScaleButtons.w; x++) {
            const uint32_t p = shot.At(x, y);
            n += (p >> 16 & 0xFF) >= 0xE0 && (p >> 8 & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
        }
    return n;
}
constexpr int kTwoFaces = 500;

TEST(PlaybackScaleButtons, TheFloatingBarStaysOnItsPaneAndTheLockSwitchTipsWhatItDoes) {
    corvane_test::CTempDir tmp("playback_float_bar");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(PlayToday(s, log)) << "the first camera does not play";

    const int left = FloatingBarLeft(s);
    ASSERT_GE(left, 0) << "the pointer on the pane shows no floating bar";
    s.Keep("floating_bar");
    // The bar ends inside the pane at both sides: the page shows through left of the pane
    // and in the gap to the second pane.
    const TRect pane = PlaybackPane(0);
    const TShot shot = s.Screen().Shot();
    EXPECT_GE(left, pane.x) << "the bar starts left of its pane";
    EXPECT_FALSE(Dark(shot.At(pane.x + pane.w + kPlaybackPaneGap / 2, kToolY)))
        << "the bar runs past its pane's right edge";

    // The lock switch's tip names what the switch does ("Lock or Unlock Records"), not a
    // download: a tip about as long as its words.
    const int x = left + 24 * kLockSwitch + 12;
    std::vector<TRect> tips;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(x - 1, kToolY);
            s.Screen().Move(x, kToolY);
            return corvane_test::WaitUntil([&] { return !(tips = TipsNear(s.Screen(), x, kToolY)).empty(); }, 3000, 50);
        },
        30000, 10))
        << "no tip shows over the lock switch";
    s.Keep("lock_switch_tip");
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_GE(tips[0].w, 130) << "the lock switch's tip is too short for what it does (" << tips[0].w << " pixels)";
}

TEST(PlaybackScaleButtons, LockAndUnlockShowOverTheScaleRightOfItsTimeAndReachTheNvr) {
    corvane_test::CTempDir tmp("playback_lock_buttons");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(PlayToday(s, log)) << "the first camera does not play";

    // Each round: the floating bar's lock switch, until the buttons show over the scale;
    // then unlock, then lock, each reaching the NVR.
    struct TRound {
        int button;
        uint16_t event;
        const char* name;
    } const rounds[] = {{1, NC_NVR_UNLOCK_REC_REQ, "unlock"}, {0, NC_NVR_LOCK_REC_REQ, "lock"}};
    for (const TRound& r : rounds) {
        SCOPED_TRACE(r.name);
        ASSERT_LT(ButtonFaces(s.Screen().Shot()), kTwoFaces) << "buttons over the scale before the lock mode";
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                if (!ClickFloatingButton(s, kLockSwitch)) return false;
                s.Screen().Move(kPaneInside.CenterX(), 900);
                return corvane_test::WaitUntil([&] { return ButtonFaces(s.Screen().Shot()) >= kTwoFaces; }, 3000, 100);
            },
            30000, 10))
            << "the lock switch shows no buttons over the scale right of its time";
        s.Keep(std::string("lock_mode_") + r.name);
        const size_t seen = Requests(log, r.event);
        s.Screen().Move(PlaybackScaleButtonX(0, r.button), kScaleY);
        s.Screen().Click(PlaybackScaleButtonX(0, r.button), kScaleY);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return Requests(log, r.event) > seen; }, 30000, 100))
            << "the button over the scale sent nothing to the NVR";
        s.Screen().Move(kPaneInside.CenterX(), 900);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return ButtonFaces(s.Screen().Shot()) < kTwoFaces; }, 30000, 100))
            << "the lock mode's buttons stay";
    }
}

TEST(PlaybackScaleButtons, DownloadTimeAndStartDownloadOverTheScaleWorkWithFloatingBars) {
    corvane_test::CTempDir tmp("playback_download_buttons");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(PlayToday(s, log)) << "the first camera does not play";

    // The download bars from the pinned bar's download button, then the bars floating again.
    s.Screen().Click(kPlaybackPinBarsX, kPlaybackPinBarsY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kPinnedDownloadX, kToolY);
            return corvane_test::WaitUntil([&] { return ButtonFaces(s.Screen().Shot()) >= kTwoFaces; }, 3000, 100);
        },
        30000, 10))
        << "the download bars show no buttons over the scale";
    s.Screen().Click(kPlaybackPinBarsX, kPlaybackPinBarsY);
    s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
    ASSERT_GE(FloatingBarLeft(s), 0) << "the bars do not float again";
    s.Keep("download_mode_floating");

    // The download time: its window opens over the page, and closes by its close button.
    s.Screen().Move(PlaybackScaleButtonX(0, 1), kScaleY);
    s.Screen().Click(PlaybackScaleButtonX(0, 1), kScaleY);
    TWindow time;
    ASSERT_TRUE(s.Screen().WaitWindow("PlaybackDownloadTimeSetting", 30000, &time))
        << "the download-time button over the scale opens no window";
    s.Screen().Key("Escape");
    if (!s.Screen().WaitNoWindow("PlaybackDownloadTimeSetting", 5000))
        s.Screen().Click(time.rect.x + time.rect.w - 16, time.rect.y + 14);
    ASSERT_TRUE(s.Screen().WaitNoWindow("PlaybackDownloadTimeSetting")) << "the download-time window stays";

    // Start Download: the NVR is asked for the range.
    s.Screen().Move(PlaybackScaleButtonX(0, 0), kScaleY);
    s.Screen().Click(PlaybackScaleButtonX(0, 0), kScaleY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Requests(log, NC_NVR30_START_DOWNLOAD_REQ) > 0; }, 30000, 100))
        << "Start Download over the scale sent nothing to the NVR";
}

// Pixels of `r` in the lit buttons' blue.
int LitPixels(const TShot& shot, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = shot.At(x, y);
            n += (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) > 0x80 && (p & 0xFF) > 0xD0;
        }
    return n;
}

TEST(PlaybackScaleButtons, PinnedBarsShowTheDigitalZoomToolsInThePanesTitle) {
    corvane_test::CTempDir tmp("playback_zoom_tools");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(PlayToday(s, log)) << "the first camera does not play";
    s.Screen().Click(kPlaybackPinBarsX, kPlaybackPinBarsY);

    // The pinned bar's digital zoom (the sixteenth button while the pane plays, after the
    // intelligent drawing, as on the floating bar), until the zoom tools show in the title row,
    // left of its date and time: zoom area, drag picture.
    const TRect pane = PlaybackPane(0);
    const int titleY = pane.y + 11;
    const int right = pane.x + pane.w - 1;
    const TRect areaTool{right - 202, pane.y + 1, 20, 20}, dragTool{right - 182, pane.y + 1, 20, 20};
    const TRect tools{areaTool.x, areaTool.y, 40, 20};
    ASSERT_TRUE(SwitchOnDigitalZoom(s, tools)) << "the digital zoom shows no tools in the pane's title";
    s.Keep("zoom_tools");

    // Each tool, clicked, is lit and the other not.
    for (const TRect* tool : {&dragTool, &areaTool}) {
        const TRect* other = tool == &dragTool ? &areaTool : &dragTool;
        s.Screen().Click(tool->CenterX(), titleY);
        s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                const TShot shot = s.Screen().Shot();
                return LitPixels(shot, *tool) > 100 && LitPixels(shot, *other) < 20;
            },
            30000, 100))
            << "the tool at x " << tool->x << " is not lit alone once clicked";
    }
}

// The calendar's date button (its drop-down arrow) and its drop-down: the step to the month
// before, and the day cells, seven a row from Sunday, the row of the month's first day first.
constexpr int kDateDropX = 1866, kDateDropY = 115, kDropPrevX = 1594, kDropPrevY = 148;
constexpr int kDropDayX = 1597, kDropDayY = 185, kDropDayW = 42, kDropDayH = 16;

TEST(PlaybackScaleButtons, ADateChosenInTheCalendarsDateButtonPlaysThatDaysRecords) {
    corvane_test::CTempDir tmp("playback_date_button");
    const std::string log = tmp.File("requests.log");
    // An hour of records three days ago, none today.
    const time_t now = time(nullptr);
    struct tm day {};
    localtime_r(&now, &day);
    day.tm_mday -= 3;
    day.tm_hour = 12, day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    const time_t noon = mktime(&day);
    localtime_r(&noon, &day);
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("60:" + std::to_string(static_cast<uint32_t>(noon)), log)));
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Requests(log, NC_NVR30_GET_RECMONTHLIST_REQ) > 0; }, 30000, 100))
        << "the camera's month was not asked for";
    EXPECT_EQ(Requests(log, NC_NVR30_START_PLAYREC_REQ), 0u) << "a day without records plays";

    // The drop-down, the month before when the day lies there, and the day's cell.
    struct tm local {};
    localtime_r(&now, &local);
    struct tm first = day;
    first.tm_mday = 1;
    first.tm_isdst = -1;
    mktime(&first);
    const int cell = first.tm_wday + day.tm_mday - 1;
    const TRect drop{1576, 129, 300, 161};
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kDateDropX, kDateDropY);
            return corvane_test::WaitUntil(
                [&] {
                    for (const TWindow& w : s.Screen().Windows())
                        if (w.title.empty() && w.rect.x == drop.x && w.rect.y == drop.y) return true;
                    return false;
                },
                3000, 100);
        },
        30000, 10))
        << "the date button shows no drop-down";
    if (day.tm_mon != local.tm_mon) s.Screen().Click(kDropPrevX, kDropPrevY);
    s.Keep("date_drop_down");
    s.Screen().Click(kDropDayX + kDropDayW * (cell % 7), kDropDayY + kDropDayH * (cell / 7));
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Requests(log, NC_NVR30_START_PLAYREC_REQ) > 0; }, 30000, 100))
        << "the day chosen in the date button does not play its records";
    s.Keep("date_chosen");
}

// The tab's Download Range button beside the calendar, and the info panel below it, where the
// button opens the current pane's download range.
inline constexpr int kDownloadRangeX = 1842, kDownloadRangeY = 335;
const TRect kInfoPanel{1660, 370, 250, 300};

// The second pane is closed by its title's close button while empty, then a camera dragged
// from the list plays in it: the Download Range button opens that pane's range, not a refusal
// for the pane that was current before.
TEST(PlaybackScaleButtons, TheDownloadRangeOfAPaneClosedThenPlayingIsItsOwn) {
    corvane_test::CTempDir tmp("playback-closed-pane-range");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("1400:" + std::to_string(TodaysStart()), log)));
    const TRect second = PlaybackPane(1);
    const int closeX = second.x + second.w - 12, closeY = second.y + 11;
    s.Screen().Move(second.CenterX(), second.CenterY());
    s.Screen().Move(closeX, closeY);
    s.Screen().Click(closeX, closeY);
    const TRect inside{second.x + 100, second.y + 40, second.w - 200, second.h - 120};
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            if (Requests(log, NC_NVR30_START_PLAYREC_REQ) == 0)
                s.Screen().Drag(kPlaybackListX, kPlaybackFirstCameraY, second.CenterX(), second.CenterY());
            return corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), inside); }, 10000, 100);
        },
        40000, 100))
        << "the camera dragged onto the second pane does not play there";
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kDownloadRangeX, kDownloadRangeY);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kInfoPanel) > 0.05; }, 10000, 100))
        << "the download range of the playing pane does not open";
    s.Keep("playback_closed_pane_range");
}

}  // namespace
}  // namespace acceptance
