// Exports of the NVR's service alarm handling and of the alarm query.
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

RECSDK_API int NET_NVR_GetServiceAlarmSetting(int nvrId, NORV_RECSDK::TSDK_NVRServiceAlarmSetting* out) {
    return SubmitNvrCall(nvrId, {.nType = 78, .dwOut = ReqWord(out)}, NeedArgs(out), kRawRoute);
}

RECSDK_API int NET_NVR_SetServiceAlarmSetting(int nvrId, const char* frame) { return SubmitFrame(79, nvrId, frame); }

RECSDK_API int NET_NVR_QueryAlarmData(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    return SubmitFrameCall(nvrId, {.nType = 69, .pFrame = frame, .bAsync = 1, .pfnCallBack = cb, .dwUserData = ctx},
                           NeedArgs(frame && cb));
}
