// The NVR's status and the connection's addresses through the SDK against the NVR simulator
// in this process, and the model-name rows of the setting.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdk/rec_sdk_errors.h"
#include "sdk/source/task_nvr_status.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/replies_pu.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;

namespace {

class NvrStatus : public sdktest::SdkSim, public ::testing::WithParamInterface<uint16_t> {
protected:
    void Login(uint16_t version) {
        nvrsim::TSimConfig cfg;
        cfg.wVersion = version;
        CNvrSim::Instance().Configure(cfg);
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

}  // namespace

TEST(NvrModelNames, RowsOfTheSetting) {
    unsetenv("RECSDK_MODEL_NAMES");
    EXPECT_EQ(recsdk::NvrModelName(46), "UNKNOWN");
    setenv("RECSDK_MODEL_NAMES", "46=NV-A;8244=NV-A;8640=NV-B", 1);
    EXPECT_EQ(recsdk::NvrModelName(8244), "NV-A");
    EXPECT_EQ(recsdk::NvrModelName(8640), "NV-B");
    EXPECT_EQ(recsdk::NvrModelName(864), "UNKNOWN");
    unsetenv("RECSDK_MODEL_NAMES");
}

TEST_P(NvrStatus, HardwareWordsFromVersion12811On) {
    Login(GetParam());
    TSDK_NVRStatus st;
    ASSERT_EQ(NET_NVR_GetStatus(id, &st), 0);
    EXPECT_STREQ(st.achModelName, "UNKNOWN");
    EXPECT_EQ(st.tSystemInfo.abyValue[0], 1);  // the simulator's status block
    char words[17] = {};
    memcpy(words, st.adwStatus, 16);
    EXPECT_STREQ(words, GetParam() >= 12811 ? "HW-2.1" : "");
    EXPECT_EQ(NET_NVR_GetStatus(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetStatus(id + 1, &st), SDK_ERR_NOT_LOGIN);
}
INSTANTIATE_TEST_SUITE_P(Versions, NvrStatus, ::testing::Values(12810, 12811));

// The status record names no model of the device types only the version record knows; the
// version record names them from the same rows.
TEST_F(NvrStatus, NewestModelsAreUnknownToTheStatusRecord) {
    setenv("RECSDK_MODEL_NAMES", "8244=NV-A;8640=NV-B;8659=NV-C", 1);
    Login(12822);
    struct {
        uint32_t type;
        const char* status;
        const char* version;
    } const cases[] = {{8244, "NV-A", "NV-A"}, {8640, "UNKNOWN", "NV-B"}, {8659, "UNKNOWN", "NV-C"}};
    for (const auto& c : cases) {
        std::vector<uint8_t> item(52, 0);
        memcpy(item.data() + 20, &c.type, 4);
        nvrsim::SetSimItem(8, item);
        TSDK_NVRStatus st;
        ASSERT_EQ(NET_NVR_GetStatus(id, &st), 0);
        EXPECT_STREQ(st.achModelName, c.status) << c.type;
        TSDK_NVRVersion v;
        ASSERT_EQ(NET_NVR_GetVersion(id, &v), 0);
        EXPECT_STREQ(v.achModelName, c.version) << c.type;
    }
    nvrsim::ResetSimItems();
    unsetenv("RECSDK_MODEL_NAMES");
}

TEST_F(NvrStatus, LocalAndNvrAddress) {
    Login(12822);
    uint32_t local = 0, nvr = 7;
    ASSERT_EQ(NET_NVR_GetLocalIp(id, &local, nullptr), 0);
    EXPECT_EQ(local, inet_addr("127.0.0.1"));
    EXPECT_EQ(nvr, 7u);
    ASSERT_EQ(NET_NVR_GetLocalIp(id, &local, &nvr), 0);
    EXPECT_EQ(nvr, inet_addr("127.0.0.1"));
    EXPECT_EQ(NET_NVR_GetLocalIp(id, nullptr, &nvr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetLocalIp(id + 1, &local, &nvr), SDK_ERR_NO_INSTANCE);
}

// The version record from item 8 (byte i is 8 * 7 + i: no zero in any text, so each is cut
// to its field), the hardware text from version 12801 on.
class NvrVersion : public NvrStatus {};

TEST_P(NvrVersion, TextsCutToTheirFieldsAndHardwareTextFrom12801) {
    Login(GetParam());
    TSDK_NVRVersion v;
    ASSERT_EQ(NET_NVR_GetVersion(id, &v), 0);
    EXPECT_EQ(strlen(v.achVersionText1), 15u);
    EXPECT_EQ(v.achVersionText1[0], 56);
    EXPECT_EQ(+v.dwVersionValue1, 72u | 73u << 8 | 74u << 16 | 75u << 24);
    EXPECT_EQ(+v.dwDeviceType, 76u | 77u << 8 | 78u << 16 | 79u << 24);
    EXPECT_EQ(v.achVersionText2[0], 80);
    EXPECT_EQ(strlen(v.achVersionText2), 15u);
    EXPECT_EQ(+v.dwVersionValue2, 96u | 97u << 8 | 98u << 16 | 99u << 24);
    EXPECT_EQ(v.achVersionText3[0], 100);
    EXPECT_EQ(strlen(v.achVersionText3), 7u);
    EXPECT_STREQ(v.achVersionText4, GetParam() >= 12801 ? "HW-2.1" : "");
    EXPECT_STREQ(v.achModelName, "UNKNOWN");
    EXPECT_EQ(NET_NVR_GetVersion(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetVersion(0, &v), SDK_ERR_BAD_ARG);
}
INSTANTIATE_TEST_SUITE_P(Versions, NvrVersion, ::testing::Values(12800, 12801));

// The model text the NVR sends with its information at login names the model.
TEST_F(NvrVersion, ModelNameFromTheModelTextOfTheLogin) {
    nvrsim::SetSimNvrInfo("NV-SIM8", "pkg-1");
    Login(12822);
    TSDK_NVRVersion v;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return NET_NVR_GetVersion(id, &v) == 0 && strcmp(v.achModelName, "UNKNOWN") != 0; }, 10000));
    EXPECT_STREQ(v.achModelName, "NV-SIM8");
    nvrsim::SetSimNvrInfo({}, {});
}
