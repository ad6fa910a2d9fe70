// PTZ commands: their bytes as built, and as the NVR simulator in this process receives them.
#include <gtest/gtest.h>

#include <cstring>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/task_ptz.h"
#include "sdk/source/task_tv_proj.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Marked;
using sdktest::Sent;
using Cmd = std::array<uint8_t, 7>;

namespace {

// Fills the parameters in list order from index 0, so a row's position in the braces is its
// adwParam index; the list must not be longer than that array. The preset is 9 in every block,
// which is where the 9 in the rows for codes 14 and 59 comes from.
TSDK_DevicePtzParam Args(uint8_t step, std::initializer_list<uint32_t> params = {}) {
    TSDK_DevicePtzParam a;
    a.byStep = step;
    a.byPreset = 9;
    int i = 0;
    for (uint32_t p : params) a.adwParam[i++] = p;
    return a;
}

}  // namespace

// Each row gives a code, its arguments and the seven bytes wanted. Code 45 keeps only the low
// bytes of parameters 8 and 9, so 0x1A7 becomes 0xA7. For code 46, parameters 2 and 3 are the
// window size, 4 and 5 the area's start, 6 and 7 its end. The wanted bytes begin with the distance
// between the two centres: an area from 127 to 254 has its middle at 190, the window's is 127,
// which gives 63. The area's size follows, here 254 - 127 = 127.
TEST(PtzCommand, BytesByCode) {
    struct Case {
        uint8_t code;
        TSDK_DevicePtzParam args;
        Cmd want;
    } const cases[] = {
        {2, Args(5), {2, 5, 5, 0, 0, 0, 0}},
        {16, Args(5), {255, 5, 5, 0, 0, 0, 0}},  // unknown code, step kept
        {9, Args(5), {9, 0, 0, 0, 0, 0, 0}},
        {14, Args(5), {14, 9, 0, 0, 0, 0, 0}},  // preset
        {59, Args(5), {59, 9, 9, 0, 0, 0, 0}},
        {45, Args(5, {0, 0, 0, 0, 0, 0, 0, 0, 0x1A7, 0x2B8}), {45, 0xA7, 0xB8, 0, 0, 0, 0}},
        {46, Args(0, {0, 0, 254, 254, 127, 127, 254, 254}), {46, 63, 63, 127, 127, 0, 0}},
        {46, Args(0, {0, 0, 254, 254, 0, 0, 254, 254}), {46, 0, 0, 254, 254, 0, 0}},    // as wide as the window
        {46, Args(0, {0, 0, 254, 254, 126, 126, 128, 128}), {46, 0, 0, 11, 11, 0, 0}},  // small sizes raised to 11
    };
    // The code is cast to int in the messages because a uint8_t would print as a character.
    for (const Case& c : cases) {
        Cmd got{};
        ASSERT_TRUE(recsdk::BuildPtzCommand(c.code, c.args, &got)) << (int)c.code;
        EXPECT_EQ(got, c.want) << (int)c.code;
    }
    Cmd got{};
    // Areas that must be refused: one ending at 255 in a window of 254, one of no width (5 to 5)
    // although it has a height, one whose end lies before its start, and one with no parameters
    // given.
    for (auto bad : {Args(0, {0, 0, 254, 254, 0, 0, 255, 254}), Args(0, {0, 0, 254, 254, 5, 5, 5, 9}),
                     Args(0, {0, 0, 254, 254, 9, 9, 5, 5}), Args(0)})
        EXPECT_FALSE(recsdk::BuildPtzCommand(46, bad, &got));
}

// Logs in to the simulator before each test. The base SetUp has to run first, and a failed log-in
// is fatal there, so no test body runs without a valid id.
class Ptz : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    // Valid ids start at 1; the SDK calls tested here refuse 0.
    int id = 0;
};

TEST_F(Ptz, CommandsReachTheNvr) {
    TSDK_DevicePtzParam a = Args(5);
    ASSERT_EQ(NET_NVR_DevicePtzControl(id, 1, 2, a.SerializeParam()), 0);
    ASSERT_EQ(NET_NVR_DevicePtzControl(id, 1, 3, nullptr), 0);  // no arguments: step 0
    // The calls return before the simulator is sure to have received anything, so the test waits
    // for both commands before it reads them.
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR_CAMCTRL_CMD).size() == 2; }));
    // The eight bytes that name camera 1; the serial data command below starts with the same ones.
    const std::vector<uint8_t> head = {1, 2, 0, 0, 1, 0, 0, 0};
    std::vector<uint8_t> want = head;
    for (uint8_t b : {2, 5, 5, 0, 0, 0, 0}) want.push_back(b);
    EXPECT_EQ(Sent(NC_NVR_CAMCTRL_CMD)[0], want);
    // The command follows the eight address bytes, so index 8 is the code and index 9 the step.
    EXPECT_EQ(Sent(NC_NVR_CAMCTRL_CMD)[1][8], 3);
    EXPECT_EQ(Sent(NC_NVR_CAMCTRL_CMD)[1][9], 0);

    // An area zoom one pixel wider than its window sends nothing.
    TSDK_DevicePtzParam wide = Args(0, {0, 0, 254, 254, 0, 0, 255, 254});
    EXPECT_EQ(NET_NVR_DevicePtzControl(id, 1, 46, wide.SerializeParam()), SDK_ERR_INVALID_PARAM);

    // 32 characters is the longest string accepted, 33 the first one refused.
    const std::string s32(32, 'p'), s33(33, 'p');
    ASSERT_EQ(NET_NVR_SendPtzCommand(id, 1, s32.c_str()), 0);
    EXPECT_EQ(NET_NVR_SendPtzCommand(id, 1, s33.c_str()), SDK_ERR_INVALID_PARAM);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR_DVS_SEND_SERIALDATA_CMD).size() == 1; }));
    OspTaskDelay(100);  // the refused one is not sent: a slow machine only lets this pass
    ASSERT_EQ(Sent(NC_NVR_DVS_SEND_SERIALDATA_CMD).size(), 1u);
    const std::vector<uint8_t> serial = Sent(NC_NVR_DVS_SEND_SERIALDATA_CMD)[0];
    // The frame is longer than its text: the length stands low byte first at 9 and 10, the text
    // runs from 11 to 42, and a zero follows it.
    ASSERT_EQ(serial.size(), 139u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), serial.begin()));
    EXPECT_EQ(serial[9] | serial[10] << 8, 32);
    EXPECT_EQ(std::string(serial.begin() + 11, serial.begin() + 43), s32);
    EXPECT_EQ(serial[43], 0);
}

TEST_F(Ptz, ArgumentChecks) {
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_DevicePtzControl(bad, 1, 2, nullptr), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_SendPtzCommand(bad, 1, "x"), SDK_ERR_BAD_ARG);
    }
    EXPECT_EQ(NET_NVR_DevicePtzControl(id, 0, 2, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_DevicePtzControl(id, 1, 0, nullptr), SDK_ERR_BAD_ARG);
    // An id within the range but without a log-in gets a different error from one outside the
    // range.
    EXPECT_EQ(NET_NVR_DevicePtzControl(id + 1, 1, 2, nullptr), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_SendPtzCommand(id, 1, nullptr), SDK_ERR_BAD_ARG);
    TSDK_NVRTime t;  // a frame of another record
    // The wrong record gives SDK_ERR_INVALID_PARAM here, whereas NET_NVR_LoadTvwall answers the
    // same frame with SDK_ERR_SERIAL_FRAME.
    EXPECT_EQ(NET_NVR_DevicePtzControl(id, 1, 2, t.SerializeParam()), SDK_ERR_INVALID_PARAM);
}

// A decoder's output channel comes from the NVR's decoder channel list: projecting camera 1
// onto output 2 of decoder 130 names both channels as the cache holds them.
TEST_F(Ptz, TvWallProjectionOntoACachedDecoderChannel) {
    nvrsim::TSimConfig config = CNvrSim::Instance().Config();
    config.decoders = {{130, 5, "wall", true, 0x8200000a, 2}};
    // The session must be gone before the simulator is configured again, and the new log-in then
    // reads the decoder from the new configuration.
    ASSERT_EQ(NET_NVR_Logout(id), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return CNvrSim::Instance().SessionsLoggedIn() == 0; }));
    OspTaskDelay(500);  // as the fixtures' log-in again: the library is through with the old node
    CNvrSim::Instance().Configure(config);
    id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
    ASSERT_GE(id, 1) << NET_NVR_SDKGetLastError();
    CNCInsCfg* cfg = NcLibGetInsCfg(static_cast<uint16_t>(id));
    ASSERT_NE(cfg, nullptr);
    // The channel list can arrive after the log-in has returned. A projection sent before that
    // would find no decoder channel in the cache and go out with an empty destination.
    ASSERT_TRUE(corvane_test::WaitUntil([cfg] { return cfg->m_pcLibData->GetDecChnCount() == 2; }));
    TSDK_TVWallProj p;
    p.bySrcDvsId = 1;
    p.bySrcChnId = 0;
    p.byDecDvsId = 130;
    // Channels count from 0 here, so 1 is the second output; it comes back as byte 5 of the
    // destination.
    p.byDecChnId = 1;
    ASSERT_EQ(NET_NVR_LoadTvwall(id, p.SerializeParam()), 0);
    ASSERT_EQ(Sent(NC_NVR_LOAD_TVWALLSCHEME_REQ).size(), 1u);
    const std::vector<uint8_t> loaded = Sent(NC_NVR_LOAD_TVWALLSCHEME_REQ)[0];
    // The first entry starts at byte 42 and takes 36 bytes: 16 for the source, 16 for the decoder,
    // then the mode at offset 32.
    ASSERT_GE(loaded.size(), 42u + 36);
    const std::vector<uint8_t> src = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> dst = {130, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(loaded.begin() + 42, loaded.begin() + 58), src);
    EXPECT_EQ(std::vector<uint8_t>(loaded.begin() + 58, loaded.begin() + 74), dst);
    EXPECT_EQ(loaded[42 + 32], 3);
}

TEST(TvProjScheme, OneEntryFromTheChannelRecords) {
    uint8_t src[68], dst[75];
    // Rising values make every input byte distinct, so an output byte shows which input byte it
    // was copied from.
    for (int i = 0; i < 68; i++) src[i] = (uint8_t)(i + 1);
    for (int i = 0; i < 75; i++) dst[i] = (uint8_t)(100 + i);
    const std::vector<uint8_t> s = recsdk::BuildTvProjScheme(src, dst);
    // 42 bytes of header and 64 entries of 36 bytes: 42 + 2304 = 2346.
    ASSERT_EQ(s.size(), 2346u);
    EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 12),
              std::vector<uint8_t>({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    // Bytes 2, 3, 6 and 7 of the record are not copied but sent as zero.
    const std::vector<uint8_t> srcAddr = {1, 2, 0, 0, 5, 6, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + 42, s.begin() + 58), srcAddr);
    EXPECT_EQ(s[58], 100);
    // The decoder address is treated alike: its byte 2 is 102 in the record and 0 in the scheme.
    EXPECT_EQ(s[60], 0);
    EXPECT_EQ(s[42 + 32], 3);
    // The other entries name no device.
    EXPECT_EQ(s[42 + 36 + 1], 255);
    EXPECT_EQ(s[42 + 36 + 17], 255);
    // The last of the 64 entries, at index 63, is filled in as well.
    EXPECT_EQ(s[42 + 63 * 36 + 17], 255);
    EXPECT_EQ(s[42 + 36 + 32], 0);
}

TEST_F(Ptz, TvWallProjectionIsSavedLoadedAndStopped) {
    TSDK_TVWallProj p;
    p.bySrcDvsId = 1;
    p.bySrcChnId = 0;
    p.byDecDvsId = 3;
    p.byDecChnId = 0;
    ASSERT_EQ(NET_NVR_LoadTvwall(id, p.SerializeParam()), 0);
    // One load call sends two requests, the save of the style and the load of the scheme.
    ASSERT_EQ(Sent(NC_NVR40_SAVE_TVWALL_STYLE_REQ).size(), 1u);
    ASSERT_EQ(Sent(NC_NVR_LOAD_TVWALLSCHEME_REQ).size(), 1u);
    const std::vector<uint8_t> loaded = Sent(NC_NVR_LOAD_TVWALLSCHEME_REQ)[0];
    ASSERT_GE(loaded.size(), 42u + 36);
    EXPECT_EQ(loaded[42], 1);       // the source device
    EXPECT_EQ(loaded[42 + 32], 3);  // mode
    ASSERT_EQ(NET_NVR_StopTvwall(id), 0);
    EXPECT_EQ(Sent(NC_NVR_STOP_TVWALLSCHEME_REQ).size(), 1u);
    EXPECT_EQ(NET_NVR_LoadTvwall(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_LoadTvwall(0, p.SerializeParam()), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_StopTvwall(129), SDK_ERR_BAD_ARG);
    TSDK_NVRTime t;
    EXPECT_EQ(NET_NVR_LoadTvwall(id, t.SerializeParam()), SDK_ERR_SERIAL_FRAME);

    // Channels the cache does not have go out as no device: number 0, type 255, no address.
    p.bySrcDvsId = 9;
    p.byDecDvsId = 99;
    // Unknown channels are no error for the caller: the call still returns 0 and the scheme is
    // sent.
    ASSERT_EQ(NET_NVR_LoadTvwall(id, p.SerializeParam()), 0);
    // A count of two also shows that the refused calls above sent no load request.
    ASSERT_EQ(Sent(NC_NVR_LOAD_TVWALLSCHEME_REQ).size(), 2u);
    const std::vector<uint8_t> none = Sent(NC_NVR_LOAD_TVWALLSCHEME_REQ)[1];
    ASSERT_GE(none.size(), 42u + 36);
    std::vector<uint8_t> noDevice(16, 0);
    noDevice[1] = 255;
    EXPECT_EQ(std::vector<uint8_t>(none.begin() + 42, none.begin() + 58), noDevice);  // source
    EXPECT_EQ(std::vector<uint8_t>(none.begin() + 58, none.begin() + 74), noDevice);  // decoder
    EXPECT_EQ(none[42 + 32], 3);
}
