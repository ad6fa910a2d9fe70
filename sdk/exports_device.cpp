// Exports of the front-end device lists.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/sdk_log.h"

using namespace recsdk;

RECSDK_API int NET_NVR_GetAllDevice(int nvrId, NORV_RECSDK::TSDK_NVRDevice* out, int32_t* count) {
    if (BadNvrId(nvrId)) return SDK_ERR_BAD_ARG;
    TNVRInstID* inst = CRecSdkGlobal::Get()->GetNVR(nvrId);
    if (!inst) {
        LogDebug("call NET_NVR_GetAllDevice failed, find't nvr.\n");
        return SDK_ERR_BAD_ARG;
    }
    if (!out || !count) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 8;
    req.nNvrId = nvrId;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    req.nParamLen = reinterpret_cast<uintptr_t>(count);
    return SubmitRequest(&req, inst);
}

RECSDK_API int NET_NVR_GetAllDeviceChannel(int nvrId, NORV_RECSDK::TSDK_DeviceChannel* out, int32_t* count) {
    if (BadNvrId(nvrId)) return SDK_ERR_BAD_ARG;
    TNVRInstID* inst = CRecSdkGlobal::Get()->GetNVR(nvrId);
    if (!inst) return SDK_ERR_NO_INSTANCE;
    if (!out || !count) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 16;
    req.nNvrId = nvrId;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    req.nParamLen = reinterpret_cast<uintptr_t>(count);
    return SubmitRequest(&req, inst);
}

RECSDK_API int NET_NVR_GetSingleDeviceInfo(int nvrId, int deviceId, NORV_RECSDK::TSDK_NVRDevice* out) {
    if (BadNvrId(nvrId)) return SDK_ERR_BAD_ARG;
    TNVRInstID* inst = CRecSdkGlobal::Get()->GetNVR(nvrId);
    if (!inst) return SDK_ERR_NO_INSTANCE;
    if (!out) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 81;
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    return SubmitRequest(&req, inst);
}
