// The TV-wall dispatcher of an NVR, or null while the NVR has none.
#pragma once

#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"

inline ITVDisp* TvDispOf(CNcNvrData* nvr) {
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetTVDisp() : nullptr;
}
