/*
 * Runs save passes on a separate thread that sleeps between them. Signal raises a flag and wakes
 * the thread, Run lowers the flag and calls the pass, and End clears the run flag and waits for
 * Run's last notice. The flags live in a shared block under one mutex; the thread owns a share of
 * it and its own copy of the pass, so it can outlive this object.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_save_worker.h"

#include <chrono>

namespace {
constexpr int kEndWaitMs = 100;
}  // namespace

CAlarmSaveWorker::CAlarmSaveWorker(Pass pass) : m_pass(std::move(pass)) {}

CAlarmSaveWorker::~CAlarmSaveWorker() { End(kEndWaitMs); }

void CAlarmSaveWorker::Run(std::shared_ptr<TShared> shared, Pass pass) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->bSignalled || !shared->bRun; });
            if (!shared->bRun) break;
            shared->bSignalled = false;  // an auto-reset event: signals during the pass make one more
        }
        // The lock is already released here, so Signal and End do not have to wait for a long
        // pass.
        pass();
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->bEnded = true;
    shared->ended.notify_all();
}

void CAlarmSaveWorker::Signal() {
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (!m_shared->bRun) return;
        m_shared->bSignalled = true;
    }
    if (!m_thread.joinable()) m_thread = std::thread(Run, m_shared, m_pass);
    m_shared->wake.notify_one();
}

bool CAlarmSaveWorker::End(int waitMs) {
    if (!m_thread.joinable()) return true;
    bool ended;
    {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        m_shared->bRun = false;
        m_shared->wake.notify_one();
        ended = m_shared->ended.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return m_shared->bEnded; });
    }
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
    return ended;
}
