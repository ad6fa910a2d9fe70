// The device level under an NVR row: built from the NVR's data cache once the NVR is ready,
// in the chosen order, and re-sorted in place keeping the tree's folding, selection and
// scroll position.
#pragma once

#include <cstdint>

#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"

class CNcLocalDataCenter;

// The record-mode state of a device's channel 0 (0..3; 0 without the record right or the
// channel's record parameters).
int GetChnRecordIconState(CNcLocalDataCenter* center, uint16_t insId, uint8_t devId);

// Whether a device shows the ONVIF icon: an NVR above version 12818 (outside the model
// families 1 to 3 when `checkModel`) whose device record names the type "ONVIF".
bool IsOnvifDevice(uint16_t insId, uint8_t devId, bool checkModel);
// The tree's checks of NVRs and ONVIF devices against the data centre's NVR table.
void WireDevTreeLookups(CMonitorListUI* tree, CNcLocalDataCenter* center);

// Builds the NVR's device rows (the NVR row must have none); nothing unless the NVR is ready.
// False when nothing was built.
bool BuildEncoderList(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId, EEncOrder order);

// Replaces the NVR's device rows by the same devices in another order.
bool SortEncoderList(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId, EEncOrder order);
