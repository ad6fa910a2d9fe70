// An NVR's alarm notice on the e-map: the NVR's alarm record turned into the e-map's own,
// stored by the data manager while the alarm of a placed camera lasts.
#pragma once

#include <cstdint>

#include "client/emap/emap_records.h"
#include "nvrlink/core/msg/user_records.h"

class CNCDataEMapManagerEx;

// The e-map's record of an NVR alarm record; the NVRs of protocol version 12820 and later
// report 128 linked cameras, the earlier ones 64.
TEMapAlarmInfo EMapAlarmOfNvrRecord(const TNvrAlarmInfo& record, uint16_t nvrVersion);

// A raised alarm of a device whose camera lies on a map is stored; a cleared one is
// disposed of; a record of device 0 changes nothing.
void EMapOnNvrAlarmNty(CNCDataEMapManagerEx* manager, const TNvrAlarmInfo& record, uint8_t localNvr,
                       uint16_t nvrVersion);
