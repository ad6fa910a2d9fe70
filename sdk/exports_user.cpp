// Exports of the NVR's user accounts.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

namespace {

int Submit(int nvrId, TTaskRequest* req, bool needFrame) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && needFrame && !req->pFrame) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        req->nNvrId = nvrId;
        rc = SubmitRequest(req, inst);
    }
    if (needFrame) ReleaseSerialFrame(req->pFrame);
    return rc;
}

int SaveUser(int type, int nvrId, const char* frame) {
    TTaskRequest req{};
    req.nType = type;
    req.pFrame = frame;
    return Submit(nvrId, &req, true);
}

}  // namespace

RECSDK_API int NET_NVR_AddUser(int nvrId, const char* frame) { return SaveUser(44, nvrId, frame); }

RECSDK_API int NET_NVR_ModifyUser(int nvrId, const char* frame) { return SaveUser(45, nvrId, frame); }

RECSDK_API int NET_NVR_DeleteUser(int nvrId, int userId) {
    TTaskRequest req{};
    req.nType = 46;
    req.dwOut = static_cast<uintptr_t>(static_cast<uint32_t>(userId));
    return Submit(nvrId, &req, false);
}

RECSDK_API int NET_NVR_GetAllUserSync(int nvrId, NORV_RECSDK::TSDK_NvrUserInfo* out, int32_t* count) {
    if (!BadNvrId(nvrId) && (!out || !count)) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 19;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    req.nParamLen = reinterpret_cast<uintptr_t>(count);
    return Submit(nvrId, &req, false);
}

RECSDK_API int NET_NVR_GetAllUserASync(int nvrId, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    if (!BadNvrId(nvrId) && !cb) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 19;
    req.bAsync = 1;
    req.pfnCallBack = cb;
    req.dwUserData = ctx;
    return Submit(nvrId, &req, false);
}
