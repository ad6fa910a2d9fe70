// Exports of the NVR's maintenance: shut-down, restart, factory restore, network test.
#include "sdk/rec_sdk_errors.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

RECSDK_API int NET_NVR_ShutDown(int nvrId) { return SubmitNvrCall(nvrId, {.nType = 20}, 0, kRawRoute); }

RECSDK_API int NET_NVR_Reboot(int nvrId) { return SubmitNvrCall(nvrId, {.nType = 21}, 0, kRawRoute); }

RECSDK_API int NET_NVR_RestoreFactory(int nvrId, const char* frame) { return SubmitFrame(22, nvrId, frame); }

RECSDK_API int NET_NVR_NetTest(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    return SubmitFrameCall(nvrId, {.nType = 17, .pFrame = frame, .bAsync = 1, .pfnCallBack = cb, .dwUserData = ctx},
                           NeedArgs(frame && cb));
}

RECSDK_API int NET_NVR_GetLog(int nvrId, const char* frame, NORV_RECSDK::TSDK_NvrLogStatistic* statistic,
                              NORV_RECSDK::TSDK_NvrLogDetail* entries, int32_t* count) {
    const int32_t room = count && *count > 0 ? *count : 0;
    int rc = SubmitFrameCall(nvrId,
                             {.nType = 18,
                              .pFrame = frame,
                              .dwOut = ReqWord(room),
                              .pParam = ReqWord(statistic),
                              .nParamLen = ReqWord(entries)},
                             NeedArgs(frame && statistic && entries && count));
    // A page with more entries than the array holds: the array has the first ones, and the
    // count says how many the page has.
    if (rc == 0 && static_cast<int64_t>(statistic->dwPageCount) > *count) {
        *count = static_cast<int32_t>(statistic->dwPageCount);
        return SDK_ERR_ARRAY_SMALL;
    }
    return rc;
}
