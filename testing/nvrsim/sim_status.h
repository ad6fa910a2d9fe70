// The simulated NVR's status as the status window reads it. Off (the default, unless the
// command line's --status gives one; a reset returns to that), the status,
// P2P and QR-code requests get the fixed answers of replies_nvr_admin.cpp. On (control
// "status CPU RAM DISK VERSION"), the status record carries the processor load CPU (plus the
// number of earlier status requests modulo 5, so that each refresh differs), the memory load
// RAM, the internet flag 1, the disk use DISK, the software version text VERSION, the web
// number 20261201 and the NVR's serial, the one its version record (item 8, bytes 24 to 39)
// holds, as the device information page shows it; the P2P record (in the size asked for) says
// enabled and registered with the ICE id "CVD-0001-NVR" and the bitmap "/ramdisk/qrcode.bmp";
// the QR-code request gets a 29 x 29 24-bit BMP of a code pattern (kSimQrBmp).
#ifndef TESTING_NVRSIM_SIM_STATUS_H
#define TESTING_NVRSIM_SIM_STATUS_H

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

class CNvrSim;
struct TSimSession;
struct TSimRequest;

constexpr int kSimQrSide = 29;
std::vector<uint8_t> SimQrBmp();
// The serial the status record carries (at most 16 bytes, up to the first zero).
std::string SimStatusSerial();
// Whether the arguments are "off" or CPU RAM DISK VERSION (loads 0 to 100, a version text of
// 1 to 16 characters).
bool SimStatusArgsValid(const std::vector<std::string>& args);
// "ok", or "error ..."; arguments "off" or CPU RAM DISK VERSION.
std::string SetSimStatus(const std::vector<std::string>& args);
bool SimStatusReply(CNvrSim& sim, TSimSession& s, const TSimRequest& r);

}  // namespace nvrsim

#endif
