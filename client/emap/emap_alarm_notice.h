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

// The alarm in an NVR's whole alarm block (the library's copy of the NVR's all-alarm notice)
// as a record of the newer layout: the short record of NVRs before version 5120, else the
// part of the NVR's alarm layout (`oldLayout`: the older one, 64 linked cameras).
TNvrAlarmInfo NvrAlarmOfAllAlarmBlock(const uint8_t block[NCLIB_ALLALARM_LEN], uint16_t nvrVersion, bool oldLayout);

// A raised alarm of a device whose camera lies on a map is stored; a cleared one is
// disposed of; a record of device 0 changes nothing.
void EMapOnNvrAlarmNty(CNCDataEMapManagerEx* manager, const TNvrAlarmInfo& record, uint8_t localNvr,
                       uint16_t nvrVersion);
