// The messaging platform: applications and instances exchanging messages, memory pools,
// timers, TCP and SOCKS5 nodes, logging and printing, the telnet debug shell, and the OS
// layer (tasks, mailboxes, semaphores, ticks, sockets, serial ports) under all of it.
//
// Results: the OS layer returns 1 for success and 0 for failure; the messaging calls return
// 0 for success and 1 (or a small code) for failure.
#ifndef PLATFORM_OSP_OSP_H
#define PLATFORM_OSP_OSP_H

#include <atomic>
#include <mutex>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "base/base_types.h"
#include "platform/osp/spin_mutex.h"

// Symbols of the platform. A shared library that re-exports the platform defines
// OSP_EXPORT_SYMBOLS for its own build; everywhere else they stay hidden.
#if defined(OSP_EXPORT_SYMBOLS)
#define OSP_API __attribute__((visibility("default")))
#else
#define OSP_API
#endif

// ---------------------------------------------------------------------------------------
// Handles of the OS layer
// ---------------------------------------------------------------------------------------
struct OspWaitable;  // a semaphore or a task: both can be waited on
typedef OspWaitable* SEMHANDLE;
typedef OspWaitable* TASKHANDLE;
typedef int MAILBOXID;  // one end of a mailbox
typedef int SOCKHANDLE;
typedef int SERIALHANDLE;
#define INVALID_SOCKET_OSP (-1)
#define INVALID_SERIALHANDLE (-1)

typedef void* (*LINUXFUNC)(void*);  // task entry: one pointer-sized parameter

struct TOspMemInfo {
    u32 dwTotalMem;  // KB
    u32 dwUsedMem;
    u32 dwFreeMem;
};
struct TOspTimeInfo {
    u16 wYear;
    u16 wMonth;
    u16 wDay;
    u16 wHour;
    u16 wMinute;
    u16 wSecond;
};
struct TOspDiskInfo {
    u32 dwTotalSize;  // MB
    u32 dwUsedSize;
    u32 dwFreeSize;
};
#define OSP_MAX_ETHERNET_ADAPTERS 32
struct TOspEthernetAdapterInfo {
    u32 dwIndex;
    u8 abyReserved[60];
};
struct TOspEthernetAdapterInfoAll {
    u32 dwNum;
    TOspEthernetAdapterInfo atEthernetAdapter[OSP_MAX_ETHERNET_ADAPTERS];
};

// Serial port records: the line settings and time-outs a caller reads and sets.
struct TOspCommTimeouts {
    u32 ReadIntervalTimeout;  // ms between two bytes; 0 = not used
    u32 ReadTotalTimeoutMultiplier;
    u32 ReadTotalTimeoutConstant;
    u32 WriteTotalTimeoutMultiplier;
    u32 WriteTotalTimeoutConstant;
};
struct TOspCommState {  // the device control record
    u32 BaudRate;
    u8 ByteSize;  // 5..8
    u8 Parity;    // 0 none, 1 odd, 2 even
    u8 StopBits;  // 0 one, 2 two
    u8 fRtsCts;   // hardware flow control
};
struct TOspCommStat {
    u32 cbInQue;
    u32 cbOutQue;
};

// ---------------------------------------------------------------------------------------
// Identifiers, events, limits
// ---------------------------------------------------------------------------------------
#define MAX_APP_NUM 512
#define MAX_MSG_LEN 32768  // largest message body
#define MAX_ALIAS_LEN 255
#define OSP_MSG_HEAD_LEN 39  // header on the wire
#define MAX_LOG_MSG_LEN 6000
#define OSP_MAX_NODE_NUM 10240
#define OSP_NODEMAN_APPID 122

#define MAKEIID(app, ins) ((u32)(((u32)(app) << 16) | (u16)(ins)))
#define GETAPP(iid) ((u16)((u32)(iid) >> 16))
#define GETINS(iid) ((u16)((u32)(iid)&0xffff))

#define OSP_OK 0
#define OSP_ERROR 1
#define OSP_TIMEOUT 3
#define OSP_REPLY_TOO_LARGE 4

// Platform events.
#define OSP_CONFIRM 255
#define OSP_POWERON 256
#define OSP_SWITCHMASTER 257
#define OSP_SWITCHSLAVE 258
#define OSP_OVERFLOW 259
#define OSP_EXCEPTION_IND 260
#define OSP_INSNOTEXIST 261
#define OSP_DISCONNECT 262
#define OSP_BROADCASTACK 263
#define OSP_NODECLOSE 264
#define OSP_NETBRAECHO 265
#define OSP_NETBRAECHOACK 272
#define OSP_QUIT 288
#define OSP_NETSTATEST 289
#define OSP_NETSTATESTACK 290
#define OSP_APPCONN_ACK 291
#define OSP_COMPRESS_SUPPORT 546
#define OSP_COMPRESS_MSG 547
#define OSP_SYNC_ACK_EVENT 60001
#define OSP_SEND_TIMER 10000  // timer of CInstance::send's time-out

// Message types.
#define MSG_TYPE_ASYNC 0
#define MSG_TYPE_SYNC 1
#define MSG_TYPE_SYNCACK 2
#define MSG_TYPE_GSYNC 3
#define MSG_TYPE_GSYNCACK 4
#define MSG_TYPE_TIMEOUT 5

// Trace flag bits.
#define TRCSTATE 1
#define TRCEVENT 2
#define TRCTIMER 4

// ---------------------------------------------------------------------------------------
// Message
// ---------------------------------------------------------------------------------------
// One block from the pools holds this header, the body and the alias, in that order. On a
// node the header travels in its 39-byte wire form (node layer).
struct CMessage {
    u32 srcnode;
    u32 dstnode;
    u32 dstid;
    u32 srcid;
    u16 type;
    u16 event;
    u16 length;
    u8* content;
    u8* reply_content;  // reply attached by the receiving instance
    u16 reply_length;
    u16 reserved;  // wire bytes 32..33: carries the request tag of a
                   // synchronous request and its acknowledgement
    u8* alias;
    u8 alias_length;
};

class CApp;
class CInstance;

// ---------------------------------------------------------------------------------------
// Applications
// ---------------------------------------------------------------------------------------
struct TInstInfo {  // instance history record
    u16 insid;
    u32 state;
    u16 evtrcv;
    u16 evtsnd;
};
struct TCallBackInfo {  // callback history record
    u32 seq;
    u16 insid;
    u16 event;
    u16 msgtype;
    u32 starttick;
    u32 endtick;
    char name[30];
};
#define MAX_INSTINFO_NUM 60
#define MAX_CBINFO_NUM 10

class OSP_API CApp {
public:
    CApp();
    virtual ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    virtual CInstance* GetInstance(u16 insid) = 0;
    virtual int SetInstAlias(u16 insid, const char* alias, u8 len) = 0;
    virtual CInstance* FindInstByAlias(const char* alias, u8 len) = 0;
    virtual u32 GetInstanceNumber() = 0;
    virtual u8 GetMaxAliasLen() = 0;
    virtual int InitAliasArray() = 0;
    virtual int ClearInstAlias(u16 insid, const char* alias, u8 len) = 0;

    int CreateApp(const char* name, u16 appid, u8 prio, u16 queuesize, u32 stacksize = 204800);
    void QuitApp();
    void SetName(const char* name);
    const char* NameGet() const { return name; }
    u8 GetPriority() const { return priority; }
    int SetPriority(u8 prio);
    void LogLevelSet(u8 filelevel, u8 scrnlevel);
    void TrcFlagSet(u16 filetrc, u16 scrntrc);

    u32 GetMsgIncomeNum();
    u32 GetMsgWaitingNum();
    u32 MsgIncomeNumInc();  // returns the waiting count it leaves
    void MsgIncomeNumDec();
    void MsgProcessedNumInc();
    int BakMsgNumInc();
    int BakMsgNumDec();
    u32 GetBakMsgNum() const { return bakmsg; }
    void TimerProcessedIncrease() { timerProcessed++; }

    void InstInfoAdd(u16 insid, u32 state, u16 evtrcv, u16 evtsnd);
    void InstInfoShow();
    u32 GetCallBackInfoRecordFlag() const { return callBackRecord; }
    void SetCallBackInfoRecordFlag(u32 flag) { callBackRecord = flag; }
    void CallBackInfoAddStart(u32 start, u16 insid, u16 event, u16 msgtype, const char* func);
    void CallBackInfoAddEnd(u32 end);
    void CallBackInfoShow();

    // Counters and state; public as the platform's loop, timers and shows read them.
    // Bumped by every poster and by the application's task without a lock; each on a line
    // of its own, so posting and taking do not contend for one cache line.
    alignas(64) std::atomic<u32> msgInCome;
    std::atomic<u32> msgWaitingTop;
    alignas(64) std::atomic<u32> msgProcessed;
    std::atomic<u32> timerProcessed;  // counted by the timer task
    u32 maxWaiting;
    std::atomic<u32> msgdropped;  // counted by every poster
    char* name;
    MAILBOXID queSendId;
    MAILBOXID queRcvId;
    u32 bakmsg;
    MAILBOXID bakQueSendId;
    MAILBOXID bakQueRcvId;
    u32 taskID;
    u16 scrnTraceFlag;
    u16 fileTraceFlag;
    u8 scrnLogLevel;
    u8 fileLogLevel;
    u16 appId;
    u8 priority;
    u16 wLastIdleInstID;
    TASKHANDLE hAppTask;
    SEMHANDLE tSemMutex;
    CMessage* curMsgRcv;
    std::atomic<u16> curEvtSnd;  // the last event a poster sent from this application
    u8 instInfoHead;
    u8 instInfoTail;
    TInstInfo instInfo[MAX_INSTINFO_NUM];
    u32 callBackRecord;
    u8 cbInfoPos;
    u32 cbInfoSeq;
    TCallBackInfo cbInfo[MAX_CBINFO_NUM];

private:
    friend struct AppStatLock;
    void QuitTask();
    void QuitRelease();
    // Guards the counters and histories above; held for a few stores at a time by the
    // application's task and its posters on every message.
    osp::CSpinMutex statLock;
    // 1 from the start of a quit until the next CreateApp: a second quit (the task's own
    // end after a quit from another thread) does nothing.
    std::atomic<u32> quitState{0};
};

class CAppNoData {};

// ---------------------------------------------------------------------------------------
// Instances
// ---------------------------------------------------------------------------------------
struct TInstTimerInfo;  // one entry of an instance's timer list
struct TStateHistory {
    u32 changeNo;
    u32 state;
};

// <termios.h> defines ECHO as a macro; the instance number keeps its name here.
#pragma push_macro("ECHO")
#undef ECHO
class OSP_API CInstance {
public:
    enum : u16 {
        ANY_IDLE = 0,
        BY_ALIAS = 0xfffb,
        DAEMON = 0xfffc,
        ECHO = 0xfffd,
        BROADCAST_ACK = 0xfffe,
        BROADCAST = 0xffff,
    };

    CInstance();
    virtual ~CInstance() = default;
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    virtual void DaemonInstanceEntry(CMessage* msg, CApp* app);
    virtual void InstanceEntry(CMessage* msg) = 0;
    virtual void InstanceDump(u32 param) { (void)param; }
    virtual void DaemonInstanceDump(u32 param) { (void)param; }
    virtual void InstanceExit() {}

    u16 GetAppID() const { return m_appId; }
    u16 GetInsID() const { return m_insId; }
    u32 CurState() const { return m_curState; }
    u32 LastState() const { return m_lastState; }
    int SetAlias(const char* alias, u8 len);
    void DeleteAlias();
    int GetAlias(char* buf, u8 buflen, u8* outlen);
    u8 GetAliasLen() const { return m_aliasLen; }
    void InstStateInfoShow(u16 insid);

    void AddInstTimerInfo(u32 timer, void* record);
    void DelInstTimerInfo(u32 timer);
    void DelAllInstTimerInfo();
    void* FindInstTimerInfo(u32 timer);

    // Fields the platform sets up when the application is created.
    u16 m_appId;
    u16 m_insId;
    char m_alias[MAX_ALIAS_LEN];
    u8 m_aliasLen;
    u8 m_maxAliasLen;
    std::atomic<u32> m_curState;  // changed by the instance's task, read by the shows of others
    std::atomic<u32> m_lastState;
    u8 m_stateHisPos;
    u32 m_stateChangeNo;
    TStateHistory m_stateHis[10];
    SEMHANDLE m_timerLock;
    TInstTimerInfo* m_timerList;

protected:
    void NextState(u32 state, const char* statename = nullptr);
    void log(u8 level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    int post(u32 dstiid, u16 event, const void* content = nullptr, u16 length = 0, u32 dstnode = 0);
    int post(const char* alias, u8 aliaslen, u16 dstapp, u16 event, const void* content = nullptr, u16 length = 0,
             u32 dstnode = 0);
    int send(u32 dstiid, u16 event, const void* content, u16 length, u32 dstnode, void* ackbuf, u16 ackbuflen,
             u16* realacklen, u16 timeout = 1000);
    int send(const char* alias, u8 aliaslen, u16 dstapp, u16 event, const void* content, u16 length, u32 dstnode,
             void* ackbuf, u16 ackbuflen, u16* realacklen, u16 timeout = 1000);
    int SetSyncAck(const void* content, u16 length);
    int reply(const void* content, u16 length) { return SetSyncAck(content, length); }

    int SetTimer(u32 timer, s32 ms, u32 param = 0);
    int KillTimer(u32 timer);
    int SetAbsTimer(u32 timer, u16 year, u8 month, u8 day, u8 hour, u8 minute, u8 second, u32 param = 0);
    int KillAbsTimer(u32 timer);

private:
    int waitSyncAck(u16 tag, u32 dstnode, void* ackbuf, u16 ackbuflen, u16* realacklen, u16 timeout);
};
#pragma pop_macro("ECHO")

// Alias entry of an application's alias table.
struct TAliasEntry {
    u16 insid;  // 0xffff = free
    u32 slot;
    u32 next;  // index into the overflow array, 0xffff = end of chain
};

// Alias table operations shared by every zTemplate (the chain rules do not depend on the
// instance class). `count` is N, the instance count.
struct OSP_API COspAliasTable {
    static u8 Hash(const char* alias, u8 len);
    static void Init(TAliasEntry* main, TAliasEntry* overflow, u32 count, u32* overflowCount);
    static int Set(CApp* app, TAliasEntry* main, TAliasEntry* overflow, u32 count, u32* overflowCount, u16 insid,
                   const char* alias, u8 len, u8 maxlen);
    static CInstance* Find(CApp* app, TAliasEntry* main, TAliasEntry* overflow, u32 count, const char* alias, u8 len,
                           u8 maxlen);
    static int Clear(TAliasEntry* main, TAliasEntry* overflow, u32 count, u32* overflowCount, u16 insid,
                     const char* alias, u8 len, u8 maxlen);
};

// The concrete application class: instance class I, N instances, application data D,
// aliases of at most L bytes.
template <class I, int N, class D = CAppNoData, u8 L = 0>
class zTemplate : public CApp, public D {
public:
    zTemplate() { COspAliasTable::Init(mainAlias, overflowAlias, N, &overflowCount); }

    CInstance* GetInstance(u16 insid) override {
        if (insid == CInstance::DAEMON) return &daemon;
        if (insid >= 1 && insid <= N) return &instances[insid - 1];
        return nullptr;
    }
    // The table is set by any task and read by the application's own: one lock for both.
    int SetInstAlias(u16 insid, const char* alias, u8 len) override {
        std::lock_guard<std::mutex> lk(aliasLock);
        return COspAliasTable::Set(this, mainAlias, overflowAlias, N, &overflowCount, insid, alias, len, L);
    }
    CInstance* FindInstByAlias(const char* alias, u8 len) override {
        std::lock_guard<std::mutex> lk(aliasLock);
        return COspAliasTable::Find(this, mainAlias, overflowAlias, N, alias, len, L);
    }
    u32 GetInstanceNumber() override { return N; }
    u8 GetMaxAliasLen() override { return L; }
    int InitAliasArray() override {
        std::lock_guard<std::mutex> lk(aliasLock);
        COspAliasTable::Init(mainAlias, overflowAlias, N, &overflowCount);
        return 1;
    }
    int ClearInstAlias(u16 insid, const char* alias, u8 len) override {
        std::lock_guard<std::mutex> lk(aliasLock);
        return COspAliasTable::Clear(mainAlias, overflowAlias, N, &overflowCount, insid, alias, len, L);
    }
    u32 GetOverflowCount() const { return overflowCount; }

    I daemon;
    I instances[N];
    TAliasEntry mainAlias[N];
    TAliasEntry overflowAlias[N];
    std::mutex aliasLock;
    u32 overflowCount = 0;
};

extern "C" {

// ---------------------------------------------------------------------------------------
// Start-up, shut-down, status
// ---------------------------------------------------------------------------------------
OSP_API BOOL32 OspInit(BOOL32 shell, u16 telnetport, const char* modulename = nullptr, u32 nodenum = 512,
                       u32 dispatchqueue = 1024);
OSP_API void OspQuit();
OSP_API BOOL32 IsOspInitd();
OSP_API void OspSetPriRealTime();
OSP_API void OspAppShow();
OSP_API void OspInstShow(u16 appid);
OSP_API void OspInstShowAll();
OSP_API void OspInstDump(u16 appid, u16 insid, u32 param);
OSP_API void RegCommand();
OSP_API BOOL32 OspSetAppPriority(u16 appid, u8 prio);
OSP_API BOOL32 OspGetAppPriority(u16 appid, u8* prio);
OSP_API void OspAppEchoTest(u16 appid);

// ---------------------------------------------------------------------------------------
// Posting and sending
// ---------------------------------------------------------------------------------------
OSP_API int OspPostMsg(u32 dstid, u16 event, const void* content, u16 length, u32 dstnode, u32 srcid, u32 srcnode,
                       u32 limit, u8 type, u32 timeout);
OSP_API int OspPost(u32 dstid, u16 event, const void* content = nullptr, u16 length = 0, u32 dstnode = 0,
                    u32 srcid = MAKEIID(0, CInstance::BY_ALIAS), u32 srcnode = 0, u32 timeout = 2000);
OSP_API int OspSend(u32 dstid, u16 event, const void* content, u16 length, u32 dstnode, u32 srcid, u32 srcnode,
                    void* ackbuf, u16 ackbuflen, u16* realacklen, u16 timeout = 1000);
OSP_API void* OspAppEntry(void* app);
}  // extern "C"

// Alias forms (C++ overloads).
OSP_API int OspPostMsg(const char* alias, u8 aliaslen, u16 dstapp, u32 dstnode, u16 event, const void* content,
                       u16 length, u32 srcid, u32 srcnode, u32 limit, u8 type);
OSP_API int OspPost(const char* alias, u8 aliaslen, u16 dstapp, u16 event, const void* content = nullptr,
                    u16 length = 0, u32 dstnode = 0, u32 srcid = MAKEIID(0, CInstance::BY_ALIAS), u32 srcnode = 0);
OSP_API int OspSend(const char* alias, u8 aliaslen, u16 dstapp, u16 event, const void* content, u16 length, u32 dstnode,
                    u32 srcid, u32 srcnode, void* ackbuf, u16 ackbuflen, u16* realacklen, u16 timeout = 1000);

extern "C" {

// ---------------------------------------------------------------------------------------
// Memory pools
// ---------------------------------------------------------------------------------------
OSP_API void* OspAllocMem(size_t size);
OSP_API void OspFreeMem(void* block);
OSP_API void OspMemShow();
OSP_API BOOL32 OspSetMemCheck(u32 flag);

// ---------------------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------------------
OSP_API void* SetTimerEx(u16 appid, u16 insid, u32 timer, u32 ms, u32 param);
OSP_API void TimerShowAll();
OSP_API void OspTimerShow();

// ---------------------------------------------------------------------------------------
// OS layer: tasks
// ---------------------------------------------------------------------------------------
OSP_API TASKHANDLE OspTaskCreate(LINUXFUNC entry, const char* name, u8 prio, u32 stacksize, uintptr_t param, u32 flags,
                                 u32* taskid = nullptr);
OSP_API BOOL32 OspTaskSetAffinity(TASKHANDLE task, u32 cpu, u8 tasktype);
OSP_API void OspTaskExit();
OSP_API BOOL32 OspTaskTerminate(TASKHANDLE task);
OSP_API BOOL32 OspTaskSuspend(TASKHANDLE task);
OSP_API BOOL32 OspTaskResume(TASKHANDLE task);
OSP_API BOOL32 OspTaskSetPriority(TASKHANDLE task, u8 prio);
OSP_API BOOL32 OspTaskGetPriority(TASKHANDLE task, u8* prio);
OSP_API TASKHANDLE OspTaskSelfHandle();
OSP_API u32 OspTaskSelfID();
OSP_API BOOL32 OspTaskHandleVerify(TASKHANDLE task);
OSP_API int OspTaskDelay(u32 ms);
OSP_API void OspTaskSafe();
OSP_API void OspTaskUnsafe();
// Releases a task handle of a task that ended (the handle of a running task stays valid
// until its task ends and this is called).
OSP_API void OspTaskHandleClose(TASKHANDLE task);

// Mailboxes.
OSP_API BOOL32 OspCreateMailbox(const char* name, u32 msgnum, u32 msgsize, MAILBOXID* rcvid, MAILBOXID* sndid);
OSP_API BOOL32 OspCloseMailbox(MAILBOXID rcvid, MAILBOXID sndid);
OSP_API BOOL32 OspSndMsg(MAILBOXID sndid, const void* data, u32 len, int timeout = 2000);
OSP_API BOOL32 OspRcvMsg(MAILBOXID rcvid, u32 timeout, void* buf, u32 len, u32* lenrcv);
OSP_API u32 OspMBAvailMsgs(MAILBOXID rcvid, u32 msgsize);

// Semaphores (also waits on a task handle until the task ends).
OSP_API BOOL32 OspSemBCreate(SEMHANDLE* sem);
OSP_API BOOL32 OspSemCCreate(SEMHANDLE* sem, u32 initcount, u32 maxcount);
OSP_API BOOL32 OspSemTake(SEMHANDLE sem);
OSP_API BOOL32 OspSemTakeByTime(SEMHANDLE sem, u32 ms);
OSP_API BOOL32 OspSemGive(SEMHANDLE sem);
OSP_API BOOL32 OspSemDelete(SEMHANDLE sem);
OSP_API void OspSemCountShow();

// Ticks and time.
OSP_API u32 OspTickGet();
OSP_API u64 OspTickGet64();
OSP_API u32 OspClkRateGet();
OSP_API BOOL32 OspGetTimeInfo(TOspTimeInfo* info);
OSP_API void OspSetTimeInfo(const TOspTimeInfo* info);

// Sockets.
OSP_API BOOL32 SockInit();
OSP_API BOOL32 SockCleanup();
OSP_API BOOL32 SockClose(SOCKHANDLE sock);
OSP_API BOOL32 SockSend(SOCKHANDLE sock, const void* data, u32 len);
OSP_API BOOL32 SockRecv(SOCKHANDLE sock, void* buf, u32 size, u32* received);
OSP_API void OspSocketInfoShow();

// Local addresses and system information.
OSP_API u16 OspAddrListGet(u32* addrs, u16 capacity);
OSP_API BOOL32 OspIsLocalHost(u32 ip);
OSP_API BOOL32 OspGetEthernetAdapterInfoAll(TOspEthernetAdapterInfoAll* all);
OSP_API BOOL32 OspGetEthernetAdapterInfo(u32 index, TOspEthernetAdapterInfo* info);
OSP_API BOOL32 OspGetCpuInfo(u8* idle);
OSP_API BOOL32 OspGetMemInfo(TOspMemInfo* info);
OSP_API BOOL32 OspGetDiskInfo(const char* path, TOspDiskInfo* info);
OSP_API void OspCpuShow();

// Serial ports ("COM%d" is the device /dev/ttyS<n-1>; a setting may name another device).
OSP_API SERIALHANDLE OspSerialOpen(u8 port);
OSP_API BOOL32 OspSerialClose(SERIALHANDLE h);
OSP_API BOOL32 OspSerialRead(SERIALHANDLE h, void* buf, u32 count, u32* read);
OSP_API BOOL32 OspSerialWrite(SERIALHANDLE h, const void* buf, u32 count, u32* written);
OSP_API BOOL32 OspGetCommTimeouts(SERIALHANDLE h, TOspCommTimeouts* t);
OSP_API BOOL32 OspSetCommTimeouts(SERIALHANDLE h, const TOspCommTimeouts* t);
OSP_API BOOL32 OspGetCommState(SERIALHANDLE h, TOspCommState* s);
OSP_API BOOL32 OspSetCommState(SERIALHANDLE h, const TOspCommState* s);
OSP_API BOOL32 OspClearCommError(SERIALHANDLE h, u32* errors, TOspCommStat* stat);
OSP_API void OspEscapeCommFunction(SERIALHANDLE h, u32 func);
OSP_API void OspPurgeComm(SERIALHANDLE h, u32 flags);

// ---------------------------------------------------------------------------------------
// Printing, logging, tracing
// ---------------------------------------------------------------------------------------
OSP_API void OspPrintf(BOOL32 screen, BOOL32 file, const char* format, ...) __attribute__((format(printf, 3, 4)));
OSP_API void OspLog(u8 level, const char* format, ...) __attribute__((format(printf, 2, 3)));
OSP_API void OspTrcPrintf(BOOL32 screen, BOOL32 file, const char* format, ...) __attribute__((format(printf, 3, 4)));
OSP_API void OspDumpPrintf(BOOL32 screen, BOOL32 file, const char* format, ...) __attribute__((format(printf, 3, 4)));
OSP_API int OspMsgTrace(BOOL32 screen, BOOL32 file, const char* text, u32 length);
OSP_API void OspCat(const char* path);
OSP_API void OspSetFileLogLevel(u16 appid, u8 level);
OSP_API void OspSetScrnLogLevel(u16 appid, u8 level);
OSP_API void OspSetLogLevel(u16 appid, u8 filelevel, u8 scrnlevel);
OSP_API void OspSetFileTrcFlag(u16 appid, u16 flag);
OSP_API void OspSetScrnTrcFlag(u16 appid, u16 flag);
OSP_API void OspSetTrcFlag(u16 appid, u16 fileflag, u16 scrnflag);
OSP_API int OspTrcAllOn();
OSP_API int OspTrcAllOff();
OSP_API void OspSendTrcOn();
OSP_API void OspSendTrcOff();
OSP_API void OspRcvTrcOn();
OSP_API void OspRcvTrcOff();
OSP_API void OspSetCallBackRecFlag(u16 appid, u32 flag);
OSP_API void OspStopScrnLog();
OSP_API void OspResumeScrnLog();
OSP_API void OspMsgDumpSet(u32 flag);
OSP_API void OspStatusMsgOutSet(u32 flag);
OSP_API BOOL32 OspOpenLogFile(const char* name, u32 maxsizekb, u32 maxfiles);
OSP_API BOOL32 OspOpenLogFileEx(const char* name, const char* dir, u32 maxsizekb, u32 maxfiles);
OSP_API BOOL32 OspCloseLogFile();
OSP_API u32 OspFileLogNum();
OSP_API u32 OspScrnLogNum();
OSP_API u32 OspLogFileNo();
OSP_API void OspLogShow();
OSP_API int OspAddEventDesc(const char* name, u16 event);
OSP_API const char* OspEventDesc(u16 event);
OSP_API void OspEventDescShow(u16 event);
OSP_API void OspAppDescAdd(u16 appid, const char* text);

// Where screen output goes besides the telnet client. A program with a console may set a
// sink (for example one writing to standard error); tests use it to read the screen log.
typedef void (*TOspScreenSink)(const char* text, u32 length, void* context);
OSP_API void OspSetScreenSink(TOspScreenSink sink, void* context);

// ---------------------------------------------------------------------------------------
// Nodes
// ---------------------------------------------------------------------------------------
struct TOspNodeAddr {
    u32 dwLocalIP;
    u16 wLocalPort;
    u32 dwPeerIP;
    u16 wPeerPort;
};

OSP_API int OspCreateTcpNode(u32 addr, u16 port, BOOL32 reuse = 0);
OSP_API u16 OspGetServerPort();  // port of the server listen socket, 0 when none
OSP_API u32 OspConnectTcpNode(u32 ip, u16 port, u16 hbinterval = 10, u8 hbcount = 3, u32 timeoutms = 0,
                              u32* localip = nullptr);
OSP_API BOOL32 OspDisconnectTcpNode(u32 node);
OSP_API BOOL32 OspIsValidTcpNode(u32 node);
OSP_API BOOL32 OspSetHBParam(u32 node, u16 interval, u8 count);
OSP_API void OspEnableNodeCheck(u32 node);
OSP_API void OspDisableNodeCheck(u32 node);
OSP_API BOOL32 OspIsNodeCheckEnable(u32 node);
OSP_API void OspNodeConnTest(u32 node);
OSP_API u32 OspNodeIpGet(u32 node);
OSP_API u32 OspNodeLastIpGet(u32 node);
OSP_API u32 OspNodeLocalIpGet(u32 node);
OSP_API BOOL32 OspGetNodeAddr(u32 node, TOspNodeAddr* addr);
OSP_API int OspNodeDiscCBReg(u32 node, u16 appid, u16 insid);
OSP_API int OspNodeDiscCBRegQ(u32 node, u16 appid, u16 insid);
OSP_API void OspNodeShow();
OSP_API void OspDispatchShow();
OSP_API BOOL32 OspSockSend(SOCKHANDLE sock, const void* data, u32 len);
OSP_API void SockChangeNotify();
OSP_API void MsgHton(CMessage* msg);
OSP_API void MsgNtoh(CMessage* msg);
OSP_API void MsgIdChange(CMessage* msg, u32 node);
OSP_API MAILBOXID SendQueIdFind(u16 appid);
OSP_API MAILBOXID RcvQueIdFind(u16 appid);
// Disconnects counted so far: reason 0 = all, 1 heartbeat, 2 send, 3 receive, 4 application.
OSP_API u32 OspNodeDisconnectCount(u32 reason);

// Wire form of a message header: 39 bytes, network byte order.
OSP_API void OspMsgHeadToWire(const CMessage* msg, u8 wire[OSP_MSG_HEAD_LEN]);
OSP_API void OspMsgHeadFromWire(const u8 wire[OSP_MSG_HEAD_LEN], CMessage* msg);

// ---------------------------------------------------------------------------------------
// Compression and dumps
// ---------------------------------------------------------------------------------------
OSP_API u32 OspGetCompressLengthBound(u32 n);
OSP_API BOOL32 OspCompressData(u8* dst, u32* dstlen, const u8* src, u32 srclen);
OSP_API BOOL32 OspUnCompressData(u8* dst, u32* dstlen, const u8* src, u32 srclen);
OSP_API BOOL32 OspCompressMessagePack(CMessage** msg, u32* totallen);
OSP_API BOOL32 OspUnCompressMessagePack(CMessage** msg, u32* totallen);
OSP_API u16 OspGetOriginEvent(const CMessage* msg);
OSP_API u32 MsgDump2Buf(char* buf, u32 buflen, const CMessage* msg);
// Allocates a message block (header, body, alias) from the pools; null when none.
OSP_API CMessage* OspMsgAlloc(u16 length, u8 aliaslen);
OSP_API u32 OspMsgTotalLen(const CMessage* msg);

// ---------------------------------------------------------------------------------------
// SOCKS5
// ---------------------------------------------------------------------------------------
struct TOspSock5Proxy {
    u32 m_dwProxyIP;   // network order
    u16 m_wProxyPort;  // host order
    u8 m_byAuthenNum;
    u8 m_abyAuthenMethod[255];
    char m_achUseName[65];
    char m_achPassword[65];
};
OSP_API SOCKHANDLE OspConnectToSock5Proxy(const TOspSock5Proxy* proxy, u32 timeoutms, u32 reserved = 0);
OSP_API u32 OspConnectTcpNodeThroughSock5Proxy(const TOspSock5Proxy* proxy, u32 ip, u16 port, u16 hbinterval,
                                               u8 hbcount, u32 timeoutms, u32* localip = nullptr, u32 reserved = 0);
OSP_API BOOL32 OspUdpAssociateThroughSock5Proxy(SOCKHANDLE sock, u32 clientip, u16 clientport, u32* relayip,
                                                u16* relayport, u32 timeoutms);
OSP_API BOOL32 OspDisConnectFromSock5Proxy(SOCKHANDLE sock);

// ---------------------------------------------------------------------------------------
// Telnet debug shell
// ---------------------------------------------------------------------------------------
// A debug command receives ten word-sized arguments: numbers as their value, quoted texts
// as the address of the text. Libraries register their commands by name; the shell calls
// nothing else.
typedef intptr_t (*TOspCmdFunc)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                intptr_t, intptr_t);
OSP_API BOOL32 OspRegCommand(const char* name, TOspCmdFunc func, const char* usage);
OSP_API BOOL32 OspUnRegCommand(const char* name);
OSP_API void OspTelAuthor(const char* user, const char* password);
OSP_API BOOL32 OspSetPrompt(const char* prompt);
OSP_API BOOL32 OspRegistModule(const char* module);
OSP_API BOOL32 TelePrint(const char* text);
OSP_API void TeleCmdEcho(const char* text, u32 len);
OSP_API void OspShellStart();
OSP_API void OspShellExit();
OSP_API u16 OspTelnetPort();  // port the shell listens on, 0 while it does not
// The argument (0 = first) of the command the shell is running on this thread, as typed,
// whether it was passed as a number or as a text; nullptr outside a command or past the last.
OSP_API const char* OspCmdArgText(u32 index);
OSP_API void osphelp();
OSP_API void ospver();
OSP_API void OspCmdFuncEnable();

// ---------------------------------------------------------------------------------------
// Test agent
// ---------------------------------------------------------------------------------------
OSP_API u16 OspAgentStart(u16 port);

}  // extern "C"

// ---------------------------------------------------------------------------------------
// INI-file and text helpers, DES and AES
// ---------------------------------------------------------------------------------------
#include "platform/osp/osp_ini.h"
#include "platform/osp/osp_cipher.h"

#endif
