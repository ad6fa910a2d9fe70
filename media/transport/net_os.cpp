/*
 * Thin wrappers that turn platform handles into opaque pointers and back, with formatted printing
 * and a listing of local addresses beside them. A null handle stands for "not created": the
 * semaphore calls answer false for it and the release calls do nothing. Starting a thread goes
 * through a small heap record that TaskCreate fills and RunTask frees, so its ownership moves with
 * the thread.
 */
#include "media/transport/net_os.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstdio>

#include "platform/osp/osp.h"
#include "platform/osp/osp_ini.h"

namespace mnos {

namespace {
struct TaskStart {
    void (*entry)(void*);
    void* arg;
};
// The record is copied and freed before the entry runs, since the entry may last as long as the
// thread does.
void* RunTask(void* p) {
    TaskStart start = *static_cast<TaskStart*>(p);
    delete static_cast<TaskStart*>(p);
    start.entry(start.arg);
    return nullptr;
}
}  // namespace

bool SemBCreate(Sem* out) {
    SEMHANDLE h{};
    bool ok = OspSemBCreate(&h);
    *out = ok ? (Sem)h : nullptr;
    return ok;
}
bool SemCCreate(Sem* out, u32 initial, u32 maximum) {
    SEMHANDLE h{};
    bool ok = OspSemCCreate(&h, initial, maximum);
    *out = ok ? (Sem)h : nullptr;
    return ok;
}
bool SemTake(Sem sem) { return sem && OspSemTake((SEMHANDLE)sem); }
bool SemTakeByTime(Sem sem, u32 ms) { return sem && OspSemTakeByTime((SEMHANDLE)sem, ms); }
bool SemGive(Sem sem) { return sem && OspSemGive((SEMHANDLE)sem); }
void SemDelete(Sem sem) {
    if (sem) OspSemDelete((SEMHANDLE)sem);
}
Task TaskCreate(void (*entry)(void*), const char* name, u8 priority, u32 stackBytes, void* arg) {
    auto* start = new TaskStart{entry, arg};
    TASKHANDLE h = OspTaskCreate(RunTask, name, priority, stackBytes, (uintptr_t)start, 0, nullptr);
    // Without a thread RunTask never runs, so the record has to be freed here.
    if (!h) delete start;
    return (Task)h;
}
// Blocks the caller, looking every 5 ms, until the platform no longer accepts the handle as a live
// task; only then is the handle closed.
void TaskRelease(Task task) {
    if (!task) return;
    while (OspTaskHandleVerify((TASKHANDLE)task)) OspTaskDelay(5);
    OspTaskHandleClose((TASKHANDLE)task);
}
u32 TickMs() { return OspTickGet(); }
void SleepMs(u32 ms) { OspTaskDelay(ms); }
void VPrint(const char* fmt, va_list ap) {
    char text[6000];
    vsnprintf(text, sizeof text, fmt, ap);
    // The finished text goes through "%s" so that a percent sign in it is not read as a format
    // again. Text beyond 5,999 characters is cut.
    OspPrintf(1, 0, "%s", text);
}
bool SockInit() { return ::SockInit(); }

bool IniGetInt(const char* path, const char* section, const char* key, s32 def, s32* out) {
    return GetRegKeyInt(path, section, key, def, out);
}
bool IniGetString(const char* path, const char* section, const char* key, const char* def, char* out, u32 size) {
    return GetRegKeyString(path, section, key, def, out, size);
}

void Print(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VPrint(fmt, ap);
    va_end(ap);
}

u16 AddrListGet(u32* addrs, u16 capacity) {
    if (!addrs || capacity == 0) return 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    u16 n = 0;
    for (ifaddrs* i = list; i && n < capacity; i = i->ifa_next) {
        // Entries without an address or of another family are skipped; loopback is not filtered
        // out.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        addrs[n++] = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    }
    freeifaddrs(list);
    return n;
}

}  // namespace mnos
