// One add request of the adding run: an ONVIF device with its login, sent without
// waiting; any other device through the waited add. The reply comes as
// WM_NCLIB_ADD_WOK_DVS_RES.
#pragma once

#include "client/nvrmgmt/admin/add_dev_run.h"

class IPUDisp;

// The 66-byte login record: user name at 0 and password at 33, each NUL-terminated.
constexpr size_t kOnvifAuthLen = 66;
void PackOnvifAuth(const TOnvifLogin& login, uint8_t out[kOnvifAuthLen]);

// The 509-byte record of an RTSP source added by its IPv4 address: address kind 0 at 0, an
// empty host name at 1 (129 bytes), the URL at 130 (256 bytes, NUL-terminated, at most 255
// characters) and the device record at 386.
constexpr size_t kRtspAddLen = 509;
void PackRtspAdd(const std::string& url, const TDevInfo& dev, uint8_t out[kRtspAddLen]);

// True when the request went out.
bool SendDeviceAdd(IPUDisp* pu, const TDevInfo& dev, const TOnvifLogin* login);
