// The lock of one NVR instance: recursive, and able to let go of every level the calling
// thread holds for the length of a wait. The instance's task holds it while it handles a
// message, and a disconnect holds it while it changes the connection; the waits that give
// a requester time to wake run with the lock let go, so that a caller's connect, disconnect
// or release of the same NVR does not queue behind them.
#ifndef NVRLINK_CORE_INS_LOCK_H
#define NVRLINK_CORE_INS_LOCK_H

#include <atomic>
#include <mutex>
#include <thread>

class CInsLock {
public:
    void lock() {
        if (HeldHere()) {
            m_nDepth++;
            return;
        }
        m_mutex.lock();
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        m_nDepth = 1;
    }
    bool try_lock() {
        if (HeldHere()) {
            m_nDepth++;
            return true;
        }
        if (!m_mutex.try_lock()) return false;
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        m_nDepth = 1;
        return true;
    }
    void unlock() {
        if (--m_nDepth > 0) return;
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    // Only the owner can see its own id here; other threads never mistake it for theirs.
    bool HeldHere() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

    // While it lives the calling thread holds none of its levels of the lock (if it held
    // any); they are taken back when it ends.
    class CLetGo {
    public:
        explicit CLetGo(CInsLock& lock) : m_lock(lock) {
            if (!m_lock.HeldHere()) return;
            m_nSaved = m_lock.m_nDepth;
            m_lock.m_nDepth = 0;
            m_lock.m_owner.store(std::thread::id(), std::memory_order_relaxed);
            m_lock.m_mutex.unlock();
        }
        ~CLetGo() {
            if (!m_nSaved) return;
            m_lock.m_mutex.lock();
            m_lock.m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
            m_lock.m_nDepth = m_nSaved;
        }
        CLetGo(const CLetGo&) = delete;
        CLetGo& operator=(const CLetGo&) = delete;

    private:
        CInsLock& m_lock;
        int m_nSaved = 0;
    };

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_nDepth = 0;  // written by the owner only
};

#endif
