#include "sdk/nvr_time.h"

#include "base/nvr_time.h"

namespace recsdk {

void NvrTimeFromTime(int64_t t, NORV_RECSDK::TSDK_NVRTime* out) { ::NvrTimeFromTime(&t, out); }

int64_t NvrTimeToTime(const NORV_RECSDK::TSDK_NVRTime& t) { return ::NvrTimeToTime(t); }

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
