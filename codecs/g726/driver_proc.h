// The installable-driver entry of vxg726 and its per-open driver instance.
#pragma once

#include "codecs/g726/vxg726_export.h"
#include "compat/acm/acm_types.h"

namespace vxg726 {

struct DriverInstance {
    FOURCC fccType;
    DWORD dwReserved1;
    HDRVR hdrvr;
    HMODULE hModule;
    DWORD dwVersion;
    DWORD dwFlags;
    DWORD dwReserved2[3];
};

LRESULT DriverOpen(HDRVR hdrvr, ACMDRVOPENDESCW* paod);
LRESULT DriverClose(DWORD_PTR dwDriverId);
LRESULT GetDriverDetails(ACMDRIVERDETAILSW* padd);

}  // namespace vxg726

VXG726_API LRESULT DriverProc(DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1, LPARAM lParam2);
