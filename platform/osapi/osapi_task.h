// OsApi threads, semaphores and the tick counter: what the record data engine creates its
// tasks and locks with.
//
// On Linux a task keeps the scheduler's default affinity and priority: the layer does not
// pin tasks to the first processor or raise them (the priority argument is accepted and
// not applied), so that the engine's tasks do not crowd one core of a shared machine.
#ifndef PLATFORM_OSAPI_OSAPI_TASK_H
#define PLATFORM_OSAPI_OSAPI_TASK_H

#include "platform/osapi/osapi.h"

#include <cstdint>
#include <functional>
#include <utility>

typedef void* (*TOsApiTaskEntry)(void*);
typedef struct TOsApiTask* TASKHANDLE;
typedef struct TOsApiSem* SEMHANDLE;

// A thread's entry in the thread table (for diagnosis only).
struct TOsApiThreadInfo {
    char szName[100];
    uint32_t dwId;
};

extern "C" {
// Creates a running thread (stack at least dwStackSize bytes; 0: the system's default) that
// calls pfEntry(pvParam); its id goes to *pdwTaskId. None on failure.
OSAPI_API TASKHANDLE OsApi_TaskCreate(TOsApiTaskEntry pfEntry, const char* szName, uint8_t byPriority,
                                      uint32_t dwStackSize, void* pvParam, uint16_t wFlags, uint32_t* pdwTaskId);
// Ends the calling thread.
OSAPI_API void OsApi_TaskExit();
// Waits without limit for the thread to end and releases its handle: 1, or 0 when waiting
// failed (a missing handle, or the calling thread's own).
OSAPI_API int OsApi_TaskWaitEnd(TASKHANDLE hTask);
// Threads run from their creation: 1 for any handle.
OSAPI_API int OsApi_TaskResume(TASKHANDLE hTask);
// The id the layer gives the calling thread.
OSAPI_API uint32_t OsApi_TaskSelfId();
// A handle of the calling thread (0 when none can be made). Only its creator's handle is
// waited for: waiting on this one returns 0 and releases it.
OSAPI_API TASKHANDLE OsApi_TaskSelfHandle();
OSAPI_API int OsApi_AddThreadInfo(const TOsApiThreadInfo* ptInfo);
OSAPI_API int OsApi_DelThreadInfo(uint32_t dwId);
OSAPI_API void OsApi_PrintThreadInfo();

// Binary (initially available) and counting semaphores; take and give of a missing handle
// return 0.
OSAPI_API int OsApi_SemBCreate(SEMHANDLE* phSem);
OSAPI_API int OsApi_SemCCreate(SEMHANDLE* phSem, uint32_t dwInitCount, uint32_t dwMaxCount);
OSAPI_API int OsApi_SemTake(SEMHANDLE hSem);
OSAPI_API int OsApi_SemTakeByTime(SEMHANDLE hSem, uint32_t dwMs);
OSAPI_API int OsApi_SemGive(SEMHANDLE hSem);
OSAPI_API int OsApi_SemDelete(SEMHANDLE hSem);
// Kept for callers of the layer: always 1.
OSAPI_API int OsApi_SemEffectiveGive();
OSAPI_API int OsApi_SemEffectiveTake();

// Milliseconds since the system started (wrapping at 32 bits) and ticks per second.
OSAPI_API uint32_t OsApi_TickGet();
OSAPI_API uint32_t OsApi_ClkRateGet();
}

// A task of the layer that runs a function and is waited for when the object goes.
class COsApiTask {
public:
    COsApiTask() = default;
    ~COsApiTask() { Join(); }
    COsApiTask(const COsApiTask&) = delete;
    COsApiTask& operator=(const COsApiTask&) = delete;
    bool Start(const char* szName, uint8_t byPriority, uint32_t dwStackSize, std::function<void()> fn) {
        if (m_hTask) return false;
        m_fn = std::move(fn);
        m_hTask = OsApi_TaskCreate(Main, szName, byPriority, dwStackSize, this, 0, nullptr);
        return m_hTask != nullptr;
    }
    void Join() {
        if (m_hTask) OsApi_TaskWaitEnd(m_hTask);
        m_hTask = nullptr;
    }
    bool Running() const { return m_hTask != nullptr; }

private:
    static void* Main(void* pv) {
        static_cast<COsApiTask*>(pv)->m_fn();
        return nullptr;
    }
    std::function<void()> m_fn;
    TASKHANDLE m_hTask = nullptr;
};

#endif
