// The NVR time record's conversions, in a fixed time zone so that the local times are known.
#include "base/nvr_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class NvrTime : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TNvrTime Rec(uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) { return {y, mo, d, h, mi, s}; }

TEST_F(NvrTime, RecordsConvertWithTheOutOfRangeRules) {
    const struct {
        TNvrTime in;
        int64_t time;
    } cases[] = {
        {Rec(0, 0, 0, 0, 0, 0), 0},                 // all zero
        {Rec(2019, 3, 3, 9, 5, 2), 1551603902},     // as it stands
        {Rec(1899, 3, 3, 9, 5, 2), 1141376702},     // the year 1899 as 2006
        {Rec(2019, 13, 3, 9, 5, 2), 1546506302},    // month 13 as January
        {Rec(2019, 3, 0, 24, 60, 60), 1551398400},  // day 0 as 1, hour 24, minute and second 60 as 0
        {Rec(0, 0, 0, 0, 0, 1), 1136073601},        // not all zero: the year 0 as 2006
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(NvrTimeToTime(c.in), c.time);
    }
}

TEST_F(NvrTime, TimeValuesSplitIntoRecords) {
    TNvrTime t = Rec(1, 1, 1, 1, 1, 1);
    const int64_t zero = 0;
    NvrTimeFromTime(&zero, &t);
    EXPECT_TRUE(IsNvrTimeZero(t));
    const int64_t v = 1551603902;
    NvrTimeFromTime(&v, &t);
    EXPECT_EQ(t.wYear, 2019);
    EXPECT_EQ(t.byMonth, 3);
    EXPECT_EQ(t.byDay, 3);
    EXPECT_EQ(t.byHour, 9);
    EXPECT_EQ(t.byMinute, 5);
    EXPECT_EQ(t.bySecond, 2);
    EXPECT_FALSE(IsNvrTimeZero(t));
    EXPECT_EQ(NvrTimeToTime(t), v);
    NvrTimeFromTime<TNvrTime>(nullptr, &t);  // nothing happens
    EXPECT_EQ(t.wYear, 2019);
}

}  // namespace
