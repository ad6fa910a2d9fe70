// The poll's readings of the NVRs on threads of their own, at most one reading of an NVR at a
// time: an NVR that stops answering holds up neither the window nor the other NVRs' polls
// for the control's task time-out. A finished reading goes to the `done` hook on the thread
// that made it; the window's hook posts it to the window.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "mapdesk/app/emap_sessions.h"

namespace mapdesk {

class CEmapPollWorker {
public:
    using TRead = std::function<TEmapPollResult(int nvrId)>;
    using TDone = std::function<void(std::unique_ptr<TEmapPollResult>)>;

    CEmapPollWorker(TRead read, TDone done) : m_read(std::move(read)), m_done(std::move(done)) {}
    // Waits for the readings still out: the control they call must outlive the worker.
    ~CEmapPollWorker();
    CEmapPollWorker(const CEmapPollWorker&) = delete;
    CEmapPollWorker& operator=(const CEmapPollWorker&) = delete;

    // Starts reading the NVR; false while its last reading is still out.
    bool Start(int nvrId);

private:
    struct TJob {
        std::thread thread;
        std::atomic<bool> bFinished{false};
    };
    // Joins the threads whose reading has been handed on.
    void Reap();

    TRead m_read;
    TDone m_done;
    std::map<int, std::unique_ptr<TJob>> m_jobs;
};

}  // namespace mapdesk
