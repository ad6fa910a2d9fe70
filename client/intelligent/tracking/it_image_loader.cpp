#include "client/intelligent/tracking/it_image_loader.h"

CITImageLoader::CITImageLoader(std::function<void(const std::atomic<bool>*)> load, std::function<void()> done)
    : m_load(std::move(load)), m_done(std::move(done)), m_thread([this] { Run(); }) {}

CITImageLoader::~CITImageLoader() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bQuit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CITImageLoader::Post() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_nPending;
    }
    m_wake.notify_one();
}

void CITImageLoader::Run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_bQuit.load() || m_nPending > 0; });
            if (m_bQuit) return;
            --m_nPending;
        }
        m_load(&m_bQuit);
        m_done();
    }
}
