// Exports of the front-end device lists.
#include "sdk/rec_sdk_errors.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

namespace {

// The arrays of a list call: the caller's array in word 9, its count pointer in word 10.
TTaskRequest ListRequest(int type, const void* out, const int32_t* count) {
    return {.nType = type, .pParam = ReqWord(out), .nParamLen = ReqWord(count)};
}

}  // namespace

RECSDK_API int NET_NVR_GetAllDevice(int nvrId, NORV_RECSDK::TSDK_NVRDevice* out, int32_t* count) {
    TCallRoute route = kKnownRoute;
    route.pszNotFoundLog = "call NET_NVR_GetAllDevice failed, find't nvr.\n";
    return SubmitNvrCall(nvrId, ListRequest(8, out, count), NeedArgs(out && count), route);
}

RECSDK_API int NET_NVR_GetAllDeviceChannel(int nvrId, NORV_RECSDK::TSDK_DeviceChannel* out, int32_t* count) {
    return SubmitNvrCall(nvrId, ListRequest(16, out, count), NeedArgs(out && count), kSlotRoute);
}

RECSDK_API int NET_NVR_GetSingleDeviceInfo(int nvrId, int deviceId, NORV_RECSDK::TSDK_NVRDevice* out) {
    return SubmitNvrCall(nvrId, {.nType = 81, .nDeviceId = deviceId, .pParam = ReqWord(out)}, NeedArgs(out),
                         kSlotRoute);
}

namespace {

// The device searches: an unknown NVR is 60001 like a bad id, and the arguments are checked
// before the login.
constexpr TCallRoute kSearchRoute{.nNotFound = SDK_ERR_BAD_ARG, .bArgsFirst = true};

}  // namespace

RECSDK_API int NET_NVR_SearchDeviceSync(int nvrId, NORV_RECSDK::TSDK_NVRDeviceSearch* out, int32_t* count) {
    return SubmitNvrCall(nvrId, ListRequest(5, out, count), NeedArgs(out && count), kSearchRoute);
}

RECSDK_API int NET_NVR_SearchDeviceAsync(int nvrId, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    return SubmitNvrCall(nvrId, {.nType = 5, .bAsync = 1, .pfnCallBack = cb, .dwUserData = ctx}, NeedArgs(cb),
                         kSearchRoute);
}

RECSDK_API int NET_NVR_AddDevice(int nvrId, const char* frame) { return SubmitFrame(6, nvrId, frame); }

RECSDK_API int NET_NVR_DeleteDevice(int nvrId, int deviceId) {
    return SubmitNvrCall(nvrId, {.nType = 7, .nDeviceId = deviceId}, 0, kKnownRoute);
}

RECSDK_API int NET_NVR_GetAllDeviceBasicInfo(int nvrId, NORV_RECSDK::TSDK_DeviceBasicInfo* out, int32_t* count) {
    return SubmitNvrCall(nvrId, ListRequest(31, out, count), NeedArgs(out), kAnySlotRoute);
}

RECSDK_API int NET_NVR_GetDvsStatus(int nvrId, int deviceId, int kind, uint32_t* out) {
    const int argError = (kind < 0 || kind > 1 || !out)      ? SDK_ERR_BAD_ARG
                         : (deviceId < 0 || deviceId >= 256) ? SDK_ERR_INVALID_PARAM
                                                             : 0;
    return SubmitNvrCall(nvrId, {.nType = 86, .nDeviceId = deviceId, .dwOut = ReqWord(kind), .pParam = ReqWord(out)},
                         argError);
}

RECSDK_API int NET_NVR_GetDeviceCapability(int nvrId, int deviceId, NORV_RECSDK::TSDK_DeviceCapability* out) {
    return SubmitNvrCall(nvrId, {.nType = 60, .nDeviceId = deviceId, .pParam = ReqWord(out)}, NeedArgs(out),
                         kSlotRoute);
}

RECSDK_API int NET_NVR_GetDeviceSetting(int nvrId, int deviceId, int type, void* out) {
    return SubmitNvrCall(nvrId, {.nType = 59, .nDeviceId = deviceId, .dwOut = ReqWord(type), .pParam = ReqWord(out)},
                         NeedArgs(out), kAnySlotRoute);
}

RECSDK_API int NET_NVR_SetDeviceSetting(int nvrId, int deviceId, int type, const char* frame) {
    // The task copied the record when it was made: the frame goes back on every path.
    return SubmitFrameCall(nvrId, {.nType = 61, .pFrame = frame, .nDeviceId = deviceId, .dwOut = ReqWord(type)}, 0,
                           kAnySlotRoute);
}

RECSDK_API int NET_NVR_GetDeviceRecordMode(int nvrId, NORV_RECSDK::TSDK_DeviceRecordMode* rec) {
    return SubmitRead(82, nvrId, rec, kAnySlotRoute);
}

RECSDK_API int NET_NVR_SetEncoderRecordMode(int nvrId, const char* frame) {
    return SubmitFrame(23, nvrId, frame, kSlotRoute);
}

RECSDK_API int NET_NVR_GetStatus(int nvrId, NORV_RECSDK::TSDK_NVRStatus* out) {
    return SubmitNvrCall(nvrId, {.nType = 15, .pParam = ReqWord(out)}, NeedArgs(out), kRawRoute);
}

RECSDK_API int NET_NVR_GetLocalIp(int nvrId, uint32_t* localIp, uint32_t* nvrIp) {
    return SubmitNvrCall(nvrId, {.nType = 73, .pParam = ReqWord(localIp), .nParamLen = ReqWord(nvrIp)},
                         NeedArgs(localIp), kSlotRoute);
}
