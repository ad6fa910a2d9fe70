// The simulated NVR's configuration items and its replies to the NVR settings requests.
#ifndef TESTING_NVRSIM_REPLIES_NVR_H
#define TESTING_NVRSIM_REPLIES_NVR_H

#include <cstdint>
#include <vector>

namespace nvrsim {

// Item types the store holds, with their sizes. Types 32 and 49 hold one item per
// sub-item (the byte after the type in the request).
struct TSimItemType {
    uint8_t byType;
    uint16_t wSize;
};
const std::vector<TSimItemType>& SimItemTypes();
constexpr uint8_t kSimSubItems = 4;  // sub-items 0..3 of types 32 and 49

// Back to the seeded content: byte i of item (type, sub) is (type * 7 + sub * 13 + i) & 0xFF.
void ResetSimItems();
// Puts an item (of a type without sub-items) of these bytes into the store, or replaces it
// at another size, until the next reset.
void SetSimItem(uint8_t type, std::vector<uint8_t> bytes);
// The stored bytes of an item, empty when it does not exist.
std::vector<uint8_t> SimItem(uint8_t type, uint8_t sub = 0);

}  // namespace nvrsim

#endif
