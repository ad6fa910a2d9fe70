// One delete request of the deletion run: the device's record as the NVR's lists hold it,
// sent to the NVR without waiting; the reply comes as WM_NCLIB_DEL_DEV_RES.
#pragma once

#include <cstdint>

#include "client/nvrmgmt/admin/del_dev_run.h"

class INCLibData;
class IPUDisp;

EDelSend SendDeviceDelete(const INCLibData& cache, IPUDisp* pu, uint8_t devId);
