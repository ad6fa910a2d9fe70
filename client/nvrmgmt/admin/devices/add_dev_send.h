// The add requests of the adding run: an ONVIF device with its login, sent without
// waiting, and any other device through the waited add, both answered as
// WM_NCLIB_ADD_WOK_DVS_RES; a VTCP device and an RTSP source by their own records, answered
// as WM_NCLIB_ADD_WOK_DVS_RES30 and WM_NCLIB_ADD_RTSP_DVS_RES40.
#pragma once

#include "client/nvrmgmt/admin/devices/add_dev_run.h"

class IPUDisp;

// The 66-byte login record: user name at 0 and password at 33, each NUL-terminated.
constexpr size_t kOnvifAuthLen = 66;
void PackOnvifAuth(const TOnvifLogin& login, uint8_t out[kOnvifAuthLen]);

// The 509-byte record of an RTSP source added by its IPv4 address: address kind 0 at 0, an
// empty host name at 1 (129 bytes), the URL at 130 (256 bytes, NUL-terminated, at most 255
// characters) and the device record at 386.
constexpr size_t kRtspAddLen = 509;
void PackRtspAdd(const std::string& url, const TDevInfo& dev, uint8_t out[kRtspAddLen]);

// The 253-byte record of a VTCP device: the device record at 0, address kind 0 at 123 and an
// empty host name at 124 (129 bytes).
constexpr size_t kVtcpAddLen = 253;
void PackVtcpAdd(const TDevInfo& dev, uint8_t out[kVtcpAddLen]);

// True when the request went out.
bool SendDeviceAdd(IPUDisp* pu, const TDevInfo& dev, const TOnvifLogin* login);
bool SendAddDevId(IPUDisp* pu, const TDevInfo& dev, const TOnvifLogin& login, uint8_t devId);
bool SendVtcpAdd(IPUDisp* pu, const TDevInfo& dev);
bool SendRtspAdd(IPUDisp* pu, const TDevInfo& dev, const std::string& url);
