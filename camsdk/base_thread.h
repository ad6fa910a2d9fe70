// CBaseThread: a worker thread with a stop request, a done signal and a pause that takes
// effect at the worker's idle point between passes.
#ifndef CAMSDK_BASE_THREAD_H
#define CAMSDK_BASE_THREAD_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace camsdk {

class CBaseThread {
public:
    CBaseThread() = default;
    ~CBaseThread() { Exit(); }
    CBaseThread(const CBaseThread&) = delete;
    CBaseThread& operator=(const CBaseThread&) = delete;

    // Runs `body` again and again until Exit; a paused worker waits in WaitStop. True when the
    // worker runs (also when it already ran); false, traced, when no thread can be made.
    bool BeginThread(std::function<void(CBaseThread&)> body);
    void Pause();
    void Resume();
    // Sets the stop request, wakes a paused or waiting worker and joins it.
    void Exit();

    bool Started() const { return m_thread.joinable(); }
    bool Paused() const;
    // Waits up to ms for the stop request; true when stop was requested. Also holds the
    // worker here while it is paused.
    bool WaitStop(unsigned ms);
    bool StopRequested() const;
    // The number the traces give the worker, 0 while none runs.
    unsigned Handle() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_cv;
    std::thread m_thread;
    bool m_bStop = false;
    bool m_bPaused = false;
    // Trace numbers of the stop request, the done signal and the worker, given at the start.
    unsigned m_hStopHandle = 0;
    unsigned m_hExitHandle = 0;
    unsigned m_hTheadHandle = 0;
};

}  // namespace camsdk

#endif
