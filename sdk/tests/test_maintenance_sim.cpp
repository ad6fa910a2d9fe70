// Shut-down, restart and factory restore of the NVR simulator in this process.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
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

// The simulator answers a test with one progress report and the counts 5 reached, 3 lost.
TEST_F(Maintenance, NetworkTestReportsProgressThenTheCounts) {
    TSDK_NvrPing ping;
    ping.dwStart = 1;
    ping.dwPingIp = 0x0100000A;
    ping.byPingTimes = 8;
    ASSERT_EQ(NET_NVR_NetTest(id, ping.SerializeParam(), &OnPing, 3), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] {
        std::lock_guard<std::mutex> g(g_pingLock);
        return g_ping.size() == 2;
    }));
    std::lock_guard<std::mutex> g(g_pingLock);
    EXPECT_EQ(g_ping[0].first, 1001);
    EXPECT_EQ(g_ping[0].second.size(), 4u);
    EXPECT_EQ(g_ping[1].first, 1002);
    EXPECT_EQ(g_ping[1].second, std::vector<uint32_t>({0, 0, 0, 0, 5, 3}));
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
