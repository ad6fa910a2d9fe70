// Exports of login and logout.
#include <cstring>

#include "nvrlink/core/msg/nc_records.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"
#include "sdk/source/http_resolve.h"
#include "sdk/sdk_log.h"

using namespace recsdk;
using NORV_RECSDK::TSDK_NVRLogin;

namespace {

// The client library's login record: user name and password, each cut to its field and
// always terminated.
TNcLoginInfo LoginRecord(const TSDK_NVRLogin& l) {
    TNcLoginInfo r{};
    memcpy(r.achUserName, l.achUserName, sizeof(r.achUserName) - 1);
    memcpy(r.achPassword, l.achPassword, sizeof(l.achPassword));
    return r;
}

// Steps shared by both logins: the checked record and the NVR's instance entry.
// 0, or the error (60160 refused frame or unresolved address, 60194, 60176).
int PrepareLogin(const char* frame, TSDK_NVRLogin* login, TNVRInstID** inst) {
    int rc = CheckSerialFrame(frame, sizeof(*login), login);
    ReleaseSerialFrame(frame);
    if (rc != 0) return SDK_ERR_INVALID_PARAM;
    // An address given as text is resolved over HTTP.
    if (login->byUseDomain == 1 && ResolveLoginAddress(login->achDomain, &login->dwIp, &login->wPort) != 0)
        return SDK_ERR_INVALID_PARAM;
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    CNvrData* d = g->FindOrCreateNvrData(*login);
    if (!d) return SDK_ERR_NO_FREE_NVR;
    *inst = g->GetOrCreateInstID(d->m_byNvrId);
    return *inst ? 0 : SDK_ERR_NOT_LOGIN;
}

}  // namespace

RECSDK_API int NET_NVR_LoginSync(const char* frame) {
    LogDebug("NET_NVR_LoginSync被调用\n");
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    uint32_t tid = CallerThreadId();
    if (!frame) {
        g->SetLastError(tid, SDK_ERR_BAD_ARG);
        return -1;
    }
    TSDK_NVRLogin login;
    TNVRInstID* inst = nullptr;
    int rc = PrepareLogin(frame, &login, &inst);
    if (rc != 0) {
        g->SetLastError(tid, rc);
        return -1;
    }
    TNcLoginInfo rec = LoginRecord(login);
    TTaskRequest req{};
    req.nType = 3;
    req.nNvrId = inst->m_nNvrId;
    req.pParam = reinterpret_cast<uintptr_t>(&rec);
    req.dwThreadId = tid;
    rc = SubmitRequest(&req, inst);
    memset(&rec, 0, sizeof(rec));
    if (rc == 0) return inst->m_nNvrId;
    rc = g->PopLastError(tid);
    LogError("NET_NVR_LoginSync failed!ErrCode:%d\n", rc);
    g->SetLastError(tid, rc);
    return -1;
}

RECSDK_API int NET_NVR_LoginAsync(const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    if (!frame) return -1;
    if (!cb) {
        ReleaseSerialFrame(frame);
        return -1;
    }
    TSDK_NVRLogin login;
    TNVRInstID* inst = nullptr;
    int rc = PrepareLogin(frame, &login, &inst);
    if (rc != 0) {
        if (rc == SDK_ERR_INVALID_PARAM && login.byUseDomain == 1)
            CRecSdkGlobal::Get()->SetLastError(CallerThreadId(), rc);
        return -1;
    }
    // The task copies the record in SetParam, before this returns.
    TNcLoginInfo rec = LoginRecord(login);
    TTaskRequest req{};
    req.nType = 3;
    req.bAsync = 1;
    req.nNvrId = inst->m_nNvrId;
    req.pfnCallBack = cb;
    req.dwUserData = ctx;
    req.pParam = reinterpret_cast<uintptr_t>(&rec);
    rc = SubmitRequest(&req, inst);
    memset(&rec, 0, sizeof(rec));
    return rc;
}

RECSDK_API int NET_NVR_Logout(int nvrId) {
    LogDebug("NET_NVR_Logout NvrID:%d\n", nvrId);
    return SubmitNvrCall(nvrId, {.nType = 4}, 0, kRawRoute);
}

RECSDK_API int NET_NVR_GetLoginIP(int nvrId, uint32_t* ip) {
    if (BadNvrId(nvrId)) return SDK_ERR_NO_INSTANCE;
    CNvrData* d = CRecSdkGlobal::Get()->GetNvrData(nvrId);
    if (!d) return SDK_ERR_NO_INSTANCE;
    if (!ip) return SDK_ERR_BAD_ARG;
    *ip = d->m_dwIp;
    return 0;
}
