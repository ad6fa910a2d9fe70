/*
 * Keeps a process-wide map from thread id to mailbox, so that a poster needs only the id: Post
 * finds the target and pushes, while the owning thread blocks in Get. Locks are taken registry
 * first, then mailbox.
 */
#include "media/codec/thread_mailbox.h"

#include <unordered_map>

#include "compat/win32/win32.h"

namespace {

std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
std::unordered_map<uint32_t, CThreadMailbox*>& Registry() {
    static std::unordered_map<uint32_t, CThreadMailbox*> r;
    return r;
}

}  // namespace

CThreadMailbox::CThreadMailbox() : m_dwThreadId(GetCurrentThreadId()) {
    std::lock_guard<std::mutex> g(RegistryLock());
    Registry()[m_dwThreadId] = this;
}

CThreadMailbox::~CThreadMailbox() {
    std::lock_guard<std::mutex> g(RegistryLock());
    Registry().erase(m_dwThreadId);
}

bool CThreadMailbox::Push(uint32_t msg) {
    std::lock_guard<std::mutex> g(m_lock);
    // kQuit gets in even when kLimit messages wait, so a full queue cannot keep a thread from
    // being told to end.
    if (m_queue.size() >= kLimit && msg != kQuit) return false;
    m_queue.push_back(msg);
    m_cv.notify_one();
    return true;
}

bool CThreadMailbox::Get(uint32_t* pMsg) {
    std::unique_lock<std::mutex> g(m_lock);
    // The predicate covers messages pushed before the wait began as well as spurious wakeups.
    m_cv.wait(g, [this] { return !m_queue.empty(); });
    *pMsg = m_queue.front();
    m_queue.pop_front();
    return *pMsg != kQuit;
}

bool CThreadMailbox::Post(uint32_t dwThreadId, uint32_t msg) {
    // The registry lock is held while posting so that the mailbox cannot go away meanwhile.
    std::lock_guard<std::mutex> g(RegistryLock());
    auto it = Registry().find(dwThreadId);
    return it != Registry().end() && it->second->Push(msg);
}
