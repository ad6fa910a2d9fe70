// The disk-group and quota table operations, and how the partition-create task reports the
// NVR's outcome.
#include <gtest/gtest.h>

#include <cstring>

#include "sdk/recsdk.h"
#include "sdk/source/task_disk.h"

using namespace NORV_RECSDK;

// Checks the disk-group and quota tables as plain records in memory, then the partition-create
// task with hand-made NVR results. The table tests follow entries through adding, looking up and
// removing, and pin the return codes, which differ between operations. The task test passes a
// result to OnMessage, which settles state and error, and only then lets DoCallBack report them to
// a recording callback. No NVR or simulator takes part.
TEST(DiskRecords, GroupOperations) {
    TSDK_NVRDiskGroupInfo g;
    EXPECT_EQ(g.SetDskGrpDskList(33, 1), 1);  // disk 33 shares bit 0 with disk 1
    EXPECT_EQ(+g.dwDiskMask, 1u);
    EXPECT_EQ(g.HasDskIdValid(1), 1);
    EXPECT_EQ(g.SetDskGrpDskList(1, 0), 1);
    EXPECT_EQ(+g.dwDiskMask, 0u);
    EXPECT_EQ(g.SetDskGrpDskList(0, 1), 0);
    EXPECT_EQ(g.SetDskGrpDskList(2, 255), 0);
    // Disk n uses bit n - 1, counted modulo 32, so disk 0 wraps round to bit 31. The setter
    // refuses disk 0, but the query does not.
    g.dwDiskMask = 0x80000000u;
    EXPECT_NE(g.HasDskIdValid(0), 0);  // disk 0 tests bit 31
    EXPECT_EQ(g.SetDskGrpRecMode(256), 0);
    EXPECT_EQ(g.SetDskGrpRecMode(3), 1);
    EXPECT_EQ(g.GetDskGrpRecMode(), 3);

    TSDK_NVRDiskDevice dev;
    dev.byDvsId = 129;
    // Device numbers run from 1 to 128. Adding returns 1 when stored and 2 for a bad number;
    // deleting returns 5 when removed and 4 for a bad number.
    EXPECT_EQ(g.AddDvsToDvsTab(dev), 2);
    EXPECT_EQ(g.DvsEleEmpty(), 1);
    dev.byDvsId = 128;
    dev.byAttr2 = 5;
    EXPECT_EQ(g.AddDvsToDvsTab(dev), 1);
    EXPECT_EQ(g.GetDvsEleInfo(128)->byAttr2, 5);
    EXPECT_EQ(g.GetDvsEleInfo(0), nullptr);
    EXPECT_EQ(g.DvsEleEmpty(), 0);
    EXPECT_EQ(g.DelDvsFrmDvsTab(0), 4);
    EXPECT_EQ(g.DelDvsFrmDvsTab(128), 5);
    EXPECT_EQ(g.DvsEleEmpty(), 1);
}

TEST(DiskRecords, GroupTableOperations) {
    TSDK_NVRDiskGroupTable t;
    EXPECT_EQ(t.GetStorMode(), 1u);
    EXPECT_EQ(t.SetStorMode(3), 0);
    EXPECT_EQ(t.GetStorMode(), 1u);
    // The result points into the table itself, at index number - 1, and carries its group number
    // although no group was added.
    TSDK_NVRDiskGroupInfo* e = t.GetDskGrpInfoFrmTab(3);
    ASSERT_EQ(e, &t.atGroup[2]);
    EXPECT_EQ(e->byGroupId, 3);
    EXPECT_EQ(t.GetDskGrpInfoFrmTab(17), nullptr);

    TSDK_NVRDiskGroupInfo g;
    g.byGroupId = 17;
    EXPECT_EQ(t.AddEleToDskGrpTab(g), 2);
    g.byGroupId = 16;
    TSDK_NVRDiskDevice dev;
    dev.byDvsId = 9;
    g.AddDvsToDvsTab(dev);
    // Device 9 is so far only in the local group; the table finds it once that group has been
    // added.
    EXPECT_EQ(t.HasDvsInDskGrp(9), 0);
    EXPECT_EQ(t.AddEleToDskGrpTab(g), 1);
    EXPECT_EQ(t.HasDvsInDskGrp(9), 1);
    EXPECT_EQ(t.atGroup[0].byGroupId, 1);  // the visit numbers the groups it passes
    EXPECT_EQ(t.HasDvsInDskGrp(0), 0);
    EXPECT_EQ(t.DelEleFrmDskGrpTab(16), 5);
    EXPECT_EQ(t.DelEleFrmDskGrpTab(0), 4);
    EXPECT_EQ(t.HasDvsInDskGrp(9), 0);
}

TEST(DiskRecords, QuotaTableOperations) {
    TSDK_NVRDiskQuotaTable t;
    EXPECT_EQ(+t.dwAttr2944, 0u);
    EXPECT_EQ(+t.dwAttr2948, 1u);
    TSDK_NVRDiskQuotaInfo q;
    // A new quota record has device number 0, which is refused.
    EXPECT_EQ(t.SetQuotaInfo(q), 0);  // device 0
    q.byDvsId = 1;
    q.dwAttr3 = 77;
    EXPECT_EQ(t.SetQuotaInfo(q), 1);
    EXPECT_EQ(t.HasQuotaTabEmpty(), 0);
    EXPECT_EQ(+t.GetQuotaInfo(1)->dwAttr3, 77u);
    EXPECT_EQ(t.GetQuotaInfo(129), nullptr);
    EXPECT_EQ(t.RemoveQuotaInfo(129), 0);
    EXPECT_EQ(t.RemoveQuotaInfo(1), 1);
    EXPECT_EQ(t.HasQuotaTabEmpty(), 1);
}

namespace {
// The callback copies the record, so the test can read it after the callback has returned.
TSDK_CallBackInfo g_info;
intptr_t g_word1;
void Record(TSDK_CallBackInfo* info, intptr_t w1, intptr_t, uintptr_t) {
    g_info = *info;
    g_word1 = w1;
}
}  // namespace

// The NVR's create outcome: message 1011 with the disk number, 60186 when it failed; the
// acknowledgement's results 1 and 51 fail the task.
TEST(DiskTasks, CreateOutcomeRecords) {
    // A failed creation still ends as TASK_DONE, with the failure in the error code. An
    // acknowledgement with result 0 leaves the task waiting in TASK_SENT. A message of -1 marks
    // rows that expect no report.
    struct {
        uint16_t wMsg, wResult;
        int state, error, msg;
    } cases[] = {
        {5181, 0, recsdk::TASK_DONE, 0, 1011},     {5182, 0, recsdk::TASK_DONE, 60186, 1011},
        {5180, 1, recsdk::TASK_FAILED, 60153, -1}, {5180, 51, recsdk::TASK_FAILED, 65535, -1},
        {5180, 0, recsdk::TASK_SENT, 0, -1},
    };
    for (const auto& c : cases) {
        recsdk::TTaskRequest req{};
        req.nType = 62;
        recsdk::CTaskCreateDiskPartition task(req);
        task.SetNvrId(1);
        // This 4 is the disk number that the callback must receive as its first word.
        task.SetOutBuffer(4);
        task.SetState(recsdk::TASK_SENT);
        task.SetCallBack(&Record);
        recsdk::TNclibResult rec{};
        rec.wMsgCode = c.wMsg;
        rec.wResult = c.wResult;
        rec.wNvrId = 1;
        rec.wSequence = 999;  // taken whatever the caller's value
        EXPECT_EQ(task.OnMessage(rec), 1);
        EXPECT_EQ(task.GetState(), c.state) << c.wMsg << "/" << c.wResult;
        EXPECT_EQ(task.GetErrorCode(), c.error);
        // Rows without a report stop here, since g_info could still hold an earlier row's values.
        if (c.msg < 0) continue;
        task.DoCallBack();
        EXPECT_EQ(g_info.nMsgCode, c.msg);
        EXPECT_EQ(g_word1, 4);
        EXPECT_EQ(g_info.nErrorCode, c.error);
    }
}
