// Applications: the table of 512, creation and quit, counters and histories.
#include <algorithm>
#include <cstring>

#include "platform/osp/osp_internal.h"
#include "platform/osp/post_gate.h"

namespace {
// Keeps the applications by id and runs each one's life from creation to quit, along with its
// message counters and histories. CreateApp prepares the instances and two mailboxes, enters the
// object in the table and then starts its task; posts look the application up there and pass the
// gate of its id. QuitApp takes the entry out and closes the mailboxes behind the shut gate, so a
// post either finishes first or is refused. Counters are atomics, while the histories are guarded
// by the application's statistics lock.
std::atomic<CApp*> g_apps[MAX_APP_NUM];
// One gate per application id in front of its mailbox.
osp::CPostGate g_appGates[MAX_APP_NUM];
}  // namespace

namespace osp {
std::atomic<u32> g_maxMsgWaiting{0}, g_maxInstInterval{0};

// Ids run from 1 to MAX_APP_NUM and map to index id - 1; an id out of range gives null, just like
// an unused one.
CApp* AppGet(u16 appid) {
    if (appid < 1 || appid > MAX_APP_NUM) return nullptr;
    return g_apps[appid - 1].load();
}
void AppTableSet(u16 appid, CApp* app) {
    if (appid >= 1 && appid <= MAX_APP_NUM) g_apps[appid - 1] = app;
}
bool AppMailboxSend(CApp* app, CMessage* msg, u32 timeout) {
    u16 id = app->appId;
    if (id < 1 || id > MAX_APP_NUM) return false;
    return g_appGates[id - 1].Pass([&] {
        // The table is checked again inside the gate, because the application may have quit, or
        // another may have taken the id, since the caller looked it up.
        if (AppGet(id) != app || app->queSendId <= 0) return false;
        MailboxHandOver(msg);
        // The message travels as a pointer: sizeof msg is the pointer's size, matching the
        // sizeof(void*) the mailboxes are created with.
        return OspSndMsg(app->queSendId, &msg, sizeof msg, static_cast<int>(timeout)) != 0;
    });
}
MAILBOXID AppQueueId(u16 appid, bool send) {
    if (appid < 1 || appid > MAX_APP_NUM) return 0;
    MAILBOXID id = 0;
    // Read inside the gate: a quit changes the ids only while it holds the gate alone.
    g_appGates[appid - 1].Pass([&] {
        // With no application under the id, the result stays 0.
        if (CApp* a = AppGet(appid)) id = send ? a->queSendId : a->queRcvId;
        return true;
    });
    return id;
}
}  // namespace osp

using namespace osp;

// Zero ids and null handles mean not created yet; with appId 0, below the first valid id,
// AppMailboxSend refuses the object.
CApp::CApp()
    : msgInCome(0),
      msgWaitingTop(0),
      msgProcessed(0),
      timerProcessed(0),
      maxWaiting(0),
      msgdropped(0),
      name(nullptr),
      queSendId(0),
      queRcvId(0),
      bakmsg(0),
      bakQueSendId(0),
      bakQueRcvId(0),
      taskID(0),
      scrnTraceFlag(0),
      fileTraceFlag(0),
      scrnLogLevel(0),
      fileLogLevel(0),
      appId(0),
      priority(100),
      wLastIdleInstID(0),
      hAppTask(nullptr),
      tSemMutex(nullptr),
      curMsgRcv(nullptr),
      curEvtSnd(0),
      instInfoHead(0),
      instInfoTail(0),
      instInfo{},
      callBackRecord(1),
      cbInfoPos(0),
      cbInfoSeq(0),
      cbInfo{} {}

// Frees nothing: the mailboxes, name and task handle are released by QuitApp, which has to run
// before.
CApp::~CApp() {
    scrnTraceFlag = fileTraceFlag = 0;
    scrnLogLevel = fileLogLevel = 0;
}

// Keeps its own copy, so the caller's buffer may go afterwards. Null leaves the present name, and
// a failed allocation leaves none.
void CApp::SetName(const char* n) {
    if (!n) return;
    if (name) OspFreeMem(name);
    size_t len = strlen(n);
    name = static_cast<char*>(OspAllocMem(len + 1));
    if (name) memcpy(name, n, len + 1);
}

int CApp::SetPriority(u8 prio) {
    // The stored priority changes only once the running task has taken the new one.
    if (hAppTask && OspTaskSetPriority(hAppTask, prio)) {
        priority = prio;
        return 1;
    }
    OspPrintf(1, 0, "CApp::SetPriority() for app%d failed, byPrior=%d.\n", appId, prio);
    return 0;
}

void CApp::LogLevelSet(u8 filelevel, u8 scrnlevel) {
    fileLogLevel = filelevel;
    scrnLogLevel = scrnlevel;
}

void CApp::TrcFlagSet(u16 filetrc, u16 scrntrc) {
    fileTraceFlag = filetrc;
    scrnTraceFlag = scrntrc;
}

// Holds the statistics lock for its scope. It covers the histories; the message counters do
// without it.
struct AppStatLock : std::lock_guard<osp::CSpinMutex> {
    explicit AppStatLock(CApp* app) : std::lock_guard<osp::CSpinMutex>(app->statLock) {}
};

namespace {
// Raises an atomic maximum to v.
void RaiseMax(std::atomic<u32>& top, u32 v) {
    u32 cur = top.load(std::memory_order_relaxed);
    // A failed exchange reloads cur. With a maximum of 5 and v = 8, another thread setting 9
    // meanwhile ends the loop and 9 stays.
    while (v > cur && !top.compare_exchange_weak(cur, v, std::memory_order_relaxed)) {
    }
}
}  // namespace

u32 CApp::GetMsgIncomeNum() { return msgInCome.load(std::memory_order_relaxed); }

u32 CApp::GetMsgWaitingNum() {
    const u32 processed = msgProcessed.load(std::memory_order_relaxed);
    const u32 income = msgInCome.load(std::memory_order_relaxed);
    // The counters are read separately, so processed may be ahead for a moment; the result is then
    // 0 instead of a wrapped huge number.
    return processed < income ? income - processed : 0;
}

u32 CApp::MsgIncomeNumInc() {
    // fetch_add returns the old value, hence the + 1. Going from 9 to 10 received with 7 processed
    // gives 3 waiting.
    const u32 income = msgInCome.fetch_add(1, std::memory_order_relaxed) + 1;
    const u32 processed = msgProcessed.load(std::memory_order_relaxed);
    const u32 waiting = processed < income ? income - processed : 0;
    // The shared maximum is tried only when the application beats its own, which keeps the common
    // case to a single load.
    if (waiting > msgWaitingTop.load(std::memory_order_relaxed)) {
        RaiseMax(msgWaitingTop, waiting);
        RaiseMax(g_maxMsgWaiting, waiting);
    }
    return waiting;
}

void CApp::MsgIncomeNumDec() {
    u32 cur = msgInCome.load(std::memory_order_relaxed);
    // A plain subtraction could pass below 0 and wrap; the exchange loop stops at 0.
    while (cur > 0 && !msgInCome.compare_exchange_weak(cur, cur - 1, std::memory_order_relaxed)) {
    }
}

void CApp::MsgProcessedNumInc() { msgProcessed.fetch_add(1, std::memory_order_relaxed); }

int CApp::BakMsgNumInc() {
    // Compared before counting: with maxWaiting 5, the fifth call from zero returns 1 and the
    // sixth returns 0, though both are counted.
    int r = bakmsg < maxWaiting ? 1 : 0;
    bakmsg++;
    return r;
}

int CApp::BakMsgNumDec() {
    if (bakmsg == 0) return 0;
    bakmsg--;
    return 1;
}

void CApp::InstInfoAdd(u16 insid, u32 state, u16 evtrcv, u16 evtsnd) {
    AppStatLock l(this);
    instInfo[instInfoTail] = {insid, state, evtrcv, evtsnd};
    instInfoTail = static_cast<u8>((instInfoTail + 1) % MAX_INSTINFO_NUM);
    // Equal head and tail mean empty, so when the tail catches up the head moves on and the oldest
    // entry is dropped. At most MAX_INSTINFO_NUM - 1 entries are kept.
    if (instInfoTail == instInfoHead) instInfoHead = static_cast<u8>((instInfoHead + 1) % MAX_INSTINFO_NUM);
}

void CApp::InstInfoShow() {
    AppStatLock l(this);
    if (instInfoHead == instInfoTail) return;
    OspPrintf(1, 0, "\nprint inst history of this app:\n");
    OspPrintf(1, 0, "-------------------------------------------\n");
    for (u8 i = instInfoHead; i != instInfoTail; i = static_cast<u8>((i + 1) % MAX_INSTINFO_NUM))
        OspPrintf(1, 0, "ins = %d , state = %d , event recv = %d event send = %d\n", instInfo[i].insid,
                  instInfo[i].state, instInfo[i].evtrcv, instInfo[i].evtsnd);
}

// Opens the record at the current position without moving on; CallBackInfoAddEnd stamps that same
// record and advances. The two must come in pairs, or the next start overwrites the open record.
// An end tick of 0 marks a callback still running.
void CApp::CallBackInfoAddStart(u32 start, u16 insid, u16 event, u16 msgtype, const char* func) {
    AppStatLock l(this);
    TCallBackInfo& r = cbInfo[cbInfoPos];
    r.seq = ++cbInfoSeq;
    r.insid = insid;
    r.event = event;
    r.msgtype = msgtype;
    r.starttick = start;
    r.endtick = 0;
    // As "%.29s" would print it, without formatting on every message.
    const char* text = func ? func : "";
    // The limit leaves room for the terminator, and strnlen never reads past it in a longer name.
    size_t n = strnlen(text, std::min<size_t>(29, sizeof r.name - 1));
    memcpy(r.name, text, n);
    r.name[n] = '\0';
}

void CApp::CallBackInfoAddEnd(u32 end) {
    AppStatLock l(this);
    cbInfo[cbInfoPos].endtick = end;
    cbInfoPos = static_cast<u8>((cbInfoPos + 1) % MAX_CBINFO_NUM);
}

void CApp::CallBackInfoShow() {
    if (!callBackRecord) return;
    TCallBackInfo copy[MAX_CBINFO_NUM];
    {
        AppStatLock l(this);
        // Copied under the lock and printed after it, so slow output does not hold up the task
        // recording callbacks.
        memcpy(copy, cbInfo, sizeof copy);
    }
    OspPrintf(1, 0, "\nprint callback history of this app:\n");
    OspPrintf(1, 0, "------------------------------------------\n");
    // Goes in array order, so once the ring has wrapped the newest records may come first; the
    // printed index gives the true order.
    for (auto& r : copy)
        OspPrintf(1, 0, "index=%d,instid=%d, start=%d,end=%d,event=%d,msgtype=%d,function=%s\n", r.seq, r.insid,
                  r.starttick, r.endtick, r.event, r.msgtype, r.name);
}

namespace {
void InitInstance(CApp* app, CInstance* ins, u16 number) {
    ins->m_insId = number;
    ins->m_appId = app->appId;
    ins->m_curState = 0;
    ins->m_lastState = 0;
    ins->m_maxAliasLen = app->GetMaxAliasLen();
    ins->m_aliasLen = 0;
    if (ins->m_maxAliasLen > 0) memset(ins->m_alias, 0, sizeof ins->m_alias);
    // An instance that still has its lock keeps it; a new one is made only when there is none.
    if (!ins->m_timerLock) OspSemBCreate(&ins->m_timerLock);
    ins->m_timerList = nullptr;
    ins->m_stateHisPos = 0;
    ins->m_stateChangeNo = 0;
    memset(ins->m_stateHis, 0, sizeof ins->m_stateHis);
}
}  // namespace

int CApp::CreateApp(const char* n, u16 id, u8 prio, u16 queuesize, u32 stacksize) {
    if (id < 1 || id > MAX_APP_NUM) {
        OspLog(1, "Osp: illegal appId=%d.\n", id);
        return 1;
    }
    if (AppGet(id)) OspLog(1, "Osp: app%d create twice, maybe cause to unexpected issue.\n", id);
    // Priorities below 80 are raised: 50 becomes 80, while 120 stays.
    priority = prio < 80 ? 80 : prio;
    if (n) SetName(n);
    InitAliasArray();
    scrnTraceFlag = fileTraceFlag = 0;
    maxWaiting = queuesize;
    msgProcessed = msgInCome = bakmsg = 0;
    msgdropped = 0;
    timerProcessed = 0;
    scrnLogLevel = fileLogLevel = 0;
    instInfoHead = instInfoTail = 0;
    appId = id;
    // Rearms QuitApp, which does its work only when it finds 0 here.
    quitState = 0;
    if (CInstance* d = GetInstance(CInstance::DAEMON))
        InitInstance(this, d, CInstance::DAEMON);
    else
        OspLog(1, "Osp: CInstance::DAEMON is NULL\n");
    for (u32 i = 1; i <= GetInstanceNumber(); i++) {
        CInstance* ins = GetInstance(static_cast<u16>(i));
        if (ins)
            InitInstance(this, ins, static_cast<u16>(i));
        else
            OspLog(1, "Osp: Instance%d is NULL\n", i);
    }
    const char* nm = name ? name : "";
    if (!OspCreateMailbox("OspAppMailbox", queuesize, sizeof(void*), &queRcvId, &queSendId)) {
        OspLog(1, "Osp: create %s task mailbox fail\n", nm);
        return 1;
    }
    if (!OspCreateMailbox("OspAppBakMailbox", queuesize, sizeof(void*), &bakQueRcvId, &bakQueSendId)) {
        // Each failure undoes the steps before it and zeroes the ids, so no closed mailbox stays
        // reachable through them.
        OspCloseMailbox(queRcvId, queSendId);
        queRcvId = queSendId = 0;
        OspLog(1, "Osp: create %s task's backup mailbox fail\n", nm);
        return 1;
    }
    if (!tSemMutex) OspSemBCreate(&tSemMutex);
    // The application is in the table before its task reads the mailbox.
    AppTableSet(id, this);
    if (stacksize < 204800) stacksize = 204800;
    hAppTask = OspTaskCreate(OspAppEntry, nm, priority, stacksize, reinterpret_cast<uintptr_t>(this), 0, &taskID);
    if (!hAppTask) {
        // The entry was made before the task started, so it has to be withdrawn first, before the
        // mailboxes close.
        AppTableSet(id, nullptr);
        OspCloseMailbox(queRcvId, queSendId);
        OspCloseMailbox(bakQueRcvId, bakQueSendId);
        queRcvId = queSendId = bakQueRcvId = bakQueSendId = 0;
        OspLog(1, "Osp: create %s task fail\n", nm);
        return 1;
    }
    char regname[40];
    snprintf(regname, sizeof regname, "%.39s", nm);
    TaskRegistryAdd(taskID, hAppTask, regname);
    return 0;
}

void CApp::QuitApp() {
    // The exchange lets one caller through; repeated or simultaneous quits return at once.
    if (quitState.exchange(1) != 0) return;
    // A quit runs to its end: a termination halfway would leave messages and timers behind.
    NoCancelScope hold;
    // A task cannot wait for its own end, so when it quits itself QuitTask is skipped and
    // QuitRelease does the closing.
    bool own = hAppTask && taskID == OspTaskSelfID();
    if (!own) QuitTask();
    for (u32 i = 0; i <= GetInstanceNumber(); i++) {
        // Index 0 stands for the daemon instance, so it is visited first, then instances 1 to the
        // last.
        CInstance* ins = GetInstance(i == 0 ? static_cast<u16>(CInstance::DAEMON) : static_cast<u16>(i));
        if (!ins) continue;
        ins->InstanceExit();
        ins->m_aliasLen = 0;
        // Cancels the instance's timers: none may fire into a later application of this id.
        KillAllInstTimers(ins);
        InstTimerLockDelete(ins);
    }
    QuitRelease();
}

// Ends the application's task from another thread: the gate refuses new posts, the
// sending ends close, so the task's blocked read wakes with a failed read and the loop
// ends; the task is then waited for, and only then are the reading ends closed.
void CApp::QuitTask() {
    auto closeSend = [this] {
        // Cleared only while the entry is still this object, so another application under the same
        // id is left alone.
        if (AppGet(appId) == this) AppTableSet(appId, nullptr);
        DrainMailbox(queRcvId);
        DrainMailbox(bakQueRcvId);
        // Passing 0 as the reading id leaves that end open for the task still blocked on it.
        OspCloseMailbox(0, queSendId);
        OspCloseMailbox(0, bakQueSendId);
        queSendId = bakQueSendId = 0;
    };
    if (appId >= 1 && appId <= MAX_APP_NUM)
        g_appGates[appId - 1].Shut([this] { DrainMailbox(queRcvId); }, closeSend);
    else
        closeSend();
    if (hAppTask) {
        while (!OspSemTakeByTime(hAppTask, 2000)) OspLog(1, "Osp: app%d quit waits for its task to end.\n", appId);
    }
}

// Closes what is left (the mailboxes, on the task's own quit with the gate shut first),
// frees the name and drops the task handle.
void CApp::QuitRelease() {
    // Posts still under way land before the close or are refused; what landed is freed.
    auto closeBoxes = [this] {
        if (AppGet(appId) == this) AppTableSet(appId, nullptr);
        DrainMailbox(queRcvId);
        DrainMailbox(bakQueRcvId);
        // After QuitTask the sending id is already 0 and only the reading end is left; on the
        // task's own quit both are still open.
        OspCloseMailbox(queRcvId, queSendId);
        OspCloseMailbox(bakQueRcvId, bakQueSendId);
        queRcvId = queSendId = bakQueRcvId = bakQueSendId = 0;
    };
    if (appId >= 1 && appId <= MAX_APP_NUM)
        g_appGates[appId - 1].Shut([this] { DrainMailbox(queRcvId); }, closeBoxes);
    else
        closeBoxes();
    if (name) OspFreeMem(name);
    // Nulled so that a later SetName does not free the old name again.
    name = nullptr;
    if (hAppTask) OspTaskHandleClose(hAppTask);
    hAppTask = nullptr;
    // The statistics lock stays until the object goes: a poster may still hold a pointer.
}

extern "C" {

BOOL32 OspSetAppPriority(u16 appid, u8 prio) {
    CApp* a = AppGet(appid);
    if (!a) {
        OspPrintf(1, 0, "Osp: OspSetAppPriority() but app%d NOT exist.\n", appid);
        return 0;
    }
    return a->SetPriority(prio);
}

BOOL32 OspGetAppPriority(u16 appid, u8* prio) {
    CApp* a = AppGet(appid);
    if (!a) {
        OspPrintf(1, 0, "Osp: OspSetAppPriority() but app%d NOT exist.\n", appid);
        return 0;
    }
    // A null prio is accepted: the call then only tells whether the application exists.
    if (prio) *prio = a->GetPriority();
    return 1;
}

}  // extern "C"
