#include "client/intelligent/tracking/it_download_worker.h"

CITDownloadWorker::CITDownloadWorker(std::function<void(int, const std::atomic<bool>*)> run,
                                     std::function<void(int)> done)
    : m_run(std::move(run)), m_done(std::move(done)), m_thread([this] { Run(); }) {}

CITDownloadWorker::~CITDownloadWorker() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bQuit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CITDownloadWorker::Post(int job) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(job);
    }
    m_wake.notify_one();
}

void CITDownloadWorker::Run() {
    for (;;) {
        int job = 0;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_bQuit.load() || !m_jobs.empty(); });
            if (m_bQuit) return;
            job = m_jobs.front();
            m_jobs.pop_front();
        }
        m_run(job, &m_bQuit);
        m_done(job);
    }
}
