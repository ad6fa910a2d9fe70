// The playback page as a new user first opens it: before any camera plays, its calendar
// already shows this month, its name between the arrows and its days below the weekdays; a
// day without records chosen in it says so over the pane.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/support/sim_request_log_reader.h"

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The calendar beside the panes (the skin's layout at 1920 pixels): the month's name between
// its arrows, then the weekday row, then the rows of days.
const TRect kCalendarMonth{1690, 108, 170, 18};
const TRect kCalendarDays{1656, 152, 254, 130};

TEST(PlaybackCalendar, ThisMonthShowsBeforeACameraPlays) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Click(kPlaybackTabX, kTitleY);
    const bool shown = corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return DarkTextWidth(shot, kCalendarMonth, 0x606060) > 30 &&
                   DarkTextWidth(shot, kCalendarDays, 0x606060) > 150;
        },
        15000, 100);
    s.Keep("playback_calendar");
    EXPECT_TRUE(shown) << "the calendar shows no month or no days before a camera plays";
}

// The calendar's day cells: seven columns from Sunday, one row a week.
constexpr int kDayX0 = 1668, kDayStepX = 30, kDayY0 = 167, kDayStepY = 28;
// The first playback pane of four, its picture and scale.
const TRect kFirstPane{534, 104, 552, 420};

int RedPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            const uint32_t p = s.At(x, y);
            n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
        }
    return n;
}

TEST(PlaybackCalendar, ADayWithoutRecordsSaysSoOverThePane) {
    corvane_test::CTempDir tmp("playback_no_records");
    const std::string log = tmp.File("requests.log");
    // Records of today only: an hour that ended a minute ago.
    const time_t now = time(nullptr);
    TSimSpec sim;
    sim.records = {"60:" + std::to_string(static_cast<uint32_t>(now) - 3660)};
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim) && s.LogIn() && s.WaitTreeFilled() && s.OpenPlaybackList())
        << "the playback list shows no cameras";
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const auto& r : corvane_test::ReadSimRequestLog(log))
                if (r.wEvent == NC_NVR30_QUERY_DVSEVENT_REQ) return true;
            return false;
        },
        30000, 100))
        << "the NVR was not asked for the camera's records";

    // Another day of this month in the calendar.
    struct tm today {};
    localtime_r(&now, &today);
    struct tm first = today;
    first.tm_mday = 1;
    first.tm_hour = 12;
    mktime(&first);
    const int day = today.tm_mday == 1 ? 2 : 1;
    const int cell = first.tm_wday + day - 1;
    // A line of red text on the black pane (a playing picture holds far more red). The day is
    // clicked again when nothing shows: on a busy machine the first click may come while the
    // calendar is laid out again with the record days the NVR's answer marks.
    auto says = [&] {
        const int red = RedPixels(s.Screen().Shot(), kFirstPane);
        return red > 30 && red < 3000;
    };
    bool said = false;
    for (int attempt = 0; attempt < 3 && !said; attempt++) {
        s.Screen().Click(kDayX0 + (cell % 7) * kDayStepX, kDayY0 + (cell / 7) * kDayStepY);
        said = corvane_test::WaitUntil(says, 15000, 100);
    }
    EXPECT_TRUE(said) << "a day without records shows no message over the pane";
    s.Keep("day_without_records");
}

// Pixels of a day cell in a record day's blue (little red, much blue); the shown day's red
// frame and the plain cells have none.
int RecordDayPixels(const TShot& s, int cell) {
    const int cx = kDayX0 + (cell % 7) * kDayStepX, cy = kDayY0 + (cell / 7) * kDayStepY;
    int n = 0;
    for (int y = cy - 8; y <= cy + 8; y++)
        for (int x = cx - 12; x <= cx + 12; x++) {
            const uint32_t p = s.At(x, y);
            n += ((p >> 16) & 0xFF) < 100 && (p & 0xFF) > 180;
        }
    return n;
}

// Synchronous mode chosen before any pane had a day: the group takes today, so the records of
// the camera then put in a pane mark today in the calendar.
TEST(PlaybackCalendar, SynchronousModeChosenFirstMarksTodaysRecords) {
    corvane_test::CTempDir tmp("playback_sync_calendar");
    const std::string log = tmp.File("requests.log");
    const time_t now = time(nullptr);
    TSimSpec sim;
    sim.records = {"60:" + std::to_string(static_cast<uint32_t>(now) - 3660)};
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim) && s.LogIn() && s.WaitTreeFilled() && s.OpenPlaybackList())
        << "the playback list shows no cameras";
    constexpr int kSyncModeX = 810, kSyncModeY = 85;
    s.Screen().Click(kSyncModeX, kSyncModeY);
    struct tm today {};
    localtime_r(&now, &today);
    struct tm first = today;
    first.tm_mday = 1;
    first.tm_hour = 12;
    mktime(&first);
    const int cell = first.tm_wday + today.tm_mday - 1;
    ASSERT_EQ(RecordDayPixels(s.Screen().Shot(), cell), 0) << "today is marked before a camera was chosen";
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return RecordDayPixels(s.Screen().Shot(), cell) > 40; }, 30000, 100))
        << "the calendar does not mark today's records";
    s.Keep("sync_calendar");
}

}  // namespace
}  // namespace acceptance
