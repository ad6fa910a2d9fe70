// The synopsis view's two task lists and what the operator does with them: the unfinished
// tasks of the running page's NVR and the finished tasks of the last search, the NVR
// requests that stop, restart, delete, reorder and rename tasks, and the cell texts of the
// running-task table. No window lives here; the view shows what these lists hold.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/summary/summary_task.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace synview {

// Results of the list operations (0 is success).
enum : int {
    kSummaryOk = 0,
    kSummaryNoRecord = -1,    // no NVR or no record dispatcher
    kSummaryNothing = -2,     // nothing to do (first row, one task, unchanged name)
    kSummaryBadIndex = -3,    // no task at that row
    kSummaryNameLong = -4,    // the alias does not fit its field
    kSummaryNameEmpty = -5,   // no alias given
    kSummaryRunning = -6,     // a running task cannot be deleted
    kSummaryNvrRefused = -7,  // the NVR answered with an error
    kSummaryBusy = -8,        // a query waits for its answer
};

// Which list a notification or a refill is about, numbered as the client core numbers them.
constexpr int kRunningList = 0;
constexpr int kFinishedList = 1;

// Batch operations.
constexpr uint16_t kBatchRestart = 1;
constexpr uint16_t kBatchStop = 2;
constexpr uint16_t kBatchDelete = 3;
std::vector<uint8_t> BuildBatchOper(uint16_t oper, const std::vector<uint32_t>& ids);

// The texts of the language table by number.
using LangTextFn = std::function<std::string(CTextNo)>;

class CSummaryTaskLists {
public:
    explicit CSummaryTaskLists(LangTextFn lang);

    std::vector<TSummaryTaskInfo>& RunningTasks() { return m_running; }
    std::vector<TSummaryTaskInfo>& FinishedTasks() { return m_finished; }
    const std::vector<TSummaryTaskInfo>& RunningTasks() const { return m_running; }
    const std::vector<TSummaryTaskInfo>& FinishedTasks() const { return m_finished; }

    // Answers and notifications of the NVR.
    void AppendTask(int list, const uint8_t* rec);
    void ClearTaskList(int list);
    bool RemoveTask(uint32_t taskId, int list);
    // Replaces the task with the record's id in either list; false when neither holds it.
    bool UpdateTask(const uint8_t* rec);
    bool UpdateProgress(uint32_t taskId, uint8_t percent);
    void SetMorePages(int list, bool more);
    bool MorePages(int list) const { return list == kRunningList ? m_bMoreRunning : m_bMoreFinished; }

    // Keeps the running tasks in the order of their sequence numbers (stable).
    void SortRunningTasks();

    // Requests to the NVR.
    // Asks for every unfinished task; the running list and its checked copies are emptied first.
    int RefreshRunningTasks(INVRRecord* record);
    // Asks for the finished tasks of the stretch (and camera); sets the waiting flag on success.
    int SearchFinishedTasks(INVRRecord* record, uint32_t start, uint32_t end, const TSummaryQueryTerms* camera);
    // The same in two steps, for a query sent away from the window thread: the first empties
    // the list and gives the query (the finished one sets the waiting flag), the second takes
    // what sending it gave.
    int BeginRunningRefresh(INVRRecord* record, std::vector<uint8_t>* query);
    int BeginFinishedSearch(INVRRecord* record, uint32_t start, uint32_t end, const TSummaryQueryTerms* camera,
                            std::vector<uint8_t>* query);
    int EndFinishedSearch(int sendResult);
    bool QueryWaiting() const { return m_bQueryWaiting; }
    void SetQueryWaiting(bool waiting) { m_bQueryWaiting = waiting; }

    // The start-or-stop icon: stops a running task, restarts any other.
    int StopOrRestartTask(INVRRecord* record, size_t row);
    int DeleteRunningTask(INVRRecord* record, size_t row);
    int DeleteFinishedTask(INVRRecord* record, uint32_t taskId);
    // The move icons: exchange the sequence numbers and places of the row and its neighbour.
    int MoveRunningTask(INVRRecord* record, size_t row, bool up);
    // Gives the task at the row the smallest sequence number; the list is restored on failure.
    int ApplyPriority(INVRRecord* record, size_t row);
    // A new alias for a finished task; the old one is what the row showed.
    int RenameTask(INVRRecord* record, uint32_t taskId, const std::string& oldName, const std::string& newName);
    // A batch operation over the given tasks; a delete is refused while one of them runs.
    int BatchOperateTasks(INVRRecord* record, uint16_t oper, const std::vector<TSummaryTaskInfo>& tasks);

    // The text of a cell of the running-task table.
    std::string GetItemText(size_t row, int column) const;

private:
    TSummaryTaskInfo* FindTask(std::vector<TSummaryTaskInfo>& list, uint32_t taskId);

    LangTextFn m_lang;
    std::vector<TSummaryTaskInfo> m_running;
    std::vector<TSummaryTaskInfo> m_finished;
    bool m_bMoreRunning = false;
    bool m_bMoreFinished = false;
    bool m_bQueryWaiting = false;
};

}  // namespace synview
