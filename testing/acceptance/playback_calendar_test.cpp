// The playback page as a new user first opens it: before any camera plays, its calendar
// already shows this month, its name between the arrows and its days below the weekdays.
#include <gtest/gtest.h>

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
            return DarkTextWidth(shot, kCalendarMonth, 0x606060) > 30 && DarkTextWidth(shot, kCalendarDays, 0x606060) > 150;
        },
        15000, 100);
    s.Keep("playback_calendar");
    EXPECT_TRUE(shown) << "the calendar shows no month or no days before a camera plays";
}

}  // namespace
}  // namespace acceptance
