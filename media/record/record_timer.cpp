/*
 * Runs one-shot timers on a thread per manager and counts the users of the two managers. Add
 * places a timer in a list sorted by due time and wakes the thread when the new one is the
 * earliest; Run sleeps until the front is due, removes it and calls it. Mutex, list and exit flag
 * are shared by all of these. The start-up call must come before any Add, since a manager that is
 * not running refuses timers.
 */
#include "media/record/record_timer.h"

#include <chrono>

#include "media/record/record_debug.h"
#include "media/record/record_print.h"

namespace {

// What each manager says when it refuses a timer.
struct TRefusalTexts {
    const char* noCallback;
    const char* full;
};
constexpr TRefusalTexts kAsfTexts{"AddTimer failed.\n", "[asftimer]exist timer[%d] more than the max count[%d]\n"};
constexpr TRefusalTexts kFileTexts{"[vxmfileinterface] AddTimer Handler is null!\n",
                                   "[vxmfileinterface]exist timer[%d] more than the max count[%d]\n"};

// The file-layer manager traces its adds, deletes and end with the timer debug switch.
bool TimerTraced(CRecordTimerMgr::EMode mode) {
    return mode == CRecordTimerMgr::EMode::FileUnlocked && RecordSwitches().timerDebug;
}

}  // namespace

// The steady clock does not follow changes of the system time, so due times cannot jump.
u64 CRecordTimerMgr::Now() {
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

bool CRecordTimerMgr::Start() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running) return true;
    // Reset here so that a manager that was stopped can be started again. The new thread first
    // waits for the lock this function still holds.
    m_exit = false;
    m_timers.clear();
    m_thread = std::thread([this] { Run(); });
    m_running = true;
    return true;
}

void CRecordTimerMgr::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_running) return;
        m_exit = true;
    }
    m_wake.notify_all();
    // Joined without the lock, because Run needs it to wake up and see m_exit. A callback must not
    // get here: the thread would be joining itself.
    m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    m_timers.clear();  // pending timers are dropped without being called
    m_running = false;
}

bool CRecordTimerMgr::Add(u32 intervalMs, RecordTimerCallBack callback, uintptr_t context, bool insideCallback) {
    std::unique_lock<std::mutex> guard(m_lock, std::defer_lock);
    // An ASF callback already runs with this mutex held by its own thread, and a std::mutex must
    // not be locked twice by one thread.
    if (!insideCallback || m_mode == EMode::FileUnlocked) guard.lock();
    const TRefusalTexts& texts = m_mode == EMode::FileUnlocked ? kFileTexts : kAsfTexts;
    if (!callback) {
        OspPrintf(1, 0, texts.noCallback);
        return false;
    }
    if (!m_running || m_exit) return false;
    if (m_mode == EMode::FileUnlocked && intervalMs > kMaxIntervalMs) {
        OspPrintf(1, 0, "[vxmfileinterface]because interval is too bigger : %d,so set it to 0\n",
                  static_cast<int>(intervalMs));
        intervalMs = 0;
    }
    if (m_timers.size() >= kMaxTimers) {
        OspPrintf(1, 0, texts.full, static_cast<int>(m_timers.size()), static_cast<int>(kMaxTimers));
        return false;
    }
    if (TimerTraced(m_mode)) OspPrintf(1, 0, "[vxmfile]add param timer 0x%08x\n", static_cast<u32>(context));
    const u64 due = Now() + intervalMs;
    // Walks past timers due at the same time or earlier. With dues 100, 200 and 300, a new 200
    // lands between 200 and 300.
    auto at = m_timers.begin();
    while (at != m_timers.end() && at->due <= due) ++at;
    const bool first = at == m_timers.begin();
    m_timers.insert(at, TTimer{due, callback, context});
    // Any other position leaves the thread's current sleep correct, so no wake-up is needed.
    if (first) m_wake.notify_all();
    return true;
}

u32 CRecordTimerMgr::Kill(uintptr_t context) {
    std::unique_lock<std::mutex> guard(m_lock);
    const size_t before = m_timers.size();
    if (TimerTraced(m_mode)) OspPrintf(1, 0, "[vxmfile]delete param timer 0x%08x\n", static_cast<u32>(context));
    m_timers.remove_if([&](const TTimer& t) { return t.context == context; });
    // A callback killing its own context would wait here for itself to end, so the wait is skipped
    // on the timer thread.
    if (m_mode == EMode::FileUnlocked && std::this_thread::get_id() != m_thread.get_id())
        m_callbackDone.wait(guard, [&] { return !m_inCallback || m_callbackContext != context; });
    return static_cast<u32>(before - m_timers.size());
}

u32 CRecordTimerMgr::Count(uintptr_t context) {
    std::lock_guard<std::mutex> guard(m_lock);
    u32 n = 0;
    for (const TTimer& t : m_timers) n += t.context == context;
    return n;
}

void CRecordTimerMgr::Run() {
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_exit) {
        if (m_timers.empty()) {
            m_wake.wait(guard);
            continue;
        }
        const u64 now = Now();
        if (m_timers.front().due > now) {
            // Every wake-up goes back to the top of the loop, so an early wake, a new first timer
            // or an exit request is simply evaluated afresh.
            m_wake.wait_for(guard, std::chrono::milliseconds(m_timers.front().due - now));
            continue;
        }
        const TTimer t = m_timers.front();
        // Removed before the call, so the callback may add its successor, and Count no longer
        // includes the timer that is running.
        m_timers.pop_front();
        if (m_mode == EMode::FileUnlocked) {
            m_inCallback = true;
            // Set while the lock is still held, so a Kill that gets the lock during the callback
            // sees which context is busy.
            m_callbackContext = t.context;
            guard.unlock();
            t.callback(t.context, static_cast<u32>(now - t.due));
            guard.lock();
            m_inCallback = false;
            m_callbackDone.notify_all();
        } else {
            // The second argument is the delay in milliseconds: due at 1000 and taken at 1007
            // gives 7.
            t.callback(t.context, static_cast<u32>(now - t.due));
        }
    }
    if (TimerTraced(m_mode)) OspPrintf(1, 0, "[vxmfileinterface]exit the thread\n");
}

CRecordTimerMgr& AsfTimerMgr() {
    static CRecordTimerMgr mgr;
    return mgr;
}

CRecordTimerMgr& VxmTimerMgr() {
    static CRecordTimerMgr mgr(CRecordTimerMgr::EMode::FileUnlocked);
    return mgr;
}

namespace {
std::mutex g_startLock;
int g_references = 0;
}  // namespace

u16 File_VxmFileStartUp() {
    std::lock_guard<std::mutex> guard(g_startLock);
    // Later callers just raise the count; the threads and commands exist already.
    if (g_references > 0) {
        ++g_references;
        if (RecordSwitches().layerDebug)
            OspPrintf(1, 0, "[vxmfileinterface]vxm timer thread refernce:[%d]\n", g_references);
        return 0;
    }
    AsfTimerMgr().Start();
    OspPrintf(1, 0, "asftimerthreadproc created!\n");
    VxmTimerMgr().Start();
    RecordRegisterCommands();
    g_references = 1;
    return 0;
}

u16 File_VxmFileCleanUp() {
    std::lock_guard<std::mutex> guard(g_startLock);
    // The threads stop with the last user. A surplus clean-up finds the count at 0 and changes
    // nothing.
    if (g_references == 1) {
        AsfTimerMgr().Stop();
        OspPrintf(1, 0, "asftimerthreadproc exited\n");
        VxmTimerMgr().Stop();
    }
    if (g_references > 0) --g_references;
    return 0;
}
