// The alarm window's save worker: one thread, made by the first save and reused, that runs
// one pass of the save each time it is woken. Wake-ups given during a pass fold into exactly
// one further pass. Ending it never kills the thread: a worker still inside a request is let
// go and ends by itself, keeping alive what its pass holds.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CAlarmSaveWorker {
public:
    using Pass = std::function<void()>;
    explicit CAlarmSaveWorker(Pass pass);
    // Ends the worker, waiting at most as End does by default.
    ~CAlarmSaveWorker();
    CAlarmSaveWorker(const CAlarmSaveWorker&) = delete;
    CAlarmSaveWorker& operator=(const CAlarmSaveWorker&) = delete;

    // Wakes the worker for one pass (the thread is started by the first call).
    void Signal();
    // Asks the worker to end at its next wake-up and waits up to `waitMs` for it; true when
    // it has ended. A worker that has not is detached and ends after its pass.
    bool End(int waitMs);
    bool Started() const { return m_thread.joinable(); }

private:
    struct TShared {
        std::mutex mutex;
        std::condition_variable wake, ended;
        bool bSignalled = false;
        bool bRun = true;
        bool bEnded = false;
    };
    static void Run(std::shared_ptr<TShared> shared, Pass pass);

    std::shared_ptr<TShared> m_shared = std::make_shared<TShared>();
    Pass m_pass;
    std::thread m_thread;
};
