// Internal state shared by the window, message and back-end files of the layer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "compat/win32/post_ring.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace corvane::win32::detail {

// The ARGB pixels of one window, guarded by its own lock so that a decoder thread can draw
// while the owning thread composites.
class Surface {
public:
    void Resize(int width, int height);
    std::mutex& Lock() { return mutex_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Pixels() { return pixels_.data(); }

private:
    std::mutex mutex_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
};

struct Window {
    HWND handle = nullptr;
    std::string className;
    UINT classStyle = 0;
    std::string title;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children;  // z-order, bottom first
    RECT rect{};                 // in the parent's client area, or on the screen for a top-level
    bool maximized = false;
    bool minimized = false;
    RECT restoreRect{};
    BYTE alpha = 255;
    COLORREF colorKey = 0;
    DWORD layeredFlags = 0;
    DWORD threadId = 0;
    bool destroying = false;
    bool invalid = false;      // a WM_PAINT is due
    bool nativeDirty = true;   // the back end's window must follow the state
    bool nativeRaise = false;  // the back end's window must come to the front (with nativeDirty)
    bool presentDue = false;   // the whole composited picture changed
    // Parts of a top-level's composite that changed since its last presentation (its own
    // coordinates), when not the whole of it: what a drawn frame or a painted child touched.
    std::vector<RECT> presentRects;
    bool acceptFiles = false;
    bool trackLeave = false;
    std::map<std::string, HANDLE> props;
    std::shared_ptr<Surface> surface = std::make_shared<Surface>();
};

// The process-wide window table. Lock order: a thread queue's lock may be held while this
// one is taken, never the other way round.
std::shared_mutex& TableLock();
std::shared_ptr<Window> FindLocked(HWND hwnd);  // TableLock held
// The window itself, valid while TableLock stays held: for reading a field without taking a
// reference to the window.
const Window* PeekLocked(HWND hwnd);
// Counts the changes that can make what a thread found for a window handle out of date (a
// window erased, a procedure replaced; handles are never reused): a lookup remembered with
// the count stays good while the count is unchanged. Bumped with TableLock held exclusively.
uint64_t WindowGeneration();
void BumpWindowGenerationLocked();
std::shared_ptr<Window> Find(HWND hwnd);
HWND RootLocked(HWND hwnd);  // top-level ancestor, TableLock held
bool IsDescendantLocked(HWND ancestor, HWND hwnd);
std::vector<HWND> TopLevelsLocked();
// The top-level windows as they are drawn, lowest first: the topmost ones above the rest.
std::vector<HWND> StackLocked();
HWND ActiveLocked();  // the active top-level window, TableLock held
RECT ScreenRectLocked(const Window& w);
void MarkPresentDue(HWND hwnd);  // marks the top-level and wakes its thread
// Marks the part of the top-level that the window covers as changed and wakes its thread.
void MarkWindowChanged(HWND hwnd);
// Composites the top-level window into `image` (every part when `full`, the image's size
// changed or no rectangle is given; else only the rectangles, which are clipped to it).
// False when the window is gone.
bool ComposeWindow(HWND top, Image* image, const std::vector<RECT>& rects, bool full);

struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<class ThreadQueue> sender;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

// The message queue of one thread: bounded posted messages, messages sent from other
// threads, input from the back end, timers and the quit flag.
class ThreadQueue {
public:
    explicit ThreadQueue(DWORD tid) : tid_(tid) {}
    DWORD ThreadId() const { return tid_; }

    bool Post(const MSG& msg, bool input);  // false when full or the thread ended
    void PushSent(const std::shared_ptr<SentMessage>& sm);
    void Complete(const std::shared_ptr<SentMessage>& sm, LRESULT result);
    void Wake();
    void Quit(int code);
    void Close();  // the thread ended: refuse posts, release waiting senders

    // Runs pending sent messages on the calling (owning) thread. Returns true if any ran.
    bool ServeSent();
    // Takes the next message for GetMessage/PeekMessage, producing WM_QUIT, WM_PAINT and
    // WM_TIMER when due. Returns false when nothing matches right now.
    bool Take(MSG* out, HWND filter, UINT minMsg, UINT maxMsg, bool remove);
    // The count of wake-ups so far, taken by the owner before it looks for work: a wake-up
    // after it (work left by another thread meanwhile) ends the Wait given it at once.
    uint64_t WakeMark() const { return wakeups_.load(std::memory_order_acquire); }
    // Waits until something arrives, a timer falls due, the back end needs polling, or a
    // wake-up comes after `since` (a WakeMark; by default the wait's own start).
    // Returns false when the wait timed out (deadline given) with nothing new.
    bool Wait(int64_t maxWaitMs);
    bool Wait(int64_t maxWaitMs, uint64_t since);
    // Whether the owning thread sleeps in Wait at this moment.
    bool Sleeping();
    // Waits for one sent message of this thread to complete, serving incoming sends.
    bool WaitSentDone(const std::shared_ptr<SentMessage>& sm, int64_t timeoutMs);

    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT interval, TIMERPROC proc);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void RemoveWindow(HWND hwnd);
    size_t PostedCount();
    int sendDepth = 0;
    LONG lastMessageTime = 0;
    std::atomic<HWND> focus{nullptr};  // read by the input delivery of other threads

private:
    bool Matches(const MSG& m, HWND filter, UINT minMsg, UINT maxMsg);
    int64_t NextTimerDelayLocked(uint64_t now);
    void Refill();
    DWORD tid_;
    std::mutex mutex_;
    std::condition_variable cv_;
    // Posted messages come in through the ring without the lock. The owning thread moves
    // them into taken_ (all older than those still in the ring) and takes them from
    // takenHead_ on; only it touches taken_, so filtered takes can remove from the middle.
    PostRing ring_;
    std::vector<MSG> taken_;
    size_t takenHead_ = 0;
    std::atomic<size_t> sentCount_{0};  // sent_.size(), read without the lock by ServeSent
    std::deque<MSG> input_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    std::vector<Timer> timers_;
    UINT_PTR nextThreadTimer_ = 0x7F00;
    bool quit_ = false;
    int quitCode_ = 0;
    std::atomic<bool> closed_{false};
    std::atomic<uint64_t> wakeups_{0};  // raised under the lock
    int waiters_ = 0;                   // threads blocked on cv_
    // The owner waits in Wait for posts (set under the lock); a post wakes it only then,
    // and only once per wait.
    alignas(64) std::atomic<bool> postWaiting_{false};
    std::atomic<bool> postSignaled_{false};
};

// Creates it; the reference stays valid until the thread ends.
const std::shared_ptr<ThreadQueue>& CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);  // null when the thread has none
void WakeAllQueues();
void ForEachQueue(const std::function<void(ThreadQueue&)>& fn);

// Calls the window procedure of a window on the calling thread.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Work the owning thread does when its queue is empty: back-end events, native window
// state, compositing and presenting.
void IdleWork();

uint64_t NowMs();
void SetLastErrorCode(DWORD code);

}  // namespace corvane::win32::detail

namespace corvane::win32::detail {
HWND NewHandleLocked(const std::shared_ptr<Window>& w);
void EraseLocked(HWND hwnd);
void DetachTopLocked(HWND hwnd);
void AttachTopLocked(HWND hwnd);
// Puts a top-level window at the top of its band of the stack with the windows it owns (and
// theirs) above it in their order; false when they were there already.
bool BringToTopLocked(HWND hwnd);
bool LookupClass(const char* name, WindowClass* out);
}  // namespace corvane::win32::detail

namespace corvane::win32::detail {
HWND WindowAtLocked(POINT pt, bool enabledOnly);
HWND WindowAtLocked(POINT pt, bool enabledOnly, const std::vector<HWND>& skip);
}  // namespace corvane::win32::detail

namespace corvane::win32::detail {
HWND MouseTargetAt(POINT screen);
POINT LastCursor();
BYTE KeyStateByte(int vk);
// A key message leaves the queue: GetKeyState now reads the keyboard as that key left it.
void TakeKeyMessage(const MSG& msg);
}  // namespace corvane::win32::detail

namespace corvane::win32::detail {
// The program's data folder (GetWindowsDirectory, GetSystemDirectory, special folders).
std::string DataFolder();
// A path as the Windows programs write it, for the file system: backslashes become
// slashes, and a bare file name is taken from the data folder as Windows takes it from
// its own folder.
std::string ProfilePath(const char* name);
std::string NativePath(const char* path);
// A network path "\\host\share\rest" in the local folder its share is mapped to; empty
// when the share is not mapped or a part of the path is empty or "..".
std::string MapSharePath(const std::string& unc);
bool ReadWholeFile(const std::string& path, std::string* out);
// Writes a file atomically: a temporary file beside it, flushed, then renamed over it.
bool WriteFileAtomically(const std::string& path, const std::string& data);
bool MakeDirs(const std::string& dir);
}  // namespace corvane::win32::detail

namespace corvane::win32::detail {
// Text between the ANSI code page and UTF-8 (the desktop's clipboard and text input).
std::string Utf8ToAcp(const std::string& utf8);
std::string AcpToUtf8(const std::string& acp);
}  // namespace corvane::win32::detail
