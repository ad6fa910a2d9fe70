// The rows of the device deletion page of one NVR: the devices of the NVR's node in the
// device tree first, in tree order, then the NVR's decoders, each with the number of the
// language text that tells its state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"

class INCLibData;

// Device ids above this name devices of the NVR's decoder list.
constexpr uint8_t DECODER_BASE_ID = 128;
// The type name of the NVR's virtual cameras, which cannot be deleted.
constexpr const char kVirtualCameraType[] = "VXVIRTUAL-IPC";

// State texts of a row.
enum EDelDevStateText : int {
    kDelDevTxtOnline = 10200,
    kDelDevTxtOffline = 10201,
    kDelDevTxtDecOffline = 10202,
    kDelDevTxtDecIdle = 10203,
    kDelDevTxtDecInUse = 10204,
};

// The device ids under the NVR's node of the device tree, in tree order: one count byte,
// then up to 255 ids.
struct TDelDevSel {
    uint8_t byNum = 0;
    uint8_t abyDevId[255] = {};
};

struct TDelDevRow {
    uint8_t byDevId = 0;
    std::string strAlias;
    std::string strType;
    std::string strIp;  // "%d.%d.%d.%d", the first octet from the lowest byte
    CTextNo nStateText;
};

// A decoder channel of a channel group the NVR's group table holds: its channel number,
// its owner device and its flag (the channel shows on the wall).
struct TDelDevGroupChn {
    uint8_t byChnNo = 0;
    uint8_t byOwner = 0;
    bool bFlag = false;
};
// Groups 0 to 16 in rising order, each group's channels in rising channel order.
std::vector<TDelDevGroupChn> GroupedDecoderChannels(const INCLibData& cache);

std::string DelDevIpText(uint32_t ip);
std::vector<TDelDevRow> CollectDelDevRows(const INCLibData& cache, const TDelDevSel& sel);
