// The log dispatcher: its table rows, request bodies, the relayed log results with their
// user fields restored, and bad results from the NVR.
#include <cstring>

#include "nvrlink/core/dispatch/disp_ops.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/dispatch/log_disp.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;
using LogUnit = DispUnit<CLogDisp>;

TEST(LogDispTables, OperationsMatchTheirRows) {
    for (const char* name : {"QueryLog", "DelLog"}) {
        const TDispOpRow* row = NcLibFindDispOp("ILogDisp", name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(CLogDisp::Op(NcLibDispOpId(name)).eMode, row->eMode);
        EXPECT_EQ(CLogDisp::Op(NcLibDispOpId(name)).wReq, row->awEvent[0]);
    }
    EXPECT_EQ(CLogDisp::Events().size(), 6u);
}

TEST_F(LogUnit, ResultsRelayedWithUserFieldsRestoredOnce) {
    Bytes list(8 + 2 * 300, 0);
    list[4] = 2;
    const char* names[] = {"admin", "guest"};
    for (int i = 0; i < 2; i++) {
        char user[32] = {};
        std::strcpy(user, names[i]);
        uint16_t cap = 32;
        NcScramblePwd(user, 32, &list[8 + i * 300 + 267], &cap);
        list[8 + i * 300 + 299] = 0x7E;  // the entry's last byte passes through
    }
    const Bytes sent = list;
    Feed(NVR_NC_RESULT_LOG_NTY, list);
    Feed(NVR_NC_RESULT_LOG_NTY, list);
    ASSERT_EQ(Got().size(), 2u);
    for (const TGot& g : Got()) {
        EXPECT_EQ(g.msg, WM_NCLIB_REC_LOG_NTY);
        ASSERT_EQ(g.rec.size(), sent.size());
        EXPECT_STREQ(reinterpret_cast<const char*>(&g.rec[8 + 267]), "admin");
        EXPECT_STREQ(reinterpret_cast<const char*>(&g.rec[8 + 300 + 267]), "guest");
        EXPECT_EQ(g.rec[8 + 299], 0x7E);
    }
    // An empty result is relayed unchanged; a count the body cannot hold is dropped.
    Got().clear();
    Feed(NVR_NC_RESULT_LOG_NTY, Bytes(8, 0));
    Bytes bad(8 + 300, 0);
    bad[4] = 2;
    Feed(NVR_NC_RESULT_LOG_NTY, bad);
    Feed(NVR_NC_RESULT_LOG_NTY, {1, 2, 3});
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].rec, Bytes(8, 0));
}

TEST_F(LogUnit, QueryAndDeleteResults) {
    Feed(NVR_NC_QUERY_LOG_ACK, {1, 2});
    Feed(NVR_NC_QUERY_LOG_NACK, {}, 9);
    Timeout(NVR_NC_QUERY_LOG_ACK);
    Feed(NVR_NC_DEL_LOG_NTF, {4, 0, 0, 0});
    ASSERT_EQ(Got().size(), 4u);
    EXPECT_EQ(Got()[0].result, 0);
    EXPECT_FALSE(Got()[0].sent);  // the ACK's body is not passed on
    EXPECT_EQ(Got()[1].result, 51);
    EXPECT_EQ(Got()[1].lParam, 9u);
    EXPECT_EQ(Got()[2].result, 1);
    EXPECT_EQ(Got()[3].msg, WM_NCLIB_DEL_LOG_NTY);
    EXPECT_EQ(Got()[3].rec, (Bytes{4, 0, 0, 0}));
}

class LogSim : public DispSimTest {};

TEST_F(LogSim, QueryAndDeleteAgainstTheNvr) {
    ILogDisp* log = Cfg()->m_pcManager->GetLogDisp();
    ASSERT_NE(log, nullptr);
    log->SetWnd(0x77);
    uint8_t query[53];
    for (int i = 0; i < 53; i++) query[i] = (uint8_t)i;
    EXPECT_EQ(log->QueryLog(query), 0);
    EXPECT_EQ(LastBody(NC_NVR_QUERY_LOG_REQ), Bytes(query, query + 53));
    EXPECT_EQ(WaitWm(WM_NCLIB_ENQ_LOG_RES).result, 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_REC_LOG_NTY).result, 0);
    const auto recs = RecsOf(WM_NCLIB_REC_LOG_NTY);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&recs[0][8 + 2 * 300 + 267]), "user3");

    const uint32_t ids[] = {1, 0x0203, 0xA0B0C0D0};
    EXPECT_EQ(log->DelLog(ids, 3), 0);
    EXPECT_EQ(LastBody(NC_NVR_DEL_LOG_REQ), (Bytes{1, 0, 0, 0, 3, 2, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0}));
    EXPECT_EQ(WaitWm(WM_NCLIB_DEL_LOG_RES).result, 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_DEL_LOG_NTY).result, 0);
    // More values than one message carries are refused, nothing sent.
    std::vector<uint32_t> many(CLogDisp::kDelMax + 1, 5);
    EXPECT_EQ(log->DelLog(many.data(), (uint32_t)many.size()), 10);
    EXPECT_EQ(log->DelLog(nullptr, 2), 10);
    log->UnSetWnd(0x77);
}
