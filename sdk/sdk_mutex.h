// One task list of the engine: a double-ended queue of owned tasks under one lock, with a
// capacity of 512 tasks.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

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
    // Takes the first ready task out to run it. Records that no queued task takes while it
    // runs are kept, and offered again once it is back (EndRun): a reply can come before
    // the task that sent the request is in the list again.
    ITaskInfo* PopReady();
    // Ends the run of the task taken by PopReady: queues it again (keep) or not, and offers
    // the kept records to the list; those still not taken are returned for the usual routing.
    struct TKept {
        TNclibResult rec;
        std::vector<uint8_t> data;  // a copy of data that was valid only during the delivery
    };
    std::vector<TKept> EndRun(ITaskInfo* task, bool keep);
    ITaskInfo* PopFinished();
    // Offers a record to the waiting tasks; 1 when one took it.
    int DispatchMessage(const TNclibResult& rec);
    // Hands a notification to an idle notification task, or to a new one.
    int DeliverNotify(const TNclibResult& rec);
    size_t Size();

private:
    int Offer(const TNclibResult& rec);

    std::recursive_mutex m_lock;
    std::deque<ITaskInfo*> m_tasks;
    ITaskInfo* m_pRunning = nullptr;
    std::vector<TKept> m_vecKept;
};

// The three finishing steps; a synchronous task then releases its caller, an asynchronous
// one is deleted.
void FinishTask(ITaskInfo* task);

}  // namespace recsdk
