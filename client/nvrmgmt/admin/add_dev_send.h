// One add request of the adding run: an ONVIF device with its login, sent without
// waiting; any other device through the waited add. The reply comes as
// WM_NCLIB_ADD_WOK_DVS_RES.
#pragma once

#include "client/nvrmgmt/admin/add_dev_run.h"

class IPUDisp;

// The 66-byte login record: user name at 0 and password at 33, each NUL-terminated.
constexpr size_t kOnvifAuthLen = 66;
void PackOnvifAuth(const TOnvifLogin& login, uint8_t out[kOnvifAuthLen]);

// True when the request went out.
bool SendDeviceAdd(IPUDisp* pu, const TDevInfo& dev, const TOnvifLogin* login);
