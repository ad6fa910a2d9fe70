/*
 * Runs callbacks at their due time from a single task. Adding a timer takes a node number from the
 * free stack and inserts it into an array sorted by due time; the task sleeps until the first
 * entry is due, takes it off and calls its procedure with the list lock held. Timers fire once, so
 * a periodic one has to be added again by its callback. VxsTimerStart must have succeeded in
 * bringing up the task before a timer can be added.
 */
#include "media/record/vxs_timer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "platform/osp/osp.h"

namespace {

struct TTimerNode {
    PVXSTIMERPROC pfProc;
    uintptr_t dwUser;
    u32 dwDelay;
    u32 dwDue;
};

// Never freed: the task serves the list until the process ends.
struct TVxsTimerList {
    std::mutex lock;
    // Under the lock each node number is in exactly one of the two arrays below, so pendingCount
    // and freeCount add up to kVxsMaxTimers.
    TTimerNode nodes[kVxsMaxTimers] = {};
    u16 pending[kVxsMaxTimers] = {};  // node numbers in due order
    u16 free[kVxsMaxTimers] = {};
    u32 pendingCount = 0;
    u32 freeCount = 0;
    int control = -1;
    int wake = -1;
    u16 controlPort = 0;
    // Atomic because VxsTimerStart and VxsTimerRunning read it without the lock.
    std::atomic<bool> running{false};
    std::chrono::steady_clock::time_point base = std::chrono::steady_clock::now();

    TVxsTimerList() {
        // Filled in reverse because the stack is popped from its end: node 0 is handed out first.
        for (u32 i = 0; i < kVxsMaxTimers; ++i) free[i] = u16(kVxsMaxTimers - 1 - i);
        freeCount = kVxsMaxTimers;
    }
};

TVxsTimerList& List() {
    static TVxsTimerList* list = new TVxsTimerList;
    return *list;
}

constexpr u32 kWakeBytes = 32;

bool OpenSockets(TVxsTimerList& l) {
    l.control = socket(AF_INET, SOCK_DGRAM, 0);
    if (l.control < 0) {
        OspPrintf(1, 0, "create control socket error in vxs timer thread!\n");
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Binding to port zero lets the system choose a free port, which getsockname then reads back
    // for Wake. The socket must be non-blocking, or the loop that drains it would hang once it is
    // empty.
    if (fcntl(l.control, F_SETFL, O_NONBLOCK) != 0 || bind(l.control, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(l.control, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        OspPrintf(1, 0, "socket option set error\n");
        return false;
    }
    l.controlPort = ntohs(a.sin_port);
    l.wake = socket(AF_INET, SOCK_DGRAM, 0);
    if (l.wake < 0 || fcntl(l.wake, F_SETFL, O_NONBLOCK) != 0) {
        OspPrintf(1, 0, "create client socket error in vxs timer thread\n");
        return false;
    }
    return true;
}

void Wake(TVxsTimerList& l) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(l.controlPort);
    const ssize_t sent = sendto(l.wake, "XX", 2, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (sent != 2) OspPrintf(1, 0, "socket sendto mag error, sendto return value is [%d]\n", int(sent));
}

void RunDue(TVxsTimerList& l) {
    while (l.pendingCount) {
        const u16 n = l.pending[0];
        // Copied because the slot is released before the callback runs, and a timer added by the
        // callback may overwrite it.
        const TTimerNode node = l.nodes[n];
        const u32 now = VxsTimerNow();
        // The signed difference survives the wrap of the 32-bit clock: due 5 with now 0xFFFFFFFB
        // gives 10, so the timer still waits. This holds only while due time and clock are less
        // than 2^31 ms apart.
        if (s32(node.dwDue - now) > 0) return;
        for (u32 i = 1; i < l.pendingCount; ++i) l.pending[i - 1] = l.pending[i];
        --l.pendingCount;
        l.free[l.freeCount++] = n;
        // The lock is held during the call and is not recursive, so a callback has to add timers
        // through VxsAddTimerLocked or with bLock zero. The last argument is the delay: due at
        // 1000 and run at 1012 gives 12.
        node.pfProc(node.dwUser, node.dwDue, now - node.dwDue);
    }
}

void* VxsTimerTask(void*) {
    TVxsTimerList& l = List();
    // Without its sockets the task ends: no timer is served and adding one fails.
    if (!OpenSockets(l)) return nullptr;
    std::unique_lock<std::mutex> hold(l.lock);
    l.running = true;
    for (;;) {
        timeval tv{};
        // A null timeout lets select sleep until a datagram arrives, which is right only while no
        // timer is pending.
        timeval* wait = nullptr;
        if (l.pendingCount) {
            const s32 left = s32(l.nodes[l.pending[0]].dwDue - VxsTimerNow());
            const u32 ms = left > 0 ? u32(left) : 0;
            tv.tv_sec = ms / 1000;
            tv.tv_usec = (ms % 1000) * 1000;
            wait = &tv;
        }
        // The lock is released so that other threads can add and remove timers during the sleep. A
        // wake sent before select starts is not lost, as the datagram stays queued in the socket.
        hold.unlock();
        fd_set set;
        FD_ZERO(&set);
        FD_SET(l.control, &set);
        const int ready = select(l.control + 1, &set, nullptr, nullptr, wait);
        hold.lock();
        if (ready < 0) {
            OspPrintf(1, 0, "vxslib select error\n");
            continue;
        }
        if (ready > 0) {
            char sink[kWakeBytes];
            // All queued wakes are drained at once; any left behind would make the next select
            // return immediately.
            while (recv(l.control, sink, sizeof sink, 0) > 0) {
            }
        }
        RunDue(l);
    }
    return nullptr;
}

}  // namespace

std::mutex& VxsTimerLock() { return List().lock; }

u32 VxsTimerNow() {
    return u32(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - List().base).count());
}

bool VxsTimerStart() {
    // The result of the one creation attempt is kept, so after a failure later calls return false
    // without trying again.
    static const bool started = [] {
        u32 id = 0;
        return OspTaskCreate(&VxsTimerTask, "vxstimerproc", 50, 0x20000, 0, 0, &id) != nullptr;
    }();
    if (!started) return false;
    // The task sets up its sockets first; wait a bounded while for it.
    for (int i = 0; i < 2000 && !List().running; ++i) usleep(1000);
    return List().running;
}

bool VxsTimerRunning() { return List().running; }

u32 VxsAddTimerLocked(u32 dwDelayMs, PVXSTIMERPROC pfProc, uintptr_t dwUser) {
    TVxsTimerList& l = List();
    if (!pfProc || !l.running) {
        OspPrintf(1, 0, "AddTimer failed.\n");
        return 0;
    }
    if (l.pendingCount >= kVxsMaxTimers) {
        OspPrintf(1, 0, "[vxstimer]exist timer[%d] more than the max count[%d]\n", int(l.pendingCount),
                  int(kVxsMaxTimers));
        return 0;
    }
    if (!l.freeCount) {
        OspPrintf(1, 0, "New Timer Failed.\n");
        return 0;
    }
    const u16 n = l.free[--l.freeCount];
    const u32 due = VxsTimerNow() + dwDelayMs;
    l.nodes[n] = TTimerNode{pfProc, dwUser, dwDelayMs, due};
    // Equal due times go behind the ones already there: with 100, 200 and 200 pending, a new 200
    // lands at index 3, so such timers run in the order they were added.
    u32 at = 0;
    while (at < l.pendingCount && s32(l.nodes[l.pending[at]].dwDue - due) <= 0) ++at;
    for (u32 i = l.pendingCount; i > at; --i) l.pending[i] = l.pending[i - 1];
    l.pending[at] = n;
    // With an empty list the task may be sleeping without a time limit, so the first timer has to
    // wake it.
    if (l.pendingCount++ == 0) Wake(l);
    // One is added so that node 0 does not yield the refusal value. Node numbers are reused, so a
    // handle is unique only while its timer is pending.
    return u32(n) + 1;
}

u32 AddTimer(u32 dwDelayMs, PVXSTIMERPROC pfProc, uintptr_t dwUser, BOOL32 bLock) {
    if (!bLock) return VxsAddTimerLocked(dwDelayMs, pfProc, dwUser);
    std::lock_guard<std::mutex> g(VxsTimerLock());
    return VxsAddTimerLocked(dwDelayMs, pfProc, dwUser);
}

u32 VxsRemoveTimersLocked(uintptr_t dwUser) {
    TVxsTimerList& l = List();
    u32 kept = 0, removed = 0;
    // Compacts in place and keeps the due order; kept never passes i, so no unread entry is
    // overwritten. As callbacks run under the same lock, none is in progress on the task while
    // another thread does this.
    for (u32 i = 0; i < l.pendingCount; ++i) {
        const u16 n = l.pending[i];
        if (l.nodes[n].dwUser == dwUser) {
            l.free[l.freeCount++] = n;
            ++removed;
        } else {
            l.pending[kept++] = n;
        }
    }
    l.pendingCount = kept;
    return removed;
}

u32 VxsPendingTimers() {
    std::lock_guard<std::mutex> g(VxsTimerLock());
    return List().pendingCount;
}
