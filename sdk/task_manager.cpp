/*
 * Moves tasks and incoming records between three polling threads. The task thread runs ready tasks
 * and routes posted records, the done thread finishes tasks that ended in the run list, and the
 * notification thread makes the callbacks of the notification list. Records come in through
 * OnNclibMsgItem, RouteSdkMsg or the posted queue and meet in OnNclibMsg, which picks the list.
 * The entry points for other threads hold the manager lock shared while they route, and Destroy
 * takes it exclusively, so the manager cannot vanish under them.
 */
#include "sdk/task_manager.h"

#include <mutex>
#include <shared_mutex>
#include <vector>

#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace recsdk {
namespace {
CTaskManager* g_pManager = nullptr;
// Also the pace of the thread loops: each turn waits up to this long in Stopping, then handles at
// most one task.
constexpr uint32_t kPollMs = 5;

// Records that always go to the notification list, even with a sequence.
bool AlwaysNotify(uint16_t code) {
    return code == WM_NCLIB_REF_ALL_DEV_STA_NTY || code == WM_NCLIB_ALL_ALARM_NTY ||
           code == WM_NCLIB_NVRTONC_PING_NTY || code == WM_NCLIB_STATISTICS_NTY || code == WM_NCLIB_DVS_GPS_NTY ||
           code == WM_NCLIB30_PLAY_PROGGRESS_NTY;
}
}  // namespace

CTaskManager* CTaskManager::Get() {
    if (!g_pManager) g_pManager = new CTaskManager();
    return g_pManager;
}

// The library's result thread may be inside the manager when the SDK is cleaned up: it holds
// this lock while it uses the manager, and the manager goes only under it.
std::shared_mutex& ManagerLock() {
    // Allocated and never deleted, so a thread that is still delivering while the process exits
    // finds a valid lock.
    static std::shared_mutex* m = new std::shared_mutex;
    return *m;
}

CTaskManager* CTaskManager::Peek() { return g_pManager; }

namespace {
// The records posted by other libraries' threads; like the manager's lock it outlives the
// manager, so a late post finds it.
struct TPosted {
    std::mutex lock;
    std::vector<TNclibResult> records;
};
TPosted& Posted() {
    static TPosted* p = new TPosted;
    return *p;
}
}  // namespace

void PostSdkMsg(const TNclibResult& rec) {
    std::lock_guard<std::mutex> g(Posted().lock);
    Posted().records.push_back(rec);
}

void CTaskManager::RoutePosted() {
    std::vector<TNclibResult> records;
    {
        std::lock_guard<std::mutex> g(Posted().lock);
        // Swapped out so that routing runs without the lock: posters do not wait for the tasks,
        // and a record posted during the routing is kept for the next turn instead of deadlocking.
        records.swap(Posted().records);
    }
    for (const TNclibResult& rec : records) OnNclibMsg(rec);
}

void CTaskManager::Destroy() {
    // Waits for deliveries in progress. A thread that is itself inside such a delivery must not
    // call this, since it would wait for its own shared lock.
    std::unique_lock<std::shared_mutex> lk(ManagerLock());
    delete g_pManager;
    g_pManager = nullptr;
}

CTaskManager::CTaskManager() {
    OspSemCCreate(&m_hStopSem, 2, 2);
    // Both counts are taken, so Stopping finds the semaphore empty until StopThreads gives it.
    OspSemTake(m_hStopSem);
    OspSemTake(m_hStopSem);
}

CTaskManager::~CTaskManager() {
    if (m_hStopSem) OspSemDelete(m_hStopSem);
}

int CTaskManager::PushTask(ITaskInfo* task) {
    // Read before the push: an asynchronous task may be run and deleted by the engine's
    // threads as soon as it is in the list.
    const bool async = task->IsAsync() != 0;
    if (!m_runList.PushBack(task)) {
        CRecSdkGlobal::Get()->SetTaskResult(task->GetTaskId(), SDK_NET_ERR_SYSRESOURCE_INSUFFICIENT);
        LogError("PushTask error:SDK_NET_ERR_TASK_OVER\n");
        delete task;
        return 0;
    }
    if (async) return 1;
    // The waiting caller deletes a synchronous task here, so its pointer is dead once PushTask
    // returns, whatever the result.
    task->WaitDone();
    LogDebug("DeleteSynTask %d\n", task->GetTaskType());
    delete task;
    return 1;
}

bool CTaskManager::Stopping() {
    if (!OspSemTakeByTime(m_hStopSem, kPollMs)) return false;
    OspSemGive(m_hStopSem);  // the other threads see it too
    return true;
}

void* CTaskManager::HandleNtyTask(void* self) {
    CTaskManager* m = static_cast<CTaskManager*>(self);
    while (!m->Stopping()) {
        // The task is off the list during its callback and goes back to the front afterwards,
        // ready to serve again; it is deleted when the list refuses it.
        ITaskInfo* t = m->m_ntyList.PopFinished();
        if (!t) continue;
        t->DoReadySend();
        t->DoCallBack();
        t->DoLast();
        if (!m->m_ntyList.PushFront(t)) delete t;
    }
    return nullptr;
}

void* CTaskManager::HandleTask(void* self) {
    CTaskManager* m = static_cast<CTaskManager*>(self);
    while (!m->Stopping()) {
        m->RoutePosted();
        ITaskInfo* t = m->m_runList.PopReady();
        if (!t) continue;
        t->Run();
        int s = t->GetState();
        // A finished synchronous task is taken out and finished right here; a finished
        // asynchronous one stays in the list for HandleDoneTask. IsAsync is read before EndRun
        // because a kept task may be popped by that thread as soon as it is back.
        bool keep = t->IsAsync() || (s != TASK_DONE && s != TASK_FAILED);
        std::vector<CSDKMutex::TKept> left = m->m_runList.EndRun(t, keep);
        if (!keep) FinishTask(t);
        for (CSDKMutex::TKept& k : left) {
            // The kept record has its own copy of the data, so its value must point there and no
            // longer at the address it was delivered with.
            if (!k.data.empty()) k.rec.dwValue = reinterpret_cast<uintptr_t>(k.data.data());
            m->RouteUntaken(k.rec);
        }
    }
    return nullptr;
}

void* CTaskManager::HandleDoneTask(void* self) {
    CTaskManager* m = static_cast<CTaskManager*>(self);
    while (!m->Stopping()) {
        ITaskInfo* t = m->m_runList.PopFinished();
        if (t) FinishTask(t);
    }
    return nullptr;
}

int CTaskManager::StartThreads() {
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    {
        // Reports posted after an earlier session's end belong to no task of this one.
        std::lock_guard<std::mutex> lk(Posted().lock);
        Posted().records.clear();
    }
    struct {
        LINUXFUNC entry;
        const char* name;
        const char* error;
    } const threads[] = {{HandleNtyTask, "HandleNtyTask", "error HandleNtyTask \n"},
                         {HandleTask, "HandleTask", "error HandleTask \n"},
                         {HandleDoneTask, "HandleDoneTask", "error HandleDoneTask \n"}};
    for (int i = 0; i < 3; i++) {
        // Slot 0 has to be filled first, as StopThreads takes an empty slot 0 to mean that nothing
        // was started. After a failure the threads already created keep running until StopThreads.
        g->m_ahThreads[i] =
            OspTaskCreate(threads[i].entry, threads[i].name, 100, 0, reinterpret_cast<uintptr_t>(this), 0);
        if (!g->m_ahThreads[i]) {
            NcLogError("%s", threads[i].error);
            return SDK_ERR_TASK_CREATE;
        }
    }
    return 0;
}

void CTaskManager::StopThreads() {
    CRecSdkGlobal* g = CRecSdkGlobal::Peek();
    if (!g || !g->m_ahThreads[0]) return;
    // Nobody takes these counts for good, because Stopping gives back what it takes. The manager
    // therefore stays stopped, and a new start needs Destroy and a new manager.
    OspSemGive(m_hStopSem);
    OspSemGive(m_hStopSem);
    OspTaskDelay(1000);
    for (TASKHANDLE& h : g->m_ahThreads) {
        if (!h) continue;
        OspSemTake(h);
        OspTaskHandleClose(h);
        h = nullptr;
    }
}

int CTaskManager::OnNclibMsg(const TNclibResult& rec) {
    // These codes skip the run list, so no task there can take them as a reply.
    if (AlwaysNotify(rec.wMsgCode)) return m_ntyList.DeliverNotify(rec);
    if (m_runList.DispatchMessage(rec)) return 1;
    return RouteUntaken(rec);
}

int CTaskManager::RouteUntaken(const TNclibResult& rec) {
    if (rec.wSequence == 0) return m_ntyList.DeliverNotify(rec);
    LogWarning("nclibmsg not deal:message=%d\n", rec.wMsgCode);
    return 0;
}

int OnNclibMsgItem(TMsgItemNode* item) {
    std::shared_lock<std::shared_mutex> lk(ManagerLock());
    CTaskManager* m = CTaskManager::Peek();
    if (!m || !item) return 1;
    TNclibResult rec{};
    rec.wSequence = item->wCtxValue;
    rec.wMsgCode = item->wMsgId;
    // The low 16 bits are the result and the high 16 the NVR: 0x00030001 is result 1 from NVR 3.
    rec.wResult = static_cast<uint16_t>(item->dwWParam & 0xFFFF);
    rec.wNvrId = static_cast<uint16_t>(item->dwWParam >> 16);
    rec.dwValue = item->dwLParam;
    rec.wLength = item->wBufLen;
    rec.wSync = item->wSendMode == MSG_MODE_SEND ? 1 : 0;
    rec.wErrorCode = item->wCtxResult;
    m->OnNclibMsg(rec);
    // 0 says that a manager was there to route the item, even if no task took it; 1 means no
    // manager or no item.
    return 0;
}

int RouteSdkMsg(const TNclibResult& rec) {
    std::shared_lock<std::shared_mutex> lk(ManagerLock());
    CTaskManager* m = CTaskManager::Peek();
    return m ? m->OnNclibMsg(rec) : 0;
}

}  // namespace recsdk
