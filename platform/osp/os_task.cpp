// Tasks of the OS layer on POSIX threads, and the registry of the platform's own tasks.
//
// Priorities: an OSP priority maps to one of six bands; the band is applied as the
// thread's nice value. Raising a thread above normal needs privileges: when the system
// refuses a start priority the task still starts at the level it has, the refusal is
// logged, and OspTaskGetPriority reports the band the system applied.
#include <cxxabi.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/osp/os_waitable.h"
#include "platform/osp/osp_internal.h"

namespace {

struct Band {
    u8 low;    // lowest OSP priority of the band, also what a read-back reports
    int nice;  // applied nice value
};
// Lower OSP number = more urgent.
const Band kBands[] = {{0, -15}, {50, -10}, {100, -5}, {120, 0}, {150, 5}, {200, 10}};

const Band& BandOf(u8 prio) {
    int i = 5;
    if (prio < 50)
        i = 0;
    else if (prio < 100)
        i = 1;
    else if (prio < 120)
        i = 2;
    else if (prio < 150)
        i = 3;
    else if (prio < 200)
        i = 4;
    return kBands[i];
}

// Sets the thread's nice value; false when the system refuses (a more urgent level needs a
// privilege), and the thread stays as it is.
bool ApplyNice(pid_t tid, u8 prio) { return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), BandOf(prio).nice) == 0; }

// The OSP priority of the band a nice value belongs to; any other level reads as normal.
u8 PrioOfNice(int nice) {
    for (const Band& b : kBands)
        if (b.nice == nice) return b.low;
    return 120;
}

struct StartInfo {
    LINUXFUNC entry;
    void* param;
    OspWaitable* task;
};

thread_local OspWaitable* t_self = nullptr;

void MarkEnded(OspWaitable* t) {
    std::lock_guard<std::mutex> lk(t->m);
    t->count = 1;
    t->cv.notify_all();
}

// Marks the task ended however the thread leaves (return, OspTaskExit, cancellation).
struct EndGuard {
    OspWaitable* t;
    ~EndGuard() {
        MarkEnded(t);
        osp::TaskRelease(t);
    }
};

void* Trampoline(void* arg) {
    StartInfo si = *static_cast<StartInfo*>(arg);
    delete static_cast<StartInfo*>(arg);
    t_self = si.task;
    {
        // The creator waits for the start priority's outcome; a refused one leaves the band
        // the thread has, which is then what a read-back reports.
        std::lock_guard<std::mutex> lk(si.task->m);
        si.task->ktid = static_cast<pid_t>(syscall(SYS_gettid));
        si.task->startErr = ApplyNice(si.task->ktid, si.task->prio) ? 0 : (errno ? errno : EPERM);
        if (si.task->startErr != 0) si.task->prio = PrioOfNice(getpriority(PRIO_PROCESS, 0));
        si.task->cv.notify_all();
    }
    EndGuard guard{si.task};
    // An exception out of a task body ends that task only, never the process.
    try {
        return si.entry(si.param);
    } catch (abi::__forced_unwind&) {
        throw;  // OspTaskExit and cancellation unwind through here
    } catch (const std::exception& e) {
        OspPrintf(1, 0, "osp:task %u ended by an exception: %s\n", si.task->tid, e.what());
    } catch (...) {
        OspPrintf(1, 0, "osp:task %u ended by an exception\n", si.task->tid);
    }
    return nullptr;
}

struct RegEntry {
    u32 id;
    TASKHANDLE h;
    char name[40];
};
std::mutex g_regLock;
std::vector<RegEntry> g_registry;  // newest last

}  // namespace

namespace osp {

void TaskRelease(OspWaitable* t) {
    if (t && --t->refs == 0) {
        t->kind = 0;
        delete t;
    }
}

BOOL32 TaskEnded(TASKHANDLE h) {
    if (!h || h->kind != OspWaitable::kTask) return 1;
    std::lock_guard<std::mutex> lk(h->m);
    return h->count > 0;
}

BOOL32 TaskRegistryAdd(u32 id, TASKHANDLE h, const char* name) {
    if (!name || strlen(name) >= 40) return 0;
    RegEntry e{id, h, {}};
    strcpy(e.name, name);
    if (h) h->refs++;
    std::lock_guard<std::mutex> lk(g_regLock);
    g_registry.push_back(e);
    return 1;
}

void TaskRegistryRemoveSelf() {
    u32 self = OspTaskSelfID();
    std::lock_guard<std::mutex> lk(g_regLock);
    for (auto it = g_registry.begin(); it != g_registry.end(); ++it) {
        if (it->id == self) {
            TaskRelease(it->h);
            g_registry.erase(it);
            return;
        }
    }
}

void TaskRegistryWaitAll(u32 ms) {
    for (;;) {
        RegEntry e;
        {
            std::lock_guard<std::mutex> lk(g_regLock);
            if (g_registry.empty()) return;
            e = g_registry.back();
            g_registry.pop_back();
        }
        if (e.h && e.h->kind == OspWaitable::kTask && e.h->thread != pthread_self()) {
            if (!OspSemTakeByTime(e.h, ms)) {
                OspLog(1, "Osp: Wait task %s exit failed, terminate it.\n", e.name);
                OspTaskTerminate(e.h);
                OspSemTakeByTime(e.h, ms);
            }
        }
        TaskRelease(e.h);
    }
}

void TaskRegistryForEach(void (*fn)(TASKHANDLE, const char*)) {
    std::vector<RegEntry> copy;
    {
        std::lock_guard<std::mutex> lk(g_regLock);
        copy = g_registry;
    }
    for (auto& e : copy) fn(e.h, e.name);
}

}  // namespace osp

extern "C" {

TASKHANDLE OspTaskCreate(LINUXFUNC entry, const char* name, u8 prio, u32 stacksize, uintptr_t param, u32 flags,
                         u32* taskid) {
    (void)name;
    (void)flags;
    if (!entry) return nullptr;
    auto* t = new (std::nothrow) OspWaitable(OspWaitable::kTask);
    if (!t) return nullptr;
    t->prio = prio;
    t->refs = 2;  // the caller's handle and the running thread
    auto* si = new StartInfo{entry, reinterpret_cast<void*>(param), t};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stacksize > 0) {
        // The sizes were chosen for another system's stack use; printing alone takes 6 KB
        // of buffer here, so no task gets less than 256 KB (virtual memory only).
        size_t sz = stacksize < 262144 ? 262144 : stacksize;
        pthread_attr_setstacksize(&attr, sz);
    }
    // The thread reads its own handle's fields only after pthread_create has filled them.
    std::unique_lock<std::mutex> lk(t->m);
    int rc = pthread_create(&t->thread, &attr, Trampoline, si);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        lk.unlock();
        delete si;
        t->kind = 0;
        delete t;
        return nullptr;
    }
    // The id is in place (in the caller's object too) before the thread can read it.
    t->tid = static_cast<u32>(reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(t->thread)) & 0xffffffffu);
    if (taskid) *taskid = t->tid;
    // The start priority's outcome, which the thread settles before its body runs.
    t->cv.wait(lk, [t] { return t->startErr >= 0; });
    const int err = t->startErr;
    lk.unlock();
    if (err != 0) OspPrintf(1, 0, "osp:OspTaskCreate task %u priority %u refused: %s\n", t->tid, prio, strerror(err));
    return t;
}

BOOL32 OspTaskSetAffinity(TASKHANDLE task, u32 cpu, u8 tasktype) {
    if (cpu > 31) {
        OspPrintf(1, 0, "osp:OspTaskSetAffinity set dwCpuId is too big! dwCpuId=%d\n", cpu);
        return 0;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (tasktype == 0) {
        if (sched_setaffinity(0, sizeof(set), &set) != 0) {
            OspPrintf(1, 0, "osp:OspTaskSetAffinity set ProcessAffinityMask Failed! WSAGetLastError=%d\n", errno);
            return 0;
        }
        return 1;
    }
    if (tasktype == 1) {
        pthread_t th = (task && task->kind == OspWaitable::kTask) ? task->thread : pthread_self();
        int rc = pthread_setaffinity_np(th, sizeof(set), &set);
        if (rc != 0) {
            OspPrintf(1, 0, "osp:OspTaskSetAffinity set ThreadAffinityMask Failed! WSAGetLastError=%d\n", rc);
            return 0;
        }
        return 1;
    }
    OspPrintf(1, 0, "osp:OspTaskSetAffinity set tasktype error! byTaskType=%d\n", tasktype);
    return 0;
}

void OspTaskExit() { pthread_exit(nullptr); }

BOOL32 OspTaskTerminate(TASKHANDLE task) {
    if (!task || task->kind != OspWaitable::kTask) return 0;
    if (osp::TaskEnded(task)) return 1;
    return pthread_cancel(task->thread) == 0;
}

BOOL32 OspTaskSuspend(TASKHANDLE task) {
    // POSIX cannot stop another thread at an arbitrary point; only the calling task can
    // suspend itself, until OspTaskResume.
    OspWaitable* self = t_self;
    if (task && task != self) return 0;
    if (!self) return 0;
    std::unique_lock<std::mutex> lk(self->m);
    self->suspended = true;
    self->cv.wait(lk, [&] { return !self->suspended; });
    return 1;
}

BOOL32 OspTaskResume(TASKHANDLE task) {
    if (!task || task->kind != OspWaitable::kTask) return 0;
    {
        std::lock_guard<std::mutex> lk(task->m);
        task->suspended = false;
    }
    task->cv.notify_all();
    return 1;
}

BOOL32 OspTaskSetPriority(TASKHANDLE task, u8 prio) {
    if (!task || task->kind != OspWaitable::kTask) return 0;
    std::lock_guard<std::mutex> lk(task->m);
    if (task->count > 0) return 0;  // the task has ended
    if (task->ktid != 0 && !ApplyNice(task->ktid, prio)) {
        OspPrintf(1, 0, "osp:OspTaskSetPriority task %u to %u refused: %s\n", task->tid, prio, strerror(errno));
        return 0;
    }
    task->prio = prio;
    return 1;
}

BOOL32 OspTaskGetPriority(TASKHANDLE task, u8* prio) {
    if (!prio || !task || task->kind != OspWaitable::kTask) return 0;
    std::lock_guard<std::mutex> lk(task->m);
    *prio = BandOf(task->prio).low;
    return 1;
}

TASKHANDLE OspTaskSelfHandle() {
    if (t_self) t_self->refs++;
    return t_self;
}

u32 OspTaskSelfID() {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(pthread_self())) & 0xffffffffu);
}

BOOL32 OspTaskHandleVerify(TASKHANDLE task) {
    if (!task || task->kind != OspWaitable::kTask) return 0;
    return !osp::TaskEnded(task);
}

int OspTaskDelay(u32 ms) {
    // A timed wait on a condition nobody signals: a cancellation point like a sleep, and
    // one whose cancellation (a task terminated at shut-down) the thread checker follows,
    // so what the terminated task still does is ordered before the wait for its end.
    struct Waiter {
        pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
        pthread_cond_t c;
        Waiter() {
            pthread_condattr_t a;
            pthread_condattr_init(&a);
            pthread_condattr_setclock(&a, CLOCK_MONOTONIC);
            pthread_cond_init(&c, &a);
            pthread_condattr_destroy(&a);
        }
        ~Waiter() {
            pthread_cond_destroy(&c);
            pthread_mutex_destroy(&m);
        }
    };
    thread_local Waiter w;
    struct timespec end;
    clock_gettime(CLOCK_MONOTONIC, &end);
    end.tv_sec += static_cast<time_t>(ms / 1000);
    end.tv_nsec += static_cast<long>((ms % 1000) * 1000000L);
    if (end.tv_nsec >= 1000000000L) {
        end.tv_sec++;
        end.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&w.m);
    pthread_cleanup_push([](void* m) { pthread_mutex_unlock(static_cast<pthread_mutex_t*>(m)); }, &w.m);
    while (pthread_cond_timedwait(&w.c, &w.m, &end) != ETIMEDOUT) {
    }
    pthread_cleanup_pop(1);
    return 0;
}

void OspTaskSafe() {}
void OspTaskUnsafe() {}

void OspTaskHandleClose(TASKHANDLE task) {
    if (task && task->kind == OspWaitable::kTask) osp::TaskRelease(task);
}

}  // extern "C"
