// The FTP account the simulated NVR gives out (NC_NVR_GET_FTP_INFO_REQ) and its FTP port
// (NC_NVR_GET_FTP_MAP_PORT_REQ). Tests point it at an FTP server of their own on loopback.
#ifndef TESTING_NVRSIM_SIM_FTP_H
#define TESTING_NVRSIM_SIM_FTP_H

#include <cstdint>
#include <string>

namespace nvrsim {

struct TSimFtp {
    std::string host = "127.0.0.1";
    uint16_t wPort = 21;
    std::string user;
    std::string password;
};

// The 66-byte account: user name (33 bytes from 0), password (from 33), and the port as a
// little-endian 16-bit number at byte 64, over the password's last bytes; so a user name
// holds at most 32 bytes and a password at most 30.
constexpr size_t kSimFtpInfoLen = 66;
constexpr size_t kSimFtpUserMax = 32;
constexpr size_t kSimFtpPasswordMax = 30;

void SetSimFtp(const TSimFtp& ftp);
TSimFtp SimFtp();
// "HOST:PORT:USER:PASSWORD" with a loopback HOST; false on anything else.
bool ParseSimFtp(const std::string& text, TSimFtp* out);

}  // namespace nvrsim

#endif
