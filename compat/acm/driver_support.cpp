/*
 * Gives the stock answers to standard driver messages and reads the module from the header at the
 * start of a driver handle's record.
 */
#include "compat/acm/driver_api.h"

LRESULT DefDriverProc(DWORD_PTR /*dwDriverId*/, HDRVR /*hdrvr*/, UINT uMsg, LPARAM /*lParam1*/, LPARAM /*lParam2*/) {
    switch (uMsg) {
        case DRV_LOAD:
        case DRV_FREE:
        case DRV_OPEN:
        case DRV_CLOSE:
        case DRV_ENABLE:
        case DRV_DISABLE: return 1;
        // Install and removal ask for a restart instead of reporting plain success.
        case DRV_INSTALL:
        case DRV_REMOVE: return DRVCNF_RESTART;
        case DRV_QUERYCONFIGURE:
        case DRV_CONFIGURE:
        default: return 0;  // no configuration, nothing else known
    }
}

HMODULE GetDriverModuleHandle(HDRVR hdrvr) {
    if (hdrvr == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const AcmDriverHandleHeader*>(hdrvr)->hModule;
}
