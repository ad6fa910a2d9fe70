// What the main window's tests share: the simulated NVR's entry in a fresh database.
#pragma once

#include <cstring>

#include "client/core/nc_data.h"

namespace frametest {

// The simulator's NVR on loopback with its administrator account, marked for automatic
// connection, in the address book of local user 1.
inline int AddSimNvr(CNcData* db, uint16_t port) {
    TNvrInfo r{};
    r.NcUserId = 1;
    std::strcpy(r.AreaName, "default");
    std::strcpy(r.NvrName, "sim");
    std::strcpy(r.NvrAddr, "127.0.0.1");
    r.NvrPort = port;
    std::strcpy(r.NvrUserName, "admin");
    std::strcpy(r.NvrPwd, "admin123");
    r.IsSavNvrUserName = r.IsSavNvrPwd = 1;
    r.IsAutoConnect = 1;
    return NcDataAddNvr(&r, db);
}

}  // namespace frametest
