// The process clock (real or test), the tick functions, Sleep and the multimedia timers.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

#include "compat/win32/core.h"

namespace corvane::win32 {
namespace {

std::atomic<bool> g_testClock{false};
// Virtual milliseconds, read only while g_testClock is set.
std::atomic<uint64_t> g_testNow{0};

uint64_t RealMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before multiplying so the product keeps 64 bits; 5 s and 250700000 ns give 5250.
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// Multimedia timers run on one thread of their own; with the test clock it runs the due
// callbacks whenever the clock is advanced.
class MmTimers {
public:
    static MmTimers& Get() {
        // Run never returns, and destroying a joinable std::thread ends the process with
        // std::terminate, so the object must not be destroyed at exit.
        static MmTimers* timers = new MmTimers;  // lives to the end of the process
        return *timers;
    }

    UINT Add(UINT delay, LPTIMECALLBACK proc, DWORD_PTR user, bool periodic) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The thread starts with the first timer; it then blocks on mutex_ until this call has
        // stored the entry.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        UINT id = nextId_++;
        // Id 0 is skipped on wraparound: timeSetEvent returns it for failure, and running_ uses it
        // for "no callback".
        if (nextId_ == 0) nextId_ = 1;
        timers_[id] = Entry{delay ? delay : 1, detail::NowMs() + (delay ? delay : 1), proc, user, periodic};
        cv_.notify_all();
        return id;
    }

    bool Remove(UINT id) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!timers_.erase(id)) return false;
        // A callback of this timer may be running: timeKillEvent returns after it ended,
        // unless called from the callback itself.
        if (std::this_thread::get_id() != thread_.get_id()) cv_.wait(lock, [&] { return running_ != id; });
        return true;
    }

    // Waits until the timer thread has finished a scan that began after this call and found
    // nothing due, so the callbacks due at the new time have ended on return. The clock must be
    // changed before calling. The timer thread itself returns at once, since it would otherwise
    // wait for its own progress.
    void Advanced() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        uint64_t target = ++generation_;
        cv_.notify_all();
        if (std::this_thread::get_id() == thread_.get_id()) return;
        cv_.wait(lock, [&] { return served_ >= target; });
    }

private:
    struct Entry {
        UINT interval;
        uint64_t due;
        LPTIMECALLBACK proc;
        DWORD_PTR user;
        bool periodic;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // Read before the clock: a scan that sees a generation then also sees the time set
            // before it was raised.
            uint64_t seen = generation_;
            uint64_t now = detail::NowMs();
            bool ran = false;
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.due > now) continue;
                UINT id = it->first;
                // A copy, because the entry may be erased here or by the callback while the mutex
                // is released.
                Entry e = it->second;
                if (e.periodic)
                    it->second.due = std::max(e.due + e.interval, now + 1);
                else
                    timers_.erase(it);
                running_ = id;
                // Released so the callback can itself set or kill timers without deadlocking.
                lock.unlock();
                e.proc(id, 0, e.user, 0, 0);
                lock.lock();
                running_ = 0;
                cv_.notify_all();
                ran = true;
                break;  // the map may have changed
            }
            // Scans again from the lowest id with a fresh time, so callbacks due together run in
            // id order, not by due time.
            if (ran) continue;
            served_ = seen;
            cv_.notify_all();
            uint64_t next = UINT64_MAX;
            for (auto& [id, e] : timers_) next = std::min(next, e.due);
            // Virtual time moves only through a call that raises the generation, so no timeout is
            // used. A new timer also ends the wait if it is due sooner, say at 200 when next is
            // 500.
            if (g_testClock || next == UINT64_MAX)
                cv_.wait(lock, [&] { return generation_ != seen || Earliest() < next; });
            else
                cv_.wait_for(lock, std::chrono::milliseconds(next - now));
        }
    }

    uint64_t Earliest() {
        uint64_t next = UINT64_MAX;
        for (auto& [id, e] : timers_) next = std::min(next, e.due);
        return next;
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<UINT, Entry> timers_;
    std::thread thread_;
    UINT nextId_ = 1;
    // Id of the timer whose callback is running, or 0; Remove waits on it.
    UINT running_ = 0;
    uint64_t generation_ = 0;
    // The latest generation whose due callbacks have all run.
    uint64_t served_ = 0;
};

}  // namespace

namespace detail {
uint64_t NowMs() { return g_testClock ? g_testNow.load() : RealMs(); }
}  // namespace detail

void UseTestClock(uint64_t startMs) {
    // The time is stored before the flag, so a reader that sees the test clock on also sees its
    // start time.
    g_testNow = startMs;
    g_testClock = true;
    detail::WakeAllQueues();
}

void UseRealClock() {
    g_testClock = false;
    detail::WakeAllQueues();
    MmTimers::Get().Advanced();
}

bool IsTestClock() { return g_testClock; }

void AdvanceTestClock(uint64_t ms) {
    g_testNow += ms;
    detail::WakeAllQueues();
    MmTimers::Get().Advanced();
}

}  // namespace corvane::win32

using corvane::win32::detail::NowMs;

// Wraps to 0 after 2^32 ms, about 49.7 days; an unsigned difference of two readings stays right
// across one wrap.
DWORD GetTickCount() { return DWORD(NowMs()); }
ULONGLONG GetTickCount64() { return NowMs(); }
DWORD timeGetTime() { return DWORD(NowMs()); }

// With the test clock each sleeper moves the shared time: two threads sleeping 10 ms each advance
// it by 20.
void Sleep(DWORD ms) {
    if (corvane::win32::IsTestClock()) {
        // Virtual time passes while the caller sleeps, so a sleeping loop never hangs a test.
        if (ms)
            corvane::win32::AdvanceTestClock(ms);
        else
            std::this_thread::yield();
        return;
    }
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Counts nanoseconds, which must match the frequency below; the test clock does not affect it.
    count->QuadPart = LONGLONG(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq) {
    if (!freq) return FALSE;
    freq->QuadPart = 1000000000LL;
    return TRUE;
}

static void FillSystemTime(SYSTEMTIME* st, bool local) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t t = ts.tv_sec;
    tm parts{};
    if (local)
        localtime_r(&t, &parts);
    else
        gmtime_r(&t, &parts);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    st->wYear = WORD(parts.tm_year + 1900);
    st->wMonth = WORD(parts.tm_mon + 1);
    st->wDayOfWeek = WORD(parts.tm_wday);
    st->wDay = WORD(parts.tm_mday);
    st->wHour = WORD(parts.tm_hour);
    st->wMinute = WORD(parts.tm_min);
    st->wSecond = WORD(parts.tm_sec);
    st->wMilliseconds = WORD(ts.tv_nsec / 1000000);
}

void GetLocalTime(SYSTEMTIME* st) {
    if (st) FillSystemTime(st, true);
}
void GetSystemTime(SYSTEMTIME* st) {
    if (st) FillSystemTime(st, false);
}

UINT timeSetEvent(UINT delayMs, UINT /*resolutionMs*/, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) {
    if (!proc) return 0;
    return corvane::win32::MmTimers::Get().Add(delayMs, proc, user, (flags & TIME_PERIODIC) != 0);
}

// A one-shot timer leaves the table when it fires, so killing it afterwards reports the error.
UINT timeKillEvent(UINT timerId) {
    return corvane::win32::MmTimers::Get().Remove(timerId) ? TIMERR_NOERROR : UINT(11);  // MMSYSERR_INVALPARAM
}

UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }
