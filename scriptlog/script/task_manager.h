// CTaskManager: runs scripts as numbered tasks, each on a thread of its own, in the script
// unit of the worker slot where the dispatcher places it.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "scriptlog/script/script_unit.h"

enum : int32_t {
    TASK_WAIT = 0,
    TASK_PRO_DO = 1,
    TASK_ERR = 2,
    TASK_PRO_PAUSE = 3,
    TASK_DONE = 4,
    TASK_CANCLE = 5,
    TASK_TERMINATED = 6,
    TASK_DROPPED = 7,
};

constexpr int32_t kTaskIdInUse = static_cast<int32_t>(0x80000001u);
constexpr int32_t kTaskNotFound = static_cast<int32_t>(0x80000002u);
// The command word the destructor writes into busy slots: stop the running script.
constexpr int32_t kTaskCmdStop = 5;

class CTaskManager;

// One worker slot.
struct TScriptTask {
    int32_t bBusy = 0;
    int32_t nTaskId = 0;
    int32_t nType = 0;
    CTaskManager* pOwner = nullptr;
    int32_t nCommand = 0;
    void* hLock = nullptr;
    void* hSem = nullptr;
    std::string strText;
    CScriptUnit scriptUnit;
    void* hThread = nullptr;  // the thread of the task last placed here, joined before reuse
};

// One task.
struct TTaskRecord {
    int32_t nTaskId = 0;
    int32_t nType = 0;
    TScriptTask* pTask = nullptr;
    int32_t nTaskIndex = -1;
    int32_t nSche = 0;
    int32_t nState = TASK_WAIT;
    std::string strText;
    uint32_t nAge = 0;
};

class CTaskManager {
public:
    CTaskManager(int32_t nMaxTask, int32_t nKeepCycle);
    ~CTaskManager();
    CTaskManager(const CTaskManager&) = delete;
    CTaskManager& operator=(const CTaskManager&) = delete;

    // False when the dispatcher thread could not be started: no task would ever run.
    bool TasksReady() const { return m_hDispatcher != nullptr; }
    int32_t AddTask(int32_t nTaskId, int32_t nType, std::string strText);
    int32_t GetTaskSche(int32_t nTaskId);
    // Returns when no record has the id (with -1: when the list is empty, not counting the
    // record of *pnSelfId, the task of the waiting script), or when pCancel is raised.
    void WaitTask(int32_t nTaskId, const int32_t* pnSelfId, const std::atomic<bool>* pCancel);
    int32_t SetTaskCmd(int32_t nTaskId, int32_t nCommand, int32_t nState, bool bAll);
    int32_t ReleaseTask(int32_t nTaskId);
    int32_t DumpTask();

    // Stops every task and the dispatcher and waits for them; the destructor calls it too.
    // An owner whose members the tasks use calls it first in its own destructor.
    void ShutDownTasks();

    // Raised when the manager shuts down; every task unit watches it.
    const std::atomic<bool>* CancelFlag() const { return &m_bCancel; }

private:
    static uint32_t DispatchThread(void* pvManager);
    static uint32_t ScriptTaskThread(void* pvSlot);
    void DispatchCycle();
    void RunSlot(TScriptTask* pSlot);
    static void RunTaskText(TScriptTask* pSlot, int32_t nTaskId, const std::string& strText);

    void* m_hLock = nullptr;
    int32_t m_nMaxTask;
    int32_t m_nKeepCycle;
    int32_t m_nStop = 0;
    std::unique_ptr<TScriptTask[]> m_pTask;
    std::list<TTaskRecord> m_listTask;
    std::atomic<bool> m_bCancel{false};
    void* m_hDispatcher = nullptr;
    void* m_hWake = nullptr;  // ends the dispatcher's pause at shutdown
};
