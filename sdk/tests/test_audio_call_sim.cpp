// The audio call of an NVR through the SDK against the NVR simulator in this process: the
// start and stop requests, the local port held for the call, frames supplied by the caller
// arriving as RTP at the NVR's address, and the refusals.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/task_audio_call.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/sim_talkback.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::LoginFrame;
using sdktest::Marked;
using sdktest::Sent;

namespace {

constexpr uint32_t kAudioPortValue = 134;

class AudioCall : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

// A UDP socket on the NVR's address and port, where the call's RTP goes: the simulator's
// own socket of that number.
struct TUdpSink {
    explicit TUdpSink(uint16_t port) {
        fd = nvrsim::CSimTalkback::Instance().TakeSocket(port);
        bound = fd >= 0;
        timeval tv{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }
    ~TUdpSink() { close(fd); }
    int Receive(uint8_t* buf, size_t len) { return (int)recv(fd, buf, len, 0); }
    int fd;
    bool bound = false;
};

}  // namespace

TEST_F(AudioCall, CallerFramesReachTheNvrUntilTheStop) {
    TUdpSink sink(port);
    ASSERT_TRUE(sink.bound);
    ASSERT_EQ(NET_NVR_StartCallorBroadcast(id, 3, 0), 0);
    auto starts = Sent(NC_NVR_START_SENDAUDIOTODVS_REQ);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].size(), 4u);
    EXPECT_EQ(starts[0][0], 3);
    EXPECT_EQ(starts[0][1], id);
    EXPECT_EQ(starts[0][2], id);
    EXPECT_EQ(starts[0][3], 0);
    EXPECT_TRUE(Marked(kAudioPortValue));

    const uint8_t frame[32] = {0x11, 0x22, 0x33, 0x44};
    ASSERT_EQ(NET_NVR_SendAudioFrame(id, frame, sizeof(frame), 160), 0);
    uint8_t got[2048];
    const int n = sink.Receive(got, sizeof(got));
    ASSERT_GE(n, 12 + (int)sizeof(frame));
    EXPECT_EQ(got[0] >> 6, 2);  // RTP version 2
    EXPECT_EQ(0, std::memcmp(got + n - sizeof(frame), frame, sizeof(frame)));
    EXPECT_EQ(NET_NVR_SendAudioFrame(id, nullptr, 10, 0), 10046);

    // A second call of the same NVR is refused and leaves the first alone.
    EXPECT_EQ(NET_NVR_StartCallorBroadcast(id, 4, 0), 60188);
    EXPECT_EQ(Sent(NC_NVR_START_SENDAUDIOTODVS_REQ).size(), 1u);
    EXPECT_EQ(NET_NVR_SendAudioFrame(id, frame, sizeof(frame), 320), 0);
    // A stop for another device sends nothing.
    EXPECT_EQ(NET_NVR_StopCallorBroadcast(id, 5), SDK_ERR_NO_CALL);
    EXPECT_TRUE(Sent(NC_NVR_STOP_SENDAUDIOTODVS_REQ).empty());

    ASSERT_EQ(NET_NVR_StopCallorBroadcast(id, 3), 0);
    EXPECT_EQ(Sent(NC_NVR_STOP_SENDAUDIOTODVS_REQ).size(), 1u);
    EXPECT_FALSE(Marked(kAudioPortValue));
    EXPECT_EQ(NET_NVR_SendAudioFrame(id, frame, sizeof(frame), 480), SDK_ERR_NO_CALL);
    // A new call can start after the stop.
    ASSERT_EQ(NET_NVR_StartCallorBroadcast(id, 3, 0), 0);
    EXPECT_EQ(NET_NVR_StopCallorBroadcast(id, 3), 0);
}

TEST_F(AudioCall, RefusedStartGivesTheNvrsCodeAndThePortBack) {
    CNvrSim::Instance().SetHandler(
        NC_NVR_START_SENDAUDIOTODVS_REQ, [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            sim.Reply(s, NVR_NC_START_SENDAUDIOTODVS_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, 321);
        });
    EXPECT_EQ(NET_NVR_StartCallorBroadcast(id, 3, 0), 321);
    EXPECT_FALSE(Marked(kAudioPortValue));
    EXPECT_EQ(NET_NVR_SendAudioFrame(id, (const uint8_t*)"x", 1, 0), SDK_ERR_NO_CALL);
}

TEST_F(AudioCall, ArgumentChecks) {
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_StartCallorBroadcast(bad, 1, 0), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_StopCallorBroadcast(bad, 1), SDK_ERR_BAD_ARG);
        uint8_t v = 0;
        EXPECT_EQ(NET_NVR_GetCallorBroadcastVolumn(bad, &v), SDK_ERR_NOT_LOGIN);
        EXPECT_EQ(NET_NVR_SetCallorBroadcastVolumn(bad, 1), SDK_ERR_NOT_LOGIN);
        EXPECT_EQ(NET_NVR_SendAudioFrame(bad, &v, 1, 0), SDK_ERR_NOT_LOGIN);
    }
    EXPECT_EQ(NET_NVR_StartCallorBroadcast(id + 1, 1, 0), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_StartCallorBroadcast(id, 256, 0), SDK_ERR_INVALID_PARAM);
    EXPECT_EQ(NET_NVR_StopCallorBroadcast(id, 1), SDK_ERR_NO_CALL);
}

// The encoder choice: device 0 or an unknown device always takes it; a known device only
// when its type text begins with a configured family prefix.
TEST(AudioEncoderChoice, ByDeviceAndPrefixes) {
    const std::vector<std::string> none, families{"ABC", "XYZ"};
    struct {
        bool known;
        const char* type;
        const std::vector<std::string>& prefixes;
        bool choice;
    } cases[] = {
        {false, nullptr, none, true},  {true, "ABC-100", none, false},     {true, "ABC-100", families, true},
        {true, "XYZ", families, true}, {true, "ABD-100", families, false}, {true, "", families, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recsdk::AudioEncoderChoice(c.known, c.type, c.prefixes), c.choice) << (c.type ? c.type : "-");
    setenv("RECSDK_AUDIO_FAMILIES", "AAA,,BBB,CCC,DDD,EEE", 1);
    EXPECT_EQ(recsdk::AudioFamilyPrefixes(), (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD"}));
    unsetenv("RECSDK_AUDIO_FAMILIES");
    EXPECT_TRUE(recsdk::AudioFamilyPrefixes().empty());
}
