// Library-wide state of the transport: the start-up semaphores, the control socket, the socket
// lists and the two tasks. Created by VxvSocketStartup and cleared by the last VxvSocketCleanup.
#pragma once

#include <atomic>
#include <mutex>

#include "media/transport/net_os.h"

class CVxvSocket;
class CVxvMediaSnd;
class CVxvMediaRcv;

struct TMedianetGlobals {
    std::atomic<s32> nRefCount{0};
    // Semaphores, created by start-up in this order.
    mnos::Sem hTaskExitSem = nullptr;
    mnos::Sem hCtlMsgSem = nullptr;
    mnos::Sem hMediaRcvSem = nullptr;
    mnos::Sem hMediaSndSem = nullptr;
    mnos::Sem hSndSockSem = nullptr;
    mnos::Sem hRandomSem = nullptr;
    mnos::Sem hRawSocketSem = nullptr;
    u32 dwRandomSeed = 0;

    int hWatchSocket = -1;
    u16 wWatchPort = 0;
    u32 dwCtlMsgNum = 0;

    // Changed only by the receive task, under rcvSockLock; the shell's lists read under it.
    std::mutex rcvSockLock;
    s32 nRcvSockCount = 0;
    CVxvSocket* apRcvSock[512]{};
    // Guarded by hSndSockSem.
    s32 nSndSockCount = 0;
    CVxvSocket* apSndSock[1024]{};

    int hRawSocket = -1;
    std::atomic<bool> bExitRcvTask{false};
    std::atomic<bool> bExitRtcpTask{false};
    std::atomic<bool> bRtcpTaskRunning{false};
    mnos::Task hRcvTask = nullptr;
    mnos::Task hRtcpTask = nullptr;

    // Callback timing (ms of local time), printed and reset by pdbginfo from other threads.
    std::atomic<u32> dwPackCbStart{0}, dwPackCbFlag{0}, dwPackCbMax{0};
    std::atomic<u32> dwFrameCbStart{0}, dwFrameCbFlag{0}, dwFrameCbMax{0};
};
extern TMedianetGlobals g_tMn;
// The version text of the build (shown by the version command and VxvGetMedianetVer).
extern const char g_achMedianetVersion[];

// True once VxvSocketStartup has succeeded and until the last clean-up.
inline bool MedianetStarted() { return g_tMn.nRefCount.load() > 0 && g_tMn.hCtlMsgSem != nullptr; }

// A random 15-bit number from the library's seeded generator (every random SSRC is one).
u32 MedianetRandom();
// Called by the RTCP task once per report period.
void MedianetRtcpReportPass();

// The sender and receiver tables (shell commands and the RTCP task walk them).
void MedianetTableLock(bool bSnd);
void MedianetTableUnlock(bool bSnd);
void MedianetTableAdd(CVxvMediaSnd* p);
void MedianetTableAdd(CVxvMediaRcv* p);
void MedianetTableRemove(CVxvMediaSnd* p);
void MedianetTableRemove(CVxvMediaRcv* p);
// Entries of the tables by 0-based position (null outside the table); the shell commands
// address them 1-based.
s32 MedianetSndCount();
s32 MedianetRcvCount();
CVxvMediaSnd* MedianetSndAt(s32 i);
CVxvMediaRcv* MedianetRcvAt(s32 i);
