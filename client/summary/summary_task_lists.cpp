// The synopsis task lists and the task requests to the NVR.
#include "client/summary/summary_task_lists.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/byte_order.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace synview {

namespace {

// Texts of the state column and the colour that marks them.
struct TStateText {
    CTextNo nText;
    const char* pszColour;
};
constexpr TStateText kStateTexts[kStateCount] = {
    {TextNo(60059), ""},
    {TextNo(60060), "<c #1c86de>"},
    {TextNo(60061), ""},
    {TextNo(60062), "<c #ff0000>"},
    {TextNo(60063), "<c #ff0000>"},
};

constexpr char kStopIcon[] = "<i res='552' restype='png'>";
constexpr char kRestartIcon[] = "<i res='550' restype='png'>";
constexpr char kOtherIcons[] =
    "<x 6><i res='549' restype='png'><x 6><i res='554' restype='png'><x 6><i res='553' restype='png'>";

std::string LocalTimeText(uint32_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm tm {};
    localtime_r(&t, &tm);
    char buf[80];
    std::snprintf(buf, sizeof(buf), "%d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

int Sent(int rc) { return rc == 0 ? kSummaryOk : kSummaryNvrRefused; }

}  // namespace

std::vector<uint8_t> BuildBatchOper(uint16_t oper, const std::vector<uint32_t>& ids) {
    std::vector<uint8_t> body(10 + 4 * ids.size(), 0);
    StoreLe16(&body[0], oper);
    StoreLe32(&body[2], static_cast<uint32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) StoreLe32(&body[10 + 4 * i], ids[i]);
    return body;
}

CSummaryTaskLists::CSummaryTaskLists(LangTextFn lang) : m_lang(std::move(lang)) {}

void CSummaryTaskLists::AppendTask(int list, const uint8_t* rec) {
    (list == kRunningList ? m_running : m_finished).push_back(TaskFromBytes(rec));
}

void CSummaryTaskLists::ClearTaskList(int list) { (list == kRunningList ? m_running : m_finished).clear(); }

TSummaryTaskInfo* CSummaryTaskLists::FindTask(std::vector<TSummaryTaskInfo>& list, uint32_t taskId) {
    auto it = std::find_if(list.begin(), list.end(), [&](const TSummaryTaskInfo& t) { return t.dwTaskId == taskId; });
    return it == list.end() ? nullptr : &*it;
}

bool CSummaryTaskLists::RemoveTask(uint32_t taskId, int list) {
    auto& tasks = list == kRunningList ? m_running : m_finished;
    auto it = std::find_if(tasks.begin(), tasks.end(), [&](const TSummaryTaskInfo& t) { return t.dwTaskId == taskId; });
    if (it == tasks.end()) return false;
    tasks.erase(it);
    return true;
}

bool CSummaryTaskLists::UpdateTask(const uint8_t* rec) {
    const TSummaryTaskInfo task = TaskFromBytes(rec);
    for (auto* list : {&m_running, &m_finished}) {
        if (TSummaryTaskInfo* found = FindTask(*list, task.dwTaskId)) {
            *found = task;
            return true;
        }
    }
    return false;
}

bool CSummaryTaskLists::UpdateProgress(uint32_t taskId, uint8_t percent) {
    TSummaryTaskInfo* task = FindTask(m_running, taskId);
    if (!task) return false;
    reinterpret_cast<uint8_t*>(task)[kTaskProgress] = percent > 100 ? 100 : percent;
    return true;
}

void CSummaryTaskLists::SetMorePages(int list, bool more) {
    (list == kRunningList ? m_bMoreRunning : m_bMoreFinished) = more;
}

void CSummaryTaskLists::SortRunningTasks() {
    std::stable_sort(m_running.begin(), m_running.end(),
                     [](const TSummaryTaskInfo& a, const TSummaryTaskInfo& b) { return TaskSeq(a) < TaskSeq(b); });
}

int CSummaryTaskLists::BeginRunningRefresh(INVRRecord* record, std::vector<uint8_t>* query) {
    if (m_bMoreRunning) return kSummaryBusy;
    m_running.clear();
    if (!record) return kSummaryNoRecord;
    *query = RunningTaskQuery();
    return kSummaryOk;
}

int CSummaryTaskLists::RefreshRunningTasks(INVRRecord* record) {
    std::vector<uint8_t> query;
    const int rc = BeginRunningRefresh(record, &query);
    return rc == kSummaryOk ? Sent(record->QueryExtractTask(query.data())) : rc;
}

int CSummaryTaskLists::BeginFinishedSearch(INVRRecord* record, uint32_t start, uint32_t end,
                                           const TSummaryQueryTerms* camera, std::vector<uint8_t>* query) {
    if (m_bQueryWaiting) return kSummaryBusy;
    m_finished.clear();
    if (!record) return kSummaryNoRecord;
    *query = FinishedTaskQuery(start, end, camera);
    m_bQueryWaiting = true;
    return kSummaryOk;
}

int CSummaryTaskLists::EndFinishedSearch(int sendResult) {
    const int rc = Sent(sendResult);
    if (rc != kSummaryOk) m_bQueryWaiting = false;
    return rc;
}

int CSummaryTaskLists::SearchFinishedTasks(INVRRecord* record, uint32_t start, uint32_t end,
                                           const TSummaryQueryTerms* camera) {
    std::vector<uint8_t> query;
    const int rc = BeginFinishedSearch(record, start, end, camera, &query);
    return rc == kSummaryOk ? EndFinishedSearch(record->QueryExtractTask(query.data())) : rc;
}

int CSummaryTaskLists::StopOrRestartTask(INVRRecord* record, size_t row) {
    if (row >= m_running.size()) return kSummaryBadIndex;
    if (!record) return kSummaryNoRecord;
    const TSummaryTaskInfo task = m_running[row];
    return Sent(TaskState(task) == kStateRunning ? record->StopSummaryTask(task) : record->RestartSummaryTask(task));
}

int CSummaryTaskLists::DeleteRunningTask(INVRRecord* record, size_t row) {
    if (row >= m_running.size()) return kSummaryBadIndex;
    if (TaskState(m_running[row]) == kStateRunning) return kSummaryRunning;
    if (!record) return kSummaryNoRecord;
    const TSummaryTaskInfo task = m_running[row];
    const int rc = Sent(record->DeleteSummaryTask(task));
    if (rc == kSummaryOk) m_running.erase(m_running.begin() + static_cast<long>(row));
    return rc;
}

int CSummaryTaskLists::DeleteFinishedTask(INVRRecord* record, uint32_t taskId) {
    if (m_bQueryWaiting) return kSummaryBusy;
    TSummaryTaskInfo* found = FindTask(m_finished, taskId);
    if (!found) return kSummaryBadIndex;
    if (!record) return kSummaryNoRecord;
    const TSummaryTaskInfo task = *found;
    const int rc = Sent(record->DeleteSummaryTask(task));
    if (rc == kSummaryOk) RemoveTask(taskId, kFinishedList);
    return rc;
}

int CSummaryTaskLists::MoveRunningTask(INVRRecord* record, size_t row, bool up) {
    if (row >= m_running.size()) return kSummaryBadIndex;
    if (m_running.size() < 2 || (up && row == 0) || (!up && row + 1 == m_running.size())) return kSummaryNothing;
    if (!record) return kSummaryNoRecord;
    const size_t other = up ? row - 1 : row + 1;
    TSummaryTaskInfo& a = m_running[std::min(row, other)];
    TSummaryTaskInfo& b = m_running[std::max(row, other)];
    const std::vector<uint8_t> body = BuildTaskSeq({{a.dwTaskId, TaskSeq(b)}, {b.dwTaskId, TaskSeq(a)}});
    const int rc = Sent(record->ChangeSummaryTaskSeq(body.data(), static_cast<uint32_t>(body.size())));
    if (rc != kSummaryOk) return rc;
    const uint32_t seqA = TaskSeq(a);
    SetTaskWord(a, kTaskSeq, TaskSeq(b));
    SetTaskWord(b, kTaskSeq, seqA);
    std::swap(a, b);
    return kSummaryOk;
}

int CSummaryTaskLists::ApplyPriority(INVRRecord* record, size_t row) {
    if (row == 0 || m_running.size() < 2 || row >= m_running.size()) return kSummaryNothing;
    if (!record) return kSummaryNoRecord;
    const std::vector<TSummaryTaskInfo> saved = m_running;
    const uint32_t first = TaskSeq(m_running[0]);
    if (first > 0) {
        SetTaskWord(m_running[row], kTaskSeq, first - 1);
    } else {
        for (TSummaryTaskInfo& t : m_running) SetTaskWord(t, kTaskSeq, TaskSeq(t) + 100);
        SetTaskWord(m_running[row], kTaskSeq, 99);
    }
    SortRunningTasks();
    std::vector<TSummarySeqEntry> entries;
    for (const TSummaryTaskInfo& t : m_running) entries.push_back({t.dwTaskId, TaskSeq(t)});
    const std::vector<uint8_t> body = BuildTaskSeq(entries);
    const int rc = Sent(record->ChangeSummaryTaskSeq(body.data(), static_cast<uint32_t>(body.size())));
    if (rc != kSummaryOk) m_running = saved;
    return rc;
}

int CSummaryTaskLists::RenameTask(INVRRecord* record, uint32_t taskId, const std::string& oldName,
                                  const std::string& newName) {
    if (m_bQueryWaiting) return kSummaryBusy;
    if (!AliasFits(newName)) return kSummaryNameLong;
    if (newName.empty()) return kSummaryNameEmpty;
    if (newName == oldName) return kSummaryNothing;
    if (!record) return kSummaryNoRecord;
    TSummaryTaskInfo change;
    change.dwTaskId = taskId;
    SetTaskAlias(change, newName);
    const int rc = Sent(record->ChangeSummaryTaskAliasName(change));
    if (rc == kSummaryOk) {
        if (TSummaryTaskInfo* task = FindTask(m_finished, taskId)) SetTaskAlias(*task, newName);
    }
    return rc;
}

int CSummaryTaskLists::BatchOperateTasks(INVRRecord* record, uint16_t oper,
                                         const std::vector<TSummaryTaskInfo>& tasks) {
    if (tasks.empty()) return kSummaryNothing;
    std::vector<uint32_t> ids;
    for (const TSummaryTaskInfo& t : tasks) {
        if (oper == kBatchDelete && TaskState(t) == kStateRunning) return kSummaryRunning;
        ids.push_back(uint32_t(t.dwTaskId));  // a copy: the record is packed
        NcLogInfo("synopsis batch %u: task %u", static_cast<unsigned>(oper), t.dwTaskId);
    }
    if (!record) return kSummaryNoRecord;
    const std::vector<uint8_t> body = BuildBatchOper(oper, ids);
    return Sent(record->BatOperExtRaTask(body.data(), static_cast<uint32_t>(body.size())));
}

namespace {

using CellFn = std::string (*)(const TSummaryTaskInfo& task, size_t row, const LangTextFn& lang);

std::string NumberCell(const TSummaryTaskInfo&, size_t row, const LangTextFn&) { return std::to_string(row + 1) + " "; }

std::string AliasCell(const TSummaryTaskInfo& task, size_t, const LangTextFn&) { return TaskAlias(task) + " "; }

std::string TimeCell(const TSummaryTaskInfo& task, size_t, const LangTextFn&) {
    const uint32_t start = TaskWord(task, kTaskStart);
    const uint32_t end = TaskWord(task, kTaskEnd);
    return start && end ? LocalTimeText(start) + " - " + LocalTimeText(end) : std::string();
}

std::string StateCell(const TSummaryTaskInfo& task, size_t, const LangTextFn& lang) {
    const uint32_t state = TaskState(task);
    if (state >= kStateCount) return {};
    return std::string(kStateTexts[state].pszColour) + lang(kStateTexts[state].nText);
}

std::string ProgressCell(const TSummaryTaskInfo& task, size_t, const LangTextFn&) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "<c #1c86de>%3d%%", TaskByte(task, kTaskProgress));
    return buf;
}

std::string IconsCell(const TSummaryTaskInfo& task, size_t, const LangTextFn&) {
    return std::string(TaskState(task) == kStateRunning ? kStopIcon : kRestartIcon) + kOtherIcons;
}

// The running-task table's columns, left to right.
constexpr CellFn kCells[] = {NumberCell, AliasCell, TimeCell, StateCell, ProgressCell, IconsCell};

}  // namespace

std::string CSummaryTaskLists::GetItemText(size_t row, int column) const {
    if (row >= m_running.size() || column < 0 || column >= static_cast<int>(std::size(kCells))) return {};
    return kCells[column](m_running[row], row, m_lang);
}

}  // namespace synview
