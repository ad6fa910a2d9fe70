// The simulated NVR's configuration items and its replies to the NVR settings requests.
#ifndef TESTING_NVRSIM_REPLIES_NVR_H
#define TESTING_NVRSIM_REPLIES_NVR_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nvrsim {

// Item types the store holds, with their sizes. Types 32 and 49 hold one item per
// sub-item (the byte after the type in the request). A get is answered with the item at
// its current size: wSize until a set or a seed of another size. A set is kept when its
// size is one that readers and writers of the type use (vSizes); for the tables of
// types 38 and 47 any whole number of entries up to the full table.
struct TSimItemType {
    uint8_t byType;
    uint16_t wSize;
    std::vector<uint16_t> vSizes;  // further sizes of sets that are kept
    uint16_t wEntry = 0;           // entry size of a table type
};
const std::vector<TSimItemType>& SimItemTypes();
constexpr uint8_t kSimSubItems = 4;  // sub-items 0..3 of types 32 and 49

// Back to the seeded content: byte i of item (type, sub) is (type * 7 + sub * 13 + i) & 0xFF.
void ResetSimItems();
// Forgets the written global settings (ONVIF, snapshot, recording parameters).
void ResetSimSettings();
// The record parameter last written for a device's channel; false when none was.
bool SimChannelRecord(uint8_t dev, uint8_t chn, std::vector<uint8_t>* out);
// The record mode set for a channel number (0..127), -1 while none was set; setting one
// (0..2; false for a bad channel or mode); back to none set.
int SimRecModeOf(int channelNo);
bool SetSimRecMode(int channelNo, int mode);
void ResetSimRecModes();
// Forgets the virtual channel configuration that was set.
void ResetSimVirtual();
// Puts an item (of a type without sub-items) of these bytes into the store, or replaces it
// at another size, until the next reset.
void SetSimItem(uint8_t type, std::vector<uint8_t> bytes);
// The answer of a setting the NVR keeps (port records, retransmission, time server and the
// like): the get answer `getAck` carries these bytes until the next set.
void SetSimValue(uint16_t getAck, std::vector<uint8_t> bytes);
// The bytes a control `value` set for the get answer `getAck`; false when none was set.
bool FindSimValue(uint16_t getAck, std::vector<uint8_t>* out);
// The 4G configuration block of a type (1 APN, 2 flow monitoring) until the next write
// or reset; ResetSimWwan goes back to the seeded blocks.
void SetSimWwanConfig(uint16_t type, std::vector<uint8_t> block);
void ResetSimWwan();
// The platform extension word and the access records by kind, back to their seeds.
void ResetSimPlatform();
// Control `platform-ext HEX8`: the extension word the NVR answers until a client writes.
void SetSimPlatformExt(std::vector<uint8_t> word);
// Items that every reset puts back over the seeded content (an --items file).
void SetSimItemSeeds(std::vector<std::pair<uint8_t, std::vector<uint8_t>>> seeds);
// Reads an items file: lines "TYPE=HEX" (a section line "[items]", blank lines and lines
// starting with ';' or '#' are skipped); after a section line "[values]", lines "EVENT=HEX"
// (a get answer's event, as the control `value` takes it) go to `values`. False with a
// one-line reason on a bad line, and on a [values] section when `values` is null.
bool LoadSimItemsFile(const std::string& path, std::vector<std::pair<uint8_t, std::vector<uint8_t>>>* out,
                      std::string* error, std::vector<std::pair<uint16_t, std::vector<uint8_t>>>* values = nullptr);
// The stored bytes of an item, empty when it does not exist.
std::vector<uint8_t> SimItem(uint8_t type, uint8_t sub = 0);

}  // namespace nvrsim

#endif
