// A synopsis task made from the playback tab, as the operator makes it: Video Synopsis puts
// the selection rectangle over the playing pane's time scale, a drag of it moves the range
// the setting area shows, and Start asks the NVR for the task of the range the rectangle
// covers, which ends the selection.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

const TRect kPaneInside{640, 150, 340, 300};
// The calendar panel's Video Synopsis button, and the setting area it opens below: the start
// time of the range and the Start button.
constexpr int kSynopsisBtnX = 1714, kSynopsisBtnY = 335, kStartBtnX = 1714, kStartBtnY = 483;
const TRect kStartTime{1810, 380, 80, 16};

// The first scale's strip, 80 pixels right of its row's left end, and the rectangle's first
// place over it: the middle quarter of the row, from three eighths to five eighths of the
// strip's width past the label margin.
const TRect kRow = PlaybackScaleRow(0);
constexpr int kMargin = 80;
const int kEighth = (kRow.w - kMargin) / 8;
const int kRectLeft = kRow.x + 3 * kEighth + 86, kRectRight = kRow.x + 5 * kEighth + 86;

uint32_t TodaysStart() {
    time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    lt.tm_hour = lt.tm_min = lt.tm_sec = 0;
    return static_cast<uint32_t>(mktime(&lt));
}

// The white pixels of column x over the scale's row: the rectangle's frame there.
int WhiteColumn(const TShot& s, int x) {
    int n = 0;
    for (int y = kRow.y + 2; y < kRow.y + kRow.h - 2; y++) n += s.At(x, y) == 0xFFFFFF;
    return n;
}
// The column of the rectangle's left edge near x (within three pixels), or -1.
int LeftEdgeNear(const TShot& s, int x) {
    for (int c = x - 3; c <= x + 3; c++)
        if (WhiteColumn(s, c) > 18) return c;
    return -1;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(PlaybackSynopsisSelection, TheDraggedRectangleGivesTheRangeOfTheTaskTheNvrIsAskedFor) {
    corvane_test::CTempDir tmp("playback_synopsis_selection");
    const std::string log = tmp.File("requests.log");
    TSimSpec sim;
    const uint32_t today = TodaysStart();
    sim.records = {"1400:" + std::to_string(today)};
    sim.args = {"--type-code", "115", "--request-log", log};  // an NVR that makes synopses
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim) && s.LogIn() && s.WaitTreeFilled() && s.OpenPlaybackList())
        << "the playback list shows no cameras";
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).empty(); }, 30000, 100))
        << "the pane did not start playing the camera's records";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), kPaneInside); }, 30000, 100));

    // Video Synopsis: the rectangle's white frame over the middle quarter of the scale.
    s.Screen().Click(kSynopsisBtnX, kSynopsisBtnY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return LeftEdgeNear(shot, kRectLeft) >= 0 && WhiteColumn(shot, kRectRight - 1) > 18;
        },
        30000, 100))
        << "no selection rectangle shows over the pane's scale";
    s.Keep("selection");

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

    // Start: the NVR is asked for the task of the range under the rectangle, from 64 pixels
    // left of the play position (a pixel is 86400 / strip width seconds at the day's scale),
    // as wide as the rectangle, and the selection ends.
    s.Screen().Click(kStartBtnX, kStartBtnY);
    std::vector<corvane_test::TLoggedRequest> creates;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            creates = corvane_test::SimRequestsOf(log, NC_NVR_CREATE_EXTRACT_TASK_REQ);
            return !creates.empty();
        },
        30000, 100))
        << "Start did not ask the NVR for a synopsis task";
    ASSERT_GE(creates[0].body.size(), 30u);
    const double second = 86400.0 / (kRow.w - kMargin);
    const uint32_t start = Le32(creates[0].body, 22), end = Le32(creates[0].body, 26);
    const int64_t wantStart = int64_t(today) - int64_t(64 * second);
    EXPECT_NEAR(double(int64_t(start) - wantStart), 0.0, 900.0) << "the task does not start where the rectangle does";
    EXPECT_NEAR(double(end - start), (kRectRight - kRectLeft) * second, 300.0)
        << "the task is not as long as the rectangle is wide";
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return LeftEdgeNear(s.Screen().Shot(), kRectLeft + 60) < 0; }, 30000, 100))
        << "the selection rectangle stays once the task is made";
}

}  // namespace
}  // namespace acceptance
