// The timer pool, its three lists and the timer thread.
#include "platform/osapi/osapi_timer.h"

#include "platform/osapi/osapi_task.h"

#include <pthread.h>

#include <atomic>
#include <memory>
#include <mutex>

struct TOsApiTimer {
    uint32_t dwMagic;
    uint32_t dwUser;
    uint32_t dwInterval;
    TOsApiTimerFunc pfFunc;
    uint64_t qwExpiry;
    uint32_t dwState;  // 0 free, 1 allocated (stopped or fired), 2 running
    TOsApiTimer* pNext;
};

namespace {
constexpr uint32_t kMagic = 0xFCA512B5;
enum : uint32_t { ST_FREE = 0, ST_ALLOC = 1, ST_RUN = 2 };

struct TTimers {
    std::unique_ptr<TOsApiTimer[]> pPool;
    uint32_t dwCount = 0;
    TOsApiTimer* pFree = nullptr;  // FIFO: taken from the head, returned to the tail
    TOsApiTimer* pAlloc = nullptr;
    TOsApiTimer* pRun = nullptr;  // by expiry
    SEMHANDLE hWake = nullptr;
    COsApiTask tThread;
    pthread_t thTimer{};
    uint32_t dwThreadId = 0;
    std::atomic<bool> bThread{false};
    std::atomic<bool> bEnd{false};
    std::atomic<uint32_t> dwPasses{0};
    uint64_t qwClock = 0;  // timer clock (ms)
    uint32_t dwLastTick = 0;
    bool bClockRead = false;
};

std::mutex g_mtx;  // the API lock: lists, clock and thread
std::atomic<bool> g_bStarted{false};
std::atomic<TTimers*> g_pT{nullptr};
std::atomic<int> g_nProcMarker{0}, g_nApiMarker{0};
std::atomic<uintptr_t> g_pfRunning{0};

bool OnTimerThread() {
    TTimers* p = g_pT;
    return p && p->bThread && pthread_equal(pthread_self(), p->thTimer);
}

// Takes the API lock unless the caller is the timer thread (a callback), which holds it.
class CApiLock {
public:
    CApiLock() : m_bTake(!OnTimerThread()) {
        if (m_bTake) g_mtx.lock();
    }
    ~CApiLock() {
        if (m_bTake) g_mtx.unlock();
    }

private:
    bool m_bTake;
};

uint64_t ClockNow(TTimers& t) {
    const uint32_t dwTick = OsApi_TickGet();
    if (t.bClockRead) t.qwClock += uint64_t(uint32_t(dwTick - t.dwLastTick)) * 1000 / OsApi_ClkRateGet();
    t.bClockRead = true;
    t.dwLastTick = dwTick;
    return t.qwClock;
}

bool Unlink(TOsApiTimer*& pHead, TOsApiTimer* p) {
    for (TOsApiTimer** pp = &pHead; *pp; pp = &(*pp)->pNext)
        if (*pp == p) {
            *pp = p->pNext;
            p->pNext = nullptr;
            return true;
        }
    return false;
}

void PushHead(TOsApiTimer*& pHead, TOsApiTimer* p) {
    p->pNext = pHead;
    pHead = p;
}

void PushTail(TOsApiTimer*& pHead, TOsApiTimer* p) {
    TOsApiTimer** pp = &pHead;
    while (*pp) pp = &(*pp)->pNext;
    p->pNext = nullptr;
    *pp = p;
}

// Behind every timer whose expiry is equal or earlier.
void InsertRunning(TTimers& t, TOsApiTimer* p) {
    TOsApiTimer** pp = &t.pRun;
    while (*pp && (*pp)->qwExpiry <= p->qwExpiry) pp = &(*pp)->pNext;
    p->pNext = *pp;
    *pp = p;
}

uint16_t Check(TIMERHANDLE h) {
    if (!g_bStarted || !g_pT) return OSAPI_TIMER_NOT_STARTED;
    if (!h) return OSAPI_TIMER_NULL;
    TTimers* pT = g_pT;
    const TOsApiTimer* pBegin = pT->pPool.get();
    if (h < pBegin || h >= pBegin + pT->dwCount || h->dwMagic != kMagic) return OSAPI_TIMER_INVALID;
    return 0;
}

void StopLocked(TTimers& t, TOsApiTimer* p) {
    g_nApiMarker = 3;
    if (p->dwState != ST_RUN) return;
    g_nApiMarker = 4;
    if (!Unlink(t.pRun, p)) OsApi_Printf(1, 0, "Timer not in running list. state error.\n");
    g_nApiMarker = 5;
    p->dwState = ST_ALLOC;
    PushHead(t.pAlloc, p);
    g_nApiMarker = 6;
}

void TimerProc(TTimers& t) {
    g_nProcMarker = 1;
    t.thTimer = pthread_self();
    t.dwThreadId = OsApi_TaskSelfId();
    t.bThread = true;
    g_nProcMarker = 2;
    TOsApiThreadInfo info{};
    snprintf(info.szName, sizeof(info.szName), "Timer--Thread");
    info.dwId = t.dwThreadId;
    OsApi_AddThreadInfo(&info);
    g_nProcMarker = 3;
    std::unique_lock<std::mutex> lk(g_mtx);
    while (!t.bEnd) {
        g_nProcMarker = 4;
        ++t.dwPasses;
        const uint64_t qwNow = ClockNow(t);
        g_nProcMarker = 5;
        while (t.pRun && t.pRun->qwExpiry <= qwNow) {
            g_nProcMarker = 6;
            TOsApiTimer* p = t.pRun;
            t.pRun = p->pNext;
            p->dwState = ST_ALLOC;
            PushHead(t.pAlloc, p);
            g_nProcMarker = 7;
            if (p->pfFunc) {
                g_nProcMarker = 71;
                g_pfRunning = reinterpret_cast<uintptr_t>(p->pfFunc);
                p->pfFunc(p, p->dwUser);
                g_pfRunning = 0;
                g_nProcMarker = 8;
            }
        }
        g_nProcMarker = 9;
        uint32_t dwWait = 5000;
        if (t.pRun && t.pRun->qwExpiry - qwNow <= 0xFFFFFFFFull) dwWait = uint32_t(t.pRun->qwExpiry - qwNow);
        if (dwWait < 1) dwWait = 1;
        g_nProcMarker = 10;
        lk.unlock();
        g_nProcMarker = 12;
        OsApi_SemTakeByTime(t.hWake, dwWait);
        g_nProcMarker = 13;
        lk.lock();
        g_nProcMarker = 14;
    }
}

void TimerStateCmd(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    OsApi_Printf(1, 0, "timer proc state:%d\n", g_nProcMarker.load());
    OsApi_Printf(1, 0, "tiemr api state:%d\n", g_nApiMarker.load());
    OsApi_Printf(1, 0, "timer func:%d\n", int(g_pfRunning.load()));
}

void TimerStatusCmd(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { OsApi_PrintTimerStatus(); }
}  // namespace

// Shared with the layer's start-up, which registers them.
namespace osapi {
void TimerRegisterCommands() {
    OsApi_RegCommand("ostimerstate", TimerStateCmd, "ostimerstate");
    OsApi_RegCommand("TimerStatus", TimerStatusCmd, " - Display this current timers status");
}
}  // namespace osapi

extern "C" {

uint16_t OsApi_TimerInit(uint32_t dwTimers) {
    std::lock_guard<std::mutex> lk(g_mtx);
    if (g_bStarted) return 0;
    auto pT = std::make_unique<TTimers>();
    pT->pPool.reset(new (std::nothrow) TOsApiTimer[dwTimers ? dwTimers : 1]);
    if (!pT->pPool || !OsApi_SemCCreate(&pT->hWake, 0, 50000)) return OSAPI_TIMER_INIT_FAIL;
    pT->dwCount = dwTimers;
    for (uint32_t i = 0; i < dwTimers; ++i) {
        pT->pPool[i] = TOsApiTimer{kMagic, 0, 0, nullptr, 0, ST_FREE, nullptr};
        PushTail(pT->pFree, &pT->pPool[i]);
    }
    TTimers* p = pT.get();
    if (!pT->tThread.Start("TimerProc", 50, 0, [p] { TimerProc(*p); })) {
        OsApi_SemDelete(pT->hWake);
        return OSAPI_TIMER_INIT_FAIL;
    }
    g_pT = pT.release();
    g_bStarted = true;
    return 0;
}

uint16_t OsApi_TimerNew(TIMERHANDLE* phTimer) {
    if (!phTimer) return OSAPI_TIMER_NULL;
    CApiLock lk;
    if (!g_bStarted || !g_pT) return OSAPI_TIMER_NOT_STARTED;
    TTimers& t = *g_pT.load();
    TOsApiTimer* p = t.pFree;
    if (!p) return OSAPI_TIMER_NONE_FREE;
    t.pFree = p->pNext;
    p->dwInterval = p->dwUser = 0;
    p->pfFunc = nullptr;
    p->qwExpiry = 0;
    p->dwState = ST_ALLOC;
    PushHead(t.pAlloc, p);
    *phTimer = p;
    return 0;
}

uint16_t OsApi_TimerSet(TIMERHANDLE h, uint32_t dwMs, TOsApiTimerFunc pfFunc, uint32_t dwUser) {
    g_nApiMarker = 14;
    CApiLock lk;
    g_nApiMarker = 15;
    if (uint16_t w = Check(h)) return w;
    TTimers& t = *g_pT.load();
    if (h->dwState == ST_FREE) return OSAPI_TIMER_FREE;
    g_nApiMarker = 1;
    if (h->dwState == ST_RUN) {
        g_nApiMarker = 2;
        StopLocked(t, h);
    }
    g_nApiMarker = 8;
    if (!Unlink(t.pAlloc, h)) OsApi_Printf(1, 0, "Timer not in used list. state error.\n");
    g_nApiMarker = 9;
    h->dwInterval = dwMs;
    h->pfFunc = pfFunc;
    h->dwUser = dwUser;
    h->qwExpiry = ClockNow(t) + dwMs;
    g_nApiMarker = 10;
    g_nApiMarker = 11;
    InsertRunning(t, h);
    h->dwState = ST_RUN;
    g_nApiMarker = 12;
    OsApi_SemGive(t.hWake);
    g_nApiMarker = 13;
    g_nApiMarker = 16;
    return 0;
}

uint16_t OsApi_TimerStop(TIMERHANDLE h) {
    CApiLock lk;
    if (uint16_t w = Check(h)) return w;
    if (h->dwState == ST_FREE) return OSAPI_TIMER_FREE;
    StopLocked(*g_pT.load(), h);
    return 0;
}

uint16_t OsApi_TimerDelete(TIMERHANDLE h) {
    CApiLock lk;
    if (uint16_t w = Check(h)) return w;
    TTimers& t = *g_pT.load();
    if (h->dwState == ST_FREE) return OSAPI_TIMER_DELETE_FREE;
    StopLocked(t, h);
    if (!Unlink(t.pAlloc, h)) return OSAPI_TIMER_NOT_ALLOCATED;
    h->dwState = ST_FREE;
    PushTail(t.pFree, h);
    return 0;
}

uint16_t OsApi_TimerInfo(TIMERHANDLE h, uint32_t* pdwMs, TOsApiTimerFunc* ppfFunc, uint32_t* pdwUser) {
    CApiLock lk;
    if (uint16_t w = Check(h)) return w;
    if (pdwMs) *pdwMs = h->dwInterval;
    if (ppfFunc) *ppfFunc = h->pfFunc;
    if (pdwUser) *pdwUser = h->dwUser;
    return 0;
}

uint32_t OsApi_TimerRunCount() {
    CApiLock lk;
    TTimers* p = g_pT;
    if (!p) return 0;
    OsApi_SemGive(p->hWake);
    return p->dwPasses;
}

uint16_t OsApi_TimerEnd() {
    TTimers* p = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        if (!g_bStarted) return 0;
        p = g_pT;
        p->bEnd = true;
        OsApi_SemGive(p->hWake);
    }
    p->tThread.Join();
    OsApi_DelThreadInfo(p->dwThreadId);
    std::lock_guard<std::mutex> lk(g_mtx);
    OsApi_SemDelete(p->hWake);
    delete p;
    g_pT = nullptr;
    g_bStarted = false;
    return 0;
}

void OsApi_PrintTimerStatus() {
    if (!g_bStarted) return;
    CApiLock lk;
    TTimers* pT = g_pT;
    if (!pT) return;
    OsApi_Printf(1, 0, "\nThe Timers list is listed as below:\n");
    OsApi_Printf(1, 0, "\nTimer Handle         Timer Interval\n");
    int n = 0;
    for (TOsApiTimer* p = pT->pRun; p; p = p->pNext, ++n)
        OsApi_Printf(1, 0, "0x%6x            %d\n", unsigned(reinterpret_cast<uintptr_t>(p)), int(p->dwInterval));
    OsApi_Printf(1, 0, "\nThe total timers in running is %d\n", n);
}

}  // extern "C"
