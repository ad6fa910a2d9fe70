// The per-thread message queue: posted, sent and input messages, timers, WM_PAINT, WM_QUIT.
#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <sys/syscall.h>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"

namespace corvane::win32 {
namespace {

std::atomic<size_t> g_postLimit{10000};

std::mutex& QueuesLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::map<DWORD, std::shared_ptr<detail::ThreadQueue>>& Queues() {
    static auto* q = new std::map<DWORD, std::shared_ptr<detail::ThreadQueue>>;
    return *q;
}

// Owns the calling thread's queue; when the thread ends its windows are destroyed and
// senders still waiting on it are released.
struct QueueHolder {
    std::shared_ptr<detail::ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        std::vector<HWND> mine;
        {
            std::lock_guard<std::shared_mutex> lock(detail::TableLock());
            for (HWND h : detail::TopLevelsLocked()) {
                auto w = detail::FindLocked(h);
                if (w && w->threadId == queue->ThreadId()) mine.push_back(h);
            }
        }
        for (HWND h : mine) DestroyWindow(h);
        {
            std::lock_guard<std::mutex> lock(QueuesLock());
            Queues().erase(queue->ThreadId());
        }
        queue->Close();
    }
};
thread_local QueueHolder t_holder;

}  // namespace

// The ring holds every message the limit lets in.
void SetPostQueueLimit(size_t limit) { g_postLimit = std::clamp<size_t>(limit, 1, detail::PostRing::kCapacity); }
size_t PostQueueLimit() { return g_postLimit; }

namespace detail {

const std::shared_ptr<ThreadQueue>& CurrentQueue() {
    if (!t_holder.queue) {
        auto q = std::make_shared<ThreadQueue>(GetCurrentThreadId());
        std::lock_guard<std::mutex> lock(QueuesLock());
        Queues()[q->ThreadId()] = q;
        t_holder.queue = q;
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
    std::lock_guard<std::mutex> lock(QueuesLock());
    auto it = Queues().find(threadId);
    return it == Queues().end() ? nullptr : it->second;
}

void ForEachQueue(const std::function<void(ThreadQueue&)>& fn) {
    std::vector<std::shared_ptr<ThreadQueue>> all;
    {
        std::lock_guard<std::mutex> lock(QueuesLock());
        for (auto& [tid, q] : Queues()) all.push_back(q);
    }
    for (auto& q : all) fn(*q);
}

void WakeAllQueues() {
    ForEachQueue([](ThreadQueue& q) { q.Wake(); });
}

bool ThreadQueue::Post(const MSG& msg, bool input) {
    if (input) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (closed_) {
                SetLastErrorCode(ERROR_INVALID_THREAD_ID);
                return false;
            }
            input_.push_back(msg);
            wake = postWaiting_.load(std::memory_order_relaxed);
        }
        if (wake) cv_.notify_all();
        return true;
    }
    if (closed_.load(std::memory_order_acquire)) {
        SetLastErrorCode(ERROR_INVALID_THREAD_ID);
        return false;
    }
    if (!ring_.TryPush(msg, g_postLimit.load(std::memory_order_relaxed))) {
        SetLastErrorCode(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    // The owner announces its wait before it checks the ring a last time: either it sees
    // this message or this post sees the announcement. One wake-up per wait; taking the
    // lock first makes sure the owner is inside the wait, not between check and wait.
    if (postWaiting_.load(std::memory_order_seq_cst) && !postSignaled_.exchange(true)) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        cv_.notify_all();
    }
    return true;
}

void ThreadQueue::PushSent(const std::shared_ptr<SentMessage>& sm) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!closed_) {
            sent_.push_back(sm);
            sentCount_.store(sent_.size(), std::memory_order_release);
            cv_.notify_all();
            return;
        }
    }
    sm->sender->Complete(sm, 0);
}

void ThreadQueue::Complete(const std::shared_ptr<SentMessage>& sm, LRESULT result) {
    std::lock_guard<std::mutex> lock(mutex_);
    sm->result = result;
    sm->done = true;
    cv_.notify_all();
}

void ThreadQueue::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakeups_;
    cv_.notify_all();
}

void ThreadQueue::Quit(int code) {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    quitCode_ = code;
    cv_.notify_all();
}

void ThreadQueue::Close() {
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        pending.swap(sent_);
        sentCount_.store(0, std::memory_order_release);
        MSG dropped;
        while (ring_.Pop(&dropped)) {
        }
        taken_.clear();
        takenHead_ = 0;
        ring_.AllTaken();
        input_.clear();
        timers_.clear();
    }
    for (auto& sm : pending) sm->sender->Complete(sm, 0);
}

bool ThreadQueue::ServeSent() {
    bool any = false;
    for (;;) {
        // Nothing sent: no lock taken (a send that arrives meanwhile wakes the wait).
        if (sentCount_.load(std::memory_order_acquire) == 0) return any;
        std::shared_ptr<SentMessage> sm;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (sent_.empty()) return any;
            sm = sent_.front();
            sent_.pop_front();
            sentCount_.store(sent_.size(), std::memory_order_release);
        }
        ++sendDepth;
        LRESULT r = IsWindow(sm->hwnd) ? CallProc(sm->hwnd, sm->message, sm->wParam, sm->lParam) : 0;
        --sendDepth;
        sm->sender->Complete(sm, r);
        any = true;
    }
}

bool ThreadQueue::Matches(const MSG& m, HWND filter, UINT minMsg, UINT maxMsg) {
    if (minMsg || maxMsg) {
        if (m.message < minMsg || m.message > maxMsg) return false;
    }
    if (!filter) return true;
    if (filter == HWND(intptr_t(-1))) return m.hwnd == nullptr;
    if (m.hwnd == filter) return true;
    std::lock_guard<std::shared_mutex> lock(TableLock());
    return IsDescendantLocked(filter, m.hwnd);
}

void ThreadQueue::Refill() {
    if (takenHead_ == taken_.size()) {
        taken_.clear();
        takenHead_ = 0;
    }
    MSG m;
    while (ring_.Pop(&m)) taken_.push_back(m);
}

bool ThreadQueue::Take(MSG* out, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
    const bool unfiltered = !filter && !minMsg && !maxMsg;
    // Posted messages first, taken without the lock. With none moved out, the oldest is the
    // ring's first and an unfiltered take copies it straight out of the ring.
    if (unfiltered && takenHead_ == taken_.size()) {
        if (remove ? ring_.Pop(out) : ring_.Peek(out)) {
            if (remove) ring_.Taken(1);
            return true;
        }
    }
    // A filtered take looks at all of them.
    if (!unfiltered) Refill();
    for (size_t i = takenHead_; i < taken_.size(); ++i) {
        if (!unfiltered && !Matches(taken_[i], filter, minMsg, maxMsg)) continue;
        *out = taken_[i];
        if (remove) {
            if (i == takenHead_)
                ++takenHead_;
            else
                taken_.erase(taken_.begin() + std::ptrdiff_t(i));
            ring_.Taken(1);
        }
        return true;
    }
    // Mouse input belongs to the window that has the capture when it is taken, whichever
    // window was under the pointer when it came in: a move or release queued behind the press
    // whose handling set the capture goes to the window that took the press.
    HWND capture = GetCapture();
    POINT captureOrigin{0, 0};
    if (capture) {
        auto w = Find(capture);
        if (!w || w->threadId != tid_ || !ClientToScreen(capture, &captureOrigin)) capture = nullptr;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (capture)
        for (MSG& m : input_)
            if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL &&
                m.hwnd != capture) {
                m.hwnd = capture;
                m.lParam = MAKELPARAM(m.pt.x - captureOrigin.x, m.pt.y - captureOrigin.y);
            }
    // The first match at or after head; a match at head is removed by moving head on.
    auto takeFrom = [&](auto& q, size_t& head) {
        for (auto it = q.begin() + std::ptrdiff_t(head); it != q.end(); ++it) {
            if (!Matches(*it, filter, minMsg, maxMsg)) continue;
            *out = *it;
            if (remove) {
                if (it == q.begin() + std::ptrdiff_t(head))
                    ++head;
                else
                    q.erase(it);
            }
            return true;
        }
        return false;
    };
    if (quit_ && (!(minMsg || maxMsg) || (WM_QUIT >= minMsg && WM_QUIT <= maxMsg))) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(quitCode_), 0, DWORD(NowMs()), {0, 0}};
        if (remove) quit_ = false;
        return true;
    }
    size_t inputHead = 0;
    if (takeFrom(input_, inputHead)) {
        if (inputHead) input_.pop_front();
        return true;
    }

    // WM_PAINT for the first invalid window of this thread.
    if (!(minMsg || maxMsg) || (WM_PAINT >= minMsg && WM_PAINT <= maxMsg)) {
        std::lock_guard<std::shared_mutex> table(TableLock());
        for (HWND top : TopLevelsLocked()) {
            std::vector<HWND> stack{top};
            while (!stack.empty()) {
                HWND h = stack.back();
                stack.pop_back();
                auto w = FindLocked(h);
                // Hidden windows are not painted; they are when they are shown.
                if (!w || w->threadId != tid_ || !(w->style & WS_VISIBLE)) continue;
                if (w->invalid && (!filter || h == filter || IsDescendantLocked(filter, h))) {
                    *out = MSG{h, WM_PAINT, 0, 0, DWORD(NowMs()), {0, 0}};
                    return true;  // stays invalid until painted (BeginPaint/ValidateRect)
                }
                for (HWND c : w->children) stack.push_back(c);
            }
        }
    }

    // WM_TIMER for the earliest due timer.
    if (!(minMsg || maxMsg) || (WM_TIMER >= minMsg && WM_TIMER <= maxMsg)) {
        uint64_t now = NowMs();
        Timer* best = nullptr;
        for (auto& t : timers_) {
            if (t.due > now) continue;
            if (filter && t.hwnd != filter) continue;
            if (!best || t.due < best->due) best = &t;
        }
        if (best) {
            *out = MSG{best->hwnd, WM_TIMER, best->id, LPARAM(best->proc), DWORD(now), {0, 0}};
            if (remove) best->due = now + best->interval;
            return true;
        }
    }
    return false;
}

int64_t ThreadQueue::NextTimerDelayLocked(uint64_t now) {
    int64_t best = -1;
    for (auto& t : timers_) {
        int64_t d = t.due > now ? int64_t(t.due - now) : 0;
        if (best < 0 || d < best) best = d;
    }
    return best;
}

bool ThreadQueue::Wait(int64_t maxWaitMs) { return Wait(maxWaitMs, WakeMark()); }

bool ThreadQueue::Wait(int64_t maxWaitMs, uint64_t since) {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t seen = since;
    auto ready = [&] {
        return takenHead_ < taken_.size() || ring_.HasReady() || !input_.empty() || !sent_.empty() || quit_ ||
               wakeups_ != seen;
    };
    if (ready()) return true;
    int64_t wait = maxWaitMs;
    if (!IsTestClock()) {
        int64_t t = NextTimerDelayLocked(NowMs());
        if (t >= 0 && (wait < 0 || t < wait)) wait = t;
    }
    int poll = ActiveBackend().PollIntervalMs();
    if (poll >= 0 && (wait < 0 || poll < wait)) wait = poll;
    ++waiters_;
    postWaiting_.store(true, std::memory_order_seq_cst);
    bool woke = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait < 0 ? 0 : wait);
    for (;;) {
        // The next post wakes this wait. Cleared before the last look at the ring: a post
        // after that look finds the flag clear and wakes the owner, one before it is seen.
        postSignaled_.store(false, std::memory_order_seq_cst);
        if (ready()) break;
        if (wait < 0) {
            cv_.wait(lock);
        } else if (cv_.wait_until(lock, deadline) == std::cv_status::timeout) {
            woke = ready();
            break;
        }
    }
    postWaiting_.store(false, std::memory_order_relaxed);
    --waiters_;
    return woke;
}

bool ThreadQueue::Sleeping() {
    // The count is raised and the lock let go inside the wait in one step.
    std::lock_guard<std::mutex> lock(mutex_);
    return waiters_ > 0;
}

bool ThreadQueue::WaitSentDone(const std::shared_ptr<SentMessage>& sm, int64_t timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        ServeSent();  // a thread waiting on a send still answers sends to itself
        std::unique_lock<std::mutex> lock(mutex_);
        auto ready = [&] { return sm->done || !sent_.empty(); };
        if (sm->done) return true;
        ++waiters_;
        bool woke = true;
        if (timeoutMs < 0)
            cv_.wait(lock, ready);
        else
            woke = cv_.wait_until(lock, deadline, ready);
        --waiters_;
        if (!woke) return sm->done;
        if (sm->done) return true;
    }
}

UINT_PTR ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT interval, TIMERPROC proc) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each change ends a wait of the owner (wakeups_), which then reckons its deadline with
    // this timer: set from another thread, it would otherwise not fire before other work.
    if (interval < 10) interval = 10;  // the smallest timer interval Windows allows
    if (!hwnd) {
        // A thread timer: an existing id is replaced, otherwise a new id is chosen.
        auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return !t.hwnd && t.id == id; });
        if (it == timers_.end()) {
            id = ++nextThreadTimer_;
            timers_.push_back(Timer{nullptr, id, interval, NowMs() + interval, proc});
        } else {
            *it = Timer{nullptr, id, interval, NowMs() + interval, proc};
        }
        ++wakeups_;
        cv_.notify_all();
        return id;
    }
    for (auto& t : timers_) {
        if (t.hwnd == hwnd && t.id == id) {
            t = Timer{hwnd, id, interval, NowMs() + interval, proc};
            ++wakeups_;
            cv_.notify_all();
            return id ? id : 1;
        }
    }
    timers_.push_back(Timer{hwnd, id, interval, NowMs() + interval, proc});
    ++wakeups_;
    cv_.notify_all();
    return id ? id : 1;
}

bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    // A WM_TIMER of it still in the queue is not delivered after KillTimer.
    return true;
}

void ThreadQueue::RemoveWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                  timers_.end());
    input_.erase(std::remove_if(input_.begin(), input_.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                 input_.end());
    if (focus == hwnd) focus = nullptr;
}

size_t ThreadQueue::PostedCount() { return ring_.Count(); }

}  // namespace detail
}  // namespace corvane::win32

DWORD GetCurrentThreadId() {
    static thread_local DWORD tid = DWORD(syscall(SYS_gettid));
    return tid;
}

DWORD GetCurrentProcessId() { return DWORD(getpid()); }
