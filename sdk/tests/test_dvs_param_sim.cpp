// A front-end device's settings through the SDK against the NVR simulator in this process
// (its configuration items hold the byte pattern item + i): capabilities, reads by type,
// read-modify-write, resolution items, and the frame of a write given back.
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/serial_frame.h"
#include "sdk/source/dvs_param_rules.h"
#include "sdk/tests/sdk_sim_fixture.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

class DvsParam : public sdktest::SdkSim {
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

// Items 33 and 34 answered with `n` 10-byte entries (entry k: bytes 10k + i); the client
// library counts them.
void ResolutionNvr(uint16_t n) {
    CNvrSim::Instance().SetHandler(NC_NVR_DVS_GET_CONFIG_REQ,
                                   [n](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                                       std::vector<uint8_t> b = r.body;
                                       b.resize(11, 0);
                                       for (int i = 0; i < n * 10; i++) b.push_back((uint8_t)i);
                                       sim.Reply(s, NVR_NC_DVS_GET_CONFIG_ACK, b.data(), (uint32_t)b.size(), r.wValue);
                                   });
}

}  // namespace

TEST(DvsRules, CapabilityBySpecialMakeAndOnvif) {
    recsdk::TDvsDevice dev;
    dev.tInfo.abyCap[0] = 2;  // video channels
    dev.tInfo.abyCap[4] = 1;  // serial ports
    dev.tInfo.abyCap[7] = 1;  // cameras
    struct {
        const char* protocol;
        uint8_t want[7];
    } cases[] = {{"", {1, 1, 1, 1, 0, 1, 1}},
                 {"ONVIF", {1, 1, 1, 1, 0, 0, 0}},
                 {"onvif", {1, 1, 1, 1, 0, 1, 1}},
                 {"VAZev-IDavudu", {0, 0, 1, 1, 0, 0, 0}}};
    for (const auto& c : cases) {
        snprintf(dev.tInfo.achTypeName, sizeof(dev.tInfo.achTypeName), "%s", c.protocol);
        uint8_t cap[7];
        recsdk::DvsCapability(dev, cap);
        EXPECT_EQ(std::vector<uint8_t>(cap, cap + 7), std::vector<uint8_t>(c.want, c.want + 7)) << c.protocol;
    }
}

TEST_F(DvsParam, CapabilityAndNetReadFromTheCacheAndTheItems) {
    Login(12822);
    TSDK_DeviceCapability cap;
    ASSERT_EQ(NET_NVR_GetDeviceCapability(id, 1, &cap), 0);
    EXPECT_EQ(cap.abyCap[0], 1);
    EXPECT_EQ(cap.abyCap[2], 1);  // one video channel
    EXPECT_EQ(cap.abyCap[5], 0);  // no serial port
    TSDK_DeviceNetSetting net;
    ASSERT_EQ(NET_NVR_GetDeviceSetting(id, 1, 2, &net), 0);
    EXPECT_EQ(net.abyFlag[0] + net.abyFlag[1] + net.abyFlag[2], 3);          // not an ONVIF device
    EXPECT_EQ(+net.adwValue4[0], LoadLe32((const uint8_t[]){10, 0, 0, 1}));  // item 2 bytes 0-3: the address
    EXPECT_EQ(NET_NVR_GetDeviceCapability(id, 1, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetDeviceCapability(0, 1, &cap), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetDeviceCapability(id + 1, 1, &cap), SDK_ERR_NO_INSTANCE);
    EXPECT_EQ(NET_NVR_GetDeviceSetting(0, 1, 2, &net), SDK_ERR_NO_INSTANCE);
    EXPECT_EQ(NET_NVR_GetDeviceSetting(id, 1, 12, &net), 0);  // unknown type: nothing read
}

// Item 11 on these NVRs comes in its older form and is widened by the client library: byte
// 0, then the older bytes 1-14 from byte 4 on.
class DvsAudio : public DvsParam, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(DvsAudio, ItemFormByNvrVersion) {
    const uint16_t version = GetParam();
    Login(version);
    {
        TSDK_DeviceAudioSetting a;
        ASSERT_EQ(NET_NVR_GetDeviceSetting(id, 1, 3, &a), 0);
        EXPECT_EQ(a.abyValue[0], 11);
        if (version == 10242) {
            EXPECT_EQ(a.abyValue[1], 12);            // item bytes 0-10 at 5-15, as the NVR sent them
            EXPECT_EQ(a.tAudioType.abyValue[6], 0);  // bytes 16-19 zero
        } else {
            EXPECT_EQ(a.abyValue[1], 12);             // item bytes 4-7 at 6-9
            EXPECT_EQ(a.tAudioType.abyValue[8], 24);  // item bytes 16-17 at 18-19
        }
        EXPECT_EQ(a.abyFlag[4], 1);
    }
}
INSTANTIATE_TEST_SUITE_P(Versions, DvsAudio, ::testing::Values(10242, 10243));

TEST_F(DvsParam, BasicWriteRenamesOnlyWhenAsked) {
    Login(12822);
    TSDK_DeviceBasicSetting b;
    ASSERT_EQ(NET_NVR_GetDeviceSetting(id, 1, 1, &b), 0);
    EXPECT_EQ(b.byAliasValid, 0);  // not an ONVIF device
    EXPECT_EQ(b.byExtTextValid, 1);
    snprintf(b.achDevName, sizeof(b.achDevName), "gate");
    const size_t busy = recsdk::BusySerialFrames();
    ASSERT_EQ(NET_NVR_SetDeviceSetting(id, 1, 1, b.SerializeParam()), 0);
    EXPECT_EQ(recsdk::BusySerialFrames(), busy);  // the frame went back to the pool
    EXPECT_TRUE(Sent(NC_NVR_RENAMECHN_REQ).empty());
    auto sets = Sent(NC_NVR_DVS_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), 2u);  // items 0 and 29
    ASSERT_EQ(sets[0].size(), 1024u);
    EXPECT_EQ(sets[0][0], 1);  // device
    EXPECT_EQ(sets[0][8], 0);  // item 0
    EXPECT_EQ(LoadLe16(&sets[0][9]), 119);
    EXPECT_STREQ(reinterpret_cast<const char*>(&sets[0][11 + 9]), "gate");
    EXPECT_EQ(sets[0][11 + 5], 5);  // item byte 5 read back and kept (record byte 8)

    b.byAliasValid = 1;
    b.byExtTextValid = 0;
    snprintf(b.achChnAlias, sizeof(b.achChnAlias), "front");
    ASSERT_EQ(NET_NVR_SetDeviceSetting(id, 1, 1, b.SerializeParam()), 0);
    ASSERT_TRUE(CNvrSim::Instance().WaitRequest(NC_NVR_RENAMECHN_REQ, 30000));
    auto renames = Sent(NC_NVR_RENAMECHN_REQ);
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_EQ(renames[0][8], 5);  // the alias length, then the alias
    EXPECT_EQ(std::string(renames[0].begin() + 9, renames[0].end()), "front");
    EXPECT_EQ(recsdk::BusySerialFrames(), busy);
}

TEST_F(DvsParam, WritesThatSendNothingAndBadFrames) {
    Login(12822);
    TSDK_DeviceSerialPortSetting ports;  // no ports
    ASSERT_EQ(NET_NVR_SetDeviceSetting(id, 1, 4, ports.SerializeParam()), 0);
    EXPECT_TRUE(Sent(NC_NVR_DVS_SET_CONFIG_REQ).empty());
    TSDK_DeviceNetSetting net;
    const size_t busy = recsdk::BusySerialFrames();
    EXPECT_EQ(NET_NVR_SetDeviceSetting(id, 1, 1, net.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_SetDeviceSetting(id, 1, 4, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_SetDeviceSetting(129, 1, 2, net.SerializeParam()), SDK_ERR_NO_INSTANCE);
    EXPECT_EQ(recsdk::BusySerialFrames(), busy);
    EXPECT_TRUE(Sent(NC_NVR_DVS_SET_CONFIG_REQ).empty());
}

TEST_F(DvsParam, ResolutionListAndItem) {
    Login(12822);
    ResolutionNvr(3);  // the current setting and two choices
    TSDK_ResolutionList list;
    ASSERT_EQ(NET_NVR_GetDeviceSetting(id, 1, 8, &list), 0);
    EXPECT_EQ(+list.dwCount, 2u);
    EXPECT_EQ(+list.atItem[0].wValue0, 0x0100);  // entry 0: bytes 0, 1
    EXPECT_EQ(+list.atItem[2].wValue0, 0x1514);  // entry 2: bytes 20, 21

    TSDK_ResolutionListItem same = list.atItem[0];
    same.wValue4 = 0xFFFF;  // bytes 4-7 come from the current entry
    ASSERT_EQ(NET_NVR_SetDeviceSetting(id, 1, 8, same.SerializeParam()), 0);
    EXPECT_TRUE(Sent(NC_NVR_DVS_SET_CONFIG_REQ).empty());
    TSDK_ResolutionListItem other = list.atItem[1];
    ASSERT_EQ(NET_NVR_SetDeviceSetting(id, 1, 8, other.SerializeParam()), 0);
    auto sets = Sent(NC_NVR_DVS_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0][8], 33);
    EXPECT_EQ(sets[0][11], 10);     // the chosen entry
    EXPECT_EQ(sets[0][11 + 4], 4);  // bytes 4-7 of the current entry

    ResolutionNvr(1);  // no choices: a wrong count
    EXPECT_EQ(NET_NVR_GetDeviceSetting(id, 1, 9, &list), SDK_ERR_BAD_ARG);
}

TEST_F(DvsParam, ResolutionsNeedANewerNvr) {
    Login(12820);
    TSDK_ResolutionList list;
    EXPECT_EQ(NET_NVR_GetDeviceSetting(id, 1, 8, &list), 60155);
    TSDK_ResolutionListItem item;
    EXPECT_EQ(NET_NVR_SetDeviceSetting(id, 1, 9, item.SerializeParam()), 60155);
}
