// The device level under an NVR item: the three orders of its device nodes, the node key,
// the node image and the record-mode state. The orders work on a short summary of each
// device entry, in the order the NVR's cache holds them, and give back that list's indexes
// in display order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/list_item_label.h"

struct TEncEntry {
    uint8_t devId = 0;
    std::string name;
    bool registered = false;  // the cache holds a channel record for the device
    uint8_t chnNo = 0;        // the channel number the NVR shows (registered devices)
};

// Orders of the device level, by the profile value "DevSortType".
enum class EEncOrder { Name, DevId, ChnNo };
EEncOrder EncOrderFromSortType(int sortType);

std::vector<int> OrderEncByName(const std::vector<TEncEntry>& entries);
std::vector<int> OrderEncByDevId(const std::vector<TEncEntry>& entries);
std::vector<int> OrderEncByChnNo(const std::vector<TEncEntry>& entries);
std::vector<int> OrderEnc(const std::vector<TEncEntry>& entries, EEncOrder order);

// The sort key of an unregistered device in the channel-number order: the name itself when
// it occurs once among the unregistered devices, else the lower-cased name with the device
// id appended (two spaces before the id when the name is empty).
std::string UnregisteredEncKey(const std::string& name, uint8_t devId, bool nameRepeats);

// The 32-bit key of a device node.
enum : uint8_t { ENC_KEY_ONLINE = 8, ENC_KEY_OFFLINE = 6 };
uint32_t MakeEncNodeKey(uint8_t state, uint8_t insId, uint8_t devId, uint8_t chn);

// The key of a channel item in the group tree.
uint32_t MakeGroupChnKey(uint8_t nvrLocalId, uint8_t devId, uint8_t chn);

struct TEncLook {
    bool registered = false;
    bool online = false;
    bool liveRight = false;
    bool recording = false;
    bool virtualCam = false;
};
// The skin resource number of a device node's picture.
int EncNodeImageRes(const TEncLook& look);

// The record-mode state of a device from byte 2 of its record parameters.
int RecordIconStateFromParam(uint8_t byte2);

// The icon of a connected NVR by its login mode and call state (2 = broadcasting).
const char* NvrConnectedIcon(int loginMode, int callState);
