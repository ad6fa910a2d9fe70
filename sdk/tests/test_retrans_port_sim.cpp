// The NVR's relay ports of live streams through the SDK against the NVR simulator in this
// process: fixed for old NVRs, from the NVR's retransmission base port for the others.
#include <gtest/gtest.h>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/source/relay_port.h"
#include "sdk/tests/sdk_sim_fixture.h"

using nvrsim::CNvrSim;

using RetransPort = sdktest::SdkSimLoggedIn;

// The simulator answers the base port query with 10000, low byte first (0x2710). For device 2 the
// video port is then 10005 with flag 1 and 10003 with flag 0, and the audio port 10004.
TEST_F(RetransPort, FromTheNvrsBasePortOrFixedForOldNvrs) {
    CNvrSim::Instance().SetHandler(NC_NVR_GET_RETRANSPORT_REQ,
                                   nvrsim::ReplyWith(NVR_NC_GET_RETRANSPORT_ACK, {0x10, 0x27, 0, 0}));  // 10000
    uint32_t p = 0;
    ASSERT_EQ(NET_NVR_GetEncoderVideoRetransPort(id, 2, 1, &p), 0);
    EXPECT_EQ(p, 10005u);
    ASSERT_EQ(NET_NVR_GetEncoderVideoRetransPort(id, 2, 0, &p), 0);
    EXPECT_EQ(p, 10003u);
    ASSERT_EQ(NET_NVR_GetEncoderAudioRetransPort(id, 2, &p), 0);
    EXPECT_EQ(p, 10004u);
    // One query went out per call, so the base port is asked for anew each time and not kept from
    // an earlier answer.
    EXPECT_EQ(sdktest::Sent(NC_NVR_GET_RETRANSPORT_REQ).size(), 3u);

    CNvrSim::Instance().SetFault(NC_NVR_GET_RETRANSPORT_REQ, {nvrsim::EFault::Nack, 9});
    // A known value goes in first, so the test can tell that a refused query leaves the caller's
    // port as it was.
    p = 7;
    EXPECT_NE(NET_NVR_GetEncoderAudioRetransPort(id, 2, &p), 0);
    EXPECT_EQ(p, 7u);

    // Ids 0 and 129 and the id after the one logged in give the same code, for video and audio
    // alike.
    for (int bad : {0, 129, id + 1}) {
        EXPECT_EQ(NET_NVR_GetEncoderVideoRetransPort(bad, 2, 1, &p), SDK_ERR_NO_INSTANCE);
        EXPECT_EQ(NET_NVR_GetEncoderAudioRetransPort(bad, 2, &p), SDK_ERR_NO_INSTANCE);
    }
    EXPECT_EQ(NET_NVR_GetEncoderVideoRetransPort(id, 2, 1, nullptr), SDK_ERR_INVALID_PARAM);
    EXPECT_EQ(NET_NVR_GetEncoderAudioRetransPort(id, 2, nullptr), SDK_ERR_INVALID_PARAM);
}

// Versions 7679 and 7680 lie on the two sides of the switch. Below it the base port passed in has
// no effect: with base 10000, device 2 and flag 1 the result is 51005, while 7680 gives 10005.
TEST(RelayPort, OldNvrsUseFixedBases) {
    struct TCase {
        uint16_t version;
        int flag;
        uint32_t video, audio;
    } cases[] = {{7679, 1, 51005, 51004}, {7679, 0, 51003, 51004}, {7680, 1, 10005, 10004}, {7680, 0, 10003, 10004}};
    for (const TCase& c : cases) {
        EXPECT_EQ(recsdk::VideoRelayPort(c.version, 10000, 2, c.flag), c.video) << c.version << "/" << c.flag;
        EXPECT_EQ(recsdk::AudioRelayPort(c.version, 10000, 2), c.audio) << c.version;
    }
}
