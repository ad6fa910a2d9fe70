// Exports of the live streams and their local ports.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

RECSDK_API int NET_NVR_GetLocalIdleStreamPort(uint32_t* port) {
    if (!port) return SDK_ERR_BAD_ARG;
    const TTaskRequest req{.nType = 83, .pParam = ReqWord(port), .nParamLen = 135};
    int rc = SubmitGlobalRequest(&req);
    if (rc == 0) LogDebug("NET_NVR_GetLocalIdleStreamPort return port:%d\n", (int)*port);
    return rc;
}

RECSDK_API int NET_NVR_ApplyVideoStream(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    uint32_t tid = CallerThreadId();
    TNVRInstID* inst = g->GetNVR(nvrId);
    if (!inst) {
        ReleaseSerialFrame(frame);
        g->SetLastError(tid, SDK_ERR_BAD_ARG);
        return -1;
    }
    uint16_t index = 0;
    TTaskRequest req{};
    req.nType = 9;
    req.pFrame = frame;
    req.bAsync = cb ? 1 : 0;
    req.nNvrId = nvrId;
    req.pfnCallBack = cb;
    req.dwUserData = ctx;
    req.pParam = reinterpret_cast<uintptr_t>(&index);
    req.dwThreadId = tid;
    int rc = SubmitRequest(&req, inst);
    ReleaseSerialFrame(frame);
    if (cb) return rc;
    if (rc != 0 || index == 0) {
        if (rc == 0) g->SetLastError(tid, SDK_ERR_NVR_FAILED);
        return -1;
    }
    return index;
}

namespace {

// A call that addresses no NVR and hands the caller's frame; the frame is given back.
int SubmitGlobalFrame(int type, const char* frame) {
    const TTaskRequest req{.nType = type, .pFrame = frame};
    const int rc = SubmitGlobalRequest(&req);
    ReleaseSerialFrame(frame);
    return rc;
}

}  // namespace

RECSDK_API int NET_NVR_StopVideoStream(int streamIndex) {
    const TTaskRequest req{.nType = 10, .pParam = ReqWord(&streamIndex)};
    return SubmitGlobalRequest(&req);
}

RECSDK_API int NET_NVR_SetStreamKeyFrame(int streamIndex) {
    const TTaskRequest req{.nType = 80, .dwOut = ReqWord(streamIndex), .pParam = ReqWord(&streamIndex)};
    return SubmitGlobalRequest(&req);
}

RECSDK_API int NET_NVR_SetRtpStreamPackageForwardCallBack(const char* frame) { return SubmitGlobalFrame(40, frame); }

RECSDK_API int NET_NVR_SetRtpPackageForwardSetting(const char* frame) {
    if (!frame) return SDK_ERR_INVALID_PARAM;
    return SubmitGlobalFrame(41, frame);
}
