/*
 * Holds one GPS position per device and builds the byte tables the NVR answers with. Positions
 * enter through SetSimGps or MoveSimGps, usually after ParseSimGps has checked their text, and
 * SimGpsCapability and SimGpsReport read them under the same lock. Degrees are kept signed and are
 * split into a hemisphere letter, whole degrees and millionths only when a report is built.
 */
#include "testing/nvrsim/sim_gps.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"

namespace nvrsim {

namespace {

// The device ID is the index into this table, so IDs run from 1 to 64 and byte 0 stays zero.
constexpr size_t kCapabilityLen = 65;
constexpr size_t kReportLen = 53;
constexpr uint8_t kGpsDeviceType = 1;
constexpr uint8_t kFixAvailable = 1;
// Offsets in the report (the fix starts at byte 1).
constexpr size_t kTime = 1, kAvailability = 5, kNS = 6, kLatHigh = 7, kLatLow = 8, kEW = 12, kLngHigh = 13,
                 kLngLow = 14, kSatellites = 31, kGpsId = 45;

struct TGpsState {
    std::mutex lock;
    std::map<uint8_t, TSimGps> positions;
};
TGpsState& State() {
    // Never deleted, so the state remains usable for threads still running while the process
    // exits.
    static TGpsState* s = new TGpsState();
    return *s;
}

bool Degrees(const std::string& text, double limit, double* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = strtod(text.c_str(), &end);
    // The whole text must be a number: trailing characters, overflow, "nan" and "inf" are refused.
    // The limit itself is allowed.
    if (errno || *end || !std::isfinite(v) || std::fabs(v) > limit) return false;
    *out = v;
    return true;
}

// Whole degrees and millionths of a degree of |v|.
void Split(double v, uint8_t* high, uint32_t* low) {
    // Rounding happens before the split so that a carry reaches the whole degrees: 12.9999999
    // gives 13 and 0, not 12 and 1000000. The sign is dropped here: -33.8688 gives 33 and 868800.
    const uint64_t micro = (uint64_t)std::llround(std::fabs(v) * 1e6);
    *high = (uint8_t)(micro / 1000000);
    *low = (uint32_t)(micro % 1000000);
}

}  // namespace

// Takes ID:LATITUDE:LONGITUDE, such as "5:-33.8688:151.2093". A third colon ends up in the
// longitude text and fails there. The result is written only when all parts are good.
bool ParseSimGps(const std::string& text, TSimGps* out) {
    const size_t a = text.find(':'), b = a == std::string::npos ? a : text.find(':', a + 1);
    if (b == std::string::npos) return false;
    const std::string id = text.substr(0, a);
    char* end = nullptr;
    const unsigned long n = strtoul(id.c_str(), &end, 10);
    if (id.empty() || *end || n == 0 || n >= kCapabilityLen) return false;
    TSimGps g;
    g.byDevice = (uint8_t)n;
    if (!Degrees(text.substr(a + 1, b - a - 1), 90, &g.dLatitude) || !Degrees(text.substr(b + 1), 180, &g.dLongitude))
        return false;
    *out = g;
    return true;
}

void SetSimGps(const std::vector<TSimGps>& positions) {
    TGpsState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // The new list replaces all old positions, and of two entries for one device the later wins.
    s.positions.clear();
    for (const TSimGps& p : positions) s.positions[p.byDevice] = p;
}

void MoveSimGps(const TSimGps& position) {
    TGpsState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // Adds or moves this device alone; the others stay.
    s.positions[position.byDevice] = position;
}

std::vector<uint8_t> SimGpsCapability() {
    std::vector<uint8_t> table(kCapabilityLen, 0);
    TGpsState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // IDs must be below 65, the range ParseSimGps accepts, because they index the table.
    for (const auto& [id, p] : s.positions) table[id] = 1;
    return table;
}

std::vector<uint8_t> SimGpsReport(uint8_t device) {
    std::vector<uint8_t> r(kReportLen, 0);
    r[0] = kGpsDeviceType;
    r[kGpsId] = device;
    TGpsState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.positions.find(device);
    // A device without a position gets a report with only its type and ID set, so the availability
    // byte stays 0.
    if (it == s.positions.end()) return r;
    const TSimGps& p = it->second;
    StoreLe32(&r[kTime], (uint32_t)time(nullptr));
    r[kAvailability] = kFixAvailable;
    // Only south and west are marked by a letter; north, east and zero leave the byte 0.
    r[kNS] = p.dLatitude < 0 ? 'S' : 0;
    r[kEW] = p.dLongitude < 0 ? 'W' : 0;
    uint32_t low = 0;
    Split(p.dLatitude, &r[kLatHigh], &low);
    StoreLe32(&r[kLatLow], low);
    Split(p.dLongitude, &r[kLngHigh], &low);
    StoreLe32(&r[kLngLow], low);
    r[kSatellites] = 8;
    return r;
}

}  // namespace nvrsim
