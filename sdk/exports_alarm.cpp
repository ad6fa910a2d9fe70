// Exports of the NVR's service alarm handling and of the alarm query.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

RECSDK_API int NET_NVR_GetServiceAlarmSetting(int nvrId, NORV_RECSDK::TSDK_NVRServiceAlarmSetting* out) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (!out) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 78;
    req.nNvrId = nvrId;
    req.dwOut = reinterpret_cast<uintptr_t>(out);
    return SubmitRawRequest(&req, inst);
}

RECSDK_API int NET_NVR_SetServiceAlarmSetting(int nvrId, const char* frame) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && !frame) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 79;
        req.pFrame = frame;
        req.nNvrId = nvrId;
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    return rc;
}

RECSDK_API int NET_NVR_QueryAlarmData(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && (!frame || !cb)) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 69;
        req.pFrame = frame;
        req.bAsync = 1;
        req.nNvrId = nvrId;
        req.pfnCallBack = cb;
        req.dwUserData = ctx;
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    return rc;
}
