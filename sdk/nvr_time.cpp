#include "sdk/nvr_time.h"

#include <ctime>

namespace recsdk {

void NvrTimeFromTime(int64_t t, NORV_RECSDK::TSDK_NVRTime* out) {
    if (!out) return;
    *out = NORV_RECSDK::TSDK_NVRTime();
    time_t v = static_cast<time_t>(t);
    struct tm lt;
    if (t == 0 || !localtime_r(&v, &lt)) return;
    out->wYear = static_cast<uint16_t>(lt.tm_year + 1900);
    out->byMonth = static_cast<uint8_t>(lt.tm_mon + 1);
    out->byDay = static_cast<uint8_t>(lt.tm_mday);
    out->byHour = static_cast<uint8_t>(lt.tm_hour);
    out->byMinute = static_cast<uint8_t>(lt.tm_min);
    out->bySecond = static_cast<uint8_t>(lt.tm_sec);
}

int64_t NvrTimeToTime(const NORV_RECSDK::TSDK_NVRTime& t) {
    if (!t.wYear && !t.byMonth && !t.byDay && !t.byHour && !t.byMinute && !t.bySecond) return 0;
    struct tm lt = {};
    lt.tm_year = (t.wYear < 1900 ? 2006 : t.wYear) - 1900;
    lt.tm_mon = t.byMonth >= 1 && t.byMonth <= 12 ? t.byMonth - 1 : 0;
    lt.tm_mday = t.byDay >= 1 && t.byDay <= 31 ? t.byDay : 1;
    lt.tm_hour = t.byHour < 24 ? t.byHour : 0;
    lt.tm_min = t.byMinute < 60 ? t.byMinute : 0;
    lt.tm_sec = t.bySecond < 60 ? t.bySecond : 0;
    lt.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&lt));
}

void NvrTimeFromTime32(uint32_t t, NORV_RECSDK::TSDK_NVRTime* out) { NvrTimeFromTime(t, out); }

void NvrTimeToTime32(const NORV_RECSDK::TSDK_NVRTime& t, uint32_t* out) {
    if (!out) return;
    NORV_RECSDK::TSDK_NVRTime c = t;
    if (c.wYear < 1900) c.wYear = 0;
    if (c.byMonth < 1 || c.byMonth > 12) c.byMonth = 0;
    if (c.byDay < 1 || c.byDay > 31) c.byDay = 0;
    if (c.byHour > 23) c.byHour = 0;
    if (c.byMinute > 59) c.byMinute = 0;
    if (c.bySecond > 59) c.bySecond = 0;
    *out = static_cast<uint32_t>(NvrTimeToTime(c));
}

}  // namespace recsdk
