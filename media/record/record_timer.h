// The timer managers of the record-file layer: one thread each, one-shot millisecond timers
// kept in due order (timers due at the same time fire in the order they were added), at
// most 400 at a time. The ASF readers use one manager, the other readers the second.
// Callbacks run on the manager's thread with its lock held: a callback may add timers but
// must not kill any.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

#include "media/record/record_types.h"

typedef void (*RecordTimerCallBack)(uintptr_t context, u32 lateMs);

class CRecordTimerMgr {
public:
    static constexpr u32 kMaxTimers = 400;

    CRecordTimerMgr() = default;
    // A manager still running at the end of the process stops its thread first.
    ~CRecordTimerMgr() { Stop(); }
    CRecordTimerMgr(const CRecordTimerMgr&) = delete;
    CRecordTimerMgr& operator=(const CRecordTimerMgr&) = delete;

    bool Start();
    void Stop();
    // Adds a timer; false when the manager is not running or holds 400 timers. From inside a
    // callback, pass insideCallback so that the held lock is not taken again.
    bool Add(u32 intervalMs, RecordTimerCallBack callback, uintptr_t context, bool insideCallback = false);
    // Removes every timer of the context; the number removed.
    u32 Kill(uintptr_t context);
    u32 Count(uintptr_t context);

private:
    struct TTimer {
        u64 due;
        RecordTimerCallBack callback;
        uintptr_t context;
    };
    void Run();
    static u64 Now();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::list<TTimer> m_timers;
    std::thread m_thread;
    bool m_exit = false;
    bool m_running = false;
};

// The managers, started by File_VxmFileStartUp and stopped by the last File_VxmFileCleanUp.
CRecordTimerMgr& AsfTimerMgr();
CRecordTimerMgr& VxmTimerMgr();
u16 File_VxmFileStartUp();
u16 File_VxmFileCleanUp();
