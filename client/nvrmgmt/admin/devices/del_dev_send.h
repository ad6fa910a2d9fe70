// One delete request of the deletion run: the device's record as the NVR's lists hold it,
// sent to the NVR without waiting; the reply comes as WM_NCLIB_DEL_DEV_RES.
#pragma once

#include <cstdint>

#include "client/nvrmgmt/admin/devices/del_dev_run.h"

class INCLibData;
class INVRRecord;
class IPUDisp;

EDelSend SendDeviceDelete(const INCLibData& cache, IPUDisp* pu, uint8_t devId);
// A decoder the NVR lists as online and in use (the page's state text 10204).
bool IsDecoderInUse(const INCLibData& cache, uint8_t devId);
// Turns the NVR's record-restore switch off (the last byte of its global record parameters),
// waiting for both requests; false when the NVR is older than version 7680 or either failed.
bool ClearRecordRestoreSwitch(const INCLibData& cache, INVRRecord* record);
