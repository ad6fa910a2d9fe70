// CSemBox: the counting semaphore behind a semaphore (event) handle of osbase.
#ifndef OSBASE_SEM_BOX_H
#define OSBASE_SEM_BOX_H

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "osbase/osbase.h"

namespace osbase {

// Counting semaphore with a maximum count; timed waits use a steady clock, so changes of
// the wall clock do not stretch or cut them.
class CSemBox {
public:
    explicit CSemBox(u32 u32MaxCount = OS_SEM_MAX_COUNT) : m_u32MaxCount(u32MaxCount) {}

    // OS_WAIT_OK when a count was taken, OS_WAIT_TIMEOUT when the time ran out.
    // OS_WAIT_FOREVER waits without limit; other negative times are taken as unsigned.
    s32 Wait(s32 l32TimeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto available = [this] { return m_u32Count > 0; };
        if (l32TimeoutMs == OS_WAIT_FOREVER) {
            m_cond.wait(lock, available);
        } else if (!m_cond.wait_for(lock, std::chrono::milliseconds(static_cast<u32>(l32TimeoutMs)), available)) {
            return OS_WAIT_TIMEOUT;
        }
        --m_u32Count;
        return OS_WAIT_OK;
    }

    // Adds one to the count and wakes one waiter; false when the count is at its maximum.
    bool Post() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_u32Count >= m_u32MaxCount) return false;
            ++m_u32Count;
        }
        m_cond.notify_one();
        return true;
    }

private:
    const u32 m_u32MaxCount;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    u32 m_u32Count = 0;
};

}  // namespace osbase

#endif  // OSBASE_SEM_BOX_H
