// What a semaphore handle and a task handle point to: both can be waited on.
#ifndef PLATFORM_OSP_OS_WAITABLE_H
#define PLATFORM_OSP_OS_WAITABLE_H

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/osp/osp.h"

struct OspWaitable {
    enum Kind : u32 { kSem = 0x5E4A0001, kTask = 0x7A5C0002 };
    explicit OspWaitable(Kind k) : kind(k) {}
    u32 kind;
    std::mutex m;
    std::condition_variable cv;
    // Semaphore: count and maximum. Task: count 1 once the task has ended.
    u32 count = 0;
    u32 max = 1;
    // Task only.
    pthread_t thread{};
    u32 tid = 0;
    pid_t ktid = 0;  // the thread's system id once it runs (under m)
    u8 prio = 120;
    int startErr = -1;  // the start priority's outcome: -1 pending, 0 applied, else errno (under m)
    bool suspended = false;
    std::atomic<int> refs{1};
};

namespace osp {
void TaskRelease(OspWaitable* t);  // drops one reference of a task handle
}

#endif
