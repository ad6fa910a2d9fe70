// The devices of the last LAN search that the add-device window lists: every device the
// NVR reported found, except those the NVR already holds online, and the column texts of
// the result list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"
#include "nvrlink/core/msg/dev_records.h"

class INCLibData;

constexpr uint32_t kMaxFindDev = 256;

// Device type texts of the result list.
enum EFoundDevTypeText : int {
    kFoundTxtEncoder = 395,  // DevType 2
    kFoundTxtDecoder = 396,  // DevType 5
    kFoundTxtUnset = 397,    // DevType 255
};

std::vector<TDevInfo> CollectFoundDevs(const INCLibData& cache);
// The language text of a device type; none for a type the list leaves blank.
CTextNo FoundDevTypeText(uint8_t devType);
// Columns 0 alias, 1 address, 2 type name; other columns are empty.
std::string FoundDevColumn(const TDevInfo& dev, int column);

// The registration columns of a row: the first of the NVR's `count` registration records
// for the device's address, column 4 its registration address, column 5 the text number of
// its state (stateText: 10096 registered, 10097 not); empty when the list has no record for
// the address or the column is another.
enum ERegStateText : int { kRegTxtRegistered = 10096, kRegTxtUnregistered = 10097 };
struct TRegColumn {
    std::string text;   // column 4
    CTextNo stateText;  // column 5
};
TRegColumn RegInfoColumn(const TDevInfo& dev, const TRegIpInfo* records, uint32_t count, int column);
