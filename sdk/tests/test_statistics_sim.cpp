// Flow counting through the SDK against the NVR simulator in this process: the start clears
// the counters and subscribes, the NVR's counting events raise them, the stop cancels.
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using nvrsim::CNvrSim;

namespace {

// Logs in before each test and keeps the session's id for the test body. The base set-up has to
// run first, since the login frame is built from its port; a failed login ends the set-up with a
// fatal failure.
class Statistics : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    // Reads a counter through the SDK's own getter. A failed read is reported without stopping the
    // test.
    uint32_t Counter(int column) {
        uint32_t n = 0;
        EXPECT_EQ(NET_NVR_GetStatisticsCount(id, column, &n), 0);
        return n;
    }
    int id = 0;
};

}  // namespace

TEST_F(Statistics, StartClearsSubscribesAndCounts) {
    // Seeded directly with 3: without the clearing at the start, the one event below would leave 4
    // instead of 1.
    recsdk::CRecSdkGlobal::Get()->GetNvrData(id)->m_adwStatistics[5] = 3;  // counted before
    // Acknowledges the request and sends one event right behind it. The event holds the column, 5,
    // as a little-endian 32-bit number, then the path from byte 4; the zeroed rest of the 16 bytes
    // ends the string.
    CNvrSim::Instance().SetHandler(NC_NVR_SUBSCRIBE_FLOW_COUNT_REQ,
                                   [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                                       sim.Reply(s, NVR_NC_SUBSCRIBE_FLOW_COUNT_ACK, nullptr, 0, r.wValue);
                                       uint8_t event[16] = {};
                                       StoreLe32(event, 5);
                                       std::memcpy(event + 4, "/p/a.jpg", 8);
                                       sim.Reply(s, NVR_NC_SUBSCRIBE_FLOW_COUNT_NTY, event, sizeof(event));
                                   });
    ASSERT_EQ(NET_NVR_StartStatistics(id), 0);
    EXPECT_EQ(sdktest::Sent(NC_NVR_SUBSCRIBE_FLOW_COUNT_REQ).size(), 1u);
    // The event's report (message 1018) comes after its counter was raised.
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        for (const sdktest::TCall& c : sdktest::Calls())
            if (c.info.nMsgCode == 1018) return true;
        return false;
    }));
    EXPECT_EQ(Counter(5), 1u);  // cleared, then one event
    // The single event for column 5 also raises column 0.
    EXPECT_EQ(Counter(0), 1u);

    CNvrSim::Instance().SetHandler(NC_NVR_CANCEL_FLOW_COUNT_REQ, nvrsim::ReplyWith(NVR_NC_CANCEL_FLOW_COUNT_ACK));
    EXPECT_EQ(NET_NVR_StopStatistics(id), 0);
    EXPECT_EQ(sdktest::Sent(NC_NVR_CANCEL_FLOW_COUNT_REQ).size(), 1u);
    EXPECT_EQ(Counter(5), 1u);  // kept after the stop
}

TEST_F(Statistics, RefusedStartAndStopGive60195) {
    // The NVR refuses both requests with cause 7, yet the caller gets 60195 from either call, not
    // the cause.
    CNvrSim::Instance().SetFault(NC_NVR_SUBSCRIBE_FLOW_COUNT_REQ, {nvrsim::EFault::Nack, 7});
    CNvrSim::Instance().SetFault(NC_NVR_CANCEL_FLOW_COUNT_REQ, {nvrsim::EFault::Nack, 7});
    EXPECT_EQ(NET_NVR_StartStatistics(id), 60195);
    EXPECT_EQ(NET_NVR_StopStatistics(id), 60195);
    // 129 is refused as an argument, while id + 1 is accepted as a number but has no login behind
    // it.
    EXPECT_EQ(NET_NVR_StartStatistics(129), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_StopStatistics(id + 1), SDK_ERR_NO_INSTANCE);
}
