// The order of the viewer's device tree: areas by name, each with its NVRs by name, then the
// NVRs of the area "default" at the top level; under a logged-in NVR its GPS devices, online
// ones first, each group by device id.
#pragma once

#include <string>
#include <vector>

#include "mapdesk/app/emap_sessions.h"

namespace mapdesk {

constexpr char kDefaultArea[] = "default";

struct TEmapTreeNvr {
    std::string strArea, strName;
    int nIndex = 0;  // the NVR's place in the data centre
};

// One row of the tree as built: an area (nNvr -1) or an NVR (nNvr its index), and whether it
// stands under an area.
struct TEmapTreeRow {
    bool bArea = false;
    std::string strName;
    int nNvr = -1;
    bool bUnderArea = false;
};

// The user's area names in the order of its record, and the NVRs in the data centre's order.
std::vector<TEmapTreeRow> EmapTreeOrder(const std::vector<std::string>& areas, const std::vector<TEmapTreeNvr>& nvrs);

// The device nodes of an NVR: a later record of an id replaces an earlier one; devices
// without GPS have none.
std::vector<TEmapDevice> EmapDeviceNodes(const std::vector<TEmapDevice>& records);

}  // namespace mapdesk
