// Shut-down, restart and factory restore of the NVR simulator in this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/nvr_time.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {
class Maintenance : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};
}  // namespace

TEST_F(Maintenance, CommandsReachTheNvr) {
    TSDK_NvrRecoverList list;
    for (int i = 0; i < 8; i++) list.abySwitch[i] = (uint8_t)(i + 1);
    ASSERT_EQ(NET_NVR_RestoreFactory(id, list.SerializeParam()), 0);
    ASSERT_EQ(NET_NVR_Reboot(id), 0);
    ASSERT_EQ(NET_NVR_ShutDown(id), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR_SLEEP_REQ).size() == 1; }));
    ASSERT_EQ(Sent(NC_NVR_RECOVER_FACTORY_SET_REQ).size(), 1u);
    EXPECT_EQ(Sent(NC_NVR_RECOVER_FACTORY_SET_REQ)[0], std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Sent(NC_NVR_REBOOT_CMD).size(), 1u);
}

TEST_F(Maintenance, ArgumentChecks) {
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_ShutDown(bad), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_Reboot(bad), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_RestoreFactory(bad, nullptr), SDK_ERR_BAD_ARG);
    }
    EXPECT_EQ(NET_NVR_Reboot(id + 1), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_RestoreFactory(id, nullptr), SDK_ERR_BAD_ARG);
    TSDK_NVRTime t;
    EXPECT_EQ(NET_NVR_RestoreFactory(id, t.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_TRUE(Sent(NC_NVR_RECOVER_FACTORY_SET_REQ).empty());
}

namespace {
std::mutex g_pingLock;
std::vector<std::pair<int, std::vector<uint32_t>>> g_ping;  // message code, words

void OnPing(TSDK_CallBackInfo* info, intptr_t w1, intptr_t, uintptr_t) {
    std::lock_guard<std::mutex> g(g_pingLock);
    const uint32_t* words = reinterpret_cast<const uint32_t*>(w1);
    const int n = info->nMsgCode == 1001 ? 4 : info->nMsgCode == 1002 ? 6 : 0;
    g_ping.push_back({info->nMsgCode, std::vector<uint32_t>(words, words + (words ? n : 0))});
}
}  // namespace

// The simulator answers each of the test's eight probes of one of its devices' addresses with
// a progress report, then the counts: eight reached, none lost.
TEST_F(Maintenance, NetworkTestReportsProgressThenTheCounts) {
    TSDK_NvrPing ping;
    ping.dwStart = 1;
    ping.dwPingIp = 0x0100000A;
    ping.byPingTimes = 8;
    ASSERT_EQ(NET_NVR_NetTest(id, ping.SerializeParam(), &OnPing, 3), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] {
        std::lock_guard<std::mutex> g(g_pingLock);
        return !g_ping.empty() && g_ping.back().first == 1002;
    }));
    std::lock_guard<std::mutex> g(g_pingLock);
    ASSERT_EQ(g_ping.size(), 9u);
    for (size_t i = 0; i < 8; i++) {
        EXPECT_EQ(+g_ping[i].first, 1001) << i;
        EXPECT_EQ(g_ping[i].second.size(), 4u) << i;
    }
    EXPECT_EQ(g_ping[8].second, std::vector<uint32_t>({0, 0, 0, 0, 8, 0}));
    const std::vector<uint8_t> body = Sent(NC_NVR_PING_DECET_REQ).at(0);
    EXPECT_EQ(body, std::vector<uint8_t>({10, 0, 0, 1, 0, 0, 0, 0, 8, 0, 0, 0, 8}));
}

TEST_F(Maintenance, NetworkTestWithStartFlagZeroStops) {
    TSDK_NvrPing ping;
    ASSERT_EQ(NET_NVR_NetTest(id, ping.SerializeParam(), &OnPing, 3), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR_STOPPING_DECET_REQ).size() == 1; }));
    EXPECT_TRUE(Sent(NC_NVR_PING_DECET_REQ).empty());
    EXPECT_EQ(NET_NVR_NetTest(id, ping.SerializeParam(), nullptr, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_NetTest(0, nullptr, &OnPing, 0), SDK_ERR_BAD_ARG);
}

namespace {

// A log page of `count` entries out of `total`, user fields scrambled as the NVR sends them.
void LoggingNvr(uint32_t total, uint32_t count) {
    CNvrSim::Instance().SetHandler(
        NC_NVR_QUERY_LOG_REQ, [total, count](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            sim.Reply(s, NVR_NC_QUERY_LOG_ACK, nullptr, 0, r.wValue);
            std::vector<uint8_t> body(8 + count * 300, 0);
            body[0] = (uint8_t)total;
            body[4] = (uint8_t)count;
            for (uint32_t i = 0; i < count; i++) {
                uint8_t* e = &body[8 + i * 300];
                e[0] = (uint8_t)(100 + i);
                e[4] = 2, e[5] = 3, e[6] = 4;
                e[7] = 9;
                std::memset(e + 11, 'c', 256);  // a text without terminator
                char user[32] = {};
                snprintf(user, sizeof(user), "user%u", i + 1);
                uint16_t cap = 32;
                NcScramblePwd(user, 32, e + 267, &cap);
            }
            sim.Reply(s, NVR_NC_RESULT_LOG_NTY, body.data(), (uint32_t)body.size(), r.wValue);
        });
}

const char* LogQuery() {
    TSDK_NvrLogQuery q;
    q.tStartTime.wYear = 2026, q.tStartTime.byMonth = 1, q.tStartTime.byDay = 1;
    q.tEndTime.wYear = 2026, q.tEndTime.byMonth = 1, q.tEndTime.byDay = 2;
    q.byQueryFlag = 0xFF;
    q.byLogType = 7;
    q.byUserId = 5;
    snprintf(q.achUserName, sizeof(q.achUserName), "admin");
    q.dwQueryIndex = 40;
    q.dwQueryCount = 20;
    q.byLogLangType = 1;
    return q.SerializeParam();
}

}  // namespace

TEST_F(Maintenance, LogPage) {
    LoggingNvr(41, 3);
    TSDK_NvrLogStatistic stat;
    TSDK_NvrLogDetail entries[20];
    int32_t count = 20;
    ASSERT_EQ(NET_NVR_GetLog(id, LogQuery(), &stat, entries, &count), 0);
    EXPECT_EQ(+stat.dwPageCount, 3u);
    EXPECT_EQ(+stat.dwPages, 3u);  // 41 entries in pages of 20
    EXPECT_EQ(+stat.dwTotal, 41u);
    EXPECT_EQ(+entries[2].dwLogIndex, 102u);
    EXPECT_EQ(+entries[0].byLogType, 4);
    EXPECT_EQ(+entries[0].dwLogTime, 9u);
    EXPECT_EQ(strlen(entries[0].achLogContent), 255u);
    EXPECT_STREQ(+entries[1].achUserName, "user2");
    // The query: times in seconds, index and count, the five flag bits, name, user, type, language.
    auto sent = Sent(NC_NVR_QUERY_LOG_REQ);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& q = sent[0];
    ASSERT_EQ(q.size(), 53u);
    uint32_t start = 0;
    TSDK_NVRTime t;
    t.wYear = 2026, t.byMonth = 1, t.byDay = 1;
    recsdk::NvrTimeToTime32(t, &start);
    EXPECT_EQ(q[0] | q[1] << 8 | q[2] << 16 | (uint32_t)q[3] << 24, start);
    EXPECT_EQ(q[8], 40);
    EXPECT_EQ(q[12], 20);
    EXPECT_EQ(q[16], 0x1F);
    EXPECT_STREQ((const char*)&q[17], "admin");
    EXPECT_EQ(q[50], 5);
    EXPECT_EQ(q[51], 7);
    EXPECT_EQ(q[52], 1);

    // An array smaller than the page: the first entries, 60177 and the count needed.
    count = 2;
    TSDK_NvrLogDetail two[2];
    EXPECT_EQ(NET_NVR_GetLog(id, LogQuery(), &stat, two, &count), SDK_ERR_ARRAY_SMALL);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(+two[1].dwLogIndex, 101u);
    // An empty log: no pages.
    LoggingNvr(0, 0);
    count = 20;
    ASSERT_EQ(NET_NVR_GetLog(id, LogQuery(), &stat, entries, &count), 0);
    EXPECT_EQ(+stat.dwPages, 0u);
}

TEST_F(Maintenance, LogRefusedAndArguments) {
    CNvrSim::Instance().SetHandler(NC_NVR_QUERY_LOG_REQ,
                                   [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                                       sim.Reply(s, NVR_NC_QUERY_LOG_NACK, nullptr, 0, r.wValue, 12);
                                   });
    TSDK_NvrLogStatistic stat;
    TSDK_NvrLogDetail entries[20];
    int32_t count = 20;
    EXPECT_EQ(NET_NVR_GetLog(id, LogQuery(), &stat, entries, &count), 60165);
    for (int bad : {0, 129}) EXPECT_EQ(NET_NVR_GetLog(bad, LogQuery(), &stat, entries, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetLog(id + 1, LogQuery(), &stat, entries, &count), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_GetLog(id, nullptr, &stat, entries, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetLog(id, LogQuery(), nullptr, entries, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetLog(id, LogQuery(), &stat, nullptr, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetLog(id, LogQuery(), &stat, entries, nullptr), SDK_ERR_BAD_ARG);
    TSDK_NVRTime t;
    EXPECT_EQ(NET_NVR_GetLog(id, t.SerializeParam(), &stat, entries, &count), SDK_ERR_SERIAL_FRAME);
}
