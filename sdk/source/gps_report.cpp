#include "sdk/source/gps_report.h"

#include <cstring>

namespace recsdk {

bool GpsParamsFromNvr(const uint8_t* report, size_t len, NORV_RECSDK::TSDK_DevGpsParams* out) {
    if (!report || !out || len < 46) return false;
    NORV_RECSDK::TSDK_DevGpsParams p;
    p.eGpsDvsType = report[0];
    p.byId = report[45];
    static_assert(sizeof(p.devGpsInfo) == 44, "the fix is 44 bytes");
    std::memcpy(static_cast<void*>(&p.devGpsInfo), report + 1, sizeof(p.devGpsInfo));
    *out = p;
    return true;
}

}  // namespace recsdk
