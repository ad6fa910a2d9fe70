/*
 * Follows download tasks through the record handler: the reply to a start request, the month list
 * and day query behind a task's row, and the tasks that automatic download makes from a record
 * reply. The tests queue tasks in the playback context, send byte buffers built by StartReply and
 * Records, then read task state and the log. The fake manager writes to the same log as the fake
 * tab, so one Has() call finds the output of either.
 */
#include <cstring>

#include "client/core/tests/record_fixture.h"
#include "nvrlink/core/nclib_wm.h"

using namespace rectest;

namespace {

constexpr uint32_t kDay5 = 100 * 86400;

class CFakeDownloadMgr : public INcRecDownloadMgrWnd {
public:
    explicit CFakeDownloadMgr(Log* log) : m_log(log) {}
    void OnTaskRemoved(uint32_t id) override { m_log->push_back("mgr.removed " + std::to_string(id)); }
    void RedrawTimeScale(uint32_t id) override { m_log->push_back("mgr.scale " + std::to_string(id)); }
    void ClearUnifiedTime() override { m_log->push_back("mgr.unified"); }
    void RefreshTaskTimeBars(const TNcRecDownloadTask& t) override {
        m_log->push_back("mgr.bars " + std::to_string(t.dwTaskId));
    }
    void ShowTaskRow(const TNcRecDownloadTask& t) override {
        m_log->push_back("mgr.row " + std::to_string(t.dwTaskId));
    }
    uint32_t SecondsPerPixel() override { return 30; }

private:
    Log* m_log;
};

class RecordDownloadTest : public RecordHandlerTest {
protected:
    RecordDownloadTest() : mgr(&frame.tab.log) { frame.tab.mgr = &mgr; }
    // Returns a reference into lstDownload that the tests keep using after queueing more tasks (t
    // is read after u is added). The list must be a container whose push_back leaves references to
    // older elements valid.
    TNcRecDownloadTask& Task(uint32_t id, uint8_t state = 1) {
        TNcRecDownloadTask t;
        t.dwTaskId = id;
        t.wInsId = 3;
        t.byChnType = 1;
        t.byChn = 2;
        t.tDate = {2026, 12, 5};
        t.byState = state;
        ctx().lstDownload.push_back(t);
        return ctx().lstDownload.back();
    }
    // The result picks one of two layouts. Accepted: 118 bytes with the task id in the last two.
    // Refused: 4 bytes, the error code and then the id.
    std::vector<uint8_t> StartReply(uint16_t result, uint16_t id, uint16_t code = 0) {
        std::vector<uint8_t> r(result == 0 ? 118 : 4, 0);
        if (result == 0) {
            StoreLe16(&r[116], id);
        } else {
            StoreLe16(&r[0], code);
            StoreLe16(&r[2], id);
        }
        return r;
    }
    // The owner follows the last 42-byte record, so its offset moves with n: for n = 2 it sits at
    // 23 + 84 = 107 in a buffer of 109 bytes, for n = 0 at 23.
    std::vector<uint8_t> Records(uint16_t owner, uint32_t n) {
        std::vector<uint8_t> r(23 + n * 42 + 2, 0);
        StoreLe32(&r[0], n);
        r[4] = 1;
        r[5] = 9;
        StoreLe32(&r[7], kDay5 + 7200);
        StoreLe32(&r[11], kDay5 + 10800);
        StoreLe32(&r[19], n);
        StoreLe16(&r[23 + n * 42], owner);
        return r;
    }
    CFakeDownloadMgr mgr;
};

TEST_F(RecordDownloadTest, StartReplyRunsFailsOrIsIgnored) {
    TNcRecDownloadTask& t = Task(10001);
    Send(WM_NCLIB30_NVR_BEG_LOA_REC_RES, StartReply(0, 10001));
    EXPECT_EQ(t.byState, 2);
    EXPECT_EQ(ctx().dwDownloadingTask, 10001u);
    EXPECT_TRUE(frame.tab.Has("ftpudp 10001"));
    // A busy tool keeps the task current without starting another transfer.
    TNcRecDownloadTask& u = Task(10002);
    frame.tab.toolIdle = false;
    Send(WM_NCLIB30_NVR_BEG_LOA_REC_RES, StartReply(0, 10002));
    EXPECT_EQ(u.byState, 2);
    EXPECT_FALSE(frame.tab.Has("ftpudp 10002"));

    // The low word of wParam carries the result; 1 and 51 both count as refusals. Moving on to the
    // next download takes a refusal for a queued task: 10077 passes the lower bound of 10000 but
    // is not in the list, and 9999 lies below it.
    struct Case {
        uint16_t result;
        uint16_t id;
        bool next;
    } cases[] = {{1, 10001, true}, {51, 10002, true}, {1, 10077, false}, {51, 9999, false}, {0, 9999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        frame.tab.log.clear();
        Send(WM_NCLIB30_NVR_BEG_LOA_REC_RES, StartReply(c.result, c.id, 44001), kIns3 | c.result);
        EXPECT_EQ(frame.tab.Has("nextdownload"), c.next);
    }
    EXPECT_EQ(t.byState, 5);
    EXPECT_EQ(u.byState, 5);
    // A task numbered below 10000 is never touched.
    TNcRecDownloadTask& low = Task(9999);
    Send(WM_NCLIB30_NVR_BEG_LOA_REC_RES, StartReply(1, 9999), kIns3 | 1);
    Send(WM_NCLIB30_NVR_BEG_LOA_REC_RES, StartReply(0, 9999));
    EXPECT_EQ(low.byState, 1);
}

TEST_F(RecordDownloadTest, MonthListOfATaskAsksForTheDayOrRemovesItsRow) {
    TNcRecDownloadTask& t = Task(10005);
    std::vector<uint8_t> r(14, 0);
    StoreLe16(&r[12], 10005);
    // The day has records: a whole-day query with the task id as owner.
    StoreLe32(&r[0], 1u << 4);
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, r);
    ASSERT_EQ(link.record.queries.size(), 1u);
    EXPECT_EQ(link.record.queryOwners[0], 10005);
    uint32_t from, to;
    std::memcpy(&from, &link.record.queries[0][3], 4);
    std::memcpy(&to, &link.record.queries[0][7], 4);
    EXPECT_EQ(from, kDay5);
    EXPECT_EQ(to, kDay5 + 86399);
    // None, and a query is pending: the row goes.
    StoreLe32(&r[0], 0);
    // The fake manager only logs the removal and the task stays in the list, so t remains usable
    // for the next step, which relies on this reply having cleared bPending.
    t.bPending = true;
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, r);
    EXPECT_FALSE(t.bPending);
    EXPECT_TRUE(frame.tab.Has("mgr.removed 10005"));
    // None, nothing pending: the row shows the day less one pixel of the scale.
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, r);
    EXPECT_TRUE(frame.tab.Has("mgr.row 10005"));
    EXPECT_EQ(t.dwStart, kDay5);
    // SecondsPerPixel() returns 30, so the expected end is 8640000 + 86399 - 30 = 8726369.
    EXPECT_EQ(t.dwEnd, kDay5 + 86399 - 30);
    // Another NVR's answer is dropped.
    frame.tab.log.clear();
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, r, 4 << 16);
    EXPECT_TRUE(frame.tab.log.empty());
}

TEST_F(RecordDownloadTest, TaskDayCompleteRefreshesTheManager) {
    Task(10006);
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Records(10006, 2));
    std::vector<uint8_t> none(25, 0);
    StoreLe16(&none[23], 10006);
    // An empty reply still counts as an answer: its count is 0 and the owner sits at 23, yet the
    // bit of its kind is set. Three kinds give 1 + 2 + 4 = 7, a complete day.
    Send(WM_NCLIB30_QUERY_ALARM_NTY, none);
    Send(WM_NCLIB30_QUERY_TAG_NTY, none);
    EXPECT_EQ(ctx().FindDownloadTask(10006)->byKinds, 7);
    EXPECT_TRUE(frame.tab.Has("mgr.scale 10006"));
    EXPECT_TRUE(frame.tab.Has("mgr.row 10006"));
}

TEST_F(RecordDownloadTest, AutomaticDownloadNeedsRecordsAndSpace) {
    frame.tab.autoSwitch = true;
    // No records: the range is recorded as done under the query's device (its first byte, 1;
    // the second is the channel), no task.
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Records(1300, 0));
    ASSERT_EQ(link.autoRows.size(), 1u);
    EXPECT_EQ(link.autoRows[0], (std::vector<uint32_t>{3, 1, kDay5 + 7200, kDay5 + 10800, 1}));
    EXPECT_TRUE(ctx().lstDownload.empty());

    struct Case {
        uint32_t freeMb;
        uint8_t state;
        bool tip, next;
    } cases[] = {{3071, 5, true, false}, {3072, 1, false, true}};
    // The free space is tried on both sides of the limit with a 40 MB task: at 3071 MB the task
    // ends in state 5 with a tip, at 3072 MB it waits in state 1 and the next download is asked
    // for.
    frame.tab.taskMb = 40;
    link.camName = "../yard/east";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeMb);
        frame.tab.log.clear();
        frame.infoTips.clear();
        frame.tab.freeMb = c.freeMb;
        Send(WM_NCLIB30_QUERY_DVSREC_NTY, Records(1300, 2));
        const TNcRecDownloadTask& t = ctx().lstDownload.back();
        EXPECT_EQ(t.byState, c.state);
        EXPECT_EQ(frame.infoTips.size(), c.tip ? 1u : 0u);
        EXPECT_EQ(frame.tab.Has("nextdownload"), c.next);
        EXPECT_TRUE(t.bAuto);
        EXPECT_EQ(t.strDate, "2026-12-05");
        EXPECT_EQ(t.strHour, "02");
        EXPECT_EQ(t.strCamName, ".._yard_east");
        EXPECT_TRUE(frame.tab.Has("items " + std::to_string(t.dwTaskId) + " k0 d5 n2 clear"));
    }
    // Ids start at 10000 and the reply without records used none up, so two tasks leave the
    // counter at 10002.
    EXPECT_EQ(ctx().lstDownload.front().dwTaskId, 10000u);
    EXPECT_EQ(ctx().dwNextDownloadId, 10002u);
    ASSERT_EQ(link.autoRows.size(), 2u);
    EXPECT_EQ(link.autoRows[1][1], 1u);
    EXPECT_EQ(link.autoRows[1][4], 0u);
    // Records of no size queue nothing.
    frame.tab.taskMb = 0;
    frame.tab.log.clear();
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Records(1300, 1));
    EXPECT_EQ(ctx().lstDownload.back().byState, 0);
    EXPECT_FALSE(frame.tab.Has("nextdownload"));
}

// A name that is just ".." would mean the parent directory, so it becomes one underscore; the same
// dots inside a longer name are kept.
TEST(NcSafeFileName, SeparatorsAndDotNamesAreReplaced) {
    EXPECT_EQ(NcSafeFileName("Gate 1"), "Gate 1");
    EXPECT_EQ(NcSafeFileName("a/b\\c"), "a_b_c");
    EXPECT_EQ(NcSafeFileName(".."), "_");
    EXPECT_EQ(NcSafeFileName(""), "");
    EXPECT_EQ(NcSafeFileName("v1..2"), "v1..2");
}

}  // namespace
