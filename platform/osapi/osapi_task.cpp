// Threads, the thread table, semaphores and the tick counter of the OS layer.
#include "platform/osapi/osapi_task.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits.h>
#include <list>
#include <mutex>

struct TOsApiTask {
    pthread_t th;
    TOsApiTaskEntry pfEntry;
    void* pvParam;
    bool bSelf = false;  // made by OsApi_TaskSelfHandle: not ours to join
};

struct TOsApiSem {
    std::mutex mtx;
    std::condition_variable cv;
    uint32_t dwCount = 0, dwMax = 1;
};

namespace {
constexpr size_t kThreadRecords = 100;

std::mutex g_mtxThreads;
std::list<TOsApiThreadInfo> g_lstThreads;  // registered threads, newest first

void* TaskMain(void* pv) {
    TOsApiTask* t = static_cast<TOsApiTask*>(pv);
    return t->pfEntry(t->pvParam);
}
}  // namespace

extern "C" {

TASKHANDLE OsApi_TaskCreate(TOsApiTaskEntry pfEntry, const char* /*szName*/, uint8_t /*byPriority*/,
                            uint32_t dwStackSize, void* pvParam, uint16_t /*wFlags*/, uint32_t* pdwTaskId) {
    if (!pfEntry) return nullptr;
    TOsApiTask* t = new (std::nothrow) TOsApiTask{pthread_t{}, pfEntry, pvParam};
    if (!t) return nullptr;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (dwStackSize)
        pthread_attr_setstacksize(&attr, dwStackSize < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : dwStackSize);
    const int nRet = pthread_create(&t->th, &attr, TaskMain, t);
    pthread_attr_destroy(&attr);
    if (nRet != 0) {
        delete t;
        return nullptr;
    }
    if (pdwTaskId) *pdwTaskId = uint32_t(t->th);
    return t;
}

void OsApi_TaskExit() { pthread_exit(nullptr); }

int OsApi_TaskWaitEnd(TASKHANDLE hTask) {
    if (hTask && hTask->bSelf) {
        delete hTask;
        return 0;
    }
    if (!hTask || pthread_equal(hTask->th, pthread_self())) return 0;
    if (pthread_join(hTask->th, nullptr) != 0) return 0;
    delete hTask;
    return 1;
}

int OsApi_TaskResume(TASKHANDLE hTask) { return hTask ? 1 : 0; }

uint32_t OsApi_TaskSelfId() { return uint32_t(pthread_self()); }

TASKHANDLE OsApi_TaskSelfHandle() {
    TOsApiTask* t = new (std::nothrow) TOsApiTask{pthread_self(), nullptr, nullptr};
    if (t) t->bSelf = true;
    return t;
}

int OsApi_SemEffectiveGive() { return 1; }
int OsApi_SemEffectiveTake() { return 1; }

int OsApi_AddThreadInfo(const TOsApiThreadInfo* ptInfo) {
    if (!ptInfo) return 0;
    std::lock_guard<std::mutex> lk(g_mtxThreads);
    for (TOsApiThreadInfo& r : g_lstThreads)
        if (r.dwId == ptInfo->dwId) {
            snprintf(r.szName, sizeof(r.szName), "%s", ptInfo->szName);
            return 1;
        }
    if (g_lstThreads.size() >= kThreadRecords) return 0;
    TOsApiThreadInfo r{};
    snprintf(r.szName, sizeof(r.szName), "%s", ptInfo->szName);
    r.dwId = ptInfo->dwId;
    g_lstThreads.push_front(r);
    return 1;
}

int OsApi_DelThreadInfo(uint32_t dwId) {
    if (!OsApi_IsInit()) return 1;
    std::lock_guard<std::mutex> lk(g_mtxThreads);
    for (auto it = g_lstThreads.begin(); it != g_lstThreads.end(); ++it)
        if (it->dwId == dwId) {
            g_lstThreads.erase(it);
            return 1;
        }
    return 0;
}

void OsApi_PrintThreadInfo() {
    std::list<TOsApiThreadInfo> lst;
    {
        std::lock_guard<std::mutex> lk(g_mtxThreads);
        lst = g_lstThreads;
    }
    OsApi_Printf(1, 0, "\nThe thread table is listed as below:\n");
    OsApi_Printf(1, 0, "\nThread ID         Thread Name\n");
    for (const TOsApiThreadInfo& r : lst) OsApi_Printf(1, 0, "%6d            %s\n", int(r.dwId), r.szName);
}

int OsApi_SemBCreate(SEMHANDLE* phSem) { return OsApi_SemCCreate(phSem, 1, 1); }

int OsApi_SemCCreate(SEMHANDLE* phSem, uint32_t dwInitCount, uint32_t dwMaxCount) {
    if (!phSem || dwMaxCount == 0 || dwInitCount > dwMaxCount) return 0;
    *phSem = new (std::nothrow) TOsApiSem;
    if (!*phSem) return 0;
    (*phSem)->dwCount = dwInitCount;
    (*phSem)->dwMax = dwMaxCount;
    return 1;
}

int OsApi_SemTake(SEMHANDLE hSem) {
    if (!hSem) return 0;
    std::unique_lock<std::mutex> lk(hSem->mtx);
    hSem->cv.wait(lk, [hSem] { return hSem->dwCount > 0; });
    --hSem->dwCount;
    return 1;
}

int OsApi_SemTakeByTime(SEMHANDLE hSem, uint32_t dwMs) {
    if (!hSem) return 0;
    std::unique_lock<std::mutex> lk(hSem->mtx);
    if (!hSem->cv.wait_for(lk, std::chrono::milliseconds(dwMs), [hSem] { return hSem->dwCount > 0; })) return 0;
    --hSem->dwCount;
    return 1;
}

int OsApi_SemGive(SEMHANDLE hSem) {
    if (!hSem) return 0;
    {
        std::lock_guard<std::mutex> lk(hSem->mtx);
        if (hSem->dwCount >= hSem->dwMax) return 0;
        ++hSem->dwCount;
    }
    hSem->cv.notify_one();
    return 1;
}

int OsApi_SemDelete(SEMHANDLE hSem) {
    delete hSem;
    return 1;
}

uint32_t OsApi_TickGet() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000);
}

uint32_t OsApi_ClkRateGet() { return 1000; }

}  // extern "C"
