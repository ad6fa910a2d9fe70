// Bytes as lowercase hexadecimal text, as the request log and the control channel write
// and read them.
#ifndef TESTING_NVRSIM_SIM_HEX_H
#define TESTING_NVRSIM_SIM_HEX_H

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

std::string SimHex(const uint8_t* bytes, size_t len);
inline std::string SimHex(const std::vector<uint8_t>& bytes) { return SimHex(bytes.data(), bytes.size()); }
// Two hex digits per byte, either case; "-" is no bytes. False on anything else.
bool ParseSimHex(const std::string& text, std::vector<uint8_t>* out);

}  // namespace nvrsim

#endif
