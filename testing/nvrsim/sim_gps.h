// GPS of the simulated NVR's front-end devices: a position per device (from the options,
// moved through the control channel), the 65-byte capability table (entry N is 1 for a
// device N with a receiver), the 53-byte report the NVR answers and announces.
//
// Report: byte 0 the GPS device type (1), bytes 1-44 the fix (time, availability, the
// hemisphere indicators, whole degrees and millionths of degrees of latitude and
// longitude), bytes 45-48 the GPS id (the device number). A southern latitude carries 'S'
// and a western longitude 'W'; north and east carry 0.
// The NVR knows the GPS of its devices only on the GPS models (type code 135-168, 175-180
// or 185-187) from protocol version 12,836: give --type-code and --nvr-version for that.
#ifndef TESTING_NVRSIM_SIM_GPS_H
#define TESTING_NVRSIM_SIM_GPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

struct TSimGps {
    uint8_t byDevice = 1;
    double dLatitude = 0;   // degrees, south negative
    double dLongitude = 0;  // degrees, west negative
};

// "ID:LAT:LNG" with the degrees as signed decimals (-90..90, -180..180).
bool ParseSimGps(const std::string& text, TSimGps* out);
// The positions the NVR starts with (and returns to on a reset).
void SetSimGps(const std::vector<TSimGps>& positions);
// Moves (or adds) a device's position.
void MoveSimGps(const TSimGps& position);
std::vector<uint8_t> SimGpsCapability();
// The report of a device; a device without a receiver reports no fix (availability 0).
std::vector<uint8_t> SimGpsReport(uint8_t device);

}  // namespace nvrsim

#endif
