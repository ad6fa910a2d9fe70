// The timer managers of the record-file layer: one thread each, one-shot millisecond timers
// kept in due order (timers due at the same time fire in the order they were added), at
// most 400 at a time. The ASF readers use one manager, the other readers the second.
// On the ASF manager callbacks run on its thread with its lock held: a callback may add timers
// (passing insideCallback) but must not kill any. The file-layer manager calls them without its
// lock, so a callback may pause or stop its reader, and an interval above 1,000,000,000 ms is
// taken as 0 there.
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

    enum class EMode { AsfLocked, FileUnlocked };
    static constexpr u32 kMaxIntervalMs = 1000000000;

    explicit CRecordTimerMgr(EMode mode = EMode::AsfLocked) : m_mode(mode) {}
    // A manager still running at the end of the process stops its thread first.
    ~CRecordTimerMgr() { Stop(); }
    CRecordTimerMgr(const CRecordTimerMgr&) = delete;
    CRecordTimerMgr& operator=(const CRecordTimerMgr&) = delete;

    bool Start();
    void Stop();
    // Adds a timer; false when the manager is not running or holds 400 timers. From inside an
    // ASF manager's callback, pass insideCallback so that the held lock is not taken again (the
    // file-layer manager holds no lock there and ignores the flag).
    bool Add(u32 intervalMs, RecordTimerCallBack callback, uintptr_t context, bool insideCallback = false);
    // Removes every timer of the context; the number removed. On the file-layer manager it also
    // waits for a callback of the context that is running on another thread, so that the
    // context may be freed once it returns.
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

    const EMode m_mode;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::list<TTimer> m_timers;
    std::thread m_thread;
    std::condition_variable m_callbackDone;
    bool m_inCallback = false;
    uintptr_t m_callbackContext = 0;
    bool m_exit = false;
    bool m_running = false;
};

// The managers, started by File_VxmFileStartUp and stopped by the last File_VxmFileCleanUp.
CRecordTimerMgr& AsfTimerMgr();
CRecordTimerMgr& VxmTimerMgr();
u16 File_VxmFileStartUp();
u16 File_VxmFileCleanUp();
