#include "sdk/sdk_mutex.h"

#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"

namespace recsdk {

constexpr int kTaskNclibMsgNty = 14;

void FinishTask(ITaskInfo* task) {
    task->DoReadySend();
    task->DoCallBack();
    task->DoLast();
    if (!task->IsAsync()) {
        CRecSdkGlobal::Get()->SetTaskResult(task->GetTaskId(), task->GetErrorCode());
        task->SignalDone();
    } else {
        LogDebug("DeleteAsynTask %d\n", task->GetTaskType());
        delete task;
    }
}

CSDKMutex::~CSDKMutex() {
    for (ITaskInfo* t : m_tasks) delete t;
}

int CSDKMutex::PushBack(ITaskInfo* task) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!task || m_tasks.size() >= kTaskListCapacity) return 0;
    m_tasks.push_back(task);
    return 1;
}

int CSDKMutex::PushFront(ITaskInfo* task) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!task || m_tasks.size() >= kTaskListCapacity) return 0;
    m_tasks.push_front(task);
    return 1;
}

void CSDKMutex::PushBackUnbounded(ITaskInfo* task) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (task) m_tasks.push_back(task);
}

ITaskInfo* CSDKMutex::PopReady() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if ((*it)->GetState() == TASK_READY) {
            ITaskInfo* t = *it;
            m_tasks.erase(it);
            m_pRunning = t;
            return t;
        }
    }
    return nullptr;
}

std::vector<CSDKMutex::TKept> CSDKMutex::EndRun(ITaskInfo* task, bool keep) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_pRunning = nullptr;
    if (keep && !PushFront(task)) PushBackUnbounded(task);
    std::vector<TKept> kept;
    kept.swap(m_vecKept);
    std::vector<TKept> left;
    for (TKept& k : kept) {
        if (!k.data.empty()) k.rec.dwValue = reinterpret_cast<uintptr_t>(k.data.data());
        if (!Offer(k.rec)) left.push_back(std::move(k));
    }
    return left;
}

ITaskInfo* CSDKMutex::PopFinished() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        int s = (*it)->GetState();
        if (s == TASK_DONE || s == TASK_FAILED) {
            ITaskInfo* t = *it;
            m_tasks.erase(it);
            return t;
        }
    }
    return nullptr;
}

int CSDKMutex::DispatchMessage(const TNclibResult& rec) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (Offer(rec)) return 1;
    if (!m_pRunning) return 0;
    TKept k{rec, {}};
    if (rec.wSync && rec.dwValue && rec.wLength) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(rec.dwValue);
        k.data.assign(p, p + rec.wLength);
    }
    m_vecKept.push_back(std::move(k));
    return 1;
}

int CSDKMutex::Offer(const TNclibResult& rec) {
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        ITaskInfo* t = *it;
        int s = t->GetState();
        if ((s < TASK_SENT && !(s == TASK_READY && t->TakesRepliesWhileReady())) || s > TASK_PROGRESS) continue;
        if (!t->OnMessage(rec)) continue;
        s = t->GetState();
        if (t->IsAsync() && s == TASK_PROGRESS) {
            TTaskRequest req{};
            req.nType = kTaskNclibMsgNty;
            req.bAsync = 1;
            ITaskInfo* copy = CreateTask(&req);
            if (copy) {
                // Before the task itself, so that every progress report reaches the caller
                // ahead of the task's final result.
                t->CopyCallBackTo(copy);
                m_tasks.insert(it, copy);
            }
        } else if (!t->IsAsync() && (s == TASK_DONE || s == TASK_FAILED)) {
            m_tasks.erase(it);
            FinishTask(t);
        }
        return 1;
    }
    return 0;
}

int CSDKMutex::DeliverNotify(const TNclibResult& rec) {
    NET_NVR_MsgCallBack cb = CRecSdkGlobal::Get()->NotifyCallBack(rec.wMsgCode);
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (ITaskInfo* t : m_tasks) {
        if (t->GetState() == TASK_READY) {
            t->SetParam(nullptr, 0, reinterpret_cast<uintptr_t>(cb), 0);
            t->OnMessage(rec);
            return 1;
        }
    }
    if (m_tasks.size() >= kTaskListCapacity) return 0;
    TTaskRequest req{};
    req.nType = kTaskNclibMsgNty;
    req.bAsync = 1;
    ITaskInfo* t = CreateTask(&req);
    if (!t) return 0;
    t->SetParam(nullptr, 0, reinterpret_cast<uintptr_t>(cb), 0);
    t->OnMessage(rec);
    m_tasks.push_back(t);
    return 1;
}

size_t CSDKMutex::Size() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_tasks.size();
}

}  // namespace recsdk
