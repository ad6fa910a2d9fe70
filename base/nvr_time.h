// The NVR's date-and-time record (16-bit year, then month, day, hour, minute and second,
// one byte each, in the NVR's local time) and its conversions to and from a time value in
// seconds since 1970. The client's windows and the SDK share them: any record with the
// fields wYear, byMonth, byDay, byHour, byMinute and bySecond will do, TNvrTime here or the
// SDK's own.
#pragma once

#include <cstdint>
#include <ctime>

#pragma pack(push, 1)
struct TNvrTime {
    uint16_t wYear = 0;
    uint8_t byMonth = 0;
    uint8_t byDay = 0;
    uint8_t byHour = 0;
    uint8_t byMinute = 0;
    uint8_t bySecond = 0;
};
#pragma pack(pop)
static_assert(sizeof(TNvrTime) == 7, "the NVR time record is 7 bytes");

// Whether every field of the record is 0.
template <class TTime>
inline bool IsNvrTimeZero(const TTime& t) {
    return !t.wYear && !t.byMonth && !t.byDay && !t.byHour && !t.byMinute && !t.bySecond;
}

// The local time of a value; nothing for a null pointer, an all-zero record for the value 0
// and for a value the system cannot split.
template <class TTime>
inline void NvrTimeFromTime(const int64_t* t, TTime* out) {
    if (!t || !out) return;
    *out = TTime();
    const time_t v = static_cast<time_t>(*t);
    struct tm lt {};
    if (*t == 0 || !localtime_r(&v, &lt)) return;
    out->wYear = static_cast<uint16_t>(lt.tm_year + 1900);
    out->byMonth = static_cast<uint8_t>(lt.tm_mon + 1);
    out->byDay = static_cast<uint8_t>(lt.tm_mday);
    out->byHour = static_cast<uint8_t>(lt.tm_hour);
    out->byMinute = static_cast<uint8_t>(lt.tm_min);
    out->bySecond = static_cast<uint8_t>(lt.tm_sec);
}

// The time value of a record in local time: 0 for an all-zero record; a year before 1900
// counts as 2006, a month outside 1..12 as January, a day outside 1..31 as 1, and an hour,
// minute or second out of range as 0. -1 when the system cannot convert it.
template <class TTime>
inline int64_t NvrTimeToTime(const TTime& t) {
    if (IsNvrTimeZero(t)) return 0;
    struct tm lt {};
    lt.tm_year = (t.wYear < 1900 ? 2006 : t.wYear) - 1900;
    lt.tm_mon = t.byMonth >= 1 && t.byMonth <= 12 ? t.byMonth - 1 : 0;
    lt.tm_mday = t.byDay >= 1 && t.byDay <= 31 ? t.byDay : 1;
    lt.tm_hour = t.byHour < 24 ? t.byHour : 0;
    lt.tm_min = t.byMinute < 60 ? t.byMinute : 0;
    lt.tm_sec = t.bySecond < 60 ? t.bySecond : 0;
    lt.tm_isdst = -1;  // the system decides whether daylight saving applies
    return static_cast<int64_t>(mktime(&lt));
}
