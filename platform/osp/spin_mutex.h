// A mutex that spins briefly before it sleeps. For locks held for a few stores at a time on
// every message (an application's counters, a memory pool's free list), where the holder
// lets go sooner than a sleep and wake-up would take.
#pragma once

#include <mutex>

namespace osp {

class CSpinMutex {
public:
    void lock() {
        for (int i = 0; i < 100; ++i) {
            if (m_.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        m_.lock();
    }
    bool try_lock() { return m_.try_lock(); }
    void unlock() { m_.unlock(); }

private:
    std::mutex m_;
};

}  // namespace osp
