// Start-up of the record/play service, the player manager's two tasks and the command
// hand-over between calling threads and the manager.
#include "rps.h"
#include "rps_bp2file_internal.h"
#include "rps_player.h"
#include "rps_recorder.h"
#include "rps_syncgrp.h"
#include "rps_print.h"
#include "platform/osapi/osapi.h"
#include "platform/osapi/osapi_task.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// The port the debug shell of the small OS layer is asked for.
constexpr uint16_t kOsApiShellPort = 2500;

// Commands for a manager's own block. A player's, recorder's or backuper's block has its own
// numbering, where 3 starts and 4 stops, so a number has a meaning only together with its block. 0
// cannot be a command, since ExecPending reads it as an empty block.
enum : uint32_t { MGR_CMD_GET = 1, MGR_CMD_PUT = 2, MGR_CMD_GRP_SET = 3, MGR_CMD_GRP_START = 4 };

// The player manager: PlyMgrTask runs commands and the send procedures, readMgrTask the read
// procedures, each once per period. The threads keep the scheduler's default affinity and
// priority.
struct CPlyMgr {
    std::atomic<int> nPrint{0};  // 1: print the players in use, 2: all, at the next cycle
    std::vector<std::unique_ptr<CRpsPlayer>> vecPly;
    std::vector<std::unique_ptr<CSyncGrp>> vecGrp;
    TCmdBlock tCmd;
    // One flag for the manager's block and the blocks of all its players: when it is set, the task
    // looks through every one of them.
    std::atomic<bool> bCmdPending{false};
    std::atomic<bool> bStop{false};
    std::atomic<bool> bRunning{false};  // PlyMgrTask is in its loop
    COsApiTask thPly, thRead;
    // Both times are in milliseconds: the length of a task cycle, and how long CmdSend waits for
    // an acknowledgement.
    uint32_t dwPeriod = 40;
    uint32_t dwTimeout = 10000;
};

// The backup manager: bp2fileMgrTask runs the backupers' commands and work procedures.
struct CBakMgr {
    std::atomic<int> nPrint{0};  // 1: print the backupers in use at the next cycle
    std::vector<std::unique_ptr<CBp2File>> vecBak;
    TCmdBlock tCmd;
    std::atomic<bool> bCmdPending{false};
    std::atomic<bool> bStop{false};
    std::atomic<bool> bRunning{false};  // its task is in its loop
    COsApiTask th;
    uint32_t dwPeriod = 40;
    uint32_t dwTimeout = 10000;
};

// The recorder manager: RecMgrTask runs the recorders' commands, flushes the started ones
// and trims the buffers of the others.
struct CRecMgr {
    // Declared before vecRec, so it is destroyed after the recorders that were created with it.
    CRtpPool pool;
    std::atomic<int> nPrint{0};         // 1: print the started recorders, 2: all, at the next cycle
    std::atomic<uint64_t> qwRounds{0};  // rounds that flushed and trimmed every recorder
    std::vector<std::unique_ptr<CRpsRecorder>> vecRec;
    TCmdBlock tCmd;
    std::atomic<bool> bCmdPending{false};
    std::atomic<bool> bStop{false};
    std::atomic<bool> bRunning{false};  // its task is in its loop
    COsApiTask th;
    uint32_t dwPeriod = 40;
    uint32_t dwTimeout = 10000;
};

// All that lives from RPSInit to RPSQuit. The tasks hold plain pointers to the managers inside it,
// so the object must not move while they run; moving the unique_ptr that owns it leaves it in
// place.
struct TRpsState {
    RPInitParam tParam;
    CRecMgr rec;
    CPlyMgr mgr;
    CBakMgr bak;
    bool bOsApiOurs = false;  // the start-up started the OS layer
};

// Guards the pointer, not the managers behind it; those have their own atomics and the mutex of
// each command block.
std::mutex g_mtxState;
std::unique_ptr<TRpsState> g_pState;

// Takes the pending command of a block, runs it and acknowledges it unless a newer one came.
template <typename F>
void ExecPending(TCmdBlock& b, F&& fnRun) {
    uint32_t dwCmd;
    std::vector<uint8_t> vecArgs;
    uint64_t qwSeq;
    {
        std::lock_guard<std::mutex> lk(b.mtx);
        // The manager's flag does not tell which block was filled, so most blocks are found empty
        // here.
        if (b.dwCmd == 0) return;
        dwCmd = b.dwCmd;
        // Clearing the number takes the command out of the block. The arguments are copied too, so
        // that the command runs without the mutex and another caller can put in the next one
        // meanwhile.
        b.dwCmd = 0;
        vecArgs = b.vecArgs;
        qwSeq = b.qwSeq;
    }
    uint16_t wAck = fnRun(dwCmd, vecArgs);
    std::lock_guard<std::mutex> lk(b.mtx);
    // If command 8 was put in while 7 was running, the result of 7 is dropped: its caller has been
    // overtaken, and the caller of 8 must not wake up with an answer that is not its own.
    if (b.qwSeq == qwSeq) {
        b.wAck = wAck;
        b.qwAckSeq = qwSeq;
        b.cv.notify_all();
    }
}

// The debug switch that prints the size of each object the start-up makes.
constexpr uint32_t kAllocPrintBit = 0x400;

// The size is the object's own sizeof; memory it allocates by itself is not in the figure.
void PrintAlloc(const char* szWhat, size_t nBytes) {
    if (rps_detail_on(kAllocPrintBit)) RPS_PRINT(RPS_LVL_INFO, "[RPS] mem alloc %s: %u.\n", szWhat, unsigned(nBytes));
}

// The debug switch that traces every command handed to a player or its manager.
constexpr uint32_t kTraceCmdBit = 0x200;

// The name a command's log lines give its target: a player by its index, else its manager.
std::string CmdTarget(int nPlayer) {
    return nPlayer >= 0 ? "[RPS PLY " + std::to_string(nPlayer) + "]" : std::string("[RPS PLY_MGR]");
}

template <typename M>
uint16_t CmdSend(M& m, TCmdBlock& b, uint32_t dwCmd, const void* pArgs, size_t nLen, int nPlayer = -1) {
    // CmdSend puts a command into a block and blocks until the manager's task has run it or the
    // timeout has passed. It must not be called from that task, which would then wait for itself
    // until the timeout.
    const std::string strTarget = CmdTarget(nPlayer);
    const bool bTrace = rps_detail_on(kTraceCmdBit);
    if (bTrace) RPS_PRINT(RPS_LVL_INFO, "%s SendCmd:%d\n", strTarget.c_str(), int(dwCmd));
    std::unique_lock<std::mutex> lk(b.mtx);
    // A block holds one command. One that has not been taken yet is replaced by the new one, and
    // its caller ends in the timeout.
    if (b.dwCmd && bTrace) RPS_PRINT(RPS_LVL_INFO, "%s LastCmd: %d not executed\n", strTarget.c_str(), int(b.dwCmd));
    b.dwCmd = dwCmd;
    // The arguments are copied as bytes and cut at 1024, so a larger structure would arrive
    // incomplete. A command without arguments passes null and length 0, which gives an empty
    // range.
    b.vecArgs.assign(static_cast<const uint8_t*>(pArgs),
                     static_cast<const uint8_t*>(pArgs) + std::min<size_t>(nLen, 1024));
    uint64_t qwMine = ++b.qwSeq;
    // Set while the mutex is held and the block is already filled. A task that sees the flag waits
    // for the mutex and then finds the command; with the flag set before the lock, it could clear
    // it, find an empty block and leave the command lying.
    m.bCmdPending = true;
    // Waiting releases the mutex, which lets the task take the command. The own sequence number is
    // compared, so a wake-up meant for another caller of the same block does not end the wait.
    if (!b.cv.wait_for(lk, std::chrono::milliseconds(m.dwTimeout), [&] { return b.qwAckSeq == qwMine; })) {
        RPS_PRINT(RPS_LVL_ERR, "%s SendCmd:%d fail, timeout:%u\n", strTarget.c_str(), int(dwCmd), m.dwTimeout);
        // The command is not withdrawn: the task may still run it later, so a timeout does not
        // mean that nothing happened.
        return RPS_ERR_TIMEOUT;
    }
    if (bTrace) RPS_PRINT(RPS_LVL_INFO, "%s SendCmd:%d, Ack:%d\n", strTarget.c_str(), int(dwCmd), int(b.wAck));
    return b.wAck;
}

// Makes players the members of a group (none: the group is emptied); each must be in use
// and not started.
uint16_t GrpSet(CPlyMgr& m, const std::vector<uint8_t>& a) {
    // The layout is the group, the number of players and then their indexes. The array starts as
    // zeros, so arguments that are too short read as 0.
    uint32_t adw[2 + GRP_MAX_MEMBERS] = {};
    if (!a.empty()) memcpy(adw, a.data(), std::min(a.size(), sizeof(adw)));
    const uint32_t dwGrp = adw[0], dwNum = adw[1];
    if (dwGrp >= m.vecGrp.size()) return RPS_ERR_GRP_NUM;
    if (dwNum > GRP_MAX_MEMBERS) return RPS_ERR_NULL;
    CSyncGrp& g = *m.vecGrp[dwGrp];
    // All players are checked before anything is changed, so a refused list leaves the group as it
    // was.
    for (uint32_t i = 0; i < dwNum; ++i) {
        if (adw[2 + i] >= m.vecPly.size()) return RPS_ERR_PLY_ID;
        // The whole state word is compared: a free player fails, and so does one with any further
        // bit beside PLY_USED.
        if (m.vecPly[adw[2 + i]]->dwState != PLY_USED) return RPS_ERR_STATE;
        // A player is a member once: a second slot would never report.
        if (std::find(adw + 2, adw + 2 + i, adw[2 + i]) != adw + 2 + i) {
            RPS_PRINT(RPS_LVL_ERR, "[RPS PLY_MGR] grp set fail. player %u listed twice.\n", adw[2 + i]);
            return RPS_ERR_PLY_ID;
        }
    }
    // The old members are released first. A player that is in the old and the new list gets
    // command 14 here and command 13 below, and so ends up in the group.
    std::vector<uint8_t> vecNone;
    for (uint32_t i = 0; i < g.dwMembers; ++i)
        if (g.at[i].dwPlayer < m.vecPly.size()) player_cmd_assign(*m.vecPly[g.at[i].dwPlayer], 14, vecNone, 0);
    // A player that joins leaves the group it was in, which would otherwise wait on it.
    for (uint32_t i = 0; i < dwNum; ++i) {
        CSyncGrp* pOld = m.vecPly[adw[2 + i]]->pGrp;
        if (!pOld || pOld == &g) continue;
        // The old group's lock ends with each turn of the loop, before the new group's lock is
        // taken, so two group locks are not held together.
        std::lock_guard<std::mutex> lkOld(pOld->mtx);
        pOld->RemoveMember(adw[2 + i]);
    }
    std::lock_guard<std::mutex> lk(g.mtx);
    g.SetMembers(adw + 2, dwNum);
    CSyncGrp* pGrp = &g;
    // The argument is the pointer's own bytes, not the group's contents; it works because the
    // player lives in the same process and the groups stay in place until the service ends.
    std::vector<uint8_t> vecGrp(reinterpret_cast<uint8_t*>(&pGrp), reinterpret_cast<uint8_t*>(&pGrp) + sizeof(pGrp));
    // Called directly, since this already is the task that runs the players' commands; sending
    // them would wait for itself. The group's mutex is held here, so the handling of command 13
    // must not lock it again.
    for (uint32_t i = 0; i < dwNum; ++i) player_cmd_assign(*m.vecPly[adw[2 + i]], 13, vecGrp, 0);
    return RPD_OK;
}

// Runs a manager command in PlyMgrTask, so handing out and taking back players needs no lock
// between callers. The result is the acknowledgement that CmdSend returns; for MGR_CMD_GET that is
// the player's index.
uint16_t MgrDo(CPlyMgr& m, uint32_t dwCmd, const std::vector<uint8_t>& a) {
    if (dwCmd == MGR_CMD_GRP_SET) return GrpSet(m, a);
    if (dwCmd == MGR_CMD_GRP_START) {
        // Missing arguments leave a group number that fails the range check below.
        uint32_t dwGrp = 0xFFFFFFFF;
        if (!a.empty()) memcpy(&dwGrp, a.data(), std::min(a.size(), sizeof(dwGrp)));
        if (dwGrp >= m.vecGrp.size()) return RPS_ERR_GRP_NUM;
        std::lock_guard<std::mutex> lk(m.vecGrp[dwGrp]->mtx);
        m.vecGrp[dwGrp]->dwStat |= GRP_STAT_START;
        return RPD_OK;
    }
    // For MGR_CMD_GET a first value of -1 asks for event 0. For MGR_CMD_PUT the first value is the
    // player and a second value of -1 asks for event 3.
    int32_t anArg[2] = {0, 0};
    memcpy(anArg, a.data(), std::min<size_t>(a.size(), sizeof(anArg)));
    if (dwCmd == MGR_CMD_GET) {
        // The free player with the lowest index is taken.
        for (auto& p : m.vecPly)
            if (!(p->dwState & PLY_USED)) {
                p->dwState |= PLY_USED;
                RPS_PRINT(RPS_LVL_INFO, "[RPS PLY_MGR] Get player %u success.\n", p->dwID);
                if (anArg[0] == -1) rps_event(0, p->dwID);
                // RPSInit allows 64 players, so an index is at most 63 and cannot be mistaken for
                // the 0xFFFF that means none is free.
                return uint16_t(p->dwID);
            }
        return 0xFFFF;
    }
    if (dwCmd == MGR_CMD_PUT) {
        if (anArg[0] < 0 || size_t(anArg[0]) >= m.vecPly.size()) {
            RPS_PRINT(RPS_LVL_ERR, "ply_mgr_do_put_player() fail. dwPlayerID: %d\n", anArg[0]);
            return RPS_ERR_PLY_ID;
        }
        CRpsPlayer& p = *m.vecPly[size_t(anArg[0])];
        uint32_t s = p.dwState;
        // The player must be in use and nothing more: a started one falls through to the state
        // error below and has to be stopped first.
        if (s == PLY_USED) {
            // A closed player leaves its group, which would otherwise wait on it, and is
            // handed out again without one.
            if (CSyncGrp* pGrp = p.pGrp) {
                std::lock_guard<std::mutex> lk(pGrp->mtx);
                pGrp->RemoveMember(p.dwID);
            }
            std::vector<uint8_t> vecNone;
            player_cmd_assign(p, 14, vecNone, 0);
            // The state is cleared after the player has left its group, so it becomes free without
            // ties to its last user.
            p.dwState = 0;
            if (anArg[1] == -1) rps_event(3, p.dwID);
            return RPD_OK;
        }
        // Closing a player that is already free is no error.
        if (s == 0) return RPD_OK;
        RPS_PRINT(RPS_LVL_ERR, "[P_M]P pyer%uerr S:0x%x.\n", p.dwID, s);
        return RPS_ERR_STATE;
    }
    return RPD_OK;
}

// The service's tasks: priority, stacks, and how long start-up waits for each to run.
constexpr uint8_t kTaskPriority = 60;
constexpr uint32_t kRecStack = 2u << 20;
constexpr uint32_t kPlyStack = 4u << 20;
// 100 polls of 20 ms give each manager about 2 seconds to report that it runs.
constexpr int kTaskStartPolls = 100;
constexpr int kTaskStartPollMs = 20;

template <typename M, typename F>
void TaskLoop(M& m, F&& fnCycle) {
    // TaskLoop runs one cycle per period until bStop is set. The due time moves on by whole
    // periods, not from the end of a cycle, so lost time is made up: with a period of 40, if the
    // cycle due at 1000 ends at 1100, those due at 1040 and 1080 follow at once and the next waits
    // for 1120.
    uint64_t qwDue = rps_clock_ms();
    while (!m.bStop) {
        uint64_t qwNow = rps_clock_ms();
        if (qwDue > qwNow) {
            // After a cycle the due time is at most one period ahead, so a distance of more than
            // ten means the clock went back. The schedule then starts again one period from now
            // instead of sleeping through the gap.
            if (qwDue - qwNow > 10ull * m.dwPeriod) qwDue = qwNow + m.dwPeriod;
            // A single sleep is no longer than a period, so bStop is seen soon after it is set.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(qwDue - qwNow, m.dwPeriod)));
            continue;
        }
        // More than 5 seconds behind, the missed cycles are dropped; at a period of 40 they would
        // be over 125 cycles run in a row.
        if (qwNow - qwDue > 5000) qwDue = qwNow;
        fnCycle(qwNow);
        qwDue += m.dwPeriod;
    }
}

void PlyMgrTask(CPlyMgr* pm) {
    CPlyMgr& m = *pm;
    RPS_PRINT(RPS_LVL_INFO, "[RPS PLY_MGR] PlyMgrTask is Running.\n");
    m.bRunning = true;
    TaskLoop(m, [&m](uint64_t qwNow) {
        // The flag is cleared before the blocks are read. A command that comes in during the
        // reading sets it again and is found in the next cycle at the latest.
        if (m.bCmdPending.exchange(false)) {
            // The manager's own command goes first, so a change of a group or of a player's use is
            // in effect before the players' commands of the same cycle.
            ExecPending(m.tCmd, [&m](uint32_t c, const std::vector<uint8_t>& a) { return MgrDo(m, c, a); });
            for (auto& p : m.vecPly)
                ExecPending(p->tCmd, [&p, qwNow](uint32_t c, const std::vector<uint8_t>& a) {
                    return player_cmd_assign(*p, c, a, qwNow);
                });
            // A cycle that ran commands sends nothing; the send procedures go on with the next
            // one.
            return;
        }
        // Taking the request resets it, so each request prints once.
        if (int n = m.nPrint.exchange(0)) {
            uint32_t dwUsed = 0;
            for (auto& p : m.vecPly) {
                const bool bUsed = (p->dwState & PLY_USED) != 0;
                dwUsed += bUsed;
                if (bUsed || n == 2) rps_print_player(*p);
            }
            OsApi_Printf(1, 0, "[RPS PLY_MGR] Total in use: %u\n\n", dwUsed);
        }
        for (auto& p : m.vecPly) player_play_proc(*p, qwNow);
    });
    RPS_PRINT(RPS_LVL_INFO, "[RPS PLY_MGR] PlyMgrTask Exited.\n");
    m.bRunning = false;
}

// Shares the stop flag and the period with PlyMgrTask but runs beside it in a thread of its own.
// Both walk vecPly without a lock, which holds because the vector is not changed after RPSInit has
// filled it.
void ReadMgrTask(CPlyMgr* pm) {
    TaskLoop(*pm, [pm](uint64_t) {
        for (auto& p : pm->vecPly) rawdata_read_proc(*p);
    });
}

uint16_t BakMgrDo(CBakMgr& m, uint32_t dwCmd, const std::vector<uint8_t>& a) {
    // The start value makes a put without arguments fail the range check.
    int32_t nArg = -1;
    memcpy(&nArg, a.data(), std::min<size_t>(a.size(), sizeof(nArg)));
    if (dwCmd == MGR_CMD_GET) {
        for (auto& b : m.vecBak)
            if (!(b->dwState & BAK_USED)) {
                b->dwState |= BAK_USED;
                RPS_PRINT(RPS_LVL_INFO, "[RPS BAK_MGR] Get backuper %u success.\n", b->dwID);
                return uint16_t(b->dwID);
            }
        return 0xFFFF;
    }
    if (dwCmd == MGR_CMD_PUT) {
        if (nArg < 0 || size_t(nArg) >= m.vecBak.size()) {
            RPS_PRINT(RPS_LVL_ERR, "[RPS BAK_MGR] bak_mgr_do_put_backuper() fail. dwBakrID: %d\n", nArg);
            return RPS_ERR_BAK_ID;
        }
        CBp2File& b = *m.vecBak[size_t(nArg)];
        // Stricter than for players: a backuper that is already free is refused as well, not just
        // one that is still working.
        if (b.dwState != BAK_USED) {
            RPS_PRINT(RPS_LVL_ERR, "[RPS BAK_MGR] Put backuper %u fail. Status: 0x%x.\n", b.dwID, b.dwState.load());
            return RPS_ERR_BAK_STATE;
        }
        b.dwState = 0;
        return RPD_OK;
    }
    return RPD_OK;
}

void BakMgrTask(CBakMgr* pm) {
    CBakMgr& m = *pm;
    RPS_PRINT(RPS_LVL_INFO, "[RPS BAK_MGR] BakMgrTask is Running.\n");
    m.bRunning = true;
    TaskLoop(m, [&m](uint64_t) {
        if (m.bCmdPending.exchange(false)) {
            ExecPending(m.tCmd, [&m](uint32_t c, const std::vector<uint8_t>& a) { return BakMgrDo(m, c, a); });
            for (auto& b : m.vecBak)
                ExecPending(b->tCmd,
                            [&b](uint32_t c, const std::vector<uint8_t>& a) { return bp2file_cmd_assign(*b, c, a); });
            return;
        }
        if (m.nPrint.exchange(0)) {
            uint32_t dwUsed = 0;
            for (auto& b : m.vecBak)
                if (b->dwState & BAK_USED) {
                    ++dwUsed;
                    bp2file_print(*b);
                }
            OsApi_Printf(1, 0, "[RPS BAK_MGR] Total in use: %u\n\n", dwUsed);
        }
        // Every backuper gets its turn, used or not, so the work procedure itself has to cope with
        // an idle one.
        for (auto& b : m.vecBak) bp2file_work_proc(*b);
    });
    RPS_PRINT(RPS_LVL_INFO, "[RPS BAK_MGR] BakMgrTask Exited.\n");
    m.bRunning = false;
}

void RecMgrTask(CRecMgr* pm) {
    CRecMgr& m = *pm;
    RPS_PRINT(RPS_LVL_INFO, "[RPS REC_MGR] RecMgrTask is Running.\n");
    m.bRunning = true;
    TaskLoop(m, [&m](uint64_t) {
        if (m.bCmdPending.exchange(false)) {
            // Recorders are addressed by their fixed index and are not handed out or taken back,
            // so only their own blocks are read.
            for (auto& r : m.vecRec)
                ExecPending(r->tCmd,
                            [&r](uint32_t c, const std::vector<uint8_t>& a) { return recorder_cmd_assign(*r, c, a); });
            return;
        }
        if (int n = m.nPrint.exchange(0)) {
            uint32_t dwStarted = 0;
            for (auto& r : m.vecRec) {
                const bool bStarted = (r->dwState & REC_STARTED) != 0;
                dwStarted += bStarted;
                if (bStarted || n == 2) recorder_print(*r);
            }
            OsApi_Printf(1, 0, "[RPS REC_MGR] Total Recorder: %u Total Buffer: %u Free Buffer: %u\n\n", dwStarted,
                         uint32_t(4 * m.vecRec.size()), m.pool.Count());
        }
        uint32_t dwFlushes = 0;
        for (auto& r : m.vecRec) {
            if (r->dwState & REC_STARTED)
                dwFlushes += recorder_buf2disk(*r);
            else
                recorder_trim(*r);
        }
        if (rps_switch_word() & 0x2000000) {
            OsApi_Printf(1, 0, "[RPS REC_MGR]one round flush times %u Free Buffer: %u\n", dwFlushes, m.pool.Count());
            if (dwFlushes > 29) OsApi_Printf(1, 0, "[RPS REC_MGR]warning I/O burst %u\n", dwFlushes);
        }
        // Cycles that ran commands have returned above and are not counted.
        ++m.qwRounds;
    });
    RPS_PRINT(RPS_LVL_INFO, "[RPS REC_MGR] RecMgrTask Exited.\n");
    m.bRunning = false;
}

CRecMgr* RecMgr() {
    std::lock_guard<std::mutex> lk(g_mtxState);
    return g_pState ? &g_pState->rec : nullptr;
}

CBakMgr* BakMgr() {
    std::lock_guard<std::mutex> lk(g_mtxState);
    return g_pState ? &g_pState->bak : nullptr;
}

// The lock ends with the return, and the caller goes on using the manager without it. Calls into
// the service therefore have to be finished before RPSQuit destroys the state.
CPlyMgr* Mgr() {
    std::lock_guard<std::mutex> lk(g_mtxState);
    return g_pState ? &g_pState->mgr : nullptr;
}

// Gives null for a missing manager as well as for an index out of range, so callers that need to
// tell the two apart test the manager first.
CRpsPlayer* Player(CPlyMgr* m, uint32_t id) { return m && id < m->vecPly.size() ? m->vecPly[id].get() : nullptr; }

}  // namespace

// The callback is fetched under the lock but called without it, because it may call functions here
// that take the same mutex. For the events of opening and closing it runs in PlyMgrTask, so it
// must not send player commands: the task would wait for itself until the timeout. Once RPSQuit
// has taken the state, events are dropped.
void rps_event(uint32_t dwEvent, uint32_t dwPlayer) {
    TRpsEventCB pf = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_mtxState);
        if (g_pState) pf = g_pState->tParam.pfRpsEventCB;
    }
    if (pf) pf(dwEvent, &dwPlayer);
}

uint16_t RPSInit(const RPInitParam* ptParam, const SysGlobalParam* ptSys) {
    // Held for the whole start-up, so other calls wait until it has succeeded or failed, and a
    // second RPSInit cannot run beside it.
    std::lock_guard<std::mutex> lk(g_mtxState);
    if (g_pState) return RPS_ERR_STARTED;
    if (!ptParam) return RPS_ERR_NULL;
    const RPInitParam& t = *ptParam;
    if (t.m_dwInitChlNum > 128) return RPS_ERR_CHN_NUM;
    if (t.m_dwInitRecNum > 136) return RPS_ERR_REC_NUM;
    if (t.m_dwInitPlyNum > 64) return RPS_ERR_PLY_NUM;
    if (t.m_dwInitBakNum > 1) return RPS_ERR_BAK_NUM;
    if (t.m_dwInitSyncGrp > 64) return RPS_ERR_GRP_NUM;
    rps_register_commands();
    // The small OS layer carries the debug shell that reaches the service's commands.
    bool bOsApiOurs = false;
    // A layer that is already running is used as it is and not marked as ours, so RPSQuit leaves
    // it running.
    if (t.m_bInitOspSmall && !OsApi_IsInit()) {
        if (OsApi_Init(1, kOsApiShellPort) != 1) {
            RPS_PRINT(RPS_LVL_ERR, "RPSIni Ospsmall init err%d.\n", 0);
            return RPS_ERR_OSAPI;
        }
        bOsApiOurs = true;
    }
    auto pState = std::make_unique<TRpsState>();
    pState->tParam = t;
    CRecMgr& rm = pState->rec;
    // Each recorder's buffer holds twice the pre-recording time at the expected bit rate.
    const uint32_t dwBufSize = uint32_t(double(t.m_dwBitrate) / 8 * 2 * t.m_dwExpectTime);
    for (uint32_t i = 0; i < t.m_dwInitRecNum; ++i) {
        rm.vecRec.push_back(std::make_unique<CRpsRecorder>());
        PrintAlloc("Recorder", sizeof(CRpsRecorder));
        uint16_t wRet = recorder_create(i, t.m_dwInitRecNum, rm.vecRec.back().get(), dwBufSize, t.m_dwExpectTime,
                                        t.m_emRunMode, rm.pool);
        if (wRet) {
            RPS_PRINT(RPS_LVL_ERR, "RPSIni Recorder %d create fail. wRet: %d\n", int(i), wRet);
            // No task has been started yet, so returning is enough: pState frees what has been
            // made so far.
            return wRet;
        }
    }
    RPS_PRINT(RPS_LVL_INFO, "RPSIni Recorders create ok.\n");
    CPlyMgr& m = pState->mgr;
    for (uint32_t i = 0; i < t.m_dwInitPlyNum; ++i) {
        m.vecPly.push_back(std::make_unique<CRpsPlayer>());
        PrintAlloc("Player", sizeof(CRpsPlayer));
        m.vecPly.back()->dwID = i;
    }
    RPS_PRINT(RPS_LVL_INFO, "[RPS] RPSInit() Players create ok.\n");
    for (uint32_t i = 0; i < t.m_dwInitSyncGrp; ++i) {
        m.vecGrp.push_back(std::make_unique<CSyncGrp>());
        PrintAlloc("SyncGrp", sizeof(CSyncGrp));
        m.vecGrp.back()->Reset(int32_t(i));
    }
    RPS_PRINT(RPS_LVL_INFO, "[RPS] RPSInit() SyncGroups create ok.\n");
    if (ptSys) {
        // A period of 0 would let the task loop spin without a pause, so it becomes the default.
        m.dwPeriod = ptSys->m_dwDefTaskShedTime ? ptSys->m_dwDefTaskShedTime : 40;
        m.dwTimeout = ptSys->m_dwDefCmdTimeout;
    }
    CBakMgr& bm = pState->bak;
    for (uint32_t i = 0; i < t.m_dwInitBakNum; ++i) {
        bm.vecBak.push_back(std::make_unique<CBp2File>());
        PrintAlloc("Backuper_E", sizeof(CBp2File));
        bp2file_create(i, bm.vecBak.back().get());
    }
    // The other managers take over the player manager's times. This has to come before the tasks
    // start, because they read these plain fields without a lock.
    bm.dwPeriod = rm.dwPeriod = m.dwPeriod;
    bm.dwTimeout = rm.dwTimeout = m.dwTimeout;
    // The four tasks of the service, through the OS layer; each manager counts as created once
    // its task has begun its loop.
    auto stopAll = [&] {
        // All stop flags are set before the first join, so the tasks wind down side by side. It
        // also joins tasks that have not been started when an early manager fails, so Join has to
        // accept those.
        rm.bStop = m.bStop = bm.bStop = true;
        rm.th.Join();
        m.thPly.Join();
        m.thRead.Join();
        bm.th.Join();
    };
    auto waitRunning = [](const std::atomic<bool>& bRunning) {
        for (int i = 0; i < kTaskStartPolls && !bRunning; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(kTaskStartPollMs));
        // The flag is read once more, so a task that reports during the last sleep still counts as
        // running.
        return bRunning.load();
    };
    // One row for each manager, started in this order. The messages differ, while the handling of
    // failures is shared by the loop below.
    const struct {
        const char* szFail;     // the manager could not be created (with the code)
        const char* szTimeout;  // its task never reported running
        const char* szOk;
        std::function<bool()> fnStart;
        const std::atomic<bool>* pbRunning;
    } atMgr[] = {
        {"RPSIni Rec mgr crt fl.wRet:%d\n", "[RPS REC_MGR] RecMgrTask timeout.\n",
         "[RPS] RPSInit() rec mgr create ok.\n",
         [&] { return rm.th.Start("RecMgrTask", kTaskPriority, kRecStack, [&rm] { RecMgrTask(&rm); }); }, &rm.bRunning},
        {"RPSIni Ply mgr crt fl.wRet:%d\n", "[RPS PLY_MGR] PlyMgrTask timeout.\n",
         "[RPS] RPSInit() ply mgr create ok.\n",
         [&] {
             // The player manager needs both threads; if the second does not start, the first is
             // ended by stopAll. The running flag is set by PlyMgrTask, so the start of the read
             // task's loop is not waited for. The managers are captured by reference and stay
             // valid after this function, since they live inside the state object.
             return m.thPly.Start("PlyMgrTask", kTaskPriority, kPlyStack, [&m] { PlyMgrTask(&m); }) &&
                    m.thRead.Start("readMgrTask", kTaskPriority, kPlyStack, [&m] { ReadMgrTask(&m); });
         },
         &m.bRunning},
        {"[RPS] RPSInit() bp2file mgr create fail. wRet: %d\n", "[RPS BAK_MGR] BakMgrTask timeout.\n",
         "[RPS] RPSInit() bp2file mgr create ok.\n",
         [&] { return bm.th.Start("bp2fileMgrTask", kTaskPriority, kRecStack, [&bm] { BakMgrTask(&bm); }); },
         &bm.bRunning},
    };
    PrintAlloc("RecMgr", sizeof(CRecMgr));
    PrintAlloc("PlyMgr", sizeof(CPlyMgr));
    PrintAlloc("BakMgr_E", sizeof(CBakMgr));
    // Within the loop t is the table's row and hides the start-up parameters of the same name.
    for (const auto& t : atMgr) {
        uint16_t wRet = RPD_OK;
        if (!t.fnStart()) {
            wRet = RPS_ERR_TASK_CREATE;
        } else if (!waitRunning(*t.pbRunning)) {
            RPS_PRINT(RPS_LVL_ERR, "%s", t.szTimeout);
            wRet = RPS_ERR_TASK_TIMEOUT;
        }
        if (wRet) {
            RPS_PRINT(RPS_LVL_ERR, t.szFail, int(wRet));
            // The tasks must have ended before the return, which destroys the managers they work
            // on.
            stopAll();
            return wRet;
        }
        RPS_PRINT(RPS_LVL_INFO, "%s", t.szOk);
    }
    pState->bOsApiOurs = bOsApiOurs;
    // From here on the other calls find the service; until now a failure left g_pState empty, so
    // RPSInit can be tried again.
    g_pState = std::move(pState);
    RPS_PRINT(RPS_LVL_INFO, "RPSIni OK\n");
    return RPD_OK;
}

void RPSQuit() {
    std::unique_ptr<TRpsState> pState;
    {
        std::lock_guard<std::mutex> lk(g_mtxState);
        // Taking the state out first makes new calls answer RPS_ERR_NOT_STARTED and a second
        // RPSQuit return at once. The lock is not kept for the joins: a task inside rps_event
        // needs it, and holding it here would leave both waiting for each other.
        pState = std::move(g_pState);
    }
    if (!pState) return;
    pState->rec.bStop = true;
    pState->rec.th.Join();
    pState->mgr.bStop = true;
    pState->mgr.thPly.Join();
    pState->mgr.thRead.Join();
    pState->bak.bStop = true;
    pState->bak.th.Join();
    // The task that ran the commands has ended, so the stop command 4 is carried out directly;
    // CmdSend would only run into its timeout.
    for (auto& b : pState->bak.vecBak) bp2file_cmd_assign(*b, 4, {});
    // Players that still hold a record handle give it back. The read and send tasks have been
    // joined, so neither is using it any more; 0xFFFFFFFF marks a player without one.
    for (auto& p : pState->mgr.vecPly)
        if (p->dwRPfd != 0xFFFFFFFF) rpdata2_play_stop(p->m_tPlayParam.byInstanceID, p->dwRPfd);
    // The OS layer the start-up started goes with the service, and its command table with it.
    if (pState->bOsApiOurs) OsApi_Quit();
}

uint16_t RPPlyOpen(uint32_t* pdwPlayer) {
    CPlyMgr* m = Mgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    if (!pdwPlayer) return RPS_ERR_NULL;
    // The -1 asks the manager to report the opening as event 0.
    int32_t anArg[2] = {-1, 0};
    uint16_t wRet = CmdSend(*m, m->tCmd, MGR_CMD_GET, anArg, sizeof(anArg));
    // The acknowledgement carries either an index or a failure. Both failures return
    // RPS_ERR_NO_PLAYER; a caller tells them apart by *pdwPlayer, which holds the timeout code or
    // 0xFFFFFFFF.
    if (wRet == 0xFFFF || wRet == RPS_ERR_TIMEOUT) {
        *pdwPlayer = wRet == RPS_ERR_TIMEOUT ? uint32_t(RPS_ERR_TIMEOUT) : 0xFFFFFFFFu;
        if (wRet == RPS_ERR_TIMEOUT) RPS_PRINT(RPS_LVL_ERR, "RPPOpn fl on cling p_m_g_p\n");
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY_MGR] No available player. Result: %d\n", wRet);
        RPS_PRINT(RPS_LVL_ERR, "RPPOpn %d %d.\n", int(wRet), int(RPS_ERR_NO_PLAYER));
        return RPS_ERR_NO_PLAYER;
    }
    *pdwPlayer = wRet;
    return RPD_OK;
}

uint16_t RPPlyClose(uint32_t dwPlayer) {
    CPlyMgr* m = Mgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    if (!Player(m, dwPlayer)) {
        RPS_PRINT(RPS_LVL_ERR, "RPPCls[%d]\n", int(dwPlayer));
        return RPS_ERR_PLY_ID;
    }
    // The second value asks for event 3 once the player is free. A player that is still started is
    // refused with RPS_ERR_STATE.
    int32_t anArg[2] = {int32_t(dwPlayer), -1};
    const uint16_t wRet = CmdSend(*m, m->tCmd, MGR_CMD_PUT, anArg, sizeof(anArg));
    if (wRet != RPD_OK) RPS_PRINT(RPS_LVL_ERR, "RPPCls fl on cling p_m_g_p\n");
    return wRet;
}

uint16_t player_cmd_send(uint32_t dwPlayer, uint32_t dwCmd, const void* pArgs, size_t nLen) {
    CPlyMgr* m = Mgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    CRpsPlayer* p = Player(m, dwPlayer);
    if (!p) return RPS_ERR_PLY_ID;
    // The command goes into the player's own block, so commands to different players do not
    // replace each other, while the flag and the timeout are the manager's.
    return CmdSend(*m, p->tCmd, dwCmd, pArgs, nLen, int(dwPlayer));
}

namespace {
uint16_t PlayerCmd(uint32_t dwPlayer, uint32_t dwCmd, const void* pArgs = nullptr, size_t nLen = 0) {
    return player_cmd_send(dwPlayer, dwCmd, pArgs, nLen);
}
}  // namespace

uint16_t RPPlyStart(uint32_t dwPlayer, const TPlayParam* ptParam, uint32_t* pdwOut) {
    CPlyMgr* m = Mgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    if (!ptParam) {
        RPS_PRINT(RPS_LVL_ERR, "RPPSt Param NUL\n");
        return RPS_ERR_NULL;
    }
    // The parameters travel as raw bytes, so TPlayParam has to stay plain data within the 1024
    // bytes that CmdSend copies.
    uint16_t wRet = PlayerCmd(dwPlayer, 3, ptParam, sizeof(*ptParam));
    if (wRet != RPD_OK) RPS_PRINT(RPS_LVL_ERR, "RPPSt [%d]err\n", int(dwPlayer));
    if (wRet == RPD_OK && pdwOut) {
        // The command succeeded, so the index is valid and the pointer is not null. The two values
        // are read after the acknowledgement, when the start has been carried out; pdwOut needs
        // room for both.
        CRpsPlayer* p = Player(m, dwPlayer);
        pdwOut[0] = p->dwFirstSecond;
        pdwOut[1] = p->dwFirstRtpTs;
    }
    return wRet;
}

uint16_t RPPlyStop(uint32_t dwPlayer) {
    const uint16_t wRet = PlayerCmd(dwPlayer, 4);
    if (wRet != RPD_OK) RPS_PRINT(RPS_LVL_ERR, "[RPS] RPPSp[%u]err\n", dwPlayer);
    return wRet;
}
uint16_t RPPlyPause(uint32_t dwPlayer) { return PlayerCmd(dwPlayer, 5); }
uint16_t RPPlyResume(uint32_t dwPlayer) { return PlayerCmd(dwPlayer, 6); }

uint16_t RPPlySetSpeed(uint32_t dwPlayer, uint32_t dwRate) {
    CPlyMgr* m = Mgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    if (!Player(m, dwPlayer)) return RPS_ERR_PLY_ID;
    // A rate of 0 is refused here and does not reach the player; pausing has its own command.
    if (dwRate == 0) return RPS_ERR_RATE;
    return PlayerCmd(dwPlayer, 7, &dwRate, sizeof(dwRate));
}

uint16_t RPPlySetPos(uint32_t dwPlayer, uint32_t dwSecond) {
    return PlayerCmd(dwPlayer, 9, &dwSecond, sizeof(dwSecond));
}

uint16_t RPGrpSetPlayers(uint32_t dwGroup, const uint32_t* pdwPlayers, uint32_t dwNum) {
    CPlyMgr* m = Mgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    if ((dwNum && !pdwPlayers) || dwNum > GRP_MAX_MEMBERS) return RPS_ERR_NULL;
    // Builds the layout GrpSet reads: group 2 with players 5 and 7 becomes {2, 2, 5, 7}, 16 bytes.
    // With no players just the first two values are sent, which empties the group.
    std::vector<uint32_t> vec{dwGroup, dwNum};
    vec.insert(vec.end(), pdwPlayers, pdwPlayers + dwNum);
    return CmdSend(*m, m->tCmd, MGR_CMD_GRP_SET, vec.data(), vec.size() * sizeof(uint32_t));
}

uint16_t RPGrpStart(uint32_t dwGroup) {
    CPlyMgr* m = Mgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    return CmdSend(*m, m->tCmd, MGR_CMD_GRP_START, &dwGroup, sizeof(dwGroup));
}

uint16_t RPBakOpen(uint32_t* pdwBak) {
    CBakMgr* m = BakMgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    if (!pdwBak) return RPS_ERR_NULL;
    int32_t nArg = -1;
    uint16_t wRet = CmdSend(*m, m->tCmd, MGR_CMD_GET, &nArg, sizeof(nArg));
    // On both failures *pdwBak keeps its old value, unlike in RPPlyOpen.
    if (wRet == 0xFFFF) return RPS_ERR_BAK_ID;
    if (wRet == RPS_ERR_TIMEOUT) return wRet;
    *pdwBak = wRet;
    return RPD_OK;
}

namespace {
// Hands a command to object dwIndex of a manager's table.
template <typename M, typename V>
uint16_t ObjCmd(M* m, V M::*pVec, uint16_t wBadIndex, uint32_t dwIndex, uint32_t dwCmd, const void* pArgs,
                size_t nLen) {
    // The pointer to member picks the manager's table, so recorders and backupers share these
    // checks. The index is tested before the object's block is touched, and each manager brings
    // its own code for a bad one.
    if (!m) return RPS_ERR_NOT_STARTED;
    if (dwIndex >= (m->*pVec).size()) return wBadIndex;
    return CmdSend(*m, (m->*pVec)[dwIndex]->tCmd, dwCmd, pArgs, nLen);
}

uint16_t BakCmd(uint32_t dwBak, uint32_t dwCmd, const void* pArgs = nullptr, size_t nLen = 0) {
    return ObjCmd(BakMgr(), &CBakMgr::vecBak, RPS_ERR_BAK_ID, dwBak, dwCmd, pArgs, nLen);
}
}  // namespace

uint16_t RPBakStart(uint32_t dwBak, const TBp2FileParam* ptParam) {
    // A stopped service is reported ahead of the null parameter, in the same order as in the other
    // calls.
    if (!ptParam) return BakMgr() ? uint16_t(RPS_ERR_NULL) : uint16_t(RPS_ERR_NOT_STARTED);
    return BakCmd(dwBak, 3, ptParam, sizeof(*ptParam));
}

uint16_t RPBakStop(uint32_t dwBak) { return BakCmd(dwBak, 4); }

uint16_t RPBakClose(uint32_t dwBak) {
    CBakMgr* m = BakMgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    int32_t nArg = int32_t(dwBak);
    // Sent to the manager's block, not the backuper's: BakMgrDo checks the index and refuses a
    // backuper that has not been stopped.
    return CmdSend(*m, m->tCmd, MGR_CMD_PUT, &nArg, sizeof(nArg));
}

namespace {
uint16_t RecCmd(uint32_t dwRec, uint32_t dwCmd, const void* pArgs = nullptr, size_t nLen = 0) {
    return ObjCmd(RecMgr(), &CRecMgr::vecRec, RPS_ERR_REC_NUM, dwRec, dwCmd, pArgs, nLen);
}
}  // namespace

uint16_t RPRecStart(uint32_t dwRec, const TRecStartParam* ptParam) {
    if (!ptParam) return RecMgr() ? uint16_t(RPS_ERR_NULL) : uint16_t(RPS_ERR_NOT_STARTED);
    return RecCmd(dwRec, 3, ptParam, sizeof(*ptParam));
}

uint16_t RPRecStop(uint32_t dwRec) { return RecCmd(dwRec, 4); }
uint16_t RPRecBufClear(uint32_t dwRec) { return RecCmd(dwRec, 5); }
uint16_t RPRecSetPreTime(uint32_t dwRec, uint32_t dwSeconds) { return RecCmd(dwRec, 7, &dwSeconds, sizeof(dwSeconds)); }

uint16_t RPRecSetSampleRate(uint32_t dwRec, uint32_t dwVideoRate, uint32_t dwAudioRate, uint32_t dwFlags) {
    uint32_t adw[3] = {dwVideoRate, dwAudioRate, dwFlags};
    return RecCmd(dwRec, 8, adw, sizeof(adw));
}

// A caller can wait for a flush by watching this number. One more may be a round that was already
// under way; two more prove that a whole round began after the first reading. It is 0 while the
// service is not running.
uint64_t rps_recmgr_rounds() {
    CRecMgr* m = RecMgr();
    return m ? m->qwRounds.load() : 0;
}

uint16_t RPRecPutPacket(uint32_t dwRec, const TRtpIn* ptPacket) {
    CRecMgr* m = RecMgr();
    if (!m) return RPS_ERR_NOT_STARTED;
    if (dwRec >= m->vecRec.size()) return RPS_ERR_REC_NUM;
    if (!ptPacket) return RPS_ERR_NULL;
    // Packets skip the command path and go into the buffer in the caller's thread, without waiting
    // for a cycle. RecMgrTask may be flushing or trimming the same recorder at that moment, so the
    // buffer has to do its own locking.
    return m->vecRec[dwRec]->pBuf->PutPacket(*ptPacket);
}

void rps_request_recorder_print(bool bAll) {
    CRecMgr* m = RecMgr();
    if (!m) return;
    // A request that has not been printed yet is withdrawn by a second call. Once the task has
    // taken it, the next call is a new request.
    int nWas = m->nPrint.exchange(0);
    if (nWas) {
        OsApi_Printf(1, 0, "[RPS REC] rpsrec() off.\n");
        return;
    }
    m->nPrint = bAll ? 2 : 1;
    OsApi_Printf(1, 0, "[RPS REC] rpsrec() on.\n");
}

void rps_print_init_param() {
    // Held while printing, so that RPSQuit cannot take the state away in between.
    std::lock_guard<std::mutex> lk(g_mtxState);
    if (!g_pState) return;
    const RPInitParam& t = g_pState->tParam;
    static const char* const s_aszMode[] = {"Base", "Median", "High"};
    OsApi_Printf(
        1, 0,
        "RPInitParam:\n    m_emRunMode: %s\n    m_bIsTarn5: %s\n    m_dwInitChlNum: %u\n    m_dwInitRecNum: %u\n"
        "    m_dwInitPlyNum: %u\n    m_dwInitBakNum: %u\n    m_dwInitSyncGrp: %u\n    m_bInitOspSmall: %s\n"
        "    m_dwAlrmSpaceLev1: %u\n    m_dwAlrmSpaceLev2: %u\n    m_dwContext: %u\n    m_dwExpectTime: %u\n"
        "    m_dwBitrate: %u\n\n",
        t.m_emRunMode < 3 ? s_aszMode[t.m_emRunMode] : "?", t.m_bIsTarn5 ? "TRUE" : "FALSE", t.m_dwInitChlNum,
        t.m_dwInitRecNum, t.m_dwInitPlyNum, t.m_dwInitBakNum, t.m_dwInitSyncGrp, t.m_bInitOspSmall ? "TRUE" : "FALSE",
        t.m_dwAlrmSpaceLev1, t.m_dwAlrmSpaceLev2, t.m_dwContext, t.m_dwExpectTime, t.m_dwBitrate);
    // These are the values in use, not those passed in: a period given as 0 shows as 40.
    OsApi_Printf(1, 0, "SysGlobalParam:\n    m_dwDefTaskShedTime: %u\n    m_dwDefCmdTimeout: %u\n",
                 g_pState->mgr.dwPeriod, g_pState->mgr.dwTimeout);
}

void rps_request_player_print(bool bAll) {
    CPlyMgr* m = Mgr();
    if (!m) return;
    if (m->nPrint.exchange(0)) {
        OsApi_Printf(1, 0, "[RPS REC] rpsply() off.\n");
        return;
    }
    m->nPrint = bAll ? 2 : 1;
    OsApi_Printf(1, 0, "[RPS REC] rpsply() on.\n");
}

void rps_request_backuper_print() {
    CBakMgr* m = BakMgr();
    if (!m) return;
    // Works as a toggle like the two requests above, but has no form that prints the unused ones.
    if (m->nPrint.exchange(0)) {
        OsApi_Printf(1, 0, "[RPS REC] rpsbak() off.\n");
        return;
    }
    m->nPrint = 1;
    OsApi_Printf(1, 0, "[RPS REC] rpsbak() on.\n");
}
