// Semaphores of the OS layer: binary and counting, with time-outs; a wait on a task handle
// waits for the task to end.
#include <chrono>

#include "platform/osp/os_waitable.h"
#include "platform/osp/osp_internal.h"
#include "platform/osp/sharded_counter.h"

namespace {
std::atomic<u32> g_semCount{0}, g_semTop{0};
osp::CShardedCounter g_semTakes, g_semGives;

bool IsWaitable(SEMHANDLE h) { return h && (h->kind == OspWaitable::kSem || h->kind == OspWaitable::kTask); }

BOOL32 Create(SEMHANDLE* sem, u32 init, u32 max) {
    if (!sem) return 0;
    *sem = nullptr;
    if (max == 0 || init > max) return 0;
    auto* s = new (std::nothrow) OspWaitable(OspWaitable::kSem);
    if (!s) return 0;
    s->count = init;
    s->max = max;
    *sem = s;
    u32 now = ++g_semCount;
    u32 top = g_semTop.load();
    while (now > top && !g_semTop.compare_exchange_weak(top, now)) {
    }
    return 1;
}

// A task "count" of 1 means it ended; taking it does not consume it.
bool Ready(SEMHANDLE h) { return h->count > 0; }
void Consume(SEMHANDLE h) {
    if (h->kind == OspWaitable::kSem) h->count--;
}
}  // namespace

extern "C" {

BOOL32 OspSemBCreate(SEMHANDLE* sem) { return Create(sem, 1, 1); }
BOOL32 OspSemCCreate(SEMHANDLE* sem, u32 init, u32 max) { return Create(sem, init, max); }

BOOL32 OspSemTake(SEMHANDLE sem) {
    if (!IsWaitable(sem)) return 0;
    g_semTakes.Add();
    std::unique_lock<std::mutex> lk(sem->m);
    sem->cv.wait(lk, [&] { return Ready(sem); });
    Consume(sem);
    return 1;
}

BOOL32 OspSemTakeByTime(SEMHANDLE sem, u32 ms) {
    if (!IsWaitable(sem)) return 0;
    g_semTakes.Add();
    std::unique_lock<std::mutex> lk(sem->m);
    // A take without time only looks: it never enters the wait, which would cost a system
    // call (and a switch) even for a time-out already due.
    if (ms == 0 ? !Ready(sem) : !sem->cv.wait_for(lk, std::chrono::milliseconds(ms), [&] { return Ready(sem); }))
        return 0;
    Consume(sem);
    return 1;
}

BOOL32 OspSemGive(SEMHANDLE sem) {
    if (!sem || sem->kind != OspWaitable::kSem) return 0;
    g_semGives.Add();
    // Notified under the lock: a taker that wakes on the count may delete the semaphore at
    // once, which it can do only after this give has let go of it.
    std::lock_guard<std::mutex> lk(sem->m);
    if (sem->count >= sem->max) return 0;
    sem->count++;
    sem->cv.notify_one();
    return 1;
}

BOOL32 OspSemDelete(SEMHANDLE sem) {
    if (!sem || sem->kind != OspWaitable::kSem) return 0;
    u32 c = g_semCount.load();
    bool dec = false;
    while (c > 0 && !(dec = g_semCount.compare_exchange_weak(c, c - 1))) {
    }
    if (!dec) OspLog(1, "[osp][error] _ospSemCountDec:can not decrease\n");
    sem->kind = 0;
    delete sem;
    return 1;
}

void OspSemCountShow() {
    OspPrintf(1, 0, "print sem count:\n");
    OspPrintf(1, 0, "-----------------------\n");
    OspPrintf(1, 0, "sem count=%d, top sem count=%d\n", g_semCount.load(), g_semTop.load());
    OspPrintf(1, 0, "sem take count=%d, sem give count=%d\n", g_semTakes.Load(), g_semGives.Load());
}

}  // extern "C"
