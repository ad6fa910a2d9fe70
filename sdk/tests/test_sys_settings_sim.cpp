// The NVR's system settings against the NVR simulator in this process: basic settings, NAT,
// network ports by model class, recording and snapshot settings; the request bytes of the
// writes, the refused and bad-frame paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/serial_frame.h"
#include "sdk/source/nvr_model_class.h"
#include "sdk/source/task_sys_settings.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/replies_nvr.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

using Bytes = std::vector<uint8_t>;

// The simulator's seeded item bytes: (type * 7 + i) & 0xFF.
uint8_t Seed(uint8_t type, size_t i) { return (uint8_t)(type * 7 + i); }
Bytes SeededItem(uint8_t type, size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = Seed(type, i);
    return b;
}

// The SET_CONFIG requests of one item: type, u16 length, data.
std::vector<Bytes> SetsOf(uint8_t type) {
    std::vector<Bytes> v;
    for (const Bytes& b : Sent(NC_NVR_SET_CONFIG_REQ))
        if (!b.empty() && b[0] == type) v.emplace_back(b.begin() + 3, b.end());
    return v;
}

class SysSettings : public sdktest::SdkSim {
protected:
    void Login(uint8_t model = 40, uint16_t version = 12820) {
        nvrsim::TSimConfig cfg;
        cfg.byTypeCode = model;
        cfg.wVersion = version;
        CNvrSim::Instance().Configure(cfg);
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

}  // namespace

TEST(NvrModelClasses, CodesAtTheRangeEdges) {
    using recsdk::ENvrClass;
    struct Case {
        ENvrClass cls;
        int code;
        bool in;
    } cases[] = {
        {ENvrClass::A, 6, true},    {ENvrClass::A, 20, false}, {ENvrClass::A, 67, false}, {ENvrClass::A, 187, true},
        {ENvrClass::A, 181, false}, {ENvrClass::B, 46, true},  {ENvrClass::B, 37, false}, {ENvrClass::I, 81, false},
        {ENvrClass::I, 83, true},   {ENvrClass::G, 81, true},  {ENvrClass::J, 63, false}, {ENvrClass::L, 116, true},
        {ENvrClass::D, 33, true},   {ENvrClass::H, 186, true}, {ENvrClass::K, 93, false},
    };
    for (const Case& c : cases) EXPECT_EQ(recsdk::InNvrClass(c.cls, c.code), c.in) << c.code;
}

TEST_F(SysSettings, BasicSettingsRead) {
    Login();
    Bytes base = SeededItem(0, 119);
    std::memcpy(&base[9], "front-door NVR", 15);
    base[43] = 0x5A, base[118] = 0x31;
    nvrsim::SetSimItem(0, base);
    TSDK_NVRBasicSetting b;
    ASSERT_EQ(NET_NVR_GetBasicSetting(id, &b), 0);
    EXPECT_EQ(+b.byValue0, 0x31);
    EXPECT_STREQ(b.achNvrName, "front-door NVR");
    EXPECT_EQ(+b.abyValue34[0], 0x5A);
    EXPECT_EQ(+b.abyValue34[1], Seed(1, 0));    // platform item byte 0
    EXPECT_EQ(+b.abyValue34[2], Seed(13, 11));  // system flags byte 11
    EXPECT_EQ(+b.abyValue34[3], 1);             // ONVIF/mobile switches, three bytes: on
    EXPECT_EQ(+b.abyValue34[5], 2);             // 64-channel ONVIF off
    EXPECT_EQ(+b.dwValue40, LoadLe32(SeededItem(2, 971).data() + 967));
    EXPECT_EQ(+b.byValue44, 1);  // adaptive resolution
    EXPECT_EQ(+b.byValue45, 1);  // ONVIF time sync

    // A name filling its zone without a zero is cut to the record's field.
    std::memset(&base[9], 'n', 34);
    nvrsim::SetSimItem(0, base);
    ASSERT_EQ(NET_NVR_GetBasicSetting(id, &b), 0);
    EXPECT_EQ(strnlen(b.achNvrName, 33), 32u);
}

TEST_F(SysSettings, BasicSettingsWriteKeepsTheRestOfItems0And1) {
    Login();
    Bytes base = SeededItem(0, 119);
    std::memcpy(&base[9], "a much longer old name", 23);
    nvrsim::SetSimItem(0, base);
    TSDK_NVRBasicSetting b;
    b.byValue0 = 0x77;
    snprintf(b.achNvrName, sizeof b.achNvrName, "lobby");
    b.abyValue34[0] = 0x44;
    b.abyValue34[1] = 0x99;             // platform item byte 0
    b.dwValue40 = 0x0000AB00;           // byte 41: item 2 byte 968
    b.abyValue34[2] = b.byValue44 = 9;  // not written
    ASSERT_EQ(NET_NVR_SetBasicSetting(id, b.SerializeParam()), 0);

    auto net = SetsOf(2), s0 = SetsOf(0), s1 = SetsOf(1);
    ASSERT_EQ(net.size(), 1u);
    Bytes want2 = SeededItem(2, 971);
    want2[968] = 0xAB;
    EXPECT_EQ(net[0], want2);
    ASSERT_EQ(s0.size(), 1u);
    Bytes want0 = base;
    want0[118] = 0x77, want0[43] = 0x44;
    std::memset(&want0[9], 0, 34);
    std::memcpy(&want0[9], "lobby", 5);
    EXPECT_EQ(s0[0], want0);
    ASSERT_EQ(s1.size(), 1u);
    Bytes want1 = SeededItem(1, 852);  // the whole platform item, never a zeroed or short one
    want1[0] = 0x99;
    EXPECT_EQ(s1[0], want1);
    EXPECT_TRUE(SetsOf(13).empty());
}

TEST_F(SysSettings, BasicSettingsRefusedAndBadFrames) {
    Login();
    TSDK_NVRBasicSetting b;
    // The NVR refuses the first item (item 0) with cause 2: that ends the read.
    CNvrSim::Instance().SetFault(NC_NVR_GET_CONFIG_REQ, {nvrsim::EFault::Nack, 2, 0, 1});
    EXPECT_EQ(NET_NVR_GetBasicSetting(id, &b), 2);
    CNvrSim::Instance().SetFault(NC_NVR_SET_CONFIG_REQ, {nvrsim::EFault::Nack, 7});
    EXPECT_NE(NET_NVR_SetBasicSetting(id, b.SerializeParam()), 0);
    CNvrSim::Instance().ClearFaults();
    EXPECT_EQ(NET_NVR_SetBasicSetting(id, nullptr), SDK_ERR_BAD_ARG);
    TSDK_NVRSystemTime other;
    EXPECT_EQ(NET_NVR_SetBasicSetting(id, other.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_GetBasicSetting(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(SetsOf(0).size() + SetsOf(1).size(), 0u);
    EXPECT_EQ(recsdk::BusySerialFrames(), 0u);
}

TEST(NatItem, RecordAndItemBothWays) {
    Bytes item(recsdk::kNatItemLen);
    for (size_t i = 0; i < item.size(); i++) item[i] = (uint8_t)(i * 3 + 1);
    Bytes rec(1942, 0);
    recsdk::NatFromItem(item.data(), rec.data());
    EXPECT_EQ(rec[0], item[0]);
    EXPECT_EQ(0, std::memcmp(&rec[3], &item[7], 6));
    const size_t e = 13 + 21 * 5, r = 22 + 15 * 5;  // entry 5
    EXPECT_EQ(rec[r + 0], item[e + 0]);
    EXPECT_EQ(rec[r + 1], item[e + 5]);
    EXPECT_EQ(rec[r + 2], item[e + 8]);
    EXPECT_EQ(0, std::memcmp(&rec[r + 3], &item[e + 9], 12));
    EXPECT_EQ(rec[1], 0);  // from the port request, not the item

    rec[1] = 0x34, rec[2] = 0x12;
    Bytes back(recsdk::kNatItemLen, 0xEE);
    recsdk::NatToItem(rec.data(), back.data());
    const Bytes head = {item[0], 0, 0, 0, 0, 0x34, 0x12, item[7], item[8], item[9], item[10], item[11], item[12]};
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 13), head);  // the last port keeps its high byte
    Bytes entry(21, 0);
    entry[0] = item[e], entry[1] = 255, entry[5] = item[e + 5], entry[8] = item[e + 8];
    std::memcpy(&entry[9], &item[e + 9], 12);
    EXPECT_EQ(Bytes(back.begin() + e, back.begin() + e + 21), entry);
}

TEST_F(SysSettings, NatReadAndWrite) {
    Login();
    nvrsim::SetSimItem(12, SeededItem(12, 2701));
    nvrsim::SetSimItem(31, SeededItem(31, 23));
    TSDK_NVRNatSetting nat;
    ASSERT_EQ(NET_NVR_GetNatSetting(id, &nat), 0);
    EXPECT_EQ(+nat.tNvrNat.byValue0, Seed(12, 0));
    EXPECT_EQ(+nat.tNvrNat.awValue1[1], Seed(12, 7) | Seed(12, 8) << 8);
    EXPECT_EQ(+nat.tNvrNat.byValue9, 1);  // version 12,820: the extension is read
    EXPECT_EQ(+nat.tNvrNat.awValue10[0], Seed(31, 0) | Seed(31, 1) << 8);
    EXPECT_EQ(+nat.atDevNat[127].abyValue[1], Seed(12, 13 + 21 * 127 + 5));

    nat.tNvrNat.awValue1[0] = 0x1F90;  // the client-connection port
    nat.tNvrNat.awValue10[5] = 0xBEEF;
    ASSERT_EQ(NET_NVR_SetNatSetting(id, nat.SerializeParam()), 0);
    auto s12 = SetsOf(12), s31 = SetsOf(31);
    ASSERT_EQ(s12.size(), 1u);
    ASSERT_EQ(s12[0].size(), 2701u);
    EXPECT_EQ(s12[0][5], 0x90);
    EXPECT_EQ(s12[0][6], 0x1F);
    EXPECT_EQ(s12[0][13 + 1], 255);
    ASSERT_EQ(s31.size(), 1u);
    Bytes ext(20, 0);
    std::memcpy(ext.data(), &nat.tNvrNat.awValue10[0], 12);
    EXPECT_EQ(s31[0], ext);
    auto port = Sent(NC_NVR30_SET_NCPORT_INFO_REQ);
    ASSERT_EQ(port.size(), 1u);
    EXPECT_EQ(port[0], (Bytes{0, 0, 0x90, 0x1F, 0, 0}));
    EXPECT_EQ(NET_NVR_SetNatSetting(id, nullptr), SDK_ERR_BAD_ARG);
}

TEST_F(SysSettings, NatBelowTheExtensionVersionAndRefused) {
    Login(40, 12813);
    nvrsim::SetSimItem(12, SeededItem(12, 2701));
    TSDK_NVRNatSetting nat;
    ASSERT_EQ(NET_NVR_GetNatSetting(id, &nat), 0);
    EXPECT_EQ(+nat.tNvrNat.byValue9, 0);
    for (uint16_t w : nat.tNvrNat.awValue10) EXPECT_EQ(w, 0);
    // Any refusal of the NAT reads is 60160.
    CNvrSim::Instance().SetFault(NC_NVR_GET_CONFIG_REQ, {nvrsim::EFault::Nack, 5});
    EXPECT_EQ(NET_NVR_GetNatSetting(id, &nat), SDK_ERR_INVALID_PARAM);
}

namespace {

// Network placement by model class: the port-kind bytes 0-3 and which group of the NVR
// (1 = S1 at item 2 bytes 0-59, 2 = S2 at 60-119, 3 = S3 in item 18, 0 = zeros) lands in
// each of the record's first three blocks.
struct TNetCase {
    uint8_t byModel;
    uint8_t byAdapterMode;
    uint8_t abyKind[4];
    int anBlock[3];
};

class NetPlacement : public SysSettings, public ::testing::WithParamInterface<TNetCase> {};

const uint8_t* GroupOf(const Bytes& item2, const Bytes& item18, int g) {
    static const Bytes zeros(60, 0);
    return g == 1 ? &item2[0] : g == 2 ? &item2[60] : g == 3 ? item18.data() : zeros.data();
}

}  // namespace

TEST_P(NetPlacement, ReadPlacesGroupsAndWriteTakesThemBack) {
    const TNetCase c = GetParam();
    Login(c.byModel);
    Bytes item2 = SeededItem(2, 971), item18 = SeededItem(18, 60);
    item2[967] = c.byAdapterMode;
    nvrsim::SetSimItem(2, item2);
    nvrsim::SetSimItem(18, item18);
    TSDK_NVRNetSetting net;
    ASSERT_EQ(NET_NVR_GetNetSetting(id, &net), 0);
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(&net);
    EXPECT_EQ(Bytes(rec, rec + 4), Bytes(c.abyKind, c.abyKind + 4));
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(0, std::memcmp(rec + 4 + 60 * k, GroupOf(item2, item18, c.anBlock[k]), 60)) << "block " << k;
    EXPECT_EQ(+net.byValue226, item2[964]);
    EXPECT_EQ(+net.dwValue206, LoadLe32(&item2[134]));
    EXPECT_EQ(+net.wValue214, LoadLe16(&item2[539]));
    EXPECT_EQ(+net.dwValue216, LoadLe32(SeededItem(13, 16).data() + 12));
    EXPECT_EQ(+net.wValue224, 0x1F90);  // mobile port

    // Written back: each block goes to the group it came from.
    TSDK_NVRNetSetting w = net;
    for (int k = 0; k < 3; k++) std::memset(static_cast<void*>(&w.atPortAddr[3 * k]), 0xA0 + k, 60);
    w.dwValue228 = 0x00002710;
    w.dwValue216 = 0x01020304;
    ASSERT_EQ(NET_NVR_SetNetSetting(id, w.SerializeParam()), 0);
    auto s2 = SetsOf(2), s13 = SetsOf(13), s18 = SetsOf(18);
    ASSERT_EQ(s2.size(), 1u);
    ASSERT_EQ(s13.size(), 1u);
    EXPECT_EQ(LoadLe32(&s13[0][12]), 0x01020304u);
    for (int k = 0; k < 3; k++) {
        if (c.anBlock[k] == 1) {
            EXPECT_EQ(s2[0][0], 0xA0 + k);
        }
        if (c.anBlock[k] == 2) {
            EXPECT_EQ(s2[0][60], 0xA0 + k);
        }
    }
    // A group the record does not hold goes back as the NVR has it.
    for (int g = 1; g <= 2; g++)
        if (std::find(c.anBlock, c.anBlock + 3, g) == c.anBlock + 3) {
            EXPECT_EQ(0, std::memcmp(&s2[0][60 * (g - 1)], &item2[60 * (g - 1)], 60)) << "group " << g;
        }
    const bool s3 = c.anBlock[0] == 3;
    ASSERT_EQ(s18.size(), s3 ? 1u : 0u);  // never zeros over the second adapter
    if (s3) {
        EXPECT_EQ(s18[0], Bytes(60, 0xA0));
    }
    EXPECT_EQ(Sent(NC_NVR_SET_RETRANSPORT_REQ).at(0), (Bytes{0x10, 0x27, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Models, NetPlacement,
                         ::testing::Values(TNetCase{40, 0, {1, 0, 255, 255}, {1, 0, 0}},  // class B: one port
                                           TNetCase{44, 0, {2, 1, 2, 255}, {2, 1, 0}},    // A not B: S2 first
                                           TNetCase{47, 0, {2, 0, 1, 255}, {1, 2, 0}},    // F: S1 first
                                           TNetCase{50, 0, {1, 0, 255, 255}, {1, 0, 0}},  // H: one port over case 1
                                           TNetCase{44, 1, {2, 1, 2, 255}, {2, 1, 0}},    // adapter mode without C/L
                                           TNetCase{86, 1, {3, 1, 2, 3}, {3, 2, 1}}),     // L with the second adapter
                         [](const ::testing::TestParamInfo<TNetCase>& i) {
                             return "model" + std::to_string(i.param.byModel) + "_mode" +
                                    std::to_string(i.param.byAdapterMode);
                         });

TEST_F(SysSettings, NetSpeedEntriesAndRefusal) {
    Login(44);
    TSDK_NVRNetSetting net;
    ASSERT_EQ(NET_NVR_GetNetSetting(id, &net), 0);
    // Ports 0 and 1 are asked; the simulator echoes the port number.
    auto asked = Sent(NC_NVR_GET_ETH_PRAMA_REQ);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(+net.atPortSpeed[0].abyValue[0], 1);  // S2 and entry 1 in the first block
    EXPECT_EQ(+net.atPortSpeed[1].abyValue[0], 0);
    CNvrSim::Instance().SetFault(NC_NVR_GET_ETH_PRAMA_REQ, {nvrsim::EFault::Nack, 3});
    ASSERT_EQ(NET_NVR_GetNetSetting(id, &net), 0);
    EXPECT_EQ(+net.atPortSpeed[0].abyValue[1], 255);  // a failed speed request
    CNvrSim::Instance().SetFault(NC_NVR_GET_RETRANSPORT_REQ, {nvrsim::EFault::Nack, 3});
    EXPECT_EQ(NET_NVR_GetNetSetting(id, &net), SDK_ERR_INVALID_PARAM);
    TSDK_NVRBasicSetting other;
    EXPECT_EQ(NET_NVR_SetNetSetting(id, other.SerializeParam()), SDK_ERR_SERIAL_FRAME);
}

TEST_F(SysSettings, RecordGrabReadAndWrite) {
    Login();
    auto* rg = new TSDK_NVRRecordGrabSetting;
    ASSERT_EQ(NET_NVR_GetRecordGrabSetting(id, rg), 0);
    // Two encoder channels (devices 1 and 2, channel 0) from the cache's record parameters.
    EXPECT_EQ(+rg->atTiming[0].byValue0, 1);
    EXPECT_EQ(+rg->atTiming[1].byValue0, 2);
    EXPECT_EQ(+rg->atTiming[2].byValue0, 0);
    EXPECT_EQ(+rg->tOverlay.wValue0, 0x63 | 0x64 << 8);  // global parameters bytes 2-8
    EXPECT_EQ(+rg->tOverlay.byValue6, 0x69);
    EXPECT_EQ(+rg->tGrab.dwValue0, 0x44434241u);
    EXPECT_EQ(+rg->tGrab.wValue10, 0x4C4B);

    rg->atTiming[1].atSchedule[0].abyValue[0] = 0x5E;
    rg->atTiming[1].byValue1 = 3;
    rg->tOverlay.byValue6 = 0x7F;
    rg->tGrab.dwValue4 = 0x0A0B0C0D;
    ASSERT_EQ(NET_NVR_SetRecordGrabSetting(id, rg->SerializeParam()), 0);
    auto grab = Sent(NC_NVR_SET_GRABP_CONFIG_REQ), global = Sent(NC_NVR30_SET_GLOBALRECPARAM_REQ);
    auto chn = Sent(NC_NVR_SET_RECORD_CONFIG_REQ);
    ASSERT_EQ(grab.size(), 1u);
    EXPECT_EQ(grab[0], (Bytes{0x0D, 0x0C, 0x0B, 0x0A, 0x49, 0x4A, 0x4B, 0x4C}));
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global[0], (Bytes{0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x7F}));
    ASSERT_EQ(chn.size(), 2u);
    ASSERT_EQ(chn[1].size(), 153u);
    EXPECT_EQ(Bytes(chn[1].begin(), chn[1].begin() + 8), (Bytes{2, 2, 0, 0, 1, 3, 0, 0}));
    EXPECT_EQ(chn[1][8], 2);         // the cached parameters' device
    EXPECT_EQ(chn[1][8 + 5], 0x5E);  // timing bytes 2.. over parameter bytes 5..
    delete rg;
}

TEST_F(SysSettings, RecordGrabRefusedAndArguments) {
    Login();
    TSDK_NVRRecordGrabSetting* rg = new TSDK_NVRRecordGrabSetting;
    CNvrSim::Instance().SetFault(NC_NVR_GET_GRABP_CONFIG_REQ, {nvrsim::EFault::Nack, 4});
    EXPECT_EQ(NET_NVR_GetRecordGrabSetting(id, rg), SDK_ERR_INVALID_PARAM);
    CNvrSim::Instance().SetFault(NC_NVR30_SET_GLOBALRECPARAM_REQ, {nvrsim::EFault::Nack, 4});
    EXPECT_EQ(NET_NVR_SetRecordGrabSetting(id, rg->SerializeParam()), SDK_ERR_INVALID_PARAM);
    EXPECT_TRUE(Sent(NC_NVR_SET_RECORD_CONFIG_REQ).empty());  // stops at the failed step
    EXPECT_EQ(NET_NVR_GetRecordGrabSetting(id, nullptr), SDK_ERR_BAD_ARG);
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_GetRecordGrabSetting(bad, rg), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_SetNatSetting(bad, rg->SerializeParam()), SDK_ERR_BAD_ARG);
    }
    EXPECT_EQ(NET_NVR_GetNetSetting(id + 1, nullptr), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(recsdk::BusySerialFrames(), 0u);
    delete rg;
}
