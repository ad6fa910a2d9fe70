// Exports of the NVR's user accounts.
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

namespace {

// The user lists check their arguments before the login.
constexpr TCallRoute kListRoute{.bArgsFirst = true};

}  // namespace

RECSDK_API int NET_NVR_AddUser(int nvrId, const char* frame) { return SubmitFrame(44, nvrId, frame); }

RECSDK_API int NET_NVR_ModifyUser(int nvrId, const char* frame) { return SubmitFrame(45, nvrId, frame); }

RECSDK_API int NET_NVR_DeleteUser(int nvrId, int userId) {
    return SubmitNvrCall(nvrId, {.nType = 46, .dwOut = ReqWord(userId)});
}

RECSDK_API int NET_NVR_GetAllUserSync(int nvrId, NORV_RECSDK::TSDK_NvrUserInfo* out, int32_t* count) {
    return SubmitNvrCall(nvrId, {.nType = 19, .pParam = ReqWord(out), .nParamLen = ReqWord(count)},
                         NeedArgs(out && count), kListRoute);
}

RECSDK_API int NET_NVR_GetAllUserASync(int nvrId, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    return SubmitNvrCall(nvrId, {.nType = 19, .bAsync = 1, .pfnCallBack = cb, .dwUserData = ctx}, NeedArgs(cb),
                         kListRoute);
}
