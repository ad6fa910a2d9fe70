/*
 * Converts between 64-bit epoch seconds and local calendar fields, and steps such times by months
 * and years. TimeGetLocalTm does the splitting for the field getters and MakeTime64FromTm the
 * joining. The step functions change the time passed by reference and also return it, so a caller
 * that needs the old value must copy it first.
 */
#include "client/uikit/local_time.h"

int64_t GetCurrentTime64() { return int64_t(time(nullptr)); }

int64_t MakeTime64(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative flag lets mktime work out daylight saving; the 0 left by the initialiser would
    // claim standard time.
    t.tm_isdst = -1;
    return MakeTime64FromTm(t);
}

int64_t MakeTime64FromTm(struct tm t) { return int64_t(mktime(&t)); }

uint32_t JoinDateTime(int64_t date, int64_t timeOfDay) {
    struct tm day = TimeGetLocalTm(date);
    const struct tm clock = TimeGetLocalTm(timeOfDay);
    day.tm_hour = clock.tm_hour;
    day.tm_min = clock.tm_min;
    day.tm_sec = clock.tm_sec;
    day.tm_isdst = -1;
    return uint32_t(mktime(&day));
}

struct tm TimeGetLocalTm(int64_t t) {
    time_t v = time_t(t);
    struct tm out {};
    localtime_r(&v, &out);
    return out;
}

int TimeGetYear(int64_t t) { return TimeGetLocalTm(t).tm_year + 1900; }
int TimeGetMonth(int64_t t) { return TimeGetLocalTm(t).tm_mon + 1; }
int TimeGetDay(int64_t t) { return TimeGetLocalTm(t).tm_mday; }
int TimeGetHour(int64_t t) { return TimeGetLocalTm(t).tm_hour; }
int TimeGetMinute(int64_t t) { return TimeGetLocalTm(t).tm_min; }
int TimeGetSecond(int64_t t) { return TimeGetLocalTm(t).tm_sec; }

int TimeGetDayOfWeek(int64_t t) {
    int y = TimeGetYear(t), m = TimeGetMonth(t), q = TimeGetDay(t);
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    // Zeller's congruence, with January and February as months 13 and 14 of the year before, less
    // 1 so that Sunday is 0. For 1 January 2024: 1 + 36 + 23 + 5 + 5 - 40 - 1 = 29, and 29 % 7 =
    // 1, Monday.
    int h = q + 26 * (m + 1) / 10 + y % 100 + (y % 100) / 4 + y / 400 - 2 * (y / 100) - 1;
    h %= 7;
    // % keeps the sign of a negative sum.
    if (h < 0) h += 7;
    return h;
}

int DaysInMonth64(int64_t t) {
    int m = TimeGetMonth(t), y = TimeGetYear(t);
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2) return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28;
    return kDays[m - 1];
}

int64_t TimeSpan64(int64_t days, int64_t hours, int64_t minutes, int64_t seconds) {
    return (days * 24 + hours) * 3600 + minutes * 60 + seconds;
}

int64_t NextMonth64(int64_t& t) {
    t += int64_t(DaysInMonth64(t)) * 86400;
    return t;
}

int64_t PrevMonth64(int64_t& t) {
    struct tm f = TimeGetLocalTm(t);
    if (f.tm_mon == 0) {
        f.tm_mon = 11;
        f.tm_year -= 1;
    } else {
        f.tm_mon -= 1;
    }
    int64_t built = MakeTime64FromTm(f);
    t -= int64_t(DaysInMonth64(built)) * 86400;
    return t;
}

int64_t NextYear64(int64_t& t) {
    struct tm f = TimeGetLocalTm(t);
    if (f.tm_year + 1 + 1900 >= 3000) return t;
    // From 29 February 2024 this gives 29 February 2025, which mktime normalises to 1 March.
    f.tm_year += 1;
    int64_t r = MakeTime64FromTm(f);
    if (r != -1) t = r;
    return t;
}

int64_t PrevYear64(int64_t& t) {
    struct tm f = TimeGetLocalTm(t);
    f.tm_year -= 1;
    int64_t r = MakeTime64FromTm(f);
    if (r != -1) t = r;
    return t;
}
