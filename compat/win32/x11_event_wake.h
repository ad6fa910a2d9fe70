// Wakes the UI thread's wait when its X connection has input: the thread sleeps until there
// is work for it instead of coming back every few milliseconds to look for events.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "compat/win32/win32_types.h"

namespace corvane::win32::detail {

class X11EventWake {
public:
    // From the first window on X: a watcher thread wakes the queue of `uiThread` whenever
    // the window's X connection has something to read. False when there is nothing to
    // watch (no X window, or already watching).
    bool Watch(SDL_Window* window, DWORD uiThread);
    bool Watching() const { return watching_.load(std::memory_order_acquire); }
    // On the UI thread before it sleeps: sends the requests still buffered and tells whether
    // events wait already (read from the connection, or readable), so it must not sleep.
    bool PrepareSleep() const;
    // On the UI thread once it has read the connection: the watcher may look again.
    void Pumped();

private:
    void Run(int fd, DWORD uiThread);

    std::atomic<bool> watching_{false};
    void* display_ = nullptr;  // the watched connection (UI thread only)
    std::mutex mutex_;
    std::condition_variable cv_;
    uint64_t pumps_ = 0;
};

}  // namespace corvane::win32::detail
