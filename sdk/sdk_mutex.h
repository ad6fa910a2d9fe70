// One task list of the engine: a double-ended queue of owned tasks under one lock, with a
// capacity of 512 tasks.
#pragma once

#include <deque>
#include <mutex>

#include "sdk/task_info.h"

namespace recsdk {

constexpr size_t kTaskListCapacity = 512;

class CSDKMutex {
public:
    CSDKMutex() = default;
    ~CSDKMutex();
    CSDKMutex(const CSDKMutex&) = delete;
    CSDKMutex& operator=(const CSDKMutex&) = delete;

    int PushBack(ITaskInfo* task);
    int PushFront(ITaskInfo* task);
    // Appends past the capacity (progress copies of running tasks).
    void PushBackUnbounded(ITaskInfo* task);
    ITaskInfo* PopReady();
    ITaskInfo* PopFinished();
    // Offers a record to the waiting tasks; 1 when one took it.
    int DispatchMessage(const TNclibResult& rec);
    // Hands a notification to an idle notification task, or to a new one.
    int DeliverNotify(const TNclibResult& rec);
    size_t Size();

private:
    std::recursive_mutex m_lock;
    std::deque<ITaskInfo*> m_tasks;
};

// The three finishing steps; a synchronous task then releases its caller, an asynchronous
// one is deleted.
void FinishTask(ITaskInfo* task);

}  // namespace recsdk
