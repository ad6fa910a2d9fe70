// A synopsis task made from the playback tab, as the operator makes it: Video Synopsis puts
// the selection rectangle over the playing pane's time scale, a drag of it moves the range
// the setting area shows, and Start asks the NVR for the task of the range the rectangle
// covers. A task the NVR refuses brings its error box and keeps the selection; one it takes
// ends the selection and is told in the tab's task line, with no alarm in the main
// window's status line, and the playing picture stays while the task line tells it. The
// scale's time tip keeps off the rectangle and its drags. In the detached playback window
// the rectangle stands over the same times, and a drag there moves them on, at a second a
// pixel too. Start reached by Tab takes Return, also once the refusal's box has been answered.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The calendar panel's Video Synopsis button, and the setting area it opens below: the start
// time of the range and the Start button.
constexpr int kSynopsisBtnX = 1714, kSynopsisBtnY = 335, kStartBtnX = 1714, kStartBtnY = 483;
const TRect kStartTime{1810, 380, 80, 16}, kEndTime{1810, 405, 80, 16};
const TRect kStartBtn{kStartBtnX - 50, kStartBtnY - 8, 100, 16};

// The first scale's strip, 80 pixels right of its row's left end, and the rectangle's first
// place over it: the middle quarter of the row, from three eighths to five eighths of the
// strip's width past the label margin.
const TRect kRow = PlaybackScaleRow(0);
constexpr int kMargin = 80;
const int kEighth = (kRow.w - kMargin) / 8;
const int kRectLeft = kRow.x + 3 * kEighth + 86, kRectRight = kRow.x + 5 * kEighth + 86;

// The tab's task line along the top of the page (its text's stretch), and the main window's
// status line at the bottom with its icon.
const TRect kTaskLine{534, 46, 500, 18}, kStatusLine{20, 1056, 500, 22};
// The caption of the tab's error boxes.
constexpr const char* kErrorBoxCaption = "Warning";

// Pixels of the red the notices are written in, and of light text or a light box.
int RedPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            n += (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    return n;
}
int LightPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            n += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200;
        }
    return n;
}

// The screen once `area` has stood still between two shots a quarter second apart.
TShot Settled(CXScreen& screen, const TRect& area) {
    TShot last = screen.Shot();
    corvane_test::WaitUntil(
        [&] {
            const TShot now = screen.Shot();
            const bool still = now.Changed(last, area) == 0;
            last = now;
            return still;
        },
        30000, 250);
    return last;
}

// The white pixels of column x over a scale's row: the rectangle's frame there.
int WhiteColumn(const TShot& s, int x, const TRect& row = kRow) {
    int n = 0;
    for (int y = row.y + 2; y < row.y + row.h - 2; y++) n += s.At(x, y) == 0xFFFFFF;
    return n;
}
// The column of the rectangle's left edge near x (within three pixels), or -1.
int LeftEdgeNear(const TShot& s, int x, const TRect& row = kRow) {
    for (int c = x - 3; c <= x + 3; c++)
        if (WhiteColumn(s, c, row) > 18) return c;
    return -1;
}

// The page's Single Pane button, and the detached playback window it opens (centred on the
// screen): its close button and the first scale's row.
constexpr int kSinglePaneX = 1783, kSinglePaneY = 55, kDetachedCloseX = 1693, kDetachedCloseY = 119;
const TRect kDetachedRow{438, 854, 1008, 28};
// The x on `to`'s strip of the time at x on `from`'s strip (the view is the same; each strip
// shows the day over its own width).
int SameTimeX(int x, const TRect& from, const TRect& to) {
    const int fromStrip = from.x + kMargin, toStrip = to.x + kMargin;
    return toStrip + int(std::lround(double(x - fromStrip) * (to.w - kMargin) / (from.w - kMargin)));
}

// The first camera of an NVR that makes synopses plays in the first pane, with records from
// today's start, and Video Synopsis has put the rectangle's white frame over the middle
// quarter of the pane's scale.
// With `secondAPixel` the pane's scale is first zoomed in to its finest level by three wheel
// steps over its strip.
::testing::AssertionResult OpenSelection(CDeskSession& s, const std::string& log, uint32_t today,
                                         bool secondAPixel = false) {
    TSimSpec sim;
    sim.records = {"1400:" + std::to_string(today)};
    sim.args = {"--type-code", "115", "--request-log", log};
    if (!(s.Start(sim) && s.LogIn() && s.WaitTreeFilled() && s.OpenPlaybackList()))
        return ::testing::AssertionFailure() << "the playback list shows no cameras";
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    if (!corvane_test::WaitUntil([&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).empty(); },
                                 30000, 100))
        return ::testing::AssertionFailure() << "the pane did not start playing the camera's records";
    if (!corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), kPaneInside); }, 30000, 100))
        return ::testing::AssertionFailure() << "the pane shows no video";
    if (secondAPixel) {
        // The wheel turns the scale under the pointer while the keyboard stays with the list
        // the camera was double-clicked in.
        const int wheelX = kRow.x + kMargin + 40;
        for (int step = 0; step < 3; step++) {
            const TShot before = s.Screen().Shot();
            s.Screen().Click(wheelX, kRow.CenterY(), 4);
            if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kRow) > 0.02; }, 10000, 100))
                return ::testing::AssertionFailure() << "wheel step " << step + 1 << " does not zoom the scale";
        }
        s.Screen().Move(kSynopsisBtnX, kRow.CenterY());
    }
    s.Screen().Click(kSynopsisBtnX, kSynopsisBtnY);
    if (!corvane_test::WaitUntil(
            [&] {
                const TShot shot = s.Screen().Shot();
                return LeftEdgeNear(shot, kRectLeft) >= 0 && WhiteColumn(shot, kRectRight - 1) > 18;
            },
            30000, 100))
        return ::testing::AssertionFailure() << "no selection rectangle shows over the pane's scale";
    return ::testing::AssertionSuccess();
}

TEST(PlaybackSynopsisSelection, TheDraggedRectangleGivesTheRangeOfTheTaskTheNvrIsAskedFor) {
    corvane_test::CTempDir tmp("playback_synopsis_selection");
    const std::string log = tmp.File("requests.log");
    const uint32_t today = TodaysStart();
    CDeskSession s;
    ASSERT_TRUE(OpenSelection(s, log, today));
    s.Keep("selection");
    const TShot opened = s.Screen().Shot();

    // Dragged by its inside 60 pixels to the right: the frame follows, and so does the start
    // time of the setting area.
    const TShot before = s.Screen().Shot();
    const int y = kRow.CenterY(), x = (kRectLeft + kRectRight) / 2;
    s.Screen().Drag(x, y, x + 60, y);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return LeftEdgeNear(shot, kRectLeft + 60) >= 0 && shot.Changed(before, kStartTime) > 0.02;
        },
        30000, 100))
        << "the rectangle, or the range of the setting area, does not follow the drag";
    s.Keep("selection_dragged");

    // Start, the NVR refusing the task: its error box with the (red) error icon, and the
    // selection stays for another try.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                       "fault " + std::to_string(NC_NVR_CREATE_EXTRACT_TASK_REQ) + " nack 50001 1"),
              "ok");
    s.Screen().Click(kStartBtnX, kStartBtnY);
    TWindow box;
    ASSERT_TRUE(s.Screen().WaitWindow(kErrorBoxCaption, 30000, &box)) << "the refused task brings no error box";
    EXPECT_GT(RedPixels(Settled(s.Screen(), box.rect), box.rect), 30) << "the refusal's box shows no error icon";
    s.Keep("synopsis_refused");
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow(kErrorBoxCaption, 30000));
    EXPECT_GE(LeftEdgeNear(s.Screen().Shot(), kRectLeft + 60), 0) << "the refused task ended the selection";

    // Start again: the NVR is asked for the task of the range under the rectangle, from 64
    // pixels left of the play position (a pixel is 86400 / strip width seconds at the day's
    // scale), as wide as the rectangle, and the selection ends.
    const TShot resting = Settled(s.Screen(), kTaskLine);
    s.Screen().Click(kStartBtnX, kStartBtnY);
    // The playing picture stays all through the task line's animation.
    int dark = 0;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
         std::chrono::steady_clock::now() < until;)
        dark += !ShowsVideo(s.Screen().Shot(), kPaneInside);
    EXPECT_EQ(dark, 0) << "the pane's picture went black after Start";
    std::vector<corvane_test::TLoggedRequest> creates;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            creates = corvane_test::SimRequestsOf(log, NC_NVR_CREATE_EXTRACT_TASK_REQ);
            return creates.size() >= 2;
        },
        30000, 100))
        << "Start did not ask the NVR for a synopsis task again";
    ASSERT_GE(creates[1].body.size(), 30u);
    const double second = 86400.0 / (kRow.w - kMargin);
    const uint32_t start = Le32(creates[1].body, 22), end = Le32(creates[1].body, 26);
    const int64_t wantStart = int64_t(today) - int64_t(64 * second);
    EXPECT_NEAR(double(int64_t(start) - wantStart), 0.0, 900.0) << "the task does not start where the rectangle does";
    EXPECT_NEAR(double(end - start), (kRectRight - kRectLeft) * second, 300.0)
        << "the task is not as long as the rectangle is wide";
    // The task line tells it (for five seconds, in its message red); the main window's status
    // line raises no alarm for it.
    TShot told;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            told = s.Screen().Shot();
            return told.Changed(resting, kTaskLine) > 0.02 &&
                   (LightPixels(told, kTaskLine) > 20 || RedPixels(told, kTaskLine) > 20);
        },
        4000, 50))
        << "the task line does not tell of the task made";
    s.Keep("synopsis_made");
    EXPECT_GT(RedPixels(told, kTaskLine), 20) << "the task made is not told in the task line";
    EXPECT_EQ(RedPixels(Settled(s.Screen(), kStatusLine), kStatusLine), 0)
        << "the status line tells the task made as an alarm";
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), kRectLeft + 60) < 0; }, 30000, 100))
        << "the selection rectangle stays once the task is made";

    // Video Synopsis again: the setting area comes back with Start drawn plain, although the
    // area went from under the pointer resting on Start.
    s.Screen().Click(kSynopsisBtnX, kSynopsisBtnY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), kRectLeft) >= 0; }, 30000, 100));
    EXPECT_LT(s.Screen().Shot().Changed(opened, kStartBtn), 0.02) << "Start is drawn hot with the pointer off it";
    s.Keep("selection_again");
}

// Start reached by Tab takes Return: the task the NVR refuses brings its error box, Return
// answers the box and leaves the focus frame on Start, and Return there again makes the task
// (the camera the playback list has selected does not start in another pane).
TEST(PlaybackSynopsisSelection, StartReachedByTabTakesReturnAlsoAfterTheRefusalsBox) {
    corvane_test::CTempDir tmp("playback_synopsis_keys");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(OpenSelection(s, log, TodaysStart()));
    // The button with its frame two pixels inside its edges.
    const TRect startFrame{kStartBtnX - 62, kStartBtnY - 13, 125, 26};
    bool framed = false;
    for (int tab = 0; tab < 30 && !framed; tab++) {
        s.Screen().Key("Tab");
        framed = corvane_test::WaitUntil([&] { return ShowsFocusFrame(s.Screen().Shot(), startFrame); }, 1000, 50);
    }
    ASSERT_TRUE(framed) << "Tab does not bring the focus frame to Start";
    s.Keep("keys_on_start");
    const size_t plays = corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).size();
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                       "fault " + std::to_string(NC_NVR_CREATE_EXTRACT_TASK_REQ) + " nack 50001 1"),
              "ok");
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitWindow(kErrorBoxCaption, 30000)) << "Return on Start brings no error box";
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow(kErrorBoxCaption, 30000)) << "Return leaves the error box open";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsFocusFrame(s.Screen().Shot(), startFrame); }, 10000, 100))
        << "the focus frame left Start with the box";
    s.Keep("keys_back_on_start");
    s.Screen().Key("Return");
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_CREATE_EXTRACT_TASK_REQ).size() >= 2; }, 30000, 100))
        << "Return on Start after the box asked the NVR for no task";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), kRectLeft) < 0; }, 30000, 100))
        << "the selection rectangle stays after Return on Start";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).size(), plays)
        << "Return played a camera of the playback list";
    s.Keep("keys_task_made");
}

// The end time typed into the setting area stays when the rectangle's left edge is dragged
// (only the start follows), and the start typed stays when its right edge is. The scale's
// time tip shown beside the rectangle goes when the pointer comes onto it, and neither a drag
// of the rectangle nor its end brings a tip back.
TEST(PlaybackSynopsisSelection, AnEdgeDraggedMovesOnlyItsOwnSideOfTheRange) {
    corvane_test::CTempDir tmp("playback_synopsis_edges");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(OpenSelection(s, log, TodaysStart()));
    const int y = kRow.CenterY();
    struct Side {
        const char* what;
        TRect typed, follows;  // the time typed into, and the time the drag moves
        int dx;                // left edge out to the left, right edge out to the right
    } sides[] = {
        {"left edge", kEndTime, kStartTime, -40},
        {"right edge", kStartTime, kEndTime, 40},
    };
    int left = kRectLeft, right = kRectRight;
    for (const Side& c : sides) {
        SCOPED_TRACE(c.what);
        // The hour of the other side typed anew: 11 (or 12 when it already shows 11).
        TShot before = s.Screen().Shot();
        s.Screen().Click(c.typed.x + 7, c.typed.CenterY());
        s.Screen().Type("11");
        if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, c.typed) > 0.02; }, 3000, 100))
            s.Screen().Type("12");
        ASSERT_TRUE(
            corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, c.typed) > 0.02; }, 5000, 100))
            << "the typed hour does not show";
        before = s.Screen().Shot();
        const int edge = c.dx < 0 ? left + 1 : right - 2;
        s.Screen().Drag(edge, y, edge + c.dx, y);
        EXPECT_TRUE(
            corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, c.follows) > 0.02; }, 10000, 100))
            << "the dragged side's time does not follow the edge";
        const TShot after = s.Screen().Shot();
        EXPECT_LT(after.Changed(before, c.typed), 0.02) << "the other side's typed time was overwritten";
        (c.dx < 0 ? left : right) += c.dx;
        s.Keep(std::string("edge_") + (c.dx < 0 ? "left" : "right"));
    }

    // With the pointer off the scale, the stretch above the scale's row holds no tip once it
    // stands still (a tip left from the drags above would have gone by then).
    const TRect above{kRow.x, kRow.y - 24, kRow.w, 22};
    s.Screen().Move(kSynopsisBtnX, y);
    const TShot plain = Settled(s.Screen(), above);
    const int restLight = LightPixels(plain, above);
    // A tip is a light box of about 76 x 20 pixels over the row.
    const auto tipShown = [&](const TShot& shot) { return LightPixels(shot, above) > restLight + 600; };
    const int beside = left - 40;
    s.Screen().Move(beside, y);
    s.Screen().Move(beside + 1, y);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return tipShown(s.Screen().Shot()); }, 5000, 100))
        << "no time tip over the scale beside the rectangle";
    s.Keep("tip_beside_rectangle");
    const int x = (left + right) / 2;
    s.Screen().Move(x, y);
    s.Screen().Move(x + 2, y);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !tipShown(s.Screen().Shot()); }, 5000, 100))
        << "the time tip stays with the pointer on the rectangle";
    s.Keep("tip_on_rectangle");
    // Dragged by its inside: once the frame shows at its new place and the row stands still,
    // no tip shows; nor does one once the pointer moves on the rectangle let go.
    s.Screen().Drag(x + 2, y, x + 42, y);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), left + 40) >= 0; }, 10000, 100))
        << "the rectangle does not follow the drag";
    EXPECT_FALSE(tipShown(Settled(s.Screen(), above))) << "a time tip shows after the rectangle's drag";
    s.Screen().Move(x + 44, y);
    EXPECT_FALSE(tipShown(Settled(s.Screen(), above))) << "a time tip shows with the pointer on the rectangle let go";
    s.Keep("tip_after_drag");
}

// Single Pane with the selection on: the detached window's scale of the pane (wider, and
// elsewhere) has the rectangle over the times it covered on the page; a drag there moves it,
// and once the window is closed the page's rectangle stands over the times the drag left.
TEST(PlaybackSynopsisSelection, TheRectangleKeepsItsTimesInTheDetachedWindow) {
    corvane_test::CTempDir tmp("playback_synopsis_detached");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(OpenSelection(s, log, TodaysStart()));
    s.Screen().Click(kSinglePaneX, kSinglePaneY);
    ASSERT_TRUE(s.Screen().WaitWindow("Playback", 30000)) << "Single Pane opens no window";
    s.Screen().Move(5, 1070);
    const int left = SameTimeX(kRectLeft, kRow, kDetachedRow), right = SameTimeX(kRectRight, kRow, kDetachedRow);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return LeftEdgeNear(shot, left, kDetachedRow) >= 0 && LeftEdgeNear(shot, right - 1, kDetachedRow) >= 0;
        },
        30000, 100))
        << "the detached window's rectangle is not over the times of the page's";
    s.Keep("detached_selection");

    const int y = kDetachedRow.CenterY(), x = (left + right) / 2;
    s.Screen().Drag(x, y, x + 40, y);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), left + 40, kDetachedRow) >= 0; },
                                        10000, 100))
        << "the rectangle does not follow the drag in the detached window";
    s.Keep("detached_dragged");

    s.Screen().Click(kDetachedCloseX, kDetachedCloseY);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Playback", 30000)) << "the detached window stays";
    s.Screen().Click(kPlaybackTabX, kTitleY);
    const int back = SameTimeX(left + 40, kDetachedRow, kRow);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), back) >= 0; }, 30000, 100))
        << "back on the page, the rectangle is not over the times the drag left";
    s.Keep("page_selection_again");
}

// The x of the centre line of a scale's row, where the play time stands.
int CentreX(const TRect& row) { return row.x + kMargin + (row.w - kMargin) / 2; }

// At a second a pixel the playing pane's scale is centred on the play time and spans as many
// seconds as its strip is wide, so the detached window's strip, of another width than the
// page's, shows other times at its ends. The rectangle keeps its times there all the same: it
// stands as far from the centre line as on the page, a drag moves it on, and back on the page
// it stands where the drag left it against the centre line.
TEST(PlaybackSynopsisSelection, AtASecondAPixelTheRectangleKeepsItsTimesAgainstThePlayTime) {
    corvane_test::CTempDir tmp("playback_synopsis_second");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(OpenSelection(s, log, TodaysStart(), true));
    s.Keep("second_selection");
    const int fromCentre = kRectLeft - CentreX(kRow);
    s.Screen().Click(kSinglePaneX, kSinglePaneY);
    ASSERT_TRUE(s.Screen().WaitWindow("Playback", 30000)) << "Single Pane opens no window";
    s.Screen().Move(5, 1070);
    const int left = CentreX(kDetachedRow) + fromCentre;
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), left, kDetachedRow) >= 0; }, 30000, 100))
        << "the detached window's rectangle is not as far from the play time as the page's";
    s.Keep("second_detached_selection");

    const int y = kDetachedRow.CenterY(), x = left + (kRectRight - kRectLeft) / 2;
    s.Screen().Drag(x, y, x + 40, y);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), left + 40, kDetachedRow) >= 0; },
                                        10000, 100))
        << "the rectangle does not follow the drag in the detached window";
    s.Keep("second_detached_dragged");

    s.Screen().Click(kDetachedCloseX, kDetachedCloseY);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Playback", 30000)) << "the detached window stays";
    s.Screen().Click(kPlaybackTabX, kTitleY);
    s.Screen().Move(5, 1070);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return LeftEdgeNear(s.Screen().Shot(), CentreX(kRow) + fromCentre + 40) >= 0; }, 30000, 100))
        << "back on the page, the rectangle is not where the drag left it against the play time";
    s.Keep("second_page_selection_again");
}

}  // namespace
}  // namespace acceptance
