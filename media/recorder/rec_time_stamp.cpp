#include "media/recorder/rec_time_stamp.h"

namespace {

// Within 24 hours of the 32-bit millisecond wrap.
constexpr u64 kWrapZone = 0xFAD9A3FFull;
constexpr u64 kMaxGapMs = 3000;

}  // namespace

TRecFrameTs RecFrameTimeStamp(TRecFileTimeLine& line, u64 frameTime, bool dropOld) {
    TRecFrameTs r;
    u64 t = frameTime - line.qwFileStart;
    if (frameTime < line.qwFileStart) {
        if (line.qwFileStart > kWrapZone) {
            t = frameTime - line.qwFileStart + 0xFFFFFFFFull;
            r.dwEvents |= RECTS_WRAPPED;
        } else {
            t = 0;
            r.dwEvents |= RECTS_BEFORE_START;
        }
    }
    if (t < line.dwLastTs && line.dwLastTs != 0) {
        if (dropOld) {
            r.bWrite = false;
            r.dwEvents |= RECTS_DROPPED;
            r.dwFileTs = line.dwLastTs;
            return r;
        }
        r.dwEvents |= RECTS_ADJUSTED;
        t = line.dwLastTs;
    } else if (t > line.dwLastTs + kMaxGapMs && line.dwLastTs != 0) {
        line.dwInterval += static_cast<u32>(t - line.dwLastTs);
        r.dwEvents |= RECTS_GAP;
    }
    line.dwLastTs = static_cast<u32>(t);
    r.dwFileTs = line.dwLastTs;
    return r;
}
