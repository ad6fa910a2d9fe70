// The channel-group tree of the main window ("DeviceGroupTree"): the local user's channel
// groups by name with their channels, shown live when the channel's NVR is ready and by the
// stored name otherwise.
#pragma once

#include <cstdint>

#include "client/monitor/monitor_list.h"

class CNcLocalDataCenter;

void BuildGroupTree(CMonitorListUI* tree, CNcLocalDataCenter* center);
// Refreshes the channel rows of one NVR (instance) in place; names that changed are kept for
// the group members and saved.
void RefreshGroupTreeNvr(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId);
