/*
 * Runs scripts as background tasks: AddTask appends a record to a list, and a dispatcher thread
 * places waiting records in free worker slots and starts a thread for each script task. That
 * thread runs the text in its slot's script unit, frees the slot, then marks the record done.
 * Finished records stay listed for some dispatcher cycles before they are erased. One manager lock
 * guards the list and the hand-over of slots, and is not held while a script runs.
 */
#include "scriptlog/script/task_manager.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "osbase/osbase.h"
#include "scriptlog/script/harness_limits.h"
#include "scriptlog/script/parse_manager.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/scriptlog.h"

namespace {

// Also the polling step of WaitTask, so a larger value delays both the start of tasks and the
// return of waits.
constexpr int32_t kCyclePauseMs = 100;

// TASK_DROPPED counts as finished so that DispatchCycle ages such records out too, which shutdown
// waits for.
bool IsFinished(int32_t nState) {
    return nState == TASK_ERR || nState == TASK_DONE || nState == TASK_CANCLE || nState == TASK_TERMINATED ||
           nState == TASK_DROPPED;
}

// Holds a critical section of osbase for one scope.
class CLockGuard {
public:
    explicit CLockGuard(void* hLock) : m_hLock(hLock) { OSLockCritiSec(m_hLock); }
    ~CLockGuard() { OSUnlockCritiSec(m_hLock); }
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    void* m_hLock;
};

// Indexed by the state value, so the table must keep the order of the TASK_ constants: TASK_DONE,
// 4, picks the fifth label.
const char* StateLabel(int32_t nState) {
    static const char* const kLabels[] = {"        WAIT", "      PRO_DO", "          ERR", "   PRO_PAUSE",
                                          "        DONE", "      CANCLE", "   TERMINATED", ""};
    return (nState >= 0 && nState <= TASK_DROPPED) ? kLabels[nState] : "";
}

}  // namespace

CTaskManager::CTaskManager(int32_t nMaxTask, int32_t nKeepCycle)
    : m_nMaxTask(nMaxTask), m_nKeepCycle(nKeepCycle), m_pTask(std::make_unique<TScriptTask[]>(nMaxTask)) {
    m_hLock = OSCreateCritiSec();
    for (int32_t i = 0; i < m_nMaxTask; ++i) {
        TScriptTask& slot = m_pTask[i];
        slot.hSem = OSCreateSem();
        slot.hLock = OSCreateCritiSec();
        slot.pOwner = this;
        // All slots watch one flag, so a single store in ShutDownTasks reaches every script unit.
        slot.scriptUnit.m_pCancel = &m_bCancel;
    }
    m_hWake = OSCreateSem();
    // Started last, because the dispatcher uses the lock, the semaphore and the slots as soon as
    // it runs.
    m_hDispatcher = OSCreateThread(&CTaskManager::DispatchThread, this);
}

CTaskManager::~CTaskManager() {
    ShutDownTasks();
    OSCloseSem(m_hWake);
    OSCloseCritiSec(m_hLock);
    for (int32_t i = 0; i < m_nMaxTask; ++i) {
        OSCloseCritiSec(m_pTask[i].hLock);
        OSCloseSem(m_pTask[i].hSem);
    }
}

// A null dispatcher handle, from an earlier call or a failed start, returns at once. The order
// counts: the dispatcher erases the finished records, so it may be asked to end only once the list
// is empty.
void CTaskManager::ShutDownTasks() {
    if (m_hDispatcher == nullptr) {
        return;
    }
    // Ask every task to stop: running scripts end at their next sentence, waiting records
    // are dropped, and no new task is accepted.
    m_bCancel.store(true);
    // Placed tasks get the stop command, unplaced ones become TASK_DROPPED; with bAll set the id 0
    // is ignored.
    SetTaskCmd(0, kTaskCmdStop, TASK_DROPPED, true);
    while (true) {
        {
            CLockGuard guard(m_hLock);
            if (m_listTask.empty()) {
                break;
            }
        }
        // Sleeps with the lock given back, or the dispatcher could not empty the list.
        OSSleep(1);
    }
    {
        CLockGuard guard(m_hLock);
        m_nStop = 1;
    }
    OSSetSem(m_hWake);
    OSCloseThread(m_hDispatcher);  // waits for the dispatcher, which ends at the request
    m_hDispatcher = nullptr;
    for (int32_t i = 0; i < m_nMaxTask; ++i) {
        OSCloseThread(m_pTask[i].hThread);
        m_pTask[i].hThread = nullptr;
    }
}

// Returns kTaskIdInUse for an id still waiting, running or paused, and for every id once shutdown
// has begun. A finished record with the id is erased first, so the id can be reused without
// waiting for it to age out.
int32_t CTaskManager::AddTask(int32_t nTaskId, int32_t nType, std::string strText) {
    CLockGuard guard(m_hLock);
    if (m_bCancel.load()) {
        return kTaskIdInUse;
    }
    for (auto it = m_listTask.begin(); it != m_listTask.end();) {
        if (it->nTaskId != nTaskId) {
            ++it;
            continue;
        }
        if (it->nState == TASK_DONE || it->nState == TASK_TERMINATED || it->nState == TASK_CANCLE ||
            it->nState == TASK_ERR) {
            it = m_listTask.erase(it);
            continue;
        }
        if (it->nState == TASK_WAIT || it->nState == TASK_PRO_DO || it->nState == TASK_PRO_PAUSE) {
            return kTaskIdInUse;
        }
        ++it;
    }
    TTaskRecord record;
    record.nTaskId = nTaskId;
    record.nType = nType;
    record.strText = std::move(strText);
    m_listTask.push_back(std::move(record));
    return 0;
}

int32_t CTaskManager::GetTaskSche(int32_t nTaskId) {
    CLockGuard guard(m_hLock);
    for (const TTaskRecord& record : m_listTask) {
        if (record.nTaskId == nTaskId) {
            return record.nSche;
        }
    }
    return -1;
}

// Polls the list. A finished task still counts until its record is erased, so the wait lasts
// through the keep cycles too. A time-out or a cancel returns just like success.
void CTaskManager::WaitTask(int32_t nTaskId, const int32_t* pnSelfId, const std::atomic<bool>* pCancel) {
    // A limit of 0 or less means none. Only pauses are counted: with 250 the list is checked at 0,
    // 100 and 200, and the loop ends at 300.
    int32_t nLimitMs = script_harness::GetWaitLimitMs();
    for (int32_t nWaited = 0; (pCancel == nullptr || !pCancel->load()) && (nLimitMs <= 0 || nWaited < nLimitMs);
         nWaited += kCyclePauseMs) {
        bool bGone = true;
        {
            CLockGuard guard(m_hLock);
            for (const TTaskRecord& record : m_listTask) {
                // With -1 the waiting script's own record is left out, or the script would wait
                // for itself.
                bool bCounts = nTaskId == -1 ? (pnSelfId == nullptr || record.nTaskId != *pnSelfId)
                                             : (record.nTaskId == nTaskId && record.nSche != -1);
                if (bCounts) {
                    bGone = false;
                    break;
                }
            }
        }
        if (bGone) {
            return;
        }
        OSSleep(kCyclePauseMs);
    }
}

// Only an unplaced record takes nState directly. A placed one gets the command in its slot, and if
// paused it is also set running and woken.
int32_t CTaskManager::SetTaskCmd(int32_t nTaskId, int32_t nCommand, int32_t nState, bool bAll) {
    CLockGuard guard(m_hLock);
    if (m_listTask.empty()) {
        return kTaskNotFound;
    }
    bool bFound = false;
    for (TTaskRecord& record : m_listTask) {
        if (!bAll && record.nTaskId != nTaskId) {
            continue;
        }
        bFound = true;
        if (record.pTask != nullptr) {
            record.pTask->nCommand = nCommand;
            if (record.nState == TASK_PRO_PAUSE) {
                record.nState = TASK_PRO_DO;
                OSSetSem(record.pTask->hSem);
            }
        } else {
            record.nState = nState;
        }
        if (!bAll) {
            break;
        }
    }
    return bFound ? 0 : kTaskNotFound;
}

// Frees the slot but keeps the record and its state, which RunSlot sets afterwards. A record not
// yet placed also returns 0.
int32_t CTaskManager::ReleaseTask(int32_t nTaskId) {
    CLockGuard guard(m_hLock);
    for (TTaskRecord& record : m_listTask) {
        if (record.nTaskId == nTaskId) {
            if (record.pTask != nullptr) {
                record.pTask->bBusy = 0;
            }
            return 0;
        }
    }
    return kTaskNotFound;
}

int32_t CTaskManager::DumpTask() {
    CLockGuard guard(m_hLock);
    std::printf("   PrjID  TaskID   Type     TID    Sche       State\n");
    for (const TTaskRecord& record : m_listTask) {
        std::printf("   %4d%s    %4d    %4d%s\n", record.nTaskId, record.nType == 0 ? "     SYN" : "   UNDEF",
                    record.nTaskIndex, record.nSche, StateLabel(record.nState));
    }
    return 1;
}

uint32_t CTaskManager::DispatchThread(void* pvManager) {
    auto* pManager = static_cast<CTaskManager*>(pvManager);
    while (true) {
        {
            CLockGuard guard(pManager->m_hLock);
            if (pManager->m_nStop == 1) {
                pManager->m_nStop = 2;
                return 0;
            }
        }
        pManager->DispatchCycle();
        // A 100 ms pause between cycles; the shutdown wakes it early.
        OSWaitSem(pManager->m_hWake, kCyclePauseMs);
    }
}

void CTaskManager::DispatchCycle() {
    // Threads of slots placed again are joined once the lock is given back: such a thread
    // frees its slot before it takes the lock to mark its task done, so joining it under
    // the lock would wait for it while it waits for the lock.
    std::vector<void*> vecEnded;
    {
        CLockGuard guard(m_hLock);
        for (TTaskRecord& record : m_listTask) {
            // Records dropped at shutdown are not started any more.
            if (record.pTask != nullptr || record.nState == TASK_DROPPED) {
                continue;
            }
            int32_t nFree = -1;
            for (int32_t i = 0; i < m_nMaxTask; ++i) {
                if (m_pTask[i].bBusy == 0) {
                    nFree = i;
                    break;
                }
            }
            // Without a free slot the later records cannot be placed either; they keep their order
            // for a later cycle.
            if (nFree < 0) {
                break;
            }
            TScriptTask& slot = m_pTask[nFree];
            if (slot.hThread != nullptr) {
                vecEnded.push_back(slot.hThread);
            }
            slot.hThread = nullptr;
            slot.bBusy = 1;
            slot.nCommand = 2;
            slot.nTaskId = record.nTaskId;
            slot.nType = record.nType;
            slot.strText = record.strText;
            OSSetSem(slot.hSem);
            record.pTask = &slot;
            record.nTaskIndex = nFree;
            // Set before the thread starts, because RunSlot looks for a TASK_PRO_DO record when
            // the script has ended.
            record.nState = TASK_PRO_DO;
            if (record.nType == 0) {
                slot.hThread = OSCreateThread(&CTaskManager::ScriptTaskThread, &slot);
                if (slot.hThread == nullptr) {
                    // record.pTask stays set, so the start is not tried again and the record ages
                    // out as an error.
                    slot.bBusy = 0;
                    record.nState = TASK_ERR;
                }
            }
        }
    }
    for (void* hThread : vecEnded) {
        OSCloseThread(hThread);
    }
    {
        CLockGuard guard(m_hLock);
        for (TTaskRecord& record : m_listTask) {
            if (IsFinished(record.nState)) {
                // Counted before the test below: with m_nKeepCycle at 3, the third cycle that sees
                // the record finished erases it.
                ++record.nAge;
            }
        }
        for (auto it = m_listTask.begin(); it != m_listTask.end();) {
            if (IsFinished(it->nState) && it->nAge >= static_cast<uint32_t>(m_nKeepCycle)) {
                it = m_listTask.erase(it);
            } else {
                ++it;
            }
        }
    }
}

uint32_t CTaskManager::ScriptTaskThread(void* pvSlot) {
    auto* pSlot = static_cast<TScriptTask*>(pvSlot);
    pSlot->pOwner->RunSlot(pSlot);
    return 0;
}

void CTaskManager::RunSlot(TScriptTask* pSlot) {
    int32_t nTaskId;
    std::string strText;
    {
        // The dispatcher starts this thread with the lock held, so waiting for it here ensures
        // that the slot is completely filled.
        CLockGuard guard(m_hLock);
        nTaskId = pSlot->nTaskId;
        strText = pSlot->strText;
    }
    bool bFailed = false;
    try {
        RunTaskText(pSlot, nTaskId, strText);
    } catch (const std::bad_alloc&) {
        // Out of memory ends this task with an error, not the host.
        ScriptPrint("script task %d out of memory.\n", nTaskId);
        bFailed = true;
    }
    // The slot is free from here on (the dispatcher may place the next task in it), so the
    // task is marked done by its id, without touching the slot again.
    ReleaseTask(nTaskId);
    CLockGuard guard(m_hLock);
    for (TTaskRecord& record : m_listTask) {
        if (record.nTaskId == nTaskId && record.nState == TASK_PRO_DO) {
            // Only running out of memory gives TASK_ERR here; a script's own error code is not
            // passed back by RunTaskText, so that task becomes TASK_DONE.
            record.nState = bFailed ? TASK_ERR : TASK_DONE;
            break;
        }
    }
}

// The task text is an XML document whose script element names the engine by id in its manager
// attribute and holds the script as its text. If the document, element, id, engine or text is not
// to be had, nothing runs and the task ends as done.
void CTaskManager::RunTaskText(TScriptTask* pSlot, int32_t nTaskId, const std::string& strText) {
    std::unique_ptr<void, void (*)(void*)> doc(XMLParseOpenFromStr(strText.c_str()),
                                               [](void* p) { XMLParseClose(&p); });
    if (doc == nullptr) {
        return;
    }
    void* hScript = XMLGetFirstChildElement(doc.get(), "script");
    l32 nEngineId = 0;
    if (hScript == nullptr || XMLGetElementAttributel32(hScript, "manager", &nEngineId) != 1 || nEngineId == 0) {
        return;
    }
    CParseManager* pEngine = CParseManager::FromEngineId(nEngineId);
    const char* pszScript = XMLGetElementText(hScript);
    if (pEngine != nullptr && pszScript != nullptr) {
        CScriptUnit& unit = pSlot->scriptUnit;
        unit.SetParseManager(pEngine);
        unit.m_bInTask = true;
        unit.m_nTaskId = nTaskId;
        unit.Run(pszScript);
    }
}
