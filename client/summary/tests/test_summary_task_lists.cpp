// The task lists' requests to the NVR and what they do to the lists, over a record
// dispatcher that keeps every request it is given.
#include <gtest/gtest.h>

#include <cstring>

#include "client/summary/summary_task_lists.h"
#include "nvrlink/core/tests/null_record.h"

using namespace synview;

namespace {

// One request as the dispatcher got it: which call it was and a copy of its bytes.
struct TSent {
    std::string op;
    std::vector<uint8_t> body;
};

// Stands in for the NVR connection: each task request goes through Keep, so a test can check the
// order, the kind and the exact bytes of what the lists sent, and choose the answer they get.
class CKeptRecord : public CNullRecord {
public:
    // The answer to every kept request until a test changes it: 0 is agreement, and the non-zero
    // values used below are all taken as a refusal.
    int nResult = 0;
    std::vector<TSent> sent;

    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }

    // The bytes are copied because the caller's buffer need not outlive the call. A request is
    // kept even when it is refused, so sent also grows on failure.
    int Keep(const char* op, const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        sent.push_back({op, std::vector<uint8_t>(b, b + n)});
        return nResult;
    }
    // An array parameter is really a pointer, so sizeof(query) would give the pointer's size; the
    // length has to be written out.
    int QueryExtractTask(const uint8_t query[38]) override { return Keep("query", query, 38); }
    int StopSummaryTask(const TSummaryTaskInfo& t) override { return Keep("stop", &t, sizeof(t)); }
    int RestartSummaryTask(const TSummaryTaskInfo& t) override { return Keep("restart", &t, sizeof(t)); }
    int DeleteSummaryTask(const TSummaryTaskInfo& t) override { return Keep("delete", &t, sizeof(t)); }
    int ChangeSummaryTaskSeq(const void* rec, uint32_t size) override { return Keep("seq", rec, size); }
    int ChangeSummaryTaskAliasName(const TSummaryTaskInfo& t) override { return Keep("alias", &t, sizeof(t)); }
    int BatOperExtRaTask(const void* rec, uint32_t size) override { return Keep("batch", rec, size); }
};

// The result of SetTaskAlias is not looked at: an alias over 64 bytes would be dropped without
// notice, so tests should pass short ones here.
TSummaryTaskInfo Task(uint32_t id, uint32_t state, uint32_t seq, const char* alias = "") {
    TSummaryTaskInfo t;
    t.dwTaskId = id;
    SetTaskWord(t, kTaskState, state);
    SetTaskWord(t, kTaskSeq, seq);
    SetTaskAlias(t, alias);
    return t;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before the shift, since a value of 0x80 or more shifted by 24 does
    // not fit a signed int. The caller must make sure that four bytes exist from at.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Ids come out in list order, so one comparison checks both which tasks are present and where they
// stand.
std::vector<uint32_t> Ids(const std::vector<TSummaryTaskInfo>& tasks) {
    std::vector<uint32_t> ids;
    for (const auto& t : tasks) ids.push_back(uint32_t(t.dwTaskId));
    return ids;
}

std::vector<uint32_t> Seqs(const std::vector<TSummaryTaskInfo>& tasks) {
    std::vector<uint32_t> seqs;
    for (const auto& t : tasks) seqs.push_back(TaskSeq(t));
    return seqs;
}

// Every test gets a new fixture, so it starts with empty lists, nothing sent and an NVR that
// agrees.
class SummaryTaskLists : public ::testing::Test {
protected:
    CKeptRecord record;
    // Texts are replaced by "T" and their number, which lets the cell tests see which text was
    // chosen without loading any strings.
    CSummaryTaskLists lists{[](CTextNo n) { return "T" + std::to_string(n.Number()); }};

    void Running(std::initializer_list<TSummaryTaskInfo> tasks) {
        // Tasks enter as raw record bytes, and appending sends no request, so record.sent holds
        // only what the call under test sends.
        for (const auto& t : tasks) lists.AppendTask(kRunningList, reinterpret_cast<const uint8_t*>(&t));
    }
};

}  // namespace

TEST_F(SummaryTaskLists, MoveExchangesNeighboursOnlyWhenTheNvrAgrees) {
    Running({Task(1, 0, 10), Task(2, 1, 20), Task(3, 0, 30)});
    // The first row cannot go up nor the last one down; both are turned away before anything is
    // sent.
    EXPECT_EQ(lists.MoveRunningTask(&record, 0, true), kSummaryNothing);
    EXPECT_EQ(lists.MoveRunningTask(&record, 2, false), kSummaryNothing);
    EXPECT_TRUE(record.sent.empty());

    ASSERT_EQ(lists.MoveRunningTask(&record, 1, true), kSummaryOk);
    ASSERT_EQ(record.sent.size(), 1u);
    // The ids 1 and 2 are followed by their new numbers, 20 and 10. Afterwards the numbers read
    // 10, 20, 30 by row as before: the tasks change places and each row keeps its number.
    const std::vector<uint8_t> want = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0, 10, 0, 0, 0};
    EXPECT_EQ(record.sent[0].body, want);
    EXPECT_EQ(Ids(lists.RunningTasks()), (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(Seqs(lists.RunningTasks()), (std::vector<uint32_t>{10, 20, 30}));

    // Order and numbers are both checked after the refusal, since a half-done exchange could leave
    // one of them changed.
    record.nResult = 51;
    EXPECT_EQ(lists.MoveRunningTask(&record, 1, false), kSummaryNvrRefused);
    EXPECT_EQ(Ids(lists.RunningTasks()), (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(Seqs(lists.RunningTasks()), (std::vector<uint32_t>{10, 20, 30}));
}

TEST_F(SummaryTaskLists, PriorityPutsTheTaskFirst) {
    Running({Task(1, 0, 5), Task(2, 0, 6), Task(3, 0, 7)});
    EXPECT_EQ(lists.ApplyPriority(&record, 0), kSummaryNothing);
    // The chosen task gets the first number less one, 5 - 1 = 4, and the others keep 5 and 6. In
    // the body the ids take bytes 4 to 15, so the number at 16 belongs to the id at 4.
    ASSERT_EQ(lists.ApplyPriority(&record, 2), kSummaryOk);
    EXPECT_EQ(Ids(lists.RunningTasks()), (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_EQ(Seqs(lists.RunningTasks()), (std::vector<uint32_t>{4, 5, 6}));
    const std::vector<uint8_t>& body = record.sent.at(0).body;
    ASSERT_EQ(body.size(), 4u + 8 * 3);
    EXPECT_EQ(body[0], 3);
    EXPECT_EQ(Le32(body, 4), 3u);
    EXPECT_EQ(Le32(body, 16), 4u);

    // With the first number at 0 the others move up by 100 and the chosen one gets 99.
    lists.ClearTaskList(kRunningList);
    // Here 0 - 1 would wrap to the largest unsigned number and sort the task last instead of
    // first.
    Running({Task(1, 0, 0), Task(2, 0, 1)});
    ASSERT_EQ(lists.ApplyPriority(&record, 1), kSummaryOk);
    EXPECT_EQ(Ids(lists.RunningTasks()), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(Seqs(lists.RunningTasks()), (std::vector<uint32_t>{99, 100}));

    // A refusal puts the old list back.
    record.nResult = 13;
    // Had the NVR agreed, task 1 would lead with 99 - 1 = 98.
    EXPECT_EQ(lists.ApplyPriority(&record, 1), kSummaryNvrRefused);
    EXPECT_EQ(Ids(lists.RunningTasks()), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(Seqs(lists.RunningTasks()), (std::vector<uint32_t>{99, 100}));
}

TEST_F(SummaryTaskLists, StartStopAndDeleteIcons) {
    Running({Task(1, kStateRunning, 0), Task(2, 3, 1)});
    // The state of the row picks the request: a running task is stopped, one in state 3 is
    // restarted. An accepted stop does not alter the row, which still counts as running when its
    // deletion is tried below.
    EXPECT_EQ(lists.StopOrRestartTask(&record, 0), kSummaryOk);
    EXPECT_EQ(lists.StopOrRestartTask(&record, 1), kSummaryOk);
    EXPECT_EQ(lists.StopOrRestartTask(&record, 2), kSummaryBadIndex);
    ASSERT_EQ(record.sent.size(), 2u);
    EXPECT_EQ(record.sent[0].op, "stop");
    EXPECT_EQ(record.sent[1].op, "restart");
    EXPECT_EQ(record.sent[1].body.size(), 721u);

    // A running task is refused by the list itself. For the other one the row goes only once the
    // NVR has agreed, so a refusal keeps both rows.
    EXPECT_EQ(lists.DeleteRunningTask(&record, 0), kSummaryRunning);
    record.nResult = 7;
    EXPECT_EQ(lists.DeleteRunningTask(&record, 1), kSummaryNvrRefused);
    EXPECT_EQ(lists.RunningTasks().size(), 2u);
    record.nResult = 0;
    EXPECT_EQ(lists.DeleteRunningTask(&record, 1), kSummaryOk);
    EXPECT_EQ(Ids(lists.RunningTasks()), (std::vector<uint32_t>{1}));
}

TEST_F(SummaryTaskLists, RenameSendsOnlyTheIdAndTheNewAlias) {
    const TSummaryTaskInfo done = Task(8, kStateFinished, 0, "Old");
    lists.AppendTask(kFinishedList, reinterpret_cast<const uint8_t*>(&done));
    // An unchanged, empty or overlong name is settled locally, each with its own result, and costs
    // no request.
    EXPECT_EQ(lists.RenameTask(&record, 8, "Old", "Old"), kSummaryNothing);
    EXPECT_EQ(lists.RenameTask(&record, 8, "Old", ""), kSummaryNameEmpty);
    EXPECT_EQ(lists.RenameTask(&record, 8, "Old", std::string(65, 'x')), kSummaryNameLong);
    EXPECT_TRUE(record.sent.empty());

    ASSERT_EQ(lists.RenameTask(&record, 8, "Old", std::string(64, 'x')), kSummaryOk);
    // The whole record is compared, so any field besides the id and the alias that found its way
    // into the request would fail here.
    std::vector<uint8_t> want(721, 0);
    want[0] = 8;
    std::memset(&want[kTaskAlias], 'x', 64);
    EXPECT_EQ(record.sent.at(0).body, want);
    EXPECT_EQ(TaskAlias(lists.FinishedTasks()[0]), std::string(64, 'x'));

    // The new name is valid, so only the waiting finished search can be what holds the rename
    // back.
    lists.SetQueryWaiting(true);
    EXPECT_EQ(lists.RenameTask(&record, 8, "Old", "New"), kSummaryBusy);
}

TEST_F(SummaryTaskLists, QueriesAndTheirWaitingFlags) {
    Running({Task(1, 0, 0)});
    ASSERT_EQ(lists.RefreshRunningTasks(&record), kSummaryOk);
    // The list is emptied as soon as the query is accepted, without waiting for the reply, so old
    // rows do not mix with the new ones.
    EXPECT_TRUE(lists.RunningTasks().empty());
    EXPECT_EQ(record.sent.at(0).body, RunningTaskQuery());
    // The flag belongs to one list: it blocks another refresh of the running tasks, yet the
    // finished search further down still goes out.
    lists.SetMorePages(kRunningList, true);
    EXPECT_EQ(lists.RefreshRunningTasks(&record), kSummaryBusy);

    record.nResult = 10;
    EXPECT_EQ(lists.SearchFinishedTasks(&record, 100, 200, nullptr), kSummaryNvrRefused);
    // A refused search must not leave the flag set, or every later search would be answered with
    // kSummaryBusy.
    EXPECT_FALSE(lists.QueryWaiting());
    record.nResult = 0;
    EXPECT_EQ(lists.SearchFinishedTasks(&record, 100, 200, nullptr), kSummaryOk);
    EXPECT_TRUE(lists.QueryWaiting());
    EXPECT_EQ(lists.SearchFinishedTasks(&record, 100, 200, nullptr), kSummaryBusy);
    EXPECT_EQ(lists.DeleteFinishedTask(&record, 1), kSummaryBusy);
    // The waiting flag is tested ahead of the dispatcher, so even a null one gets kSummaryBusy.
    EXPECT_EQ(lists.SearchFinishedTasks(nullptr, 1, 2, nullptr), kSummaryBusy);
}

TEST_F(SummaryTaskLists, BatchDeleteRefusesARunningTask) {
    // The batch works on the tasks handed to it; the lists themselves are empty here. A single
    // running task refuses the whole deletion, while a stop takes both ids in the given order.
    const std::vector<TSummaryTaskInfo> some = {Task(4, 0, 0), Task(5, kStateRunning, 1)};
    EXPECT_EQ(lists.BatchOperateTasks(&record, kBatchDelete, some), kSummaryRunning);
    EXPECT_TRUE(record.sent.empty());
    EXPECT_EQ(lists.BatchOperateTasks(&record, kBatchStop, some), kSummaryOk);
    EXPECT_EQ(record.sent.at(0).body, BuildBatchOper(kBatchStop, {4, 5}));
    EXPECT_EQ(lists.BatchOperateTasks(&record, kBatchRestart, {}), kSummaryNothing);
}

TEST_F(SummaryTaskLists, NotificationsKeepTheListsInStep) {
    Running({Task(1, 0, 0), Task(2, 0, 1)});
    // Notifications find their row by task id, not by position, and return false for an id that is
    // not in the list.
    EXPECT_TRUE(lists.UpdateProgress(2, 40));
    EXPECT_FALSE(lists.UpdateProgress(9, 40));
    EXPECT_EQ(lists.GetItemText(1, 4), "<c #1c86de> 40%");
    const TSummaryTaskInfo failed = Task(1, 3, 0, "A");
    // The new record replaces the task in its row, so row 0 now shows state 3 in red.
    EXPECT_TRUE(lists.UpdateTask(reinterpret_cast<const uint8_t*>(&failed)));
    EXPECT_EQ(lists.GetItemText(0, 3), "<c #ff0000>T60062");
    // The second removal finds nothing, so a repeated notification does no harm to the remaining
    // rows.
    EXPECT_TRUE(lists.RemoveTask(2, kRunningList));
    EXPECT_FALSE(lists.RemoveTask(2, kRunningList));
    EXPECT_EQ(Ids(lists.RunningTasks()), (std::vector<uint32_t>{1}));
}

TEST_F(SummaryTaskLists, RunningTableCells) {
    TSummaryTaskInfo timed = Task(1, kStateRunning, 0, "North gate");
    SetTaskWord(timed, kTaskStart, 1000);
    SetTaskWord(timed, kTaskEnd, 2000);
    Running({timed, Task(2, 5, 0, "B"), Task(3, 0, 0, "C")});
    // Rows are counted from 0 but shown from 1.
    EXPECT_EQ(lists.GetItemText(0, 0), "1 ");
    EXPECT_EQ(lists.GetItemText(0, 1), "North gate ");
    EXPECT_NE(lists.GetItemText(0, 2).find(" - "), std::string::npos);
    EXPECT_EQ(lists.GetItemText(1, 2), "");  // no times
    EXPECT_EQ(lists.GetItemText(0, 3), "<c #1c86de>T60060");
    // State 5 has no text, so the cell stays empty instead of borrowing that of another state.
    EXPECT_EQ(lists.GetItemText(1, 3), "");  // unknown state
    EXPECT_EQ(lists.GetItemText(2, 3), "T60059");
    // rfind with position 0 can match only at the very start, so this checks the leading icons and
    // leaves the rest of the cell open. The first icon differs between a running task and one in
    // state 0.
    EXPECT_EQ(lists.GetItemText(0, 5).rfind("<i res='552' restype='png'><x 6><i res='549'", 0), 0u);
    EXPECT_EQ(lists.GetItemText(2, 5).rfind("<i res='550' restype='png'><x 6>", 0), 0u);
    // Row 3 is one past the end and gives an empty text.
    EXPECT_EQ(lists.GetItemText(3, 0), "");
}
