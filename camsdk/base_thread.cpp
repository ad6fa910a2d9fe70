#include "camsdk/base_thread.h"

#include <chrono>

namespace camsdk {

bool CBaseThread::BeginThread(std::function<void(CBaseThread&)> body) {
    if (m_thread.joinable()) return false;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_bStop = false;
        m_bPaused = false;
    }
    m_thread = std::thread([this, body] {
        while (!StopRequested()) body(*this);
    });
    return true;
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
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

}  // namespace camsdk
