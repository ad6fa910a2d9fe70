// Exports of the NVR settings kept as configuration items: platform access, GB/T 28181
// access and its encoder channels, e-mail servers and their test, and the NVR's system
// settings (serial ports, version, clock, basic, NAT, recording and network-port settings).
#include "sdk/rec_sdk_errors.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

RECSDK_API int NET_NVR_GetPlatfromSetting(int nvrId, NORV_RECSDK::TSDK_NVRPlatformSetting* out) {
    return SubmitRead(38, nvrId, out);
}
RECSDK_API int NET_NVR_SetPlatfromSetting(int nvrId, const char* frame) { return SubmitFrame(39, nvrId, frame); }
RECSDK_API int NET_NVR_GetGbCfg(int nvrId, NORV_RECSDK::TSDK_NVRGbCfg* out) { return SubmitRead(100, nvrId, out); }
RECSDK_API int NET_NVR_GetGbEncCfg(int nvrId, NORV_RECSDK::TSDK_NVRGbEncCfg* out) {
    return SubmitRead(101, nvrId, out);
}
RECSDK_API int NET_NVR_GetEmailServer(int nvrId, NORV_RECSDK::TSDK_EMailServer* out) {
    return SubmitRead(95, nvrId, out);
}
RECSDK_API int NET_NVR_SetEmailServer(int nvrId, const char* frame) { return SubmitFrame(96, nvrId, frame); }
RECSDK_API int NET_NVR_CheckEmailServer(int nvrId, const char* frame) { return SubmitFrame(97, nvrId, frame); }

RECSDK_API int NET_NVR_GetSerialPort(int nvrId, NORV_RECSDK::TSDK_NVRSerialPort* out) {
    return SubmitRead(27, nvrId, out);
}
RECSDK_API int NET_NVR_SetSerialPort(int nvrId, const char* frame) { return SubmitFrame(28, nvrId, frame); }

RECSDK_API int NET_NVR_GetVersion(int nvrId, NORV_RECSDK::TSDK_NVRVersion* out) { return SubmitRead(26, nvrId, out); }

RECSDK_API int NET_NVR_GetSystemTime(int nvrId, NORV_RECSDK::TSDK_NVRSystemTime* out) {
    return SubmitRead(29, nvrId, out);
}
RECSDK_API int NET_NVR_SetSystemTime(int nvrId, const char* frame) { return SubmitFrame(30, nvrId, frame); }

RECSDK_API int NET_NVR_GetBasicSetting(int nvrId, NORV_RECSDK::TSDK_NVRBasicSetting* out) {
    return SubmitRead(24, nvrId, out);
}
RECSDK_API int NET_NVR_SetBasicSetting(int nvrId, const char* frame) { return SubmitFrame(25, nvrId, frame); }
RECSDK_API int NET_NVR_GetNatSetting(int nvrId, NORV_RECSDK::TSDK_NVRNatSetting* out) {
    return SubmitRead(32, nvrId, out);
}
RECSDK_API int NET_NVR_SetNatSetting(int nvrId, const char* frame) { return SubmitFrame(33, nvrId, frame); }
RECSDK_API int NET_NVR_GetRecordGrabSetting(int nvrId, NORV_RECSDK::TSDK_NVRRecordGrabSetting* out) {
    return SubmitRead(34, nvrId, out);
}
RECSDK_API int NET_NVR_SetRecordGrabSetting(int nvrId, const char* frame) { return SubmitFrame(35, nvrId, frame); }
RECSDK_API int NET_NVR_GetNetSetting(int nvrId, NORV_RECSDK::TSDK_NVRNetSetting* out) {
    return SubmitRead(36, nvrId, out);
}
RECSDK_API int NET_NVR_SetNetSetting(int nvrId, const char* frame) { return SubmitFrame(37, nvrId, frame); }

namespace {

// The alarm-input calls hand the caller's record as a raw word.
int AlarmInput(int type, int nvrId, NORV_RECSDK::TSDK_NVRAlarmInput* rec) {
    return SubmitNvrCall(nvrId, {.nType = type, .dwOut = rec ? ReqWord(&rec->dwAlarmMask) : 0}, NeedArgs(rec));
}

}  // namespace

RECSDK_API int NET_NVR_GetAlarmInputSetting(int nvrId, NORV_RECSDK::TSDK_NVRAlarmInput* out) {
    return AlarmInput(76, nvrId, out);
}
RECSDK_API int NET_NVR_SetAlarmInputSetting(int nvrId, NORV_RECSDK::TSDK_NVRAlarmInput* in) {
    return AlarmInput(77, nvrId, in);
}

RECSDK_API int NET_NVR_GetAllSystemAlarmSetting(int nvrId, NORV_RECSDK::TSDK_NVRSystemAlarmSetting* out,
                                                int32_t* count) {
    const int32_t room = count ? *count : 0;
    int rc = SubmitNvrCall(nvrId, {.nType = 74, .pParam = ReqWord(out), .nParamLen = ReqWord(count)},
                           NeedArgs(out && count), kRawRoute);
    // The settings that fit are written all the same.
    if (rc == 0 && *count > room) rc = SDK_ERR_ARRAY_SMALL;
    return rc;
}

RECSDK_API int NET_NVR_SetAllSystemAlarmSetting(int nvrId, const NORV_RECSDK::TSDK_NVRSystemAlarmSetting* in,
                                                const int32_t* count) {
    return SubmitNvrCall(nvrId, {.nType = 75, .dwOut = ReqWord(in)}, NeedArgs(in && count && *count == 9), kRawRoute);
}
