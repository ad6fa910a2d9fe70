// The order of the device tree's top two levels: which areas get an item, in which order,
// which NVRs stand under each area, and which NVRs stand at the top level (those of the
// area "default"). Names compare character by character, case-sensitive; equal names keep
// their table order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/core/nc_data.h"
#include "client/uikit/lang_str.h"

struct TDevTreeArea {
    std::string name;
    std::vector<int> nvrs;  // indexes into the NVR table, sorted by NVR name
};

struct TDevTreePlan {
    std::vector<TDevTreeArea> areas;  // sorted by area name
    std::vector<int> topLevel;        // NVRs of the area "default", sorted by NVR name
};

// The name less-than of the trees: the two texts compared character by character in the
// current code page (a double-byte character as one unit), no case folding.
bool TreeItemNameLess(const char* a, const char* b);

// Plans the tree for the user's 16 area names over the NVR table.
TDevTreePlan PlanDevTree(const TNcUserInfo& user, const TNvrInfo* const* nvrs, int count);

// The icon file of a disconnected NVR item: login modes 0 and 1 have one, others none.
const char* NvrDisconnectedIcon(int loginMode);

// Web mode: the address to show is the host text, else the dotted form of the IPv4 number
// (host byte order, most significant first); empty with neither.
std::string WebModeAddress(const std::string& hostText, uint32_t ipv4);
// The table index of the first NVR reached remotely at that address (login mode 1, remote
// address non-empty and not "0.0.0.0"), or -1.
int FindWebModeNvr(const TNvrInfo* const* nvrs, int count, const std::string& address);
// The name of a new web-mode NVR: the address, or while that is taken the address followed
// by "(1)", "(2)", ...
std::string WebModeNvrName(const std::string& address, const std::function<bool(const std::string&)>& nameExists);

// Deleting an area: the text to show first. 38261 refuses (an NVR of the area is connected
// or connecting), 38265 asks for an empty area, 38262 for an area that holds NVRs.
constexpr CTextNo AREA_DELETE_REFUSED_STR = TextNo(38261);
constexpr CTextNo AREA_DELETE_ASK_STR = TextNo(38262);
constexpr CTextNo AREA_DELETE_ASK_EMPTY_STR = TextNo(38265);
CTextNo AreaDeleteText(const std::vector<int>& nvrStates);
