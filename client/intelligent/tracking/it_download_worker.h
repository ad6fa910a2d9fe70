// The tracking page's image-download thread: runs the copy jobs handed
// to it one after the other and tells the main window when each ended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CITDownloadWorker {
public:
    // `run` copies a job on the thread with the quit flag; `done` follows it, also there.
    CITDownloadWorker(std::function<void(int job, const std::atomic<bool>*)> run, std::function<void(int job)> done);
    ~CITDownloadWorker();
    CITDownloadWorker(const CITDownloadWorker&) = delete;
    CITDownloadWorker& operator=(const CITDownloadWorker&) = delete;
    void Post(int job);

private:
    void Run();
    std::function<void(int, const std::atomic<bool>*)> m_run;
    std::function<void(int)> m_done;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<int> m_jobs;
    std::atomic<bool> m_bQuit{false};
    std::thread m_thread;
};
