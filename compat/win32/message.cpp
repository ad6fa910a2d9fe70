// Posting, sending, retrieving and dispatching window messages; window and thread timers.
#include <mutex>
#include <strings.h>
#include <string>
#include <unordered_map>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"

using namespace corvane::win32::detail;

namespace {

MSG MakeMsg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return MSG{hwnd, msg, wParam, lParam, DWORD(NowMs()), {0, 0}};
}

// The queue of the thread that owns a window, or null (error set).
std::shared_ptr<ThreadQueue> OwnerQueue(HWND hwnd) {
    DWORD threadId = 0;
    {
        std::shared_lock<std::shared_mutex> lock(TableLock());
        const Window* w = PeekLocked(hwnd);
        if (!w) {
            SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        threadId = w->threadId;
    }
    auto q = QueueOf(threadId);
    if (!q) SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
    return q;
}

// The queue this thread last posted to, good while the window count stays: the window still
// exists, so its thread's queue still takes posts.
struct PostCache {
    HWND hwnd = nullptr;
    uint64_t generation = 0;
    std::shared_ptr<ThreadQueue> queue;
};
thread_local PostCache t_postCache;

// The queue a post to the window goes to, or null (error set); valid until this thread's
// next post.
ThreadQueue* PostTarget(HWND hwnd) {
    uint64_t generation = WindowGeneration();
    if (t_postCache.queue && t_postCache.hwnd == hwnd && t_postCache.generation == generation)
        return t_postCache.queue.get();
    auto q = OwnerQueue(hwnd);
    if (!q) return nullptr;
    t_postCache = PostCache{hwnd, generation, std::move(q)};
    return t_postCache.queue.get();
}

std::vector<HWND> TopLevels() {
    std::lock_guard<std::shared_mutex> lock(TableLock());
    return TopLevelsLocked();
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int64_t timeoutMs, bool* timedOut) {
    auto w = Find(hwnd);
    if (!w) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->threadId == GetCurrentThreadId()) return CallProc(hwnd, msg, wParam, lParam);
    auto target = QueueOf(w->threadId);
    if (!target) return 0;
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->message = msg;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->sender = CurrentQueue();
    target->PushSent(sm);
    if (!sm->sender->WaitSentDone(sm, timeoutMs)) {
        if (timedOut) *timedOut = true;
        SetLastErrorCode(ERROR_TIMEOUT);
        return 0;
    }
    return sm->result;
}

bool FilterValid(HWND hwnd) { return !hwnd || hwnd == HWND(intptr_t(-1)) || IsWindow(hwnd); }

}  // namespace

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return CurrentQueue()->Post(MakeMsg(nullptr, msg, wParam, lParam), false);
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : TopLevels())
            if (auto q = OwnerQueue(top)) q->Post(MakeMsg(top, msg, wParam, lParam), false);
        return TRUE;
    }
    ThreadQueue* q = PostTarget(hwnd);
    return q && q->Post(MakeMsg(hwnd, msg, wParam, lParam), false);
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto q = QueueOf(threadId);
    if (!q) {
        SetLastErrorCode(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return q->Post(MakeMsg(nullptr, msg, wParam, lParam), false);
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : TopLevels()) Send(top, msg, wParam, lParam, -1, nullptr);
        return 0;
    }
    return Send(hwnd, msg, wParam, lParam, -1, nullptr);
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                            DWORD_PTR* result) {
    if (!IsWindow(hwnd)) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    bool timedOut = false;
    LRESULT r = Send(hwnd, msg, wParam, lParam, timeoutMs, &timedOut);
    if (timedOut) return 0;
    if (result) *result = DWORD_PTR(r);
    return 1;
}

static BOOL Retrieve(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg, bool remove, bool wait) {
    const auto& q = CurrentQueue();
    for (;;) {
        // Window changes other threads make after this, once this thread has looked, wake it.
        const uint64_t mark = q->WakeMark();
        q->ServeSent();
        if (q->Take(msg, hwnd, minMsg, maxMsg, remove)) break;
        IdleWork();
        q->ServeSent();
        if (q->Take(msg, hwnd, minMsg, maxMsg, remove)) break;
        if (!wait) return FALSE;
        q->Wait(-1, mark);
    }
    q->lastMessageTime = LONG(msg->time);
    if (remove) TakeKeyMessage(*msg);
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg || !FilterValid(hwnd)) {
        SetLastErrorCode(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    Retrieve(msg, hwnd, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg || !FilterValid(hwnd)) return FALSE;
    return Retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false);
}

BOOL WaitMessage() {
    auto q = CurrentQueue();
    const uint64_t mark = q->WakeMark();
    q->ServeSent();
    IdleWork();
    q->Wait(-1, mark);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // Text keys arrive as WM_CHAR from the back end's text input; the control keys that carry
    // a character are translated here.
    switch (msg->wParam) {
        case VK_RETURN:
        case VK_BACK:
        case VK_ESCAPE:
        case VK_TAB:
            if (msg->hwnd) PostMessageA(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam);
            return TRUE;
        default: return TRUE;
    }
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    // The pointer's shape is asked of the window under it before each move, unless a window
    // holds the mouse captured.
    if (msg->message == WM_MOUSEMOVE && !GetCapture())
        SendMessageA(msg->hwnd, WM_SETCURSOR, WPARAM(msg->hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    LRESULT r = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A window procedure that painted without BeginPaint would be asked again at once;
        // the region counts as painted once WM_PAINT has been dispatched.
        ValidateRect(msg->hwnd, nullptr);
        MarkWindowChanged(msg->hwnd);
    }
    return r;
}

void PostQuitMessage(int exitCode) { CurrentQueue()->Quit(exitCode); }

BOOL InSendMessage() { return CurrentQueue()->sendDepth > 0; }

LONG GetMessageTime() { return CurrentQueue()->lastMessageTime; }

DWORD GetQueueStatus(UINT) { return DWORD(CurrentQueue()->PostedCount()); }

UINT RegisterWindowMessageA(LPCSTR name) {
    static std::mutex mutex;
    static std::unordered_map<std::string, UINT> names;
    static UINT next = 0xC000;
    if (!name || !*name) return 0;
    std::string key(name);
    for (auto& c : key) c = char(tolower(static_cast<unsigned char>(c)));
    std::lock_guard<std::mutex> lock(mutex);
    auto it = names.find(key);
    if (it != names.end()) return it->second;
    if (next > 0xFFFF) return 0;
    return names[key] = next++;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (!hwnd) return CurrentQueue()->SetTimer(nullptr, id, elapseMs, proc);
    auto q = OwnerQueue(hwnd);
    return q ? q->SetTimer(hwnd, id, elapseMs, proc) : 0;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::shared_ptr<ThreadQueue> q = hwnd ? OwnerQueue(hwnd) : CurrentQueue();
    return q && q->KillTimer(hwnd, id);
}
