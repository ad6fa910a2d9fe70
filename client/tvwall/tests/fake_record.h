// A record dispatcher for the TV-wall playback tests that records the requests it gets, and
// the small helpers those tests share.
#pragma once

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/tests/null_record.h"

namespace tvwalltest {

// Keeps each listed playback request in `calls`, in arrival order, so that a test can check what
// was sent and when. The request bytes are copied, so an entry stays valid after the caller's
// buffer is gone. `Rec` and `Utc` build the records and times a test plays, and `U32` reads fields
// back out of the recorded bytes.
struct Call {
    std::string op;
    std::vector<uint8_t> bytes;
    uint32_t value = 0;
};

class RecordingRecord : public CNullRecord {
public:
    std::vector<Call> calls;
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
    int GetRecMonthList30(const uint8_t req[8], uint16_t value) override {
        calls.push_back({"month", {req, req + 8}, value});
        return 0;
    }
    int QueryDvsEvent30(const uint8_t req[15], uint16_t value) override {
        calls.push_back({"day", {req, req + 15}, value});
        return 0;
    }
    int StartPlayRec30(const void* rec, uint32_t size, uint16_t value) override {
        const uint8_t* p = static_cast<const uint8_t*>(rec);
        calls.push_back({"start", {p, p + size}, value});
        return 0;
    }
    int StopPlayRec30(uint32_t taskId, uint16_t value) override {
        // Packs both arguments into one number: task 3 with value 7 gives 300007. A 16-bit value
        // stays below 100000, so the two never mix; task ids up to 42949 fit in 32 bits.
        calls.push_back({"stop", {}, taskId * 100000u + value});
        return 0;
    }
    int PlayRecVcrCtrl30(const uint8_t cmd[11], uint32_t mode) override {
        calls.push_back({"vcr", {cmd, cmd + 11}, mode});
        return 0;
    }
    std::vector<std::string> Ops() const {
        std::vector<std::string> o;
        for (const Call& c : calls) o.push_back(c.op);
        return o;
    }
};

// NVR time in these tests is plain UTC.
inline uint32_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // `timegm` reads the fields as UTC, where `mktime` would make the result depend on the
    // machine's time zone.
    return uint32_t(timegm(&tm));
}

inline TNvrRecItem Rec(uint32_t s, uint32_t e) {
    TNvrRecItem r{};
    r.dwStart = s;
    r.dwEnd = e;
    return r;
}

inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    // Copied because `at` need not be aligned; `at + 4` must not pass the end of `b`.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace tvwalltest
