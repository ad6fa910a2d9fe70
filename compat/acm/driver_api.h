// What an installable driver may call of its host: the default message handling and the
// module behind a driver handle. Drivers link compat_acm_driver (no media libraries).
#pragma once

#include "compat/acm/acm_types.h"

// A driver handle given by the host points at a record that starts with this header.
struct AcmDriverHandleHeader {
    HMODULE hModule;  // the module the driver was loaded from (null for built-in drivers)
};

// Default answers for the standard driver messages a driver does not handle itself.
LRESULT DefDriverProc(DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1, LPARAM lParam2);

// The module of the driver that a driver handle names, or null.
HMODULE GetDriverModuleHandle(HDRVR hdrvr);
