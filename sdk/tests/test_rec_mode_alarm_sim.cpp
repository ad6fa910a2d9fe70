// A device's recording mode and the NVR's system alarm settings through the SDK against the
// NVR simulator in this process (it keeps what is written and reads it back).
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/tests/sdk_sim_fixture.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

class RecModeAlarm : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

const uint32_t kTypes[9] = {4, 5, 6, 7, 8, 9, 10, 11, 15};

std::vector<TSDK_NVRSystemAlarmSetting> Settings() {
    std::vector<TSDK_NVRSystemAlarmSetting> v(9);
    for (int i = 0; i < 9; i++) {
        v[i].dwAlarmType = kTypes[i];
        v[i].dwValue = 100 + i;
        v[i].wValue = (uint16_t)(200 + i);
    }
    return v;
}

}  // namespace

TEST_F(RecModeAlarm, RecordModeReadAndWrite) {
    TSDK_DeviceRecordMode m;
    m.byDvsId = 1;
    m.byRecMode = 9;
    ASSERT_EQ(NET_NVR_GetDeviceRecordMode(id, &m), 0);
    EXPECT_EQ(m.byDvsId, 1);
    EXPECT_LE(m.byRecMode, 3);  // the two low bits only
    EXPECT_EQ(NET_NVR_GetDeviceRecordMode(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetDeviceRecordMode(0, &m), SDK_ERR_NO_INSTANCE);

    CNvrSim::Instance().SetHandler(NC_NVR30_SET_CHNRECMODE_REQ, nvrsim::ReplyWith(NVR30_NC_SET_CHNRECMODE_ACK));
    m.byRecMode = 2;
    ASSERT_EQ(NET_NVR_SetEncoderRecordMode(id, m.SerializeParam()), 0);
    auto sent = Sent(NC_NVR30_SET_CHNRECMODE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{1, 0, 2}));
    CNvrSim::Instance().SetHandler(NC_NVR30_SET_CHNRECMODE_REQ, nullptr);
    CNvrSim::Instance().SetFault(NC_NVR30_SET_CHNRECMODE_REQ, {nvrsim::EFault::Nack, 33});
    EXPECT_EQ(NET_NVR_SetEncoderRecordMode(id, m.SerializeParam()), SDK_ERR_INVALID_PARAM);  // not the NVR's code
    EXPECT_EQ(NET_NVR_SetEncoderRecordMode(id, nullptr), SDK_ERR_BAD_ARG);
    char small[1] = {};
    EXPECT_EQ(NET_NVR_SetEncoderRecordMode(id, NET_NVR_StructSerialize(14, small, 1)), SDK_ERR_SERIAL_FRAME);
}

TEST_F(RecModeAlarm, SystemAlarmsWriteThenReadBack) {
    std::vector<TSDK_NVRSystemAlarmSetting> in = Settings();
    in[7].dwAlarmType = 12;  // no type-11 entry: no limit sent
    int32_t count = 9;
    ASSERT_EQ(NET_NVR_SetAllSystemAlarmSetting(id, in.data(), &count), 0);
    EXPECT_TRUE(Sent(NC_NVR20_SET_ALARMLIMIT_REQ).empty());
    auto items = Sent(NC_NVR_SET_ALLDEVALARM_HANDLE_REQ);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].size(), 90u);
    EXPECT_EQ(LoadLe32(&items[0][10]), 5u);
    EXPECT_EQ(LoadLe32(&items[0][14]), 101u);
    EXPECT_EQ(LoadLe16(&items[0][18]), 201);

    in[7].dwAlarmType = 11;
    in[7].dwLimit = 70;
    in[8].dwAlarmType = 11;
    in[8].dwLimit = 80;  // the later type-11 entry counts
    ASSERT_EQ(NET_NVR_SetAllSystemAlarmSetting(id, in.data(), &count), 0);
    auto limits = Sent(NC_NVR20_SET_ALARMLIMIT_REQ);
    ASSERT_EQ(limits.size(), 1u);
    ASSERT_EQ(limits[0].size(), 12u);
    EXPECT_EQ(LoadLe32(&limits[0][8]), 80u);

    std::vector<TSDK_NVRSystemAlarmSetting> out(9);
    count = 4;
    EXPECT_EQ(NET_NVR_GetAllSystemAlarmSetting(id, out.data(), &count), SDK_ERR_ARRAY_SMALL);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(+out[3].dwValue, 103u);
    EXPECT_EQ(+out[4].dwAlarmType, 0u);  // beyond the room: not written
    count = 9;
    ASSERT_EQ(NET_NVR_GetAllSystemAlarmSetting(id, out.data(), &count), 0);
    EXPECT_EQ(+out[7].dwAlarmType, 11u);
    EXPECT_EQ(+out[7].dwLimit, 80u);
    EXPECT_EQ(+out[6].dwLimit, 0u);

    count = 8;
    EXPECT_EQ(NET_NVR_SetAllSystemAlarmSetting(id, in.data(), &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_SetAllSystemAlarmSetting(id, nullptr, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetAllSystemAlarmSetting(id, nullptr, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetAllSystemAlarmSetting(id + 1, out.data(), &count), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_GetAllSystemAlarmSetting(129, out.data(), &count), SDK_ERR_BAD_ARG);
}

TEST_F(RecModeAlarm, RefusedAlarmWrite) {
    CNvrSim::Instance().SetFault(NC_NVR_SET_ALLDEVALARM_HANDLE_REQ, {nvrsim::EFault::Nack, 9});
    std::vector<TSDK_NVRSystemAlarmSetting> in = Settings();
    int32_t count = 9;
    EXPECT_EQ(NET_NVR_SetAllSystemAlarmSetting(id, in.data(), &count), 65535);
}
