// The task lists against the simulated NVR through the record dispatcher: the running page's
// query, the search, and the task requests change what the NVR lists next.
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "client/summary/summary_task_lists.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "testing/nvrsim/sim_control.h"
#include "testing/nvrsim/sim_summary.h"

using namespace synview;

namespace {

// Runs the client's task lists against the simulated NVR and checks both ends: what the lists
// hold, and what the simulator's own task book says. A test passes a query to Answer, which waits
// for the pages the NVR sends back and appends their records to the list. Ids then reads the
// client's side and StateOf the NVR's, so a request counts as done only when the simulator has
// changed. The simulator's tasks are reached through free functions, not through the fixture, so
// they are put back to the defaults before and after each test.
class SummaryTasksSim : public disptest::DispSimTest {
protected:
    void SetUp() override {
        disptest::DispSimTest::SetUp();
        nvrsim::SetSimSummaryTasks(nvrsim::DefaultSimSummaryTasks());
    }
    void TearDown() override {
        nvrsim::SetSimSummaryTasks(nvrsim::DefaultSimSummaryTasks());
        disptest::DispSimTest::TearDown();
    }

    // Sends the query and files every page of the answer into the list, as the client core
    // does; returns the number of pages.
    size_t Answer(int list, const std::function<int()>& ask) {
        // Recorded messages pile up over a test, so the count before asking marks where this
        // answer's pages begin; a second query would otherwise read the first one's pages again.
        const size_t before = disptest::RecsOf(WM_NCLIB_QUERY_EXTRACT_TASK_NTY).size();
        EXPECT_EQ(ask(), kSummaryOk);
        size_t pages = 0;
        for (;;) {
            WaitWm(WM_NCLIB_QUERY_EXTRACT_TASK_NTY);
            auto all = disptest::RecsOf(WM_NCLIB_QUERY_EXTRACT_TASK_NTY);
            const std::vector<uint8_t>& page = all.at(before + pages++);
            // A page has a 38-byte header with the record count at offset 30, then records of 721
            // bytes: record 2 starts at 38 + 2 * 721 = 1480. The page whose words at 34 and 26
            // agree is the last.
            const uint32_t n = LoadLe32(&page[30]);
            for (uint32_t i = 0; i < n; ++i) lists.AppendTask(list, &page[38 + i * 721]);
            if (LoadLe32(&page[34]) == LoadLe32(&page[26])) break;
        }
        lists.SetQueryWaiting(false);
        return pages;
    }
    std::vector<uint32_t> Ids(int list) const {
        std::vector<uint32_t> ids;
        for (const auto& t : list == kRunningList ? lists.RunningTasks() : lists.FinishedTasks())
            ids.push_back(uint32_t(t.dwTaskId));
        return ids;
    }
    // Looks in the simulator's book, not in the client's lists. 99 means the NVR no longer has the
    // id, which is how the tests prove a deletion.
    uint32_t StateOf(uint32_t id) {
        for (const auto& t : nvrsim::SimSummaryTasks())
            if (t.dwId == id) return t.dwState;
        return 99;
    }

    // Texts are given as their bare numbers, so no language table is needed.
    CSummaryTaskLists lists{[](CTextNo n) { return std::to_string(n.Number()); }};
};

}  // namespace

TEST_F(SummaryTasksSim, RunningPageListsTheUnfinishedTasks) {
    Answer(kRunningList, [&] { return lists.RefreshRunningTasks(record); });
    EXPECT_EQ(Ids(kRunningList), (std::vector<uint32_t>{120, 121, 122, 123, 124}));
    EXPECT_EQ(TaskAlias(lists.RunningTasks()[0]), "Task 120");
    EXPECT_EQ(lists.GetItemText(0, 4), "<c #1c86de> 40%");

    // Stop the running task, restart it, move the last one up and give it priority.
    ASSERT_EQ(lists.StopOrRestartTask(record, 0), kSummaryOk);
    EXPECT_EQ(StateOf(120), 4u);
    // Rows are counted in the list's current order. Moving row 4 up swaps 124 with 123, so row 4
    // then holds 123, and that is the task the priority call below sends to the front: 123, 120,
    // 121, 122, 124.
    ASSERT_EQ(lists.MoveRunningTask(record, 4, true), kSummaryOk);
    ASSERT_EQ(lists.ApplyPriority(record, 4), kSummaryOk);
    // Answer only appends. Emptying the list first makes the order checked below the NVR's own,
    // not the one left by the local moves.
    lists.ClearTaskList(kRunningList);
    Answer(kRunningList, [&] { return lists.RefreshRunningTasks(record); });
    EXPECT_EQ(Ids(kRunningList), (std::vector<uint32_t>{123, 120, 121, 122, 124}));

    // Batch: stop two, then delete them.
    std::vector<TSummaryTaskInfo> two(lists.RunningTasks().begin(), lists.RunningTasks().begin() + 2);
    ASSERT_EQ(lists.BatchOperateTasks(record, kBatchStop, two), kSummaryOk);
    EXPECT_EQ(StateOf(123), 4u);
    ASSERT_EQ(lists.BatchOperateTasks(record, kBatchDelete, two), kSummaryOk);
    EXPECT_EQ(StateOf(123), 99u);
    EXPECT_EQ(StateOf(120), 99u);
}

TEST_F(SummaryTasksSim, SearchComesInPagesAndRenameReachesTheNvr) {
    // Thirty finished tasks: two pages.
    std::vector<nvrsim::TSimSummaryTask> book = nvrsim::DefaultSimSummaryTasks();
    // Copies of task 100 under ids 200 to 209, which sort behind the twenty finished tasks already
    // there.
    for (uint32_t i = 0; i < 10; ++i) {
        nvrsim::TSimSummaryTask t = book[0];
        t.dwId = 200 + i;
        t.dwSeq = 30 + i;
        book.push_back(t);
    }
    nvrsim::SetSimSummaryTasks(book);
    // The span from 0 to 0xffffffff covers every 32-bit time, and null terms set no camera, so all
    // thirty finished tasks match.
    EXPECT_EQ(Answer(kFinishedList, [&] { return lists.SearchFinishedTasks(record, 0, 0xffffffffu, nullptr); }), 2u);
    ASSERT_EQ(lists.FinishedTasks().size(), 30u);
    EXPECT_EQ(lists.FinishedTasks().back().dwTaskId, 209u);

    std::string longest(64, 'n');
    ASSERT_EQ(lists.RenameTask(record, 100, "Task 100", longest), kSummaryOk);
    EXPECT_EQ(nvrsim::SimSummaryTasks()[0].strAlias, longest);
    // 65 bytes, one over the limit: the client's own length check answers, and the NVR keeps the
    // 64-byte name.
    EXPECT_EQ(lists.RenameTask(record, 100, longest, longest + "n"), kSummaryNameLong);
    EXPECT_EQ(nvrsim::SimSummaryTasks()[0].strAlias, longest);
    // The NVR's refusal leaves the list's name alone.
    EXPECT_EQ(lists.RenameTask(record, 999, "x", "y"), kSummaryNvrRefused);

    ASSERT_EQ(lists.DeleteFinishedTask(record, 101), kSummaryOk);
    EXPECT_EQ(lists.FinishedTasks().size(), 29u);
    EXPECT_EQ(StateOf(101), 99u);

    // One camera only.
    lists.ClearTaskList(kFinishedList);
    // The ten copies share task 100's camera, not this one, so they add nothing to the count
    // below.
    TSummaryQueryTerms cam;
    cam.byDevice = 1;
    cam.byChannel = 2;
    Answer(kFinishedList, [&] { return lists.SearchFinishedTasks(record, 0, 0xffffffffu, &cam); });
    for (const auto& t : lists.FinishedTasks()) EXPECT_EQ(TaskByte(t, kTaskChannel), 2);
    EXPECT_EQ(lists.FinishedTasks().size(), 4u);  // 105, 109, 113, 117: 101 is gone
}

TEST_F(SummaryTasksSim, TaskEventsOfTheNvrReachTheClientAsTheirMessages) {
    auto run = [](const std::string& line) { return nvrsim::RunSimControl(nvrsim::CNvrSim::Instance(), line, {}); };
    ASSERT_EQ(run("summary progress 121 55"), "ok 1");
    WaitWm(WM_NCLIB_TASK_PROGRESS_NTY);
    const std::vector<uint8_t> progress = disptest::RecsOf(WM_NCLIB_TASK_PROGRESS_NTY).back();
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(LoadLe32(&progress[0]), 121u);
    // The progress message is the task id in four little-endian bytes, then the percentage in one.
    EXPECT_EQ(progress[4], 55);
    EXPECT_EQ(StateOf(121), 1u);

    ASSERT_EQ(run("summary finish 121"), "ok 1");
    // Finishing carries the id in lParam, while a failure, below, delivers a whole task record.
    EXPECT_EQ(WaitWm(WM_NCLIB_TASK_FINISHED_NTY).lParam, 121u);
    EXPECT_EQ(StateOf(121), 2u);

    ASSERT_EQ(run("summary fail 122"), "ok 1");
    WaitWm(WM_NCLIB_TASK_FINISHFAILED_NTY);
    const TSummaryTaskInfo failed = TaskFromBytes(disptest::RecsOf(WM_NCLIB_TASK_FINISHFAILED_NTY).back().data());
    EXPECT_EQ(failed.dwTaskId, 122u);
    EXPECT_EQ(TaskState(failed), 3u);

    ASSERT_EQ(run("summary space 2000 1500 120"), "ok 1");
    WaitWm(WM_NCLIB_OBTAIN_EXT4_SIZE);
    const std::vector<uint8_t> space = disptest::RecsOf(WM_NCLIB_OBTAIN_EXT4_SIZE).back();
    // Three little-endian words, in the order the command gave them.
    ASSERT_EQ(space.size(), 12u);
    EXPECT_EQ(LoadLe32(&space[0]), 2000u);
    EXPECT_EQ(LoadLe32(&space[4]), 1500u);
    EXPECT_EQ(LoadLe32(&space[8]), 120u);

    // Finished tasks carry their object counts; bad commands change nothing.
    Answer(kFinishedList, [&] { return lists.SearchFinishedTasks(record, 0, 0xffffffffu, nullptr); });
    ASSERT_FALSE(lists.FinishedTasks().empty());
    EXPECT_EQ(TaskWord(lists.FinishedTasks()[0], 705), 3u);
    EXPECT_EQ(run("summary finish 999"), "error no task 999");
    // Moving the day shifts the whole book: task 101 keeps its place, 600 to 720 seconds after
    // midnight.
    ASSERT_EQ(run("summary day 1767225600"), "ok");  // 2026-01-01 00:00 UTC
    EXPECT_EQ(nvrsim::SimSummaryTasks()[1].dwStart, 1767225600u + 600u);
    EXPECT_EQ(nvrsim::SimSummaryTasks()[1].dwEnd, 1767225600u + 720u);
    // rfind from position 0 tests the prefix only; 101 is over a hundred percent.
    EXPECT_EQ(run("summary progress 121 101").rfind("error usage", 0), 0u);
}

TEST_F(SummaryTasksSim, ATaskByItsIdAndTheStretchesOfACameraComeFromTheNvr) {
    // The task record by id, handed on to the windows; an unknown id is refused.
    TSummaryTaskInfo ask;
    ask.dwTaskId = 100;
    ASSERT_EQ(record->GetSingleSummaryTask(ask), 0);
    WaitWm(WM_NCLIB_GET_EXTRACT_TASK);
    const std::vector<uint8_t> task = disptest::RecsOf(WM_NCLIB_GET_EXTRACT_TASK).back();
    ASSERT_GE(task.size(), 721u);
    EXPECT_EQ(LoadLe32(&task[0]), 100u);
    EXPECT_EQ(TaskText(TaskFromBytes(task.data()), kTaskFolder, kTaskFolderField), "/MTQ6142/disk/synopsis/100/");
    ask.dwTaskId = 999;
    EXPECT_NE(record->GetSingleSummaryTask(ask), 0);

    // Kind 1 of camera (1, 2) over the book's day: its finished tasks 101, 105, ... 117.
    const uint32_t day = 86400 * 3;
    // Device 1 and channel 2, with the rest zero. The kind goes in at offset 2 and the first and
    // last second at 6 and 10; day + 86399 is the day's last second.
    uint8_t req[30] = {1, 2};
    StoreLe32(req + 2, 1);
    StoreLe32(req + 6, day);
    StoreLe32(req + 10, day + 86399);
    ASSERT_EQ(record->QueryDvsEventExt(req, 0), 0);
    WaitWm(WM_NCLIB_QUERY_RECSUMMARY_EXTINFO_NTY);
    const std::vector<uint8_t> page = disptest::RecsOf(WM_NCLIB_QUERY_RECSUMMARY_EXTINFO_NTY).back();
    ASSERT_GE(page.size(), 30u);
    // Here the header is 30 bytes with the count at 22, and each entry takes 14: device, channel,
    // id, start, end. Five entries need 30 + 14 * 5 = 100 bytes.
    const uint32_t n = LoadLe32(&page[22]);
    ASSERT_EQ(n, 5u);
    ASSERT_GE(page.size(), 30u + 14 * n);
    const uint8_t* first = &page[30];
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[1], 2);
    EXPECT_EQ(LoadLe32(first + 2), 101u);
    EXPECT_EQ(LoadLe32(first + 6), day + 600);
    EXPECT_EQ(LoadLe32(first + 10), day + 720);
    // The fifth entry starts at 30 + 56 = 86, and its id lies two bytes further on.
    EXPECT_EQ(LoadLe32(&page[30 + 14 * 4 + 2]), 117u);
}
