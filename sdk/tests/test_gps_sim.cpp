// GPS of front-end devices through the SDK against the NVR simulator in this process, on
// NVRs of a GPS model and on others.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/tests/sdk_sim_fixture.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;

namespace {

// An NVR of the model and protocol version given.
class Gps : public sdktest::SdkSim, public ::testing::WithParamInterface<std::tuple<uint8_t, uint16_t, bool>> {
protected:
    // The simulator takes its model and version before the login, so that the session is opened
    // with an NVR of that kind. The third parameter is not used here: it is the expected outcome.
    // If the login fails, the ASSERT keeps the test body from running.
    void SetUp() override {
        SdkSim::SetUp();
        nvrsim::TSimConfig cfg;
        cfg.byTypeCode = std::get<0>(GetParam());
        cfg.wVersion = std::get<1>(GetParam());
        CNvrSim::Instance().Configure(cfg);
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

}  // namespace

TEST_P(Gps, CapabilityAndParamsOnGpsModelsOnly) {
    const bool gps = std::get<2>(GetParam());
    std::vector<uint8_t> cap(65);
    // Each byte differs from its neighbours, so the checks of the first (1) and last (65) byte
    // show a shifted or shortened copy.
    for (size_t i = 0; i < cap.size(); i++) cap[i] = (uint8_t)(i + 1);
    std::vector<uint8_t> report(53, 0);
    report[0] = 2;
    StoreLe32(&report[1], 0x01020304);  // the fix's time
    // The next two bytes come back as abyReserved[12] and byId, which pins the layout near the end
    // of the report.
    report[44] = 0x44;
    report[45] = 9;
    CNvrSim::Instance().SetHandler(NC_NVR_GET_GPS_CAPABILITY_REQ,
                                   nvrsim::ReplyWith(NVR_NC_GET_GPS_CAPABILITY_ACK, cap));
    CNvrSim::Instance().SetHandler(NC_NVR_GET_GPS_INFO_REQ, nvrsim::ReplyWith(NVR_NC_GET_GPS_INFO_ACK, report));

    TSDK_DevGPSCapability c;
    TSDK_DevGpsParams p;
    // Both calls fail with 60197, and no position request reaches the NVR.
    if (!gps) {
        EXPECT_EQ(NET_NVR_GetGPSCapality(id, &c), 60197);
        EXPECT_EQ(NET_NVR_GetGPSParams(id, 3, &p), 60197);
        EXPECT_TRUE(sdktest::Sent(NC_NVR_GET_GPS_INFO_REQ).empty());
        return;
    }
    ASSERT_EQ(NET_NVR_GetGPSCapality(id, &c), 0);
    EXPECT_EQ(c.abyCapability[0], 1);
    EXPECT_EQ(c.abyCapability[64], 65);
    ASSERT_EQ(NET_NVR_GetGPSParams(id, 3, &p), 0);
    auto sent = sdktest::Sent(NC_NVR_GET_GPS_INFO_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // The device id fills the first byte of an eight-byte body.
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(+p.eGpsDvsType, 2u);
    EXPECT_EQ(p.byId, 9);
    EXPECT_EQ(+p.devGpsInfo.dwTime, 0x01020304u);
    EXPECT_EQ(p.devGpsInfo.abyReserved[12], 0x44);

    // The prepared reply is removed first, so that the refusal set next is what answers. Its code,
    // 33, must come back unchanged.
    CNvrSim::Instance().SetHandler(NC_NVR_GET_GPS_INFO_REQ, nullptr);
    CNvrSim::Instance().SetFault(NC_NVR_GET_GPS_INFO_REQ, {nvrsim::EFault::Nack, 33});
    EXPECT_EQ(NET_NVR_GetGPSParams(id, 3, &p), 33);
    EXPECT_EQ(NET_NVR_GetGPSParams(id, 3, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetGPSCapality(id + 1, &c), SDK_ERR_NOT_LOGIN);
}

// Both limits are tested from each side: version 12835 fails where 12836 works for type 140, and
// type 188 fails where 187 works for the same version.
INSTANTIATE_TEST_SUITE_P(Models, Gps,
                         ::testing::Values(std::make_tuple(uint8_t{140}, uint16_t{12836}, true),
                                           std::make_tuple(uint8_t{187}, uint16_t{12836}, true),
                                           std::make_tuple(uint8_t{140}, uint16_t{12835}, false),
                                           std::make_tuple(uint8_t{188}, uint16_t{12836}, false)));
