// Local time helpers.
#include <gtest/gtest.h>

#include "client/uikit/local_time.h"

namespace {

// Checks the local time helpers by building a time from calendar fields, applying a helper and
// splitting the result again. Building and splitting both use local time, so the expected fields
// hold in whatever zone the tests run. Dates are compared as year, month and day, and the stepping
// tests start at noon, where a clock change of an hour cannot move the day.
struct Ymd {
    int y, m, d;
};
Ymd Of(int64_t t) { return Ymd{TimeGetYear(t), TimeGetMonth(t), TimeGetDay(t)}; }
bool operator==(const Ymd& a, const Ymd& b) { return a.y == b.y && a.m == b.m && a.d == b.d; }
std::ostream& operator<<(std::ostream& os, const Ymd& v) { return os << v.y << "-" << v.m << "-" << v.d; }

TEST(LocalTimeTest, BuildingNormalisesAndSplitsInLocalTime) {
    // February 2024 has 29 days, so day 30 runs over by one to 1 March.
    EXPECT_EQ(Of(MakeTime64(2024, 2, 30, 0, 0, 0)), (Ymd{2024, 3, 1}));
    int64_t t = MakeTime64(2023, 7, 14, 9, 8, 7);
    EXPECT_EQ(TimeGetHour(t), 9);
    EXPECT_EQ(TimeGetMinute(t), 8);
    EXPECT_EQ(TimeGetSecond(t), 7);
    EXPECT_EQ(MakeTime64FromTm(TimeGetLocalTm(t)), t);
    EXPECT_EQ(TimeSpan64(7, 0, 0, 0), 604800);
    // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784.
    EXPECT_EQ(TimeSpan64(1, 2, 3, 4), 93784);
    EXPECT_GT(GetCurrentTime64(), MakeTime64(2020, 1, 1, 0, 0, 0));
}

TEST(LocalTimeTest, JoiningTakesTheDayOfOneTimeAndTheClockOfTheOther) {
    const int64_t day = MakeTime64(2024, 3, 31, 23, 59, 0);  // the clock part is dropped
    const int64_t clock = MakeTime64(1999, 12, 1, 1, 2, 3);  // the day part is dropped
    EXPECT_EQ(int64_t(JoinDateTime(day, clock)), MakeTime64(2024, 3, 31, 1, 2, 3));
    EXPECT_EQ(int64_t(JoinDateTime(clock, day)), MakeTime64(1999, 12, 1, 23, 59, 0));
}

TEST(LocalTimeTest, DaysOfMonthAndWeek) {
    // Weekdays count from Sunday as 0. 1900 has no leap day, being divisible by 100 but not by
    // 400; 2000 has one.
    struct Case {
        int y, m, d, days, weekday;
    } cases[] = {
        {1900, 2, 10, 28, 6}, {2000, 2, 10, 29, 4}, {2024, 2, 29, 29, 4}, {2023, 2, 1, 28, 3},
        {2024, 1, 1, 31, 1},  {2024, 4, 30, 30, 2}, {2024, 9, 1, 30, 0},  {1990, 1, 1, 31, 1},
    };
    for (const Case& c : cases) {
        int64_t t = MakeTime64(c.y, c.m, c.d, 12, 0, 0);
        EXPECT_EQ(DaysInMonth64(t), c.days) << c.y << "-" << c.m;
        EXPECT_EQ(TimeGetDayOfWeek(t), c.weekday) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(LocalTimeTest, MonthStepsAreWholeDays) {
    int64_t t = MakeTime64(2023, 1, 31, 12, 0, 0);
    // January's 31 days are added: 28 reach 28 February, the other 3 reach 3 March.
    EXPECT_EQ(Of(NextMonth64(t)), (Ymd{2023, 3, 3}));
    t = MakeTime64(2024, 1, 31, 12, 0, 0);
    EXPECT_EQ(Of(NextMonth64(t)), (Ymd{2024, 3, 2}));
    t = MakeTime64(2023, 3, 31, 12, 0, 0);
    EXPECT_EQ(Of(PrevMonth64(t)), (Ymd{2023, 2, 28}));
    EXPECT_EQ(Of(t), (Ymd{2023, 2, 28}));  // stored back
    t = MakeTime64(2024, 3, 31, 12, 0, 0);
    EXPECT_EQ(Of(PrevMonth64(t)), (Ymd{2024, 2, 29}));
    t = MakeTime64(2024, 1, 15, 12, 0, 0);
    EXPECT_EQ(Of(PrevMonth64(t)), (Ymd{2023, 12, 15}));
}

TEST(LocalTimeTest, YearStepsStopBeforeTheYear3000) {
    int64_t t = MakeTime64(2024, 2, 29, 12, 0, 0);
    EXPECT_EQ(Of(NextYear64(t)), (Ymd{2025, 3, 1}));
    t = MakeTime64(2999, 6, 1, 12, 0, 0);
    // Copied first, because a step function may store its result in its argument.
    int64_t before = t;
    EXPECT_EQ(NextYear64(t), before);
    t = MakeTime64(2000, 5, 5, 12, 0, 0);
    EXPECT_EQ(Of(PrevYear64(t)), (Ymd{1999, 5, 5}));
}

}  // namespace
