// Exports of the PTZ control of front-end cameras and of the TV-wall projection.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

RECSDK_API int NET_NVR_DevicePtzControl(int nvrId, int deviceId, int command, const char* frame) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && (deviceId == 0 || command == 0)) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 42;
        // The task tells a missing frame by the value 1.
        req.pFrame = frame ? frame : reinterpret_cast<const char*>(1);
        req.nNvrId = nvrId;
        req.nDeviceId = deviceId;
        req.pParam = static_cast<uintptr_t>(static_cast<uint32_t>(command));
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    return rc;
}

RECSDK_API int NET_NVR_SendPtzCommand(int nvrId, int deviceId, const char* data) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && (deviceId == 0 || !data)) rc = SDK_ERR_BAD_ARG;
    if (rc != 0) return rc;
    TTaskRequest req{};
    req.nType = 43;
    req.pFrame = data;  // the caller's bytes, left as they are
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    return SubmitRequest(&req, inst);
}

RECSDK_API int NET_NVR_LoadTvwall(int nvrId, const char* frame) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && !frame) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 89;
        req.pFrame = frame;
        req.nNvrId = nvrId;
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    return rc;
}

RECSDK_API int NET_NVR_StopTvwall(int nvrId) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    TTaskRequest req{};
    req.nType = 90;
    req.nNvrId = nvrId;
    return SubmitRequest(&req, inst);
}
