// Exports of the front-end device lists.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"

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

namespace {

// Calls whose NvrID outside 1..128 and unknown NVR both give 60001.
int SubmitToKnownNvr(int nvrId, TTaskRequest* req) {
    if (BadNvrId(nvrId)) return SDK_ERR_BAD_ARG;
    TNVRInstID* inst = CRecSdkGlobal::Get()->GetNVR(nvrId);
    if (!inst) return SDK_ERR_BAD_ARG;
    req->nNvrId = nvrId;
    return SubmitRequest(req, inst);
}

}  // namespace

RECSDK_API int NET_NVR_SearchDeviceSync(int nvrId, NORV_RECSDK::TSDK_NVRDeviceSearch* out, int32_t* count) {
    if (!BadNvrId(nvrId) && (!out || !count)) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 5;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    req.nParamLen = reinterpret_cast<uintptr_t>(count);
    return SubmitToKnownNvr(nvrId, &req);
}

RECSDK_API int NET_NVR_SearchDeviceAsync(int nvrId, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    if (!BadNvrId(nvrId) && !cb) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 5;
    req.bAsync = 1;
    req.pfnCallBack = cb;
    req.dwUserData = ctx;
    return SubmitToKnownNvr(nvrId, &req);
}

RECSDK_API int NET_NVR_AddDevice(int nvrId, const char* frame) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && !frame) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 6;
        req.nNvrId = nvrId;
        req.pFrame = frame;
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    return rc;
}

RECSDK_API int NET_NVR_DeleteDevice(int nvrId, int deviceId) {
    TTaskRequest req{};
    req.nType = 7;
    req.nDeviceId = deviceId;
    return SubmitToKnownNvr(nvrId, &req);
}

RECSDK_API int NET_NVR_GetAllDeviceBasicInfo(int nvrId, NORV_RECSDK::TSDK_DeviceBasicInfo* out, int32_t* count) {
    if (BadNvrId(nvrId)) return SDK_ERR_NO_INSTANCE;
    TNVRInstID* inst = CRecSdkGlobal::Get()->GetNVR(nvrId);
    if (!inst) return SDK_ERR_NO_INSTANCE;
    if (!out) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 31;
    req.nNvrId = nvrId;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    req.nParamLen = reinterpret_cast<uintptr_t>(count);
    return SubmitRequest(&req, inst);
}

RECSDK_API int NET_NVR_GetDvsStatus(int nvrId, int deviceId, int kind, uint32_t* out) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (kind < 0 || kind > 1 || !out) return SDK_ERR_BAD_ARG;
    if (deviceId < 0 || deviceId >= 256) return SDK_ERR_INVALID_PARAM;
    TTaskRequest req{};
    req.nType = 86;
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    req.dwOut = static_cast<uintptr_t>(kind);
    req.pParam = reinterpret_cast<uintptr_t>(out);
    return SubmitRequest(&req, inst);
}

RECSDK_API int NET_NVR_GetDeviceCapability(int nvrId, int deviceId, NORV_RECSDK::TSDK_DeviceCapability* out) {
    if (BadNvrId(nvrId)) return SDK_ERR_BAD_ARG;
    TNVRInstID* inst = CRecSdkGlobal::Get()->GetNVR(nvrId);
    if (!inst) return SDK_ERR_NO_INSTANCE;
    if (!out) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 60;
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    return SubmitRequest(&req, inst);
}

RECSDK_API int NET_NVR_GetDeviceSetting(int nvrId, int deviceId, int type, void* out) {
    TNVRInstID* inst = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNVR(nvrId);
    if (!inst) return SDK_ERR_NO_INSTANCE;
    if (!out) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 59;
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    req.dwOut = static_cast<uintptr_t>(static_cast<uint32_t>(type));
    req.pParam = reinterpret_cast<uintptr_t>(out);
    return SubmitRequest(&req, inst);
}

RECSDK_API int NET_NVR_SetDeviceSetting(int nvrId, int deviceId, int type, const char* frame) {
    TNVRInstID* inst = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNVR(nvrId);
    int rc = inst ? 0 : SDK_ERR_NO_INSTANCE;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 61;
        req.nNvrId = nvrId;
        req.nDeviceId = deviceId;
        req.dwOut = static_cast<uintptr_t>(static_cast<uint32_t>(type));
        req.pFrame = frame;
        rc = SubmitRequest(&req, inst);
    }
    // The task copied the record when it was made: the frame goes back on every path.
    ReleaseSerialFrame(frame);
    return rc;
}
