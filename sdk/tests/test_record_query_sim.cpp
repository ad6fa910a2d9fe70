// Record searches, their result lists, the month's day mask and tags, against the NVR
// simulator in this process.
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/nvr_time.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Calls;
using sdktest::LoginFrame;
using sdktest::OnCall;

namespace {

constexpr uint32_t kDay = 1700000000;  // 2023-11-14

std::vector<nvrsim::TSimRecord> Records(uint32_t n) {
    std::vector<nvrsim::TSimRecord> v;
    for (uint32_t i = 0; i < n; i++) v.push_back({(uint8_t)(i % 4), kDay + i * 60, kDay + i * 60 + 59, 2, 1000 + i});
    return v;
}

const char* QueryFrame(uint32_t start = kDay, uint32_t end = kDay + 86399) {
    TSDK_NvrRecordQuery q;
    q.byQueryKinds = 1;  // the task searches every list whatever is asked
    recsdk::NvrTimeFromTime32(start, &q.tStartTime);
    recsdk::NvrTimeFromTime32(end, &q.tEndTime);
    return q.SerializeParam();
}

// A search page of `event` as the NVR sends it: the echo with its first index, the total,
// then the items.
std::vector<uint8_t> Page(const std::vector<uint8_t>& query, uint32_t total, const std::vector<uint8_t>& items) {
    std::vector<uint8_t> body(19 + items.size(), 0);
    std::memcpy(body.data(), query.data(), std::min<size_t>(query.size(), 15));
    StoreLe32(&body[15], total);
    if (!items.empty()) std::memcpy(&body[19], items.data(), items.size());
    return body;
}

class RecordQuery : public sdktest::SdkSim {
protected:
    void TearDown() override {
        SdkSim::TearDown();
        // The simulator's defaults for the tests that follow (its sessions are left alone).
        CNvrSim& sim = CNvrSim::Instance();
        sim.Configure(nvrsim::TSimConfig{});
        sim.ClearFaults();
        for (uint16_t ev : {NC_NVR30_QUERY_DVSEVENT_REQ, NC_NVR30_SET_RECTAGCONTENT_REQ})
            sim.SetHandler(ev, nvrsim::FindTableHandler(ev));
        nvrsim::SetSimRecords({});
    }
    int Login() {
        int id = NET_NVR_LoginSync(LoginFrame(port));
        EXPECT_GE(id, 1) << NET_NVR_SDKGetLastError();
        return id;
    }
};

class RecordQueryVersions : public RecordQuery, public ::testing::WithParamInterface<uint16_t> {};

}  // namespace

// 1,300 records come in pages of 512, 512 and 276 and fill indices 0 to 1,299; an NVR that
// sends the compact items gives the same entries.
TEST_P(RecordQueryVersions, PagesFillTheWholeList) {
    nvrsim::TSimConfig cfg;
    cfg.wVersion = GetParam();
    CNvrSim::Instance().Configure(cfg);
    nvrsim::SetSimRecords(Records(1300));
    int id = Login();
    ASSERT_EQ(NET_NVR_QueryRecordSync(id, 1, QueryFrame()), 0);
    ASSERT_EQ(NET_NVR_GetRecordItemCount(id), 1300);
    EXPECT_EQ(NET_NVR_GetRecordAlarmCount(id), 0);
    EXPECT_EQ(NET_NVR_GetRecordTagCount(id), 0);
    for (int i : {0, 511, 512, 1023, 1024, 1299}) {
        TSDK_NVRRecordItemInfo item;
        ASSERT_EQ(NET_NVR_GetRecordItem(id, i, &item), 0) << i;
        EXPECT_EQ(item.byDvsId, 1);
        EXPECT_EQ(item.byChnId, i % 4);
        EXPECT_EQ(item.byRecType, 2);
        EXPECT_EQ(item.byReserved, 0);
        uint32_t start = 0, end = 0;
        recsdk::NvrTimeToTime32(item.tStartTime, &start);
        recsdk::NvrTimeToTime32(item.tEndTime, &end);
        EXPECT_EQ(start, kDay + i * 60u);
        EXPECT_EQ(end, kDay + i * 60u + 59);
        EXPECT_EQ(+item.dwSize, (uint32_t)(2.0 * (1000 + i) * 1.1));
    }
    TSDK_NVRRecordItemInfo item;
    EXPECT_EQ(NET_NVR_GetRecordItem(id, 1300, &item), SDK_ERR_INVALID_PARAM);
    EXPECT_EQ(NET_NVR_GetRecordItem(id, -1, &item), SDK_ERR_INVALID_PARAM);
}

INSTANTIATE_TEST_SUITE_P(OldAndNewItems, RecordQueryVersions, ::testing::Values(12821, 12822));

// The NVR answers with the records of the window asked: the day before and after stay out, a
// record that reaches into the window is in.
TEST_F(RecordQuery, OnlyTheRecordsOfTheWindowAskedCome) {
    nvrsim::SetSimRecords({{0, kDay - 7200, kDay - 3600, 2, 10},
                           {0, kDay - 60, kDay + 60, 2, 10},
                           {1, kDay + 3600, kDay + 7200, 2, 10},
                           {0, kDay + 86400 + 10, kDay + 86400 + 70, 2, 10}});
    const int id = Login();
    ASSERT_EQ(NET_NVR_QueryRecordSync(id, 1, QueryFrame()), 0);
    ASSERT_EQ(NET_NVR_GetRecordItemCount(id), 2);
    const uint32_t starts[] = {kDay - 60, kDay + 3600};
    for (int i = 0; i < 2; ++i) {
        TSDK_NVRRecordItemInfo item;
        ASSERT_EQ(NET_NVR_GetRecordItem(id, i, &item), 0);
        uint32_t start = 0;
        recsdk::NvrTimeToTime32(item.tStartTime, &start);
        EXPECT_EQ(start, starts[i]) << i;
    }
}

// An NVR that sends one page per request: the task asks for each further page itself, with
// the index advanced by the page, 512 items and the records' kinds word 0.
TEST_F(RecordQuery, AsksForEachFurtherPage) {
    nvrsim::TSimConfig cfg;
    cfg.wVersion = 12822;  // full items
    CNvrSim::Instance().Configure(cfg);
    CNvrSim::Instance().SetHandler(NC_NVR30_QUERY_DVSEVENT_REQ, [](CNvrSim& sim, nvrsim::TSimSession& s,
                                                                   const nvrsim::TSimRequest& r) {
        sim.Reply(s, NVR30_NC_QUERY_DVSEVENT_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
        const uint32_t first = r.body[11] | r.body[12] << 8, total = 700;
        const uint32_t n = std::min<uint32_t>(512, total - first);
        std::vector<uint8_t> items;
        for (uint32_t i = 0; i < n; i++) {
            std::vector<uint8_t> item = nvrsim::SimRecordItem({0, kDay + first + i, kDay + first + i, 1, 8}, first + i);
            items.insert(items.end(), item.begin(), item.end());
        }
        std::vector<uint8_t> page = Page(r.body, total, items);
        sim.Reply(s, NVR30_NC_QUERY_DVSREC_NTY, page.data(), (uint32_t)page.size(), r.wValue);
        if (first != 0) return;
        for (uint16_t ev : {NVR30_NC_QUERY_ALARM_NTY, NVR30_NC_QUERY_TAG_NTY})
            sim.Reply(s, ev, Page(r.body, 0, {}).data(), 19, r.wValue);
    });
    int id = Login();
    ASSERT_EQ(NET_NVR_QueryRecordSync(id, 1, QueryFrame()), 0);
    ASSERT_EQ(NET_NVR_GetRecordItemCount(id), 700);
    TSDK_NVRRecordItemInfo item;
    ASSERT_EQ(NET_NVR_GetRecordItem(id, 699, &item), 0);
    uint32_t start = 0;
    recsdk::NvrTimeToTime32(item.tStartTime, &start);
    EXPECT_EQ(start, kDay + 699);
    std::vector<std::vector<uint8_t>> asked;
    for (const nvrsim::TSimRequest& r : CNvrSim::Instance().Requests())
        if (r.wEvent == NC_NVR30_QUERY_DVSEVENT_REQ) asked.push_back(r.body);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0][2], 31);
    EXPECT_EQ(asked[1][2], 0);
    EXPECT_EQ(asked[1][11] | asked[1][12] << 8, 512);
    EXPECT_EQ(asked[1][13] | asked[1][14] << 8, 512);
    EXPECT_TRUE(std::equal(asked[0].begin() + 3, asked[0].begin() + 11, asked[1].begin() + 3));
}

TEST_F(RecordQuery, AsyncQueryReportsFoundRecords) {
    nvrsim::SetSimRecords(Records(3));
    int id = Login();
    ASSERT_EQ(NET_NVR_QueryRecordAsync(id, 1, QueryFrame(), &OnCall, 57), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] {
        for (const sdktest::TCall& c : Calls())
            if (c.ctx == 57) return true;
        return false;
    }));
    for (const sdktest::TCall& c : Calls()) {
        if (c.ctx != 57) continue;
        EXPECT_EQ(c.info.nErrorCode, 0);
        EXPECT_EQ(c.info.nDeviceId, 1);
        EXPECT_EQ(c.w1, 1);
    }
    EXPECT_EQ(NET_NVR_GetRecordItemCount(id), 3);
}

// Alarms and tags but no records: the lists are filled and the search ends with 60171. A tag
// text of 32 bytes without a terminating zero is kept whole.
TEST_F(RecordQuery, AlarmsAndTagsWithoutRecords) {
    CNvrSim::Instance().SetHandler(
        NC_NVR30_QUERY_DVSEVENT_REQ, [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            sim.Reply(s, NVR30_NC_QUERY_DVSEVENT_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
            sim.Reply(s, NVR30_NC_QUERY_DVSREC_NTY, Page(r.body, 0, {}).data(), 19, r.wValue);
            std::vector<uint8_t> alarms(36, 0);
            for (int i = 0; i < 2; i++) {
                alarms[i * 18] = 1;
                alarms[i * 18 + 1] = (uint8_t)(3 + i);
                alarms[i * 18 + 2] = 9;
                StoreLe32(&alarms[i * 18 + 6], kDay + 100 * i);
                StoreLe32(&alarms[i * 18 + 10], kDay + 100 * i + 50);
            }
            std::vector<uint8_t> a = Page(r.body, 2, alarms);
            sim.Reply(s, NVR30_NC_QUERY_ALARM_NTY, a.data(), (uint32_t)a.size(), r.wValue);
            std::vector<uint8_t> tag(39, 0);
            tag[0] = 1;
            tag[1] = 7;
            StoreLe32(&tag[2], kDay + 5);
            std::memset(&tag[6], 'T', 32);
            std::vector<uint8_t> t = Page(r.body, 1, tag);
            sim.Reply(s, NVR30_NC_QUERY_TAG_NTY, t.data(), (uint32_t)t.size(), r.wValue);
        });
    int id = Login();
    EXPECT_EQ(NET_NVR_QueryRecordSync(id, 1, QueryFrame()), SDK_ERR_NO_RECORD);
    EXPECT_EQ(NET_NVR_GetRecordItemCount(id), 0);
    ASSERT_EQ(NET_NVR_GetRecordAlarmCount(id), 2);
    TSDK_NVRRecordAlarmInfo alarm;
    ASSERT_EQ(NET_NVR_GetRecordAlarm(id, 1, &alarm), 0);
    EXPECT_EQ(alarm.byChnId, 4);
    EXPECT_EQ(alarm.byAlarmType, 9);
    uint32_t t = 0;
    recsdk::NvrTimeToTime32(alarm.tEndTime, &t);
    EXPECT_EQ(t, kDay + 150);
    ASSERT_EQ(NET_NVR_GetRecordTagCount(id), 1);
    TSDK_NVRRecordTag tag;
    ASSERT_EQ(NET_NVR_GetRecordTag(id, 0, &tag), 0);
    EXPECT_EQ(tag.byReserved, 7);
    EXPECT_EQ(std::string(tag.achTagName), std::string(32, 'T'));
}

TEST_F(RecordQuery, RefusedSearchGivesTheNvrsCode) {
    CNvrSim::Instance().SetFault(NC_NVR30_QUERY_DVSEVENT_REQ, {nvrsim::EFault::Nack, 77});
    int id = Login();
    EXPECT_EQ(NET_NVR_QueryRecordSync(id, 1, QueryFrame()), 77);
}

TEST_F(RecordQuery, MonthMaskAndItsRefusal) {
    nvrsim::SetSimRecords({{0, kDay, kDay + 10, 1, 1}, {0, kDay + 3 * 86400, kDay + 3 * 86400 + 10, 1, 1}});
    int id = Login();
    TSDK_NVRMonthRecordStatusQuery q;
    q.tMonth.wYear = 2023;
    q.tMonth.byMonth = 11;
    uint32_t mask = 0;
    ASSERT_EQ(NET_NVR_MonthQueryRecord(id, 1, q.SerializeParam(), &mask), 0);
    EXPECT_EQ(mask, (1u << 13) | (1u << 16));  // the 14th and the 17th (UTC)
    q.tMonth.byMonth = 10;
    ASSERT_EQ(NET_NVR_MonthQueryRecord(id, 1, q.SerializeParam(), &mask), 0);
    EXPECT_EQ(mask, 0u);
    // A refusal still finishes the call, with no day marked.
    CNvrSim::Instance().SetFault(NC_NVR30_GET_RECMONTHLIST_REQ, {nvrsim::EFault::Nack, 5});
    mask = 123;
    q.tMonth.byMonth = 11;
    EXPECT_EQ(NET_NVR_MonthQueryRecord(id, 1, q.SerializeParam(), &mask), 0);
    EXPECT_EQ(mask, 0u);
}

TEST_F(RecordQuery, TagIsSentAsItsThirtyTwoBytes) {
    std::vector<uint8_t> sent;
    std::mutex m;
    CNvrSim::Instance().SetHandler(
        NC_NVR30_SET_RECTAGCONTENT_REQ, [&](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            {
                std::lock_guard<std::mutex> g(m);
                sent = r.body;
            }
            sim.Reply(s, NVR30_NC_SET_RECTAGCONTENT_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
        });
    int id = Login();
    TSDK_NVRRecordTag tag;
    tag.byDvsId = 1;
    recsdk::NvrTimeFromTime32(kDay + 42, &tag.tTagTime);
    std::memset(tag.achTagName, 'x', 33);  // no terminator within the 32 bytes, a stray 33rd byte
    ASSERT_EQ(NET_NVR_AddRecordPlaybackTag(id, tag.SerializeParam()), 0);
    std::lock_guard<std::mutex> g(m);
    std::vector<uint8_t> want(39, 0);
    want[0] = 1;
    StoreLe32(&want[2], kDay + 42);
    std::memset(&want[6], 'x', 32);
    EXPECT_EQ(sent, want);
}

TEST_F(RecordQuery, TagRefusedByTheNvr) {
    CNvrSim::Instance().SetFault(NC_NVR30_SET_RECTAGCONTENT_REQ, {nvrsim::EFault::Nack, 12});
    int id = Login();
    TSDK_NVRRecordTag tag;
    EXPECT_EQ(NET_NVR_AddRecordPlaybackTag(id, tag.SerializeParam()), 12);
}

TEST_F(RecordQuery, ArgumentChecks) {
    int id = Login();
    TSDK_NVRRecordItemInfo item;
    uint32_t mask = 0;
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_QueryRecordSync(bad, 1, QueryFrame()), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetRecordItemCount(bad), -1);
        EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetRecordItem(bad, 0, &item), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetRecordAlarmCount(bad), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetRecordTagCount(bad), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_MonthQueryRecord(bad, 1, nullptr, &mask), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_AddRecordPlaybackTag(bad, nullptr), SDK_ERR_BAD_ARG);
    }
    EXPECT_EQ(NET_NVR_QueryRecordSync(id + 1, 1, QueryFrame()), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_GetRecordItemCount(id + 1), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_NOT_LOGIN);
    const char* frame = QueryFrame();
    EXPECT_EQ(NET_NVR_QueryRecordSync(id, 0, frame), SDK_ERR_BAD_ARG);
    EXPECT_EQ(frame[0], 0);  // released on refusal too
    EXPECT_EQ(NET_NVR_QueryRecordSync(id, 1, nullptr), SDK_ERR_BAD_ARG);
    // A frame of another record is refused.
    TSDK_NVRMonthRecordStatusQuery q;
    EXPECT_EQ(NET_NVR_QueryRecordSync(id, 1, q.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_MonthQueryRecord(id, 1, QueryFrame(), &mask), SDK_ERR_SERIAL_FRAME);
}
