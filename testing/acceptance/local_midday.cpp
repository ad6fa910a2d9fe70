// Every scenario of this program runs at local midday, whatever the hour of the wall clock:
// the time zone (inherited by the program and the simulator) is chosen at start so that the
// local time is 12:00 to 12:59. Records placed hours before or after now then lie on the
// day the playback page and the searches show first, and no scenario meets midnight.
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A fixed offset zone: local time = UTC + 12 h - the UTC hour (from -11 h to +12 h).
std::string MiddayZone(std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    const int east = 12 - utc.tm_hour;
    // The zone string gives the hours to add to local time to reach UTC.
    return "MID" + std::string(east > 0 ? "-" : "+") + std::to_string(east > 0 ? east : -east);
}

[[maybe_unused]] const bool kMidday = [] {
    setenv("TZ", MiddayZone(std::time(nullptr)).c_str(), 1);
    tzset();
    return true;
}();

}  // namespace
