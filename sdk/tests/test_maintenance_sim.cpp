// Shut-down, restart and factory restore of the NVR simulator in this process.
#include <gtest/gtest.h>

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
