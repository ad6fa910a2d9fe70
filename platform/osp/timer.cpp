// Timers: relative timers in a five-level timing wheel of 100 ms slots, absolute timers
// in a list sorted by calendar time; one timer task fires both by posting type-5
// messages. Each instance keeps its own list of timers by number.
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/osp/osp_internal.h"

namespace {

struct TimerRec {
    TimerRec* next;
    TimerRec* prev;
    u64 expiry;  // ms of the clock (relative timers)
    u16 app;
    u16 ins;
    u16 timer;
    u32 param;
    u32 interval;  // ms asked for; 0 for absolute timers
    u16 failed;
    s64 abstime;  // seconds since 1970 (absolute timers)
    u8 listed;    // 1 while linked into a wheel slot or the absolute list
};
static_assert(sizeof(TimerRec) <= 64, "a timer record fits its pool block");

}  // namespace

struct TInstTimerInfo {
    TInstTimerInfo* next;
    u32 timer;
    void* record;
};
static_assert(sizeof(TInstTimerInfo) <= 32, "an instance timer entry fits its pool block");

namespace {

struct Head {
    TimerRec* next;
    TimerRec* prev;
};

std::recursive_mutex g_lock;  // the timer lock
Head g_l1[256];
Head g_ln[4][64];  // levels 2..5
Head g_abs;
u64 g_jiffy = 0;
u32 g_active = 0, g_killed = 0, g_reorder = 0, g_ttlDrop = 0;
TimerRec* g_display[255];
u32 g_displayNum = 0;
TASKHANDLE g_task = nullptr;
bool g_listsReady = false;

TimerRec* AsRec(Head* h) { return reinterpret_cast<TimerRec*>(h); }

void InitHead(Head* h) { h->next = h->prev = AsRec(h); }

void ListsInit() {
    if (g_listsReady) return;
    for (auto& h : g_l1) InitHead(&h);
    for (auto& lv : g_ln)
        for (auto& h : lv) InitHead(&h);
    InitHead(&g_abs);
    g_listsReady = true;
}

void DisplayAdd(TimerRec* r) {
    if (g_displayNum < 255) g_display[g_displayNum++] = r;
}
void DisplayDel(TimerRec* r) {
    for (u32 i = 0; i < g_displayNum; i++)
        if (g_display[i] == r) {
            g_display[i] = g_display[--g_displayNum];
            return;
        }
}

void LinkBefore(TimerRec* pos, TimerRec* r) {
    r->next = pos;
    r->prev = pos->prev;
    pos->prev->next = r;
    pos->prev = r;
    r->listed = 1;
    DisplayAdd(r);
}
void LinkTail(Head* h, TimerRec* r) { LinkBefore(AsRec(h), r); }
void Unlink(TimerRec* r) {
    if (!r->listed) return;
    r->prev->next = r->next;
    r->next->prev = r->prev;
    r->next = r->prev = nullptr;
    r->listed = 0;
    DisplayDel(r);
}

u64 Clock() { return OspTickGet64(); }

// Places a record by its expiry; `clevel`/`cslot` name a slot being cascaded (0 = none).
void WheelInsert(TimerRec* r, int clevel = 0, u32 cslot = 0) {
    u64 e = r->expiry;
    u64 v = e == 0 ? 0 : (e - 1) / 100 + 1;
    if (v <= g_jiffy) {
        LinkTail(&g_l1[g_jiffy & 255], r);
        return;
    }
    u64 d = v - g_jiffy;
    if (d < 256) {
        LinkTail(&g_l1[v & 255], r);
        return;
    }
    // Levels 2 to 5: 64 slots each, a slot spanning 2^8, 2^14, 2^20 and 2^26 ticks.
    int level = 0;
    u32 slot = 0;
    for (int l = 2, shift = 8; l <= 5 && !level; l++, shift += 6) {
        if (d < (1ull << (shift + 6))) {
            level = l;
            slot = static_cast<u32>(v >> shift) & 63;
        }
    }
    if (!level) return;  // too far ahead: in no list
    if (level == clevel && slot == cslot) slot = (slot + 1) & 63;
    LinkTail(&g_ln[level - 2][slot], r);
}

// Empties a list and hands each of its records, already out of every list, to `each`.
template <class F>
void DrainList(Head* h, F each) {
    TimerRec* r = h->next;
    InitHead(h);
    while (r != AsRec(h)) {
        TimerRec* n = r->next;
        r->listed = 0;
        DisplayDel(r);
        each(r);
        r = n;
    }
}

void Cascade(int level, u32 slot) {
    DrainList(&g_ln[level - 2][slot], [&](TimerRec* r) { WheelInsert(r, level, slot); });
}

void ReleaseRec(TimerRec* r) {
    Unlink(r);
    r->app = r->ins = r->timer = 0;
    osp::TimerRecordFree(r);
    if (g_active) g_active--;
}

CInstance* InstOf(u16 app, u16 ins) {
    CApp* a = osp::AppGet(app);
    return a ? a->GetInstance(ins) : nullptr;
}

// Removes the instance's entry for a fired or dropped timer, when it still names it.
void DropEntry(TimerRec* r) {
    CInstance* ins = InstOf(r->app, r->ins);
    if (ins && ins->FindInstTimerInfo(r->timer) == r) ins->DelInstTimerInfo(r->timer);
}

int PostExpiry(TimerRec* r) {
    u32 p = r->param;
    return OspPostMsg(MAKEIID(r->app, r->ins), r->timer, &p, 4, 0, 0, 0, 1, MSG_TYPE_TIMEOUT, 0);
}

void RunWheel() {
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    u64 now = Clock() / 100;
    for (int slots = 0; slots < 513 && now >= g_jiffy; slots++) {
        if ((g_jiffy & 255) == 0) {
            u32 s2 = (g_jiffy >> 8) & 63;
            Cascade(2, s2);
            if (s2 == 0) {
                u32 s3 = (g_jiffy >> 14) & 63;
                Cascade(3, s3);
                if (s3 == 0) {
                    u32 s4 = (g_jiffy >> 20) & 63;
                    Cascade(4, s4);
                    if (s4 == 0) Cascade(5, (g_jiffy >> 26) & 63);
                }
            }
        }
        Head* h = &g_l1[g_jiffy & 255];
        g_jiffy++;
        DrainList(h, [](TimerRec* r) {
            CApp* app = osp::AppGet(r->app);
            if (app) app->TimerProcessedIncrease();
            if (PostExpiry(r) == 1) {
                if (++r->failed <= 100) {
                    r->expiry += r->interval + 101;
                    WheelInsert(r);
                    g_reorder++;
                } else {
                    DropEntry(r);
                    ReleaseRec(r);
                    g_ttlDrop++;
                }
            } else {
                if (app) DropEntry(r);
                ReleaseRec(r);
            }
        });
    }
}

void RunAbsolute() {
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    s64 now = time(nullptr);
    TimerRec* r = g_abs.next;
    while (r != AsRec(&g_abs) && r->abstime <= now) {
        TimerRec* n = r->next;
        if (PostExpiry(r) == 0) ReleaseRec(r);
        r = n;
    }
}

void* TimerTask(void*) {
    for (u32 pass = 1; !osp::g_quitting; pass++) {
        RunWheel();
        if (pass % 300 == 0) RunAbsolute();
        OspTaskDelay(3);
    }
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    auto drain = [](Head* h) {
        while (h->next != AsRec(h)) ReleaseRec(h->next);
    };
    for (auto& h : g_l1) drain(&h);
    for (auto& lv : g_ln)
        for (auto& h : lv) drain(&h);
    drain(&g_abs);
    return nullptr;
}

bool ValidOwner(u16 app, u16 ins) { return app >= 1 && app <= MAX_APP_NUM && ins != CInstance::BY_ALIAS; }

// Kills the record of an entry when it is still this timer's (the check of KillTimer).
void KillRecord(TimerRec* r, u16 app, u16 ins, u16 timer) {
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    if (r && r->listed && r->app == app && r->ins == ins && r->timer == timer) {
        ReleaseRec(r);
        g_killed++;
    }
}

// A fresh record from the pool, counted active; the caller holds the timer lock.
TimerRec* NewRecord(u16 app, u16 ins, u32 timer, u32 param) {
    ListsInit();
    auto* r = static_cast<TimerRec*>(osp::TimerRecordAlloc());
    if (!r) return nullptr;
    memset(r, 0, sizeof *r);
    g_active++;
    r->app = app;
    r->ins = ins;
    r->timer = static_cast<u16>(timer);
    r->param = param;
    return r;
}

TimerRec* NewRelative(u16 app, u16 ins, u32 timer, u32 ms, u32 param) {
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    TimerRec* r = NewRecord(app, ins, timer, param);
    if (!r) return nullptr;
    r->interval = ms;
    r->expiry = Clock() + ms;
    WheelInsert(r);
    return r;
}

}  // namespace

namespace osp {

BOOL32 TimerSysInit() {
    {
        std::lock_guard<std::recursive_mutex> lk(g_lock);
        ListsInit();
        g_jiffy = Clock() / 100;
    }
    u32 id = 0;
    g_task = OspTaskCreate(TimerTask, "OspTimerTask", 40, 20480, 0, 0, &id);
    if (!g_task) return 0;
    TaskRegistryAdd(id, g_task, "TimerTask");
    OspTaskHandleClose(g_task);
    return 1;
}

// Cancels every timer of an instance (at the quit of its application).
void KillAllInstTimers(CInstance* ins) {
    for (;;) {
        TInstTimerInfo* e = nullptr;
        if (ins->m_timerLock) OspSemTake(ins->m_timerLock);
        e = ins->m_timerList;
        u32 timer = e ? e->timer : 0;
        void* rec = e ? e->record : nullptr;
        if (ins->m_timerLock) OspSemGive(ins->m_timerLock);
        if (!e) return;
        auto* r = static_cast<TimerRec*>(rec);
        KillRecord(r, ins->GetAppID(), ins->GetInsID(), static_cast<u16>(timer));
        {
            std::lock_guard<std::recursive_mutex> lk(g_lock);
            if (r && r->listed && r->abstime && r->app == ins->GetAppID() && r->ins == ins->GetInsID()) ReleaseRec(r);
        }
        ins->DelInstTimerInfo(timer);
    }
}

void InstTimerLockDelete(CInstance* ins) {
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    SEMHANDLE lock = ins->m_timerLock;
    ins->m_timerLock = nullptr;
    if (lock) OspSemDelete(lock);
}

}  // namespace osp

// ---- instance timer list ----

void CInstance::AddInstTimerInfo(u32 timer, void* record) {
    auto* e = static_cast<TInstTimerInfo*>(osp::InstTimerEntryAlloc());
    if (!e) return;
    e->timer = timer;
    e->record = record;
    if (m_timerLock) OspSemTake(m_timerLock);
    e->next = m_timerList;
    m_timerList = e;
    if (m_timerLock) OspSemGive(m_timerLock);
}

void CInstance::DelInstTimerInfo(u32 timer) {
    if (m_timerLock) OspSemTake(m_timerLock);
    for (TInstTimerInfo** p = &m_timerList; *p; p = &(*p)->next) {
        if ((*p)->timer == timer) {
            TInstTimerInfo* e = *p;
            *p = e->next;
            osp::InstTimerEntryFree(e);
            break;
        }
    }
    if (m_timerLock) OspSemGive(m_timerLock);
}

void CInstance::DelAllInstTimerInfo() {
    if (m_timerLock) OspSemTake(m_timerLock);
    while (m_timerList) {
        TInstTimerInfo* e = m_timerList;
        m_timerList = e->next;
        osp::InstTimerEntryFree(e);
    }
    if (m_timerLock) OspSemGive(m_timerLock);
}

void* CInstance::FindInstTimerInfo(u32 timer) {
    void* r = nullptr;
    if (m_timerLock) OspSemTake(m_timerLock);
    for (TInstTimerInfo* e = m_timerList; e; e = e->next)
        if (e->timer == timer) {
            r = e->record;
            break;
        }
    if (m_timerLock) OspSemGive(m_timerLock);
    return r;
}

namespace {
void TraceTimer(u16 app, const char* fmt, u16 ins, u32 timer) {
    CApp* a = osp::AppGet(app);
    if (!a) return;
    BOOL32 scr = a->scrnTraceFlag & TRCTIMER, fil = a->fileTraceFlag & TRCTIMER;
    if (scr || fil) OspTrcPrintf(scr, fil, fmt, app, ins, timer);
}
}  // namespace

int CInstance::SetTimer(u32 timer, s32 ms, u32 param) {
    if (!ValidOwner(m_appId, m_insId)) return 1;
    if (void* old = FindInstTimerInfo(timer)) {
        KillRecord(static_cast<TimerRec*>(old), m_appId, m_insId, static_cast<u16>(timer));
        DelInstTimerInfo(timer);
    }
    TraceTimer(m_appId, "app %d, ins %d set timer %d\n", m_insId, timer);
    TimerRec* r = NewRelative(m_appId, m_insId, timer, static_cast<u32>(ms), param);
    if (!r) return 1;
    AddInstTimerInfo(timer, r);
    return 0;
}

int CInstance::KillTimer(u32 timer) {
    if (m_appId < 1 || m_appId > MAX_APP_NUM) return 1;
    // Under the wheel's lock: the timer task posts an expiry and drops the instance's entry
    // under it, so a timer that has just fired is never reported as killed.
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    void* rec = FindInstTimerInfo(timer);
    bool has = false;
    if (m_timerLock) OspSemTake(m_timerLock);
    for (TInstTimerInfo* e = m_timerList; e; e = e->next) has = has || e->timer == timer;
    if (m_timerLock) OspSemGive(m_timerLock);
    if (!has) return 1;
    TraceTimer(m_appId, "app %d, ins %d kill timer %d\n", m_insId, timer);
    KillRecord(static_cast<TimerRec*>(rec), m_appId, m_insId, static_cast<u16>(timer));
    DelInstTimerInfo(timer);
    return 0;
}

int CInstance::SetAbsTimer(u32 timer, u16 year, u8 month, u8 day, u8 hour, u8 minute, u8 second, u32 param) {
    if (month > 12 || day > 31 || hour > 23 || minute > 59 || second > 59) return 1;
    struct tm tmv {};
    tmv.tm_year = year - 1900;
    tmv.tm_mon = month - 1;
    tmv.tm_mday = day;
    tmv.tm_hour = hour;
    tmv.tm_min = minute;
    tmv.tm_sec = second;
    tmv.tm_isdst = -1;  // the C library decides daylight saving time for the local zone
    time_t t = mktime(&tmv);
    if (t == static_cast<time_t>(-1) || t <= time(nullptr)) return 1;
    if (!ValidOwner(m_appId, m_insId)) return 1;
    if (FindInstTimerInfo(timer)) {
        std::lock_guard<std::recursive_mutex> lk(g_lock);
        for (TimerRec* r = g_abs.next; r != AsRec(&g_abs); r = r->next)
            if (r->app == m_appId && r->ins == m_insId && r->timer == static_cast<u16>(timer)) {
                ReleaseRec(r);
                break;
            }
    }
    if (FindInstTimerInfo(timer)) DelInstTimerInfo(timer);
    TraceTimer(m_appId, "app %d, ins %d set AbsTimer %d\n", m_insId, timer);
    TimerRec* r;
    {
        std::lock_guard<std::recursive_mutex> lk(g_lock);
        r = NewRecord(m_appId, m_insId, timer, param);
        if (!r) return 1;
        r->abstime = t;
        TimerRec* pos = g_abs.next;
        while (pos != AsRec(&g_abs) && pos->abstime <= t) pos = pos->next;
        LinkBefore(pos, r);
    }
    AddInstTimerInfo(timer, r);
    return 0;
}

int CInstance::KillAbsTimer(u32 timer) {
    if (!ValidOwner(m_appId, m_insId)) return 1;
    TraceTimer(m_appId, "app %d, ins %d del AbsTimer %d\n", m_insId, timer);
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    for (TimerRec* r = g_abs.next; r != AsRec(&g_abs); r = r->next)
        if (r->app == m_appId && r->ins == m_insId && r->timer == static_cast<u16>(timer)) {
            ReleaseRec(r);
            return 0;
        }
    return 1;
}

extern "C" {

void* SetTimerEx(u16 appid, u16 insid, u32 timer, u32 ms, u32 param) {
    if (!ValidOwner(appid, insid)) return nullptr;
    return NewRelative(appid, insid, timer, ms, param);
}

void TimerShowAll() {
    OspPrintf(1, 0, "print timer info:\n");
    OspPrintf(1, 0, "---------------------------\n");
    OspPrintf(1, 0, "total active timer %d \n", g_active);
    OspPrintf(1, 0, "total free timer %d \n", osp::TimerRecordFreeCount());
    OspPrintf(1, 0, "total killed timer %d \n", g_killed);
    OspPrintf(1, 0, "total %d times reorder timer dueto post <timeout> failed \n", g_reorder);
    OspPrintf(1, 0, "total %d timer dropped dueto exceed TTL\n", g_ttlDrop);
    u64 now = Clock();
    std::lock_guard<std::recursive_mutex> lk(g_lock);
    if (g_displayNum == 0) return;
    OspPrintf(1, 0, "print relative active timer:\n");
    OspPrintf(1, 0, "-------------------------------------\n");
    for (u32 i = 0; i < g_displayNum; i++) {
        TimerRec* r = g_display[i];
        OspPrintf(1, 0, "Timer Item%d: target appId=%d, instId=%d, timerid=%d, timeleft=%d ticks\n", i + 1, r->app,
                  r->ins, r->timer, static_cast<int>(static_cast<u32>(r->expiry - now)));
    }
}

void OspTimerShow() { TimerShowAll(); }

}  // extern "C"
