/*
 * Drives one request from its first run to its callback, with its sub-tasks going first. Each Run
 * call takes a single step: it resumes or starts one sub-task or, once all have been started,
 * calls DoTask while the task is ready. Between the steps GetState merges the sub-tasks' states
 * with the task's own and applies the time-out. A synchronous caller blocks in WaitDone until
 * SignalDone; an asynchronous task has no semaphore, so both calls do nothing for it.
 */
#include "sdk/task_info.h"

#include <atomic>
#include <cstdlib>

#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace recsdk {

namespace {

// 0 means not set. Atomic because it can be changed while task threads read it.
std::atomic<uint32_t> g_timeoutMs{0};

}  // namespace

uint32_t TaskTimeoutMs() {
    if (uint32_t set = g_timeoutMs.load()) return set;
    // Empty, non-numeric, zero or negative text leads to the default: "1500" gives 1500, "abc"
    // parses as 0 and gives 30000. CheckTimeOut asks again at each check, so a changed value also
    // counts for tasks already under way.
    const char* s = getenv("RECSDK_TASK_TIMEOUT_MS");
    if (s && *s) {
        long v = strtol(s, nullptr, 10);
        if (v > 0) return static_cast<uint32_t>(v);
    }
    return 30000;
}

void SetTaskTimeoutMs(uint32_t ms) { g_timeoutMs.store(ms); }

CTaskInfo::CTaskInfo(const TTaskRequest& req) {
    m_dwTaskId = CRecSdkGlobal::Get()->NextTaskId();
    m_pfnCallBack = req.pfnCallBack;
    m_nNvrId = req.nNvrId;
    m_nDeviceId = req.nDeviceId;
    m_nChannel = req.nChannel;
    m_bAsync = req.bAsync;
    m_pParam = req.pParam;
    m_nParamLen = req.nParamLen;
    m_dwUserData = req.dwUserData;
    m_pOutBuffer = req.dwOut;
    m_dwThreadId = req.dwThreadId;
    // Emptied at once, so that the first WaitDone blocks until SignalDone.
    if (!m_bAsync && OspSemBCreate(&m_hWaitSem)) OspSemTake(m_hWaitSem);
}

CTaskInfo::~CTaskInfo() {
    for (ITaskInfo* t : m_vecSubTask) delete t;
    if (m_hWaitSem) {
        OspSemGive(m_hWaitSem);
        OspSemDelete(m_hWaitSem);
    }
}

int CTaskInfo::Run() {
    if (m_bySubTaskIndex == 0 && m_qwStartTick == 0) m_qwStartTick = OspTickGet64();
    // A started sub-task that went back to ready has a further request to send.
    if (m_bySubTaskIndex > 0 && m_bySubTaskIndex <= m_vecSubTask.size() &&
        m_vecSubTask[m_bySubTaskIndex - 1]->GetState() == TASK_READY) {
        m_vecSubTask[m_bySubTaskIndex - 1]->Run();
    } else if (m_bySubTaskIndex < m_vecSubTask.size()) {
        // The index moves on before the run, so the sub-task in progress is at index - 1, where
        // the test above looks for it.
        m_vecSubTask[m_bySubTaskIndex++]->Run();
    } else if (m_nState == TASK_READY) {
        DoTask();
    }
    return 1;
}

int CTaskInfo::GetState() {
    if (!CheckTimeOut()) return m_nState;
    int combined = 0;
    for (size_t i = 0; i < m_vecSubTask.size(); i++) {
        int s = m_vecSubTask[i]->GetState();
        if (s == TASK_FAILED) {
            SetError(m_vecSubTask[i]->GetErrorCode(), TASK_FAILED);
            return TASK_FAILED;
        }
        // A sub-task not yet started counts as busy, so the next one starts only after it.
        if (i >= m_bySubTaskIndex) s = TASK_READY;
        // With sub-task 0 sent (2) and sub-task 1 not started (1), 2 | 1 = 3 and the task is not
        // ready. Once sub-task 0 is done, 0 | 1 = 1 is ready, and the next Run starts sub-task 1.
        combined |= s;
    }
    if (combined != TASK_DONE && combined != TASK_PROGRESS) return combined;
    return m_nState;
}

bool CTaskInfo::CheckTimeOut() {
    // A finished task has no clock any more; false comes back just from the call that fails the
    // task by time-out.
    if (m_nState == TASK_DONE || m_nState == TASK_FAILED) return true;
    uint64_t now = OspTickGet64();
    if (m_qwStartTick == 0) m_qwStartTick = now;
    if (now - m_qwStartTick >= TaskTimeoutMs()) {
        SetError(SDK_ERR_TIMEOUT, TASK_FAILED);
        return false;
    }
    return true;
}

int CTaskInfo::OnMessage(const TNclibResult& rec) {
    m_nMsgCode = rec.wMsgCode;
    if (rec.wMsgCode == WM_NCLIB_DISC_OSP_NTY && rec.wNvrId == m_nNvrId) {
        SetError(SDK_ERR_DISCONNECTED, TASK_FAILED);
        // Returns 0 although the task has failed, so the record is not claimed and still counts as
        // untaken for the caller.
        return 0;
    }
    for (ITaskInfo* t : m_vecSubTask)
        if (t->OnMessage(rec)) return 1;
    return 0;
}

bool CTaskInfo::TakesRepliesWhileReady() const {
    for (ITaskInfo* t : m_vecSubTask)
        if (t->TakesRepliesWhileReady()) return true;
    return false;
}

// Takes ownership in every case. With two sub-tasks, positions 0 to 2 insert, -1 appends, and 3
// deletes the task, so the caller must not use the pointer afterwards.
void CTaskInfo::AddSubTask(ITaskInfo* task, int position) {
    if (!task) return;
    if (position == -1) {
        m_vecSubTask.push_back(task);
    } else if (position >= 0 && static_cast<size_t>(position) <= m_vecSubTask.size()) {
        m_vecSubTask.insert(m_vecSubTask.begin() + position, task);
    } else {
        delete task;  // not kept: nobody else owns it
    }
}

void CTaskInfo::AddSubTaskByType(int type, int position) {
    TTaskRequest req{};
    req.nType = type;
    // Asynchronous, so that no wait semaphore is made: the parent follows a sub-task through
    // GetState.
    req.bAsync = 1;
    req.nNvrId = m_nNvrId;
    req.nDeviceId = m_nDeviceId;
    req.nChannel = m_nChannel;
    AddSubTask(CreateTask(&req), position);
}

// Ownership of the first match passes to the caller, as the destructor no longer sees it.
ITaskInfo* CTaskInfo::RemoveSubTask(int type) {
    for (auto it = m_vecSubTask.begin(); it != m_vecSubTask.end(); ++it) {
        if ((*it)->GetTaskType() == type) {
            ITaskInfo* t = *it;
            m_vecSubTask.erase(it);
            return t;
        }
    }
    return nullptr;
}

void CTaskInfo::DoCallBack() {
    if (!m_pfnCallBack) return;
    // Lives on this stack frame: the callback must copy what it wants to keep.
    TSDK_CallBackInfo info;
    info.nNvrId = m_nNvrId;
    info.nDeviceId = m_nDeviceId;
    info.nChannel = m_nChannel;
    info.nErrorCode = m_wErrorCode;
    info.nMsgCode = m_nMsgCode;
    info.nReserved1 = 0;
    info.nReserved2 = 0;
    OspPrintf(1, 0, "CALLBACK: m_nMsgCode=%d\n", m_nMsgCode);
    m_pfnCallBack(&info, m_nResultWord1, m_nResultWord2, m_dwUserData);
    OspPrintf(1, 0, "CALLBACK---End--------------------------------\n");
}

void CTaskInfo::CopyCallBackTo(ITaskInfo* other) {
    CTaskInfo* o = dynamic_cast<CTaskInfo*>(other);
    if (!o) return;
    o->m_pfnCallBack = m_pfnCallBack;
    o->m_dwKey = m_dwKey;
    o->m_wErrorCode = m_wErrorCode;
    o->m_pParam = m_pParam;
    o->m_nParamLen = m_nParamLen;
    o->m_nResultWord1 = m_nResultWord1;
    o->m_nResultWord2 = m_nResultWord2;
    o->m_nMsgCode = m_nMsgCode;
    o->m_nNvrId = m_nNvrId;
    o->m_nDeviceId = m_nDeviceId;
    o->m_nChannel = m_nChannel;
    o->m_dwUserData = m_dwUserData;
    // The other task counts as done even when an error code was copied; the code carries the
    // outcome.
    o->m_nState = TASK_DONE;
}

void CTaskInfo::SetInfoWords(int nvrId, int deviceId, int channel) {
    m_nNvrId = nvrId;
    m_nDeviceId = deviceId;
    m_nChannel = channel;
}

int CTaskInfo::IsNvrGone() { return CRecSdkGlobal::Get()->GetNVR(m_nNvrId) ? 0 : 1; }

void CTaskInfo::WaitDone() {
    if (m_hWaitSem) OspSemTake(m_hWaitSem);
}

void CTaskInfo::SignalDone() {
    if (m_hWaitSem) OspSemGive(m_hWaitSem);
}

}  // namespace recsdk
