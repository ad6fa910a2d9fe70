// The NVR dispatcher of a logged-in NvrID, as the tasks reach it: through the NVR's
// CNvrData and its IManagerDisp; null when any of them is missing.
#pragma once

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_global.h"

namespace recsdk {

inline CNvrData* TaskNvr(int nvrId) { return BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId); }

inline INVRDisp* TaskNvrDisp(int nvrId) {
    CNvrData* nvr = TaskNvr(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

}  // namespace recsdk
