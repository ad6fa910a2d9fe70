// The tracking page's image-load thread: takes one load request at a time,
// runs the view's page load on its own thread and tells the main window when it ended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CITImageLoader {
public:
    // `load` runs on the thread with the quit flag; `done` right after it, also there.
    CITImageLoader(std::function<void(const std::atomic<bool>*)> load, std::function<void()> done);
    ~CITImageLoader();
    CITImageLoader(const CITImageLoader&) = delete;
    CITImageLoader& operator=(const CITImageLoader&) = delete;
    void Post();

private:
    void Run();
    std::function<void(const std::atomic<bool>*)> m_load;
    std::function<void()> m_done;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_nPending = 0;
    std::atomic<bool> m_bQuit{false};
    std::thread m_thread;
};
