// Exports of the NVR settings kept as configuration items: platform access, GB/T 28181
// access and its encoder channels, e-mail servers and their test, and the NVR's system
// settings (serial ports, version, clock, basic, NAT, recording and network-port settings).
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

namespace {

// A read into the caller's record (a null one is refused before anything is asked).
int ReadItem(int type, int nvrId, void* out) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (!out) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = type;
    req.nNvrId = nvrId;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    return SubmitRequest(&req, inst);
}

int WriteItem(int type, int nvrId, const char* frame) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && !frame) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = type;
        req.pFrame = frame;
        req.nNvrId = nvrId;
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    return rc;
}

}  // namespace

RECSDK_API int NET_NVR_GetPlatfromSetting(int nvrId, NORV_RECSDK::TSDK_NVRPlatformSetting* out) {
    return ReadItem(38, nvrId, out);
}
RECSDK_API int NET_NVR_SetPlatfromSetting(int nvrId, const char* frame) { return WriteItem(39, nvrId, frame); }
RECSDK_API int NET_NVR_GetGbCfg(int nvrId, NORV_RECSDK::TSDK_NVRGbCfg* out) { return ReadItem(100, nvrId, out); }
RECSDK_API int NET_NVR_GetGbEncCfg(int nvrId, NORV_RECSDK::TSDK_NVRGbEncCfg* out) { return ReadItem(101, nvrId, out); }
RECSDK_API int NET_NVR_GetEmailServer(int nvrId, NORV_RECSDK::TSDK_EMailServer* out) {
    return ReadItem(95, nvrId, out);
}
RECSDK_API int NET_NVR_SetEmailServer(int nvrId, const char* frame) { return WriteItem(96, nvrId, frame); }
RECSDK_API int NET_NVR_CheckEmailServer(int nvrId, const char* frame) { return WriteItem(97, nvrId, frame); }

RECSDK_API int NET_NVR_GetSerialPort(int nvrId, NORV_RECSDK::TSDK_NVRSerialPort* out) {
    return ReadItem(27, nvrId, out);
}
RECSDK_API int NET_NVR_SetSerialPort(int nvrId, const char* frame) { return WriteItem(28, nvrId, frame); }

RECSDK_API int NET_NVR_GetVersion(int nvrId, NORV_RECSDK::TSDK_NVRVersion* out) { return ReadItem(26, nvrId, out); }

RECSDK_API int NET_NVR_GetSystemTime(int nvrId, NORV_RECSDK::TSDK_NVRSystemTime* out) {
    return ReadItem(29, nvrId, out);
}
RECSDK_API int NET_NVR_SetSystemTime(int nvrId, const char* frame) { return WriteItem(30, nvrId, frame); }

RECSDK_API int NET_NVR_GetBasicSetting(int nvrId, NORV_RECSDK::TSDK_NVRBasicSetting* out) {
    return ReadItem(24, nvrId, out);
}
RECSDK_API int NET_NVR_SetBasicSetting(int nvrId, const char* frame) { return WriteItem(25, nvrId, frame); }
RECSDK_API int NET_NVR_GetNatSetting(int nvrId, NORV_RECSDK::TSDK_NVRNatSetting* out) {
    return ReadItem(32, nvrId, out);
}
RECSDK_API int NET_NVR_SetNatSetting(int nvrId, const char* frame) { return WriteItem(33, nvrId, frame); }
RECSDK_API int NET_NVR_GetRecordGrabSetting(int nvrId, NORV_RECSDK::TSDK_NVRRecordGrabSetting* out) {
    return ReadItem(34, nvrId, out);
}
RECSDK_API int NET_NVR_SetRecordGrabSetting(int nvrId, const char* frame) { return WriteItem(35, nvrId, frame); }
RECSDK_API int NET_NVR_GetNetSetting(int nvrId, NORV_RECSDK::TSDK_NVRNetSetting* out) {
    return ReadItem(36, nvrId, out);
}
RECSDK_API int NET_NVR_SetNetSetting(int nvrId, const char* frame) { return WriteItem(37, nvrId, frame); }

namespace {

// The alarm-input calls hand the caller's record as a raw word.
int AlarmInput(int type, int nvrId, NORV_RECSDK::TSDK_NVRAlarmInput* rec) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (!rec) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = type;
    req.nNvrId = nvrId;
    req.dwOut = reinterpret_cast<uintptr_t>(&rec->dwAlarmMask);
    return SubmitRequest(&req, inst);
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
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (!out || !count) return SDK_ERR_BAD_ARG;
    const int32_t room = *count;
    TTaskRequest req{};
    req.nType = 74;
    req.nNvrId = nvrId;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    req.nParamLen = reinterpret_cast<uintptr_t>(count);
    rc = SubmitRawRequest(&req, inst);
    // The settings that fit are written all the same.
    if (rc == 0 && *count > room) rc = SDK_ERR_ARRAY_SMALL;
    return rc;
}

RECSDK_API int NET_NVR_SetAllSystemAlarmSetting(int nvrId, const NORV_RECSDK::TSDK_NVRSystemAlarmSetting* in,
                                                const int32_t* count) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (!in || !count || *count != 9) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 75;
    req.nNvrId = nvrId;
    req.dwOut = reinterpret_cast<uintptr_t>(in);
    return SubmitRawRequest(&req, inst);
}
