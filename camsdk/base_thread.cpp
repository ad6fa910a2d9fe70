#include "camsdk/base_thread.h"

#include <atomic>
#include <chrono>
#include <system_error>

#include "camsdk/trace.h"

namespace camsdk {

namespace {

// Handle numbers for the traces, unique in the process as the system's handles are.
std::atomic<unsigned> g_nextHandle{1};

}  // namespace

bool CBaseThread::BeginThread(std::function<void(CBaseThread&)> body) {
    if (m_thread.joinable()) return true;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_bStop = false;
        m_bPaused = false;
    }
    try {
        m_thread = std::thread([this, body] {
            while (!StopRequested()) body(*this);
        });
    } catch (const std::system_error&) {
        TraceDebug("begingthread faild");
        return false;
    }
    std::lock_guard<std::mutex> lk(m_lock);
    m_hStopHandle = g_nextHandle++;
    m_hExitHandle = g_nextHandle++;
    m_hTheadHandle = g_nextHandle++;
    return true;
}

unsigned CBaseThread::Handle() const {
    std::lock_guard<std::mutex> lk(m_lock);
    return m_hTheadHandle;
}

void CBaseThread::Pause() {
    std::lock_guard<std::mutex> lk(m_lock);
    m_bPaused = true;
}

void CBaseThread::Resume() {
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_bPaused = false;
    }
    m_cv.notify_all();
}

bool CBaseThread::Paused() const {
    std::lock_guard<std::mutex> lk(m_lock);
    return m_bPaused;
}

bool CBaseThread::StopRequested() const {
    std::lock_guard<std::mutex> lk(m_lock);
    return m_bStop;
}

bool CBaseThread::WaitStop(unsigned ms) {
    std::unique_lock<std::mutex> lk(m_lock);
    m_cv.wait_for(lk, std::chrono::milliseconds(ms), [this] { return m_bStop; });
    m_cv.wait(lk, [this] { return m_bStop || !m_bPaused; });
    return m_bStop;
}

void CBaseThread::Exit() {
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_bStop = true;
    }
    m_cv.notify_all();
    if (!m_thread.joinable()) return;
    // A thread cannot be ended from outside here: every worker looks at the stop request
    // between short waits, so the join takes the place of the bounded wait and the kill.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
    unsigned thread, exitEvent, stopEvent;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        thread = m_hTheadHandle;
        exitEvent = m_hExitHandle;
        stopEvent = m_hStopHandle;
        m_hTheadHandle = m_hExitHandle = m_hStopHandle = 0;
    }
    TraceDebug("CBaseThread::Exit() m_hTheadHandle == %d", int(thread));
    TraceDebug("CBaseThread::Exit() m_hExitHandle == %d", int(exitEvent));
    TraceDebug("CBaseThread::Exit() m_hStopHandle == %d", int(stopEvent));
}

}  // namespace camsdk
