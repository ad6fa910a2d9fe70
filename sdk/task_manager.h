// The task manager: the run list, the notification list, the stop semaphore and the three
// threads that run ready tasks, finish done ones and deliver notifications; and the
// handler that routes the client library's results to them.
#pragma once

#include "platform/osp/osp.h"
#include "sdk/sdk_mutex.h"

struct TMsgItemNode;

namespace recsdk {

class CTaskManager {
public:
    static CTaskManager* Get();  // creates on first use
    static CTaskManager* Peek();
    static void Destroy();

    // 1 when queued (a synchronous task has then finished and been deleted), 0 when full.
    int PushTask(ITaskInfo* task);
    // Starts the three threads; 0 or 60159.
    int StartThreads();
    // Gives the stop semaphore, waits for the threads and closes their handles.
    void StopThreads();
    int OnNclibMsg(const TNclibResult& rec);
    // A record no task took: a notification when it is not addressed, else dropped.
    int RouteUntaken(const TNclibResult& rec);

    CSDKMutex m_runList;
    CSDKMutex m_ntyList;

private:
    CTaskManager();
    ~CTaskManager();
    static void* HandleNtyTask(void* self);
    static void* HandleTask(void* self);
    // Routes the records posted since the last turn (on the task thread).
    void RoutePosted();
    static void* HandleDoneTask(void* self);
    bool Stopping();

    SEMHANDLE m_hStopSem = nullptr;
};

// The client library's result sink while the SDK runs.
int OnNclibMsgItem(TMsgItemNode* item);
// Routes a record built inside the SDK from a thread of another library, as the client
// library's records are routed.
int RouteSdkMsg(const TNclibResult& rec);
// Queues a record (whose value is a number, not an address) for the engine's task thread to
// route. For threads that report while holding a lock of their own library: they take no
// lock of the SDK but the queue's.
void PostSdkMsg(const TNclibResult& rec);

}  // namespace recsdk
