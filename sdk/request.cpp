#include "sdk/request.h"

#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/task_manager.h"

namespace recsdk {
namespace {

// Queues the task while holding the NVR's request semaphore; the task's result.
int PushUnderSem(ITaskInfo* task, TNVRInstID* nvr) {
    uint32_t id = task->GetTaskId();
    SEMHANDLE sem = nvr && nvr->m_pNvrData ? nvr->m_pNvrData->m_hReqSem : nullptr;
    if (sem) OspSemTake(sem);
    CTaskManager::Get()->PushTask(task);
    int rc = CRecSdkGlobal::Get()->PopTaskResult(id);
    if (sem && !OspSemGive(sem)) OspSemGive(sem);
    return rc;
}

bool Inited() {
    CRecSdkGlobal* g = CRecSdkGlobal::Peek();
    return g && g->m_bInited;
}

// Creates the task and hands it the frame and the raw parameter; 0 and the task, or the
// error (the task is then deleted).
int CreateWithParam(const TTaskRequest* req, ITaskInfo** out) {
    if (!req) return SDK_ERR_INVALID_PARAM;
    if (!Inited()) return SDK_ERR_NOT_INIT;
    ITaskInfo* task = CreateTask(req);
    if (!task) return SDK_ERR_TASK_CREATE;
    if (!task->SetParam(req->pFrame, 1, req->pParam, req->nParamLen)) {
        int rc = task->GetErrorCode();
        delete task;
        return rc ? rc : SDK_ERR_SERIAL_FRAME;
    }
    *out = task;
    return 0;
}

}  // namespace

int FindLoggedInNvr(int nvrId, TNVRInstID** inst) {
    if (BadNvrId(nvrId)) return SDK_ERR_BAD_ARG;
    *inst = CRecSdkGlobal::Get()->GetNVR(nvrId);
    return *inst ? 0 : SDK_ERR_NOT_LOGIN;
}

int SubmitRequest(const TTaskRequest* req, TNVRInstID* nvr) {
    ITaskInfo* task = nullptr;
    int rc = CreateWithParam(req, &task);
    if (rc == 0) {
        task->SetOutBuffer(req->dwOut);
        rc = PushUnderSem(task, nvr);
    }
    if (rc != 0 && req && req->dwThreadId) CRecSdkGlobal::Get()->SetLastError(req->dwThreadId, rc);
    return rc;
}

int SubmitRawRequest(const TTaskRequest* req, TNVRInstID* nvr) {
    if (!req) return SDK_ERR_INVALID_PARAM;
    if (!Inited()) return SDK_ERR_NOT_INIT;
    ITaskInfo* task = CreateTask(req);
    if (!task) return SDK_ERR_TASK_CREATE;
    task->SetNvrId(req->nNvrId);
    task->SetOutBuffer(req->dwOut);
    task->SetParamBuffer(req->pParam, req->nParamLen);
    return PushUnderSem(task, nvr);
}

int SubmitGlobalRequest(const TTaskRequest* req) {
    ITaskInfo* task = nullptr;
    int rc = CreateWithParam(req, &task);
    if (rc != 0) return rc;
    task->SetNvrId(req->nNvrId);
    task->SetOutBuffer(req->dwOut);
    uint32_t id = task->GetTaskId();
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    std::lock_guard<std::mutex> lock(g->m_globalReqLock);
    CTaskManager::Get()->PushTask(task);
    return g->PopTaskResult(id);
}

int SubmitNvrCall(int nvrId, TTaskRequest req, int argError, const TCallRoute& route) {
    if (BadNvrId(nvrId)) return route.nBadId;
    if (route.bArgsFirst && argError != 0) return argError;
    TNVRInstID* inst = CRecSdkGlobal::Get()->GetNVR(nvrId);
    if (!inst) {
        if (route.pszNotFoundLog) LogDebug("%s", route.pszNotFoundLog);
        return route.nNotFound;
    }
    if (argError != 0) return argError;
    req.nNvrId = nvrId;
    return route.bRaw ? SubmitRawRequest(&req, inst) : SubmitRequest(&req, inst);
}

int SubmitFrameCall(int nvrId, TTaskRequest req, int argError, const TCallRoute& route) {
    const int rc = SubmitNvrCall(nvrId, req, argError, route);
    ReleaseSerialFrame(req.pFrame);
    return rc;
}

int SubmitRead(int type, int nvrId, void* out, const TCallRoute& route) {
    return SubmitNvrCall(nvrId, {.nType = type, .pParam = ReqWord(out)}, NeedArgs(out), route);
}

int SubmitFrame(int type, int nvrId, const char* frame, const TCallRoute& route) {
    return SubmitFrameCall(nvrId, {.nType = type, .pFrame = frame}, NeedArgs(frame), route);
}

}  // namespace recsdk
