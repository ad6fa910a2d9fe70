// Exports of the NVR's maintenance: shut-down, restart, factory restore, network test.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

namespace {

int SubmitRaw(int type, int nvrId) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    TTaskRequest req{};
    req.nType = type;
    req.nNvrId = nvrId;
    return SubmitRawRequest(&req, inst);
}

}  // namespace

RECSDK_API int NET_NVR_ShutDown(int nvrId) { return SubmitRaw(20, nvrId); }

RECSDK_API int NET_NVR_Reboot(int nvrId) { return SubmitRaw(21, nvrId); }

RECSDK_API int NET_NVR_RestoreFactory(int nvrId, const char* frame) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && !frame) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 22;
        req.pFrame = frame;
        req.nNvrId = nvrId;
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    return rc;
}

RECSDK_API int NET_NVR_NetTest(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && (!frame || !cb)) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 17;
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

RECSDK_API int NET_NVR_GetLog(int nvrId, const char* frame, NORV_RECSDK::TSDK_NvrLogStatistic* statistic,
                              NORV_RECSDK::TSDK_NvrLogDetail* entries, int32_t* count) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && (!frame || !statistic || !entries || !count)) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = 18;
        req.pFrame = frame;
        req.nNvrId = nvrId;
        req.pParam = reinterpret_cast<uintptr_t>(statistic);
        req.nParamLen = reinterpret_cast<uintptr_t>(entries);
        req.dwOut = static_cast<uintptr_t>(*count < 0 ? 0 : *count);
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    // A page with more entries than the array holds: the array has the first ones, and the
    // count says how many the page has.
    if (rc == 0 && static_cast<int64_t>(statistic->dwPageCount) > *count) {
        *count = static_cast<int32_t>(statistic->dwPageCount);
        return SDK_ERR_ARRAY_SMALL;
    }
    return rc;
}
