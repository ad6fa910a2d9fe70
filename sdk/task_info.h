// The task base: one object per request, run by the engine's threads through its phases
// (DoTask, OnMessage, DoReadySend, DoCallBack, DoLast), with optional sub-tasks that run
// one after another before the task's own DoTask, and the 30-second time-out.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/osp/osp.h"
#include "sdk/recsdk.h"

namespace recsdk {

enum ETaskState : int {
    TASK_DONE = 0,
    TASK_READY = 1,
    TASK_SENT = 2,
    TASK_WAITING = 3,
    TASK_WAITING2 = 4,
    TASK_PROGRESS = 5,
    TASK_FAILED = 6,
};

// A result of the client library as the tasks see it.
struct TNclibResult {
    uint16_t wSequence;  // the task id the request carried, 0 when not addressed
    uint16_t wMsgCode;   // WM_NCLIB_*
    uint16_t wResult;    // 0 success, 1 time-out or refused, 51 failed
    uint16_t wNvrId;     // NVR instance number
    uintptr_t dwValue;   // a number, or the address of the result data
    uint16_t wLength;
    uint16_t wSync;  // 1 when the data is only valid during the delivery
    uint16_t wErrorCode;
};

// The request an export fills for one task (zeroed before use).
struct TTaskRequest {
    int32_t nType = 0;
    const char* pFrame = nullptr;
    int32_t bAsync = 0;
    int32_t nNvrId = 0;
    int32_t nDeviceId = 0;
    int32_t nChannel = 0;
    uintptr_t dwOut = 0;
    NET_NVR_MsgCallBack pfnCallBack = nullptr;
    uintptr_t pParam = 0;
    uintptr_t nParamLen = 0;
    uintptr_t dwUserData = 0;
    uint32_t dwThreadId = 0;
};

class ITaskInfo {
public:
    virtual ~ITaskInfo() = default;
    virtual int Run() = 0;
    virtual int GetState() = 0;
    virtual void SetState(int state) = 0;
    virtual int OnMessage(const TNclibResult& rec) = 0;
    virtual void AddSubTask(ITaskInfo* task, int position) = 0;
    virtual void AddSubTaskByType(int type, int position) = 0;
    virtual ITaskInfo* RemoveSubTask(int type) = 0;
    virtual void DoReadySend() = 0;
    virtual void DoLast() = 0;
    virtual int GetTaskType() const = 0;
    virtual void DoCallBack() = 0;
    virtual void DoTask() = 0;
    virtual void SetTaskId(uint32_t id) = 0;
    virtual uint32_t GetTaskId() const = 0;
    virtual void SetParamBuffer(uintptr_t param, uintptr_t len) = 0;
    virtual int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) = 0;
    virtual uint16_t GetErrorCode() const = 0;
    virtual int IsAsync() const = 0;
    virtual void SetOutBuffer(uintptr_t out) = 0;
    virtual void SetNvrId(int nvrId) = 0;
    virtual bool CheckTimeOut() = 0;
    virtual void CopyCallBackTo(ITaskInfo* other) = 0;
    virtual void SetInfoWords(int nvrId, int deviceId, int channel) = 0;
    virtual int IsNvrGone() = 0;
    virtual uint32_t GetCallerThreadId() const = 0;
    virtual void SetError(uint16_t code, int state) = 0;
    virtual void WaitDone() = 0;
    virtual void SignalDone() = 0;
    virtual intptr_t GetResultWord1() const = 0;
    virtual intptr_t GetResultWord2() const = 0;
    // True for a task that went back to ready only to send a further request from the
    // engine's thread, and still takes the replies of what it sent before.
    virtual bool TakesRepliesWhileReady() const { return false; }
};

class CTaskInfo : public ITaskInfo {
public:
    explicit CTaskInfo(const TTaskRequest& req);
    ~CTaskInfo() override;

    int Run() override;
    int GetState() override;
    void SetState(int state) override { m_nState = state; }
    int OnMessage(const TNclibResult& rec) override;
    void AddSubTask(ITaskInfo* task, int position) override;
    void AddSubTaskByType(int type, int position) override;
    ITaskInfo* RemoveSubTask(int type) override;
    void DoReadySend() override {}
    void DoLast() override {}
    int GetTaskType() const override { return m_nTaskType; }
    void DoCallBack() override;
    void SetTaskId(uint32_t id) override { m_dwTaskId = id; }
    uint32_t GetTaskId() const override { return m_dwTaskId; }
    void SetParamBuffer(uintptr_t param, uintptr_t len) override {
        m_pParam = param;
        m_nParamLen = len;
    }
    uint16_t GetErrorCode() const override { return m_wErrorCode; }
    int IsAsync() const override { return m_bAsync; }
    void SetOutBuffer(uintptr_t out) override { m_pOutBuffer = out; }
    void SetNvrId(int nvrId) override { m_nNvrId = nvrId; }
    bool CheckTimeOut() override;
    void CopyCallBackTo(ITaskInfo* other) override;
    void SetInfoWords(int nvrId, int deviceId, int channel) override;
    int IsNvrGone() override;
    uint32_t GetCallerThreadId() const override { return m_dwThreadId; }
    void SetError(uint16_t code, int state) override {
        m_wErrorCode = code;
        m_nState = state;
    }
    void WaitDone() override;
    void SignalDone() override;
    intptr_t GetResultWord1() const override { return m_nResultWord1; }
    intptr_t GetResultWord2() const override { return m_nResultWord2; }

    bool TakesRepliesWhileReady() const override;
    void SetTaskType(int type) { m_nTaskType = type; }
    void SetCallBack(NET_NVR_MsgCallBack cb) { m_pfnCallBack = cb; }

protected:
    // True for records addressed to this task: sequence 0 or its id, and its NVR.
    bool IsMine(const TNclibResult& rec) const {
        return (rec.wSequence == 0 || rec.wSequence == (m_dwTaskId & 0xFFFF)) && rec.wNvrId == m_nNvrId;
    }

    std::vector<ITaskInfo*> m_vecSubTask;
    uint8_t m_bySubTaskIndex = 0;
    int32_t m_nTaskType = 0;
    uint32_t m_dwTaskId = 0;
    int32_t m_nState = TASK_READY;
    uint64_t m_qwStartTick = 0;
    intptr_t m_nResultWord1 = 0;
    intptr_t m_nResultWord2 = 0;
    NET_NVR_MsgCallBack m_pfnCallBack = nullptr;
    uint32_t m_dwKey = 0;
    uint16_t m_wErrorCode = 0;
    int32_t m_bAsync = 0;
    uintptr_t m_pParam = 0;
    uintptr_t m_nParamLen = 0;
    uintptr_t m_pOutBuffer = 0;
    int32_t m_nNvrId = 0;
    int32_t m_nDeviceId = 0;
    int32_t m_nChannel = 0;
    int32_t m_nMsgCode = 0;
    uintptr_t m_dwUserData = 0;
    uint32_t m_dwThreadId = 0;
    SEMHANDLE m_hWaitSem = nullptr;
};

// The factory: a new task of the request's type code, or null.
ITaskInfo* CreateTask(const TTaskRequest* req);

// Milliseconds after which an unanswered task fails with 60178 (30,000; the setting
// RECSDK_TASK_TIMEOUT_MS in the environment shortens or lengthens it).
uint32_t TaskTimeoutMs();
// Sets the time-out of the tasks started from now on (0: back to RECSDK_TASK_TIMEOUT_MS, or
// 30 s), without changing the process's environment under the running task threads.
void SetTaskTimeoutMs(uint32_t ms);

}  // namespace recsdk
