// Local time helpers: dates and times as signed 64-bit seconds since 1970-01-01 00:00 UTC,
// split and built in the PC's local time zone.
#pragma once

#include <cstdint>
#include <ctime>

int64_t GetCurrentTime64();
// mktime of the local fields with daylight saving unknown; out-of-range values are
// normalised; -1 when mktime fails.
int64_t MakeTime64(int year, int month, int day, int hour, int minute, int second);
int64_t MakeTime64FromTm(struct tm t);
// The local day of `date` at the local time of day of `timeOfDay`.
uint32_t JoinDateTime(int64_t date, int64_t timeOfDay);
struct tm TimeGetLocalTm(int64_t t);
int TimeGetYear(int64_t t);
int TimeGetMonth(int64_t t);
int TimeGetDay(int64_t t);
int TimeGetHour(int64_t t);
int TimeGetMinute(int64_t t);
int TimeGetSecond(int64_t t);
// 0 = Sunday.
int TimeGetDayOfWeek(int64_t t);
int DaysInMonth64(int64_t t);
int64_t TimeSpan64(int64_t days, int64_t hours, int64_t minutes, int64_t seconds);
// Month steps are whole days: the days of the month (forward) or of the previous one.
int64_t NextMonth64(int64_t& t);
int64_t PrevMonth64(int64_t& t);
// The same local fields one year later or earlier; unchanged at the year 3000 or when
// mktime fails.
int64_t NextYear64(int64_t& t);
int64_t PrevYear64(int64_t& t);
