// Process-wide state of the platform shared between its own files (not for callers).
#ifndef PLATFORM_OSP_OSP_INTERNAL_H
#define PLATFORM_OSP_OSP_INTERNAL_H

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/osp/osp.h"

namespace osp {

// A record pointer written into a mailbox is, when the mailbox is drained, read back through
// another description of the same pipe, where ThreadSanitizer sees no hand-over between the
// writer and the reader; the hand-over is declared to it (nothing in other builds).
#if defined(__SANITIZE_THREAD__)
#define OSP_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OSP_THREAD_SANITIZER 1
#endif
#endif
#if defined(OSP_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
inline void MailboxHandOver(void* record) { __tsan_release(record); }
inline void MailboxTakeOver(void* record) { __tsan_acquire(record); }
#else
inline void MailboxHandOver(void*) {}
inline void MailboxTakeOver(void*) {}
#endif

// Start-up state (osp_init.cpp).
extern std::atomic<u32> g_initd;
extern std::atomic<u32> g_quitting;
SEMHANDLE InitLock();
const char* ModuleName();
extern const char* const kVersion;

// Applications (app.cpp).
CApp* AppGet(u16 appid);  // null for ids outside 1..512 or not in use
void AppTableSet(u16 appid, CApp* app);
// Queues a message into an application's mailbox; false when the application is gone or
// quitting, or its mailbox stayed full for `timeout` ms (the message is then the caller's).
bool AppMailboxSend(CApp* app, CMessage* msg, u32 timeout);
MAILBOXID AppQueueId(u16 appid, bool send);  // the mailbox ids of a live application, or 0
extern std::atomic<u32> g_maxMsgWaiting;     // "current max message waiting"
extern std::atomic<u32> g_maxInstInterval;
extern std::atomic<u32> g_maxSendInterval;  // "current max send interval": longest send to a node, ms
extern std::atomic<u32> g_maxRecvInterval;  // "current max recv interval": longest receive of a body, ms
extern std::atomic<u32> g_gloFailPostApp;
extern std::atomic<u32> g_gloFailPostNode;
extern std::atomic<u32> g_gloFailDispNode;

// Synchronous replies of OspSend (sync_reply.cpp). A reply is taken only while a request
// with the same tag waits for it, and only from the node the request went to.
u16 SyncTagNext();
void SyncReplyBegin(u16 tag, u32 node);
// Offers a reply; true when it was the awaited one (body copied). Frees nothing.
bool SyncReplyOffer(u16 tag, u32 fromnode, const u8* body, u16 len);
// Waits for the reply; 0 got it, 3 time-out. Copies at most buflen bytes.
int SyncReplyWait(u32 timeoutms, void* buf, u16 buflen, u16* reallen, bool* toolarge);
void SyncReplyEnd();

// Posting (post.cpp): the one place where a message block is built. `tag` goes into the
// header's reserved word (the request tag of synchronous requests and their acks).
int PostMsgTagged(u32 dstid, u16 event, const void* content, u16 length, u32 dstnode, u32 srcid, u32 srcnode, u32 limit,
                  u8 type, u32 timeout, const char* alias, u8 aliaslen, u16 tag);
// Puts a built message into a local application's mailbox; 0 queued, 1 refused (freed).
int MailboxPut(CApp* app, CMessage* msg, u32 limit, u32 timeout, bool aliasForm);

// Memory pools (mem_pool.cpp).
void PoolsCreate();
void PoolsDestroy();
void* TimerRecordAlloc();
void TimerRecordFree(void* p);
u32 TimerRecordFreeCount();
void* InstTimerEntryAlloc();
void InstTimerEntryFree(void* p);

// Logging (log_system.cpp).
BOOL32 LogSysInit();
void LogSysStop();
u8 GlobScrnLevel();
u8 GlobFileLevel();
extern std::atomic<u32> g_sendTrace;
extern std::atomic<u32> g_rcvTrace;
extern std::atomic<u32> g_longMsgTrace;
extern std::atomic<u32> g_statusMsgOut;
extern std::atomic<u16> g_globFileTrc;
extern std::atomic<u16> g_globScrnTrc;
void EnqueueText(u32 kind, BOOL32 screen, BOOL32 file, const char* text, u32 len);
void RegisterPlatformEvents();
void EventTablesFree();
// Formats a log text into buf (MAX_LOG_MSG_LEN + 1 bytes); the length, or -1 after the
// failure line naming `who` went to standard output.
int FormatText(char* buf, const char* who, const char* format, va_list ap);
void VPrint(u32 kind, BOOL32 screen, BOOL32 file, const char* who, const char* format, va_list ap);
// Trace of a message: header text plus the dump, to screen/file per the flags.
void TraceMsg(BOOL32 screen, BOOL32 file, const CMessage* msg, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Holds off a termination of the calling task (OspTaskTerminate) for its lifetime: for
// work that must not stop halfway, such as freeing a message in hand or closing a mailbox.
class NoCancelScope {
public:
    NoCancelScope() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_); }
    ~NoCancelScope() { pthread_setcancelstate(old_, nullptr); }
    NoCancelScope(const NoCancelScope&) = delete;
    NoCancelScope& operator=(const NoCancelScope&) = delete;

private:
    int old_ = 0;
};

// Task registry (os_task.cpp).
BOOL32 TaskRegistryAdd(u32 id, TASKHANDLE h, const char* name);
void TaskRegistryRemoveSelf();
void TaskRegistryWaitAll(u32 ms);
void TaskRegistryForEach(void (*fn)(TASKHANDLE, const char*));
BOOL32 TaskEnded(TASKHANDLE h);

// Timers (timer.cpp).
BOOL32 TimerSysInit();
void KillAllInstTimers(CInstance* ins);
void InstTimerLockDelete(CInstance* ins);  // under the timer lock: the timer task may be using it
void TimerSysStop();

// Nodes (node_pool.cpp, post_daemon.cpp, dispatch_pool.cpp, node_man.cpp).
BOOL32 NodePoolAlloc(u32 nodes, u32 queue);
BOOL32 NodePoolInit();  // creates the node manager and powers it on
u32 NodeCount();
u32 NodeRegister(SOCKHANDLE sock, u32 peerip, u16 hbinterval, u8 hbcount);
// Writes the socket's local address to *localip, when localip is given.
void StoreLocalIp(SOCKHANDLE s, u32* localip);
void NodeDelete(u32 node, u32 reason);
void NodeCheck();
void NodeFlagEchoAnswered(u32 node);
bool NodeSetCompress(u32 node);  // true when the flag changed from 0 to 1
bool NodeInUse(u32 node);
bool NodeCompress(u32 node);
bool NodeCheckEnabled(u32 node);
SOCKHANDLE NodeSocket(u32 node);
// The dispatch task's hold on a node's socket while it writes: a node deleted meanwhile
// has its socket shut down at once, but closed (and its number reused) only after the release.
SOCKHANDLE NodeSocketLease(u32 node);  // -1 when the node is not in use
void NodeSocketRelease(SOCKHANDLE s);
void NodeSendStat(u32 node, u32 ms, u16 event, u32 len);
void NodePostCompressSupport(u32 node);
void NodeReceive(u32 node);  // one receive step (post daemon)
// Closes the sockets of deleted nodes that no send holds; `closed` gets their numbers.
void NodeCloseAllSockets(std::vector<SOCKHANDLE>* closed = nullptr);
BOOL32 DispatchSysInit();
void DispatchQueueSize(u32 q);
void DispatchSysExit();
int NodeMsgPost(u32 node, CMessage* msg, u32 len);
BOOL32 WakePairCreate();
void WakePairClose();
BOOL32 PostDaemonStart();
void NodeManResetCounters();
SOCKHANDLE ServerSock();
u32 ServerSockSerial();  // changes whenever a server socket is made
u16 ServerPort();
SOCKHANDLE LocalInSock();
SOCKHANDLE LocalOutSock();
SOCKHANDLE CreateTcpNodeNoRegist(u32 ip, u16 port, BOOL32 reuse, int backlog);
void SetNodeSockOptions(SOCKHANDLE s, const char* who);
// Closes the server node's listen socket, so that OspCreateTcpNode can make it again.
void ServerSockClose();
// Starts the ICE proxy when the P2P channel services are installed; true otherwise too.
BOOL32 IceProxySysInit();
// Delivers a message received from a node into its application's mailbox (or frees it).
void DeliverFromNode(u32 node, CMessage* msg);

// Telnet shell (telnet_shell.cpp).
BOOL32 TeleDaemonStart(u16 port);
void TeleClose();
u32 TelnetListenSock();
u32 TelnetClientSock();
void ShellRegisterPlatformCommands();
// The platform's log, trace, node and shell set-up commands, for the shell.
void ShellRegisterDebugCommands();
// While a shell command runs: the text of its argument k (from 0) when the shell passed that
// argument as the address of its text, else null.
const char* ShellTextArg(int k);

// Ip text helper: "a.b.c.d" of an address in network order.
const char* IpText(u32 ip, char buf[16]);
void IpBytes(u32 ip, u32 out[4]);

// Messages (message.cpp).
void FreeMsg(CMessage* msg);
// Frees every message still waiting in a mailbox that is about to be closed.
void DrainMailbox(MAILBOXID rcv);
// Takes up to len bytes from a mailbox without waiting; false when it is empty or closed.
bool MailboxTryRead(MAILBOXID rcvid, void* buf, u32 len, u32* lenrcv);
// OspRcvMsg for a reader that may take its records up to `lingerMs` late: on an empty
// mailbox it first waits that long without writers waking it, then as OspRcvMsg waits.
// Records and their order are the same; 0 reads exactly as OspRcvMsg.
bool MailboxRcvLingering(MAILBOXID rcvid, u32 lingerMs, void* buf, u32 len, u32* lenrcv);
// The same for a mailbox of other blocks, each handed to `release`.
void DrainMailboxWith(MAILBOXID rcv, void (*release)(void*));

}  // namespace osp

#endif
