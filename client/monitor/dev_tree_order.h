// The order of the device tree's top two levels: which areas get an item, in which order,
// which NVRs stand under each area, and which NVRs stand at the top level (those of the
// area "default"). Names compare byte by byte, case-sensitive; equal names keep their
// table order.
#pragma once

#include <string>
#include <vector>

#include "client/core/nc_data.h"

struct TDevTreeArea {
    std::string name;
    std::vector<int> nvrs;  // indexes into the NVR table, sorted by NVR name
};

struct TDevTreePlan {
    std::vector<TDevTreeArea> areas;  // sorted by area name
    std::vector<int> topLevel;        // NVRs of the area "default", sorted by NVR name
};

// The name less-than of the tree: byte order of the two texts.
bool DevTreeNameLess(const char* a, const char* b);

// Plans the tree for the user's 16 area names over the NVR table.
TDevTreePlan PlanDevTree(const TNcUserInfo& user, const TNvrInfo* const* nvrs, int count);

// The icon file of a disconnected NVR item: login modes 0 and 1 have one, others none.
const char* NvrDisconnectedIcon(int loginMode);
