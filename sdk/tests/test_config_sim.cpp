// NVR settings kept as configuration items, against the NVR simulator in this process (its
// items hold a byte pattern): the platform record and its write-back, the GB/T 28181
// records with texts bounded by their fields, the e-mail servers and their test.
#include <gtest/gtest.h>

#include <cstring>

#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/task_nvr_config.h"
#include "sdk/source/task_sys_time.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

class Config : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

}  // namespace

TEST(ConfigItems, PlatformFieldsBothWays) {
    std::vector<uint8_t> item(recsdk::kPlatformItemLen);
    for (size_t i = 0; i < item.size(); i++) item[i] = (uint8_t)(i + 1);
    std::memcpy(&item[20], "platform.example", 17);
    std::memset(&item[275], 'n', 32);  // a text filling its zone without a zero
    TSDK_NVRPlatformSetting rec;
    recsdk::PlatformFromItem(item.data(), &rec);
    EXPECT_EQ(+rec.abyValue[0], item[349]);
    EXPECT_EQ(+rec.abyValue[3], item[1]);
    EXPECT_EQ(+rec.wValue6, item[2] | item[3] << 8);
    EXPECT_EQ(+rec.dwValue10, (uint32_t)(item[342] | item[343] << 8 | item[344] << 16 | (uint32_t)item[345] << 24));
    EXPECT_STREQ(+rec.achText18, "platform.example");
    EXPECT_EQ(strnlen(rec.achText274, 32), 31u);  // bounded, terminated
    // Written back: the fields land where they came from, other bytes of the item stay.
    std::vector<uint8_t> back(item);
    snprintf(rec.achText306, sizeof rec.achText306, "x");
    recsdk::PlatformToItem(rec, back.data());
    EXPECT_EQ(back[349], item[349]);
    EXPECT_EQ(back[600], item[600]);
    EXPECT_STREQ((const char*)&back[308], "x");
    EXPECT_EQ(back[310], 0);
}

TEST(ConfigItems, GbTextsStopAtTheirZeroAndTheirField) {
    std::vector<uint8_t> item(1105, 0xAB);
    std::memcpy(&item[495], "34020000001320000001", 21);  // 20 characters and its zero
    item[36] = 'a', item[37] = 0;                         // bytes after a zero stay 0
    TSDK_NVRGbCfg rec;
    recsdk::GbCfgFromItem(item.data(), &rec);
    EXPECT_STREQ(+rec.achText495, "34020000001320000001");
    EXPECT_STREQ(+rec.achText36, "a");
    EXPECT_EQ(+rec.achText36[100], 0);
    EXPECT_EQ(strnlen(rec.achText0, 16), 15u);  // no zero in the item: cut to the field
    EXPECT_EQ(+rec.wValue16, 0xABAB);
    EXPECT_EQ(+rec.adwValue1089[3], 0xABABABABu);
}

TEST_F(Config, PlatformReadAndWrite) {
    TSDK_NVRPlatformSetting rec;
    ASSERT_EQ(NET_NVR_GetPlatfromSetting(id, &rec), 0);
    // The simulator's item 1 holds (1 * 7 + i) at byte i.
    EXPECT_EQ(+rec.abyValue[3], (uint8_t)(7 + 1));
    EXPECT_EQ(+rec.abyValue[0], (uint8_t)(7 + 349));
    rec.abyValue[0] = 0x55;
    snprintf(rec.achText18, sizeof rec.achText18, "server");
    ASSERT_EQ(NET_NVR_SetPlatfromSetting(id, rec.SerializeParam()), 0);
    auto sets = Sent(NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].size(), 3u + 852u);  // the whole 852-byte item goes back
    EXPECT_EQ(sets[0][3 + 349], 0x55);
    EXPECT_STREQ((const char*)&sets[0][3 + 20], "server");
    TSDK_NVRPlatformSetting again;
    ASSERT_EQ(NET_NVR_GetPlatfromSetting(id, &again), 0);
    EXPECT_EQ(+again.abyValue[0], 0x55);
}

TEST_F(Config, GbAndEmailReads) {
    TSDK_NVRGbCfg gb;
    ASSERT_EQ(NET_NVR_GetGbCfg(id, &gb), 0);
    EXPECT_EQ(+gb.wValue16, (uint16_t)(((37 * 7 + 16) & 0xFF) | ((37 * 7 + 17) & 0xFF) << 8));
    std::vector<TSDK_NVRGbEncCfg> enc(256);
    ASSERT_EQ(NET_NVR_GetGbEncCfg(id, enc.data()), 0);
    EXPECT_EQ(+enc[1].byValue21, (uint8_t)(38 * 7 + 40 + 21));
    EXPECT_LT(strnlen(enc[1].achGbId, 21), 21u);

    TSDK_EMailServer mail;
    ASSERT_EQ(NET_NVR_GetEmailServer(id, &mail), 0);
    const uint8_t* m = reinterpret_cast<const uint8_t*>(&mail);
    EXPECT_EQ(m[10], (uint8_t)(35 * 7 + 10));
    EXPECT_EQ(m[398 + 10], (uint8_t)(36 * 7 + 10));
    mail.atMail[0].wValue384 = 25;
    ASSERT_EQ(NET_NVR_SetEmailServer(id, mail.SerializeParam()), 0);
    auto sets = Sent(NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0][0], 35);
    EXPECT_EQ(sets[0].size(), 3u + 398u);
    EXPECT_EQ(sets[1][0], 36);
    EXPECT_EQ(sets[1].size(), 3u + 3184u);
}

TEST_F(Config, EmailServerTest) {
    TSDK_EMailServer mail;
    EXPECT_EQ(NET_NVR_CheckEmailServer(id, mail.SerializeParam()), 0);
    EXPECT_EQ(Sent(NC_NVR_SMTP_VERIFY_REQ).size(), 1u);
    CNvrSim::Instance().SetHandler(NC_NVR_SMTP_VERIFY_REQ,
                                   [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                                       sim.Reply(s, NVR_NC_SMTP_VERIFY_NACK, nullptr, 0, r.wValue, 321);
                                   });
    EXPECT_EQ(NET_NVR_CheckEmailServer(id, mail.SerializeParam()), 321);
}

TEST_F(Config, ArgumentChecks) {
    TSDK_NVRPlatformSetting rec;
    TSDK_NVRGbCfg gb;
    TSDK_EMailServer mail;
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_GetPlatfromSetting(bad, &rec), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_SetPlatfromSetting(bad, rec.SerializeParam()), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetGbCfg(bad, &gb), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetEmailServer(bad, &mail), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_CheckEmailServer(bad, mail.SerializeParam()), SDK_ERR_BAD_ARG);
    }
    EXPECT_EQ(NET_NVR_GetGbCfg(id + 1, &gb), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_GetPlatfromSetting(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetGbEncCfg(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_SetEmailServer(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_SetPlatfromSetting(id, mail.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_TRUE(Sent(NC_NVR_SET_CONFIG_REQ).empty());
}

// Serial ports by the NVR's model class: one port (model 40) or two (model 50).
class SerialPorts : public Config, public ::testing::WithParamInterface<uint8_t> {
protected:
    void SetUp() override {
        sdktest::SdkSim::SetUp();
        nvrsim::TSimConfig cfg;
        cfg.byTypeCode = GetParam();
        CNvrSim::Instance().Configure(cfg);
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
};

TEST_P(SerialPorts, ReadAndWriteTheirItems) {
    const bool two = GetParam() == 50;
    TSDK_NVRSerialPort ports[2];
    ASSERT_EQ(NET_NVR_GetSerialPort(id, ports), 0);
    const uint8_t base = two ? 26 * 7 : 3 * 7;  // the simulator's byte pattern of the item
    EXPECT_EQ(+ports[0].abyValue0[0], base);
    EXPECT_EQ(+ports[0].abyValue6[3], (uint8_t)(base + 9));
    EXPECT_EQ(+ports[0].byPresent, 1);
    EXPECT_EQ(+ports[1].byPresent, two ? 1 : 0);
    if (two) {
        EXPECT_EQ(+ports[1].abyValue0[0], (uint8_t)(base + 23));
    }
    EXPECT_EQ(+ports[0].byMode, 25 * 7);  // version 12,820: the serial mode is asked for
    EXPECT_EQ(+ports[1].byMode, 25 * 7);

    ports[0].abyValue0[0] = 0x11;
    ports[0].byMode = 1;
    ports[1].byMode = 2;
    ASSERT_EQ(NET_NVR_SetSerialPort(id, NET_NVR_StructSerialize(SDK_TYPE_SERIALPORT, ports, sizeof(ports))), 0);
    auto sets = Sent(NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), two ? 3u : 2u);
    EXPECT_EQ(sets[0][0], two ? 26 : 3);
    ASSERT_EQ(sets[0].size(), 3u + (two ? 46u : 23u));
    EXPECT_EQ(sets[0][3], 0x11);  // the settings, not the frame's own bytes
    EXPECT_EQ(sets[0][3 + 10], 0);
    EXPECT_EQ(sets[1][0], 25);
    EXPECT_EQ(sets[1][3], 1);
    if (two) {
        EXPECT_EQ(sets[2][3], 2);
    }
    // A frame of one record is not both ports.
    EXPECT_EQ(NET_NVR_SetSerialPort(id, ports[0].SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_SetSerialPort(id, nullptr), SDK_ERR_BAD_ARG);
}

INSTANTIATE_TEST_SUITE_P(Models, SerialPorts, ::testing::Values(40, 50));

TEST(AlarmInputRecord, BitsOfInputs1To18) {
    TSDK_NVRAlarmInput in;
    in.SetAlarm(1, true);
    in.SetAlarm(18, true);
    in.SetAlarm(19, true);  // no such input
    in.SetAlarm(0, true);
    EXPECT_EQ(+in.dwAlarmMask, 0x20001u);
    EXPECT_TRUE(in.GetAlarm(18));
    EXPECT_FALSE(in.GetAlarm(19));
    in.SetAlarm(1, false);
    EXPECT_EQ(+in.dwAlarmMask, 0x20000u);
}

TEST_F(Config, AlarmInputsWrittenAndReadBack) {
    TSDK_NVRAlarmInput in;
    in.SetAlarm(3, true);
    in.SetAlarm(17, true);
    ASSERT_EQ(NET_NVR_SetAlarmInputSetting(id, &in), 0);
    TSDK_NVRAlarmInput out;
    ASSERT_EQ(NET_NVR_GetAlarmInputSetting(id, &out), 0);
    EXPECT_EQ(+out.dwAlarmMask, +in.dwAlarmMask);
    CNvrSim::Instance().SetHandler(NC_NVR_SET_ALARM_EXT_DEV_REQ,
                                   [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                                       sim.Reply(s, NVR_NC_SET_ALARM_EXT_DEV_NACK, nullptr, 0, r.wValue, 9);
                                   });
    EXPECT_EQ(NET_NVR_SetAlarmInputSetting(id, &in), 65535);
    for (int bad : {0, 129}) EXPECT_EQ(NET_NVR_GetAlarmInputSetting(bad, &out), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetAlarmInputSetting(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_SetAlarmInputSetting(id + 1, &in), SDK_ERR_NOT_LOGIN);
}

TEST(SystemTimeItem, FieldsOutOfRangeAreSentAsZero) {
    struct Case {
        uint16_t year;
        uint8_t month, day, hour, minute, second;
        uint8_t want[7];
    } cases[] = {
        {2026, 12, 27, 23, 59, 59, {0xEA, 0x07, 12, 27, 23, 59, 59}},
        {2026, 6, 1, 25, 61, 0, {0xEA, 0x07, 6, 1, 0, 0, 0}},  // 25:61:00 keeps its date
        {1899, 0, 32, 0, 0, 60, {0, 0, 0, 0, 0, 0, 0}},
        {1900, 13, 31, 24, 60, 0, {0x6C, 0x07, 0, 31, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TSDK_NVRTime in;
        in.wYear = c.year, in.byMonth = c.month, in.byDay = c.day;
        in.byHour = c.hour, in.byMinute = c.minute, in.bySecond = c.second;
        uint8_t item[7];
        recsdk::SystemTimeToItem(in, item);
        EXPECT_EQ(0, std::memcmp(item, c.want, 7)) << c.year << " " << +c.hour;
    }
}

TEST_F(Config, SystemTimeReadAndWrite) {
    TSDK_NVRSystemTime t;
    t.dwValue7 = 0xFFFFFFFF;
    ASSERT_EQ(NET_NVR_GetSystemTime(id, &t), 0);
    // The simulator's item 5 holds (5 * 7 + i) at byte i; the word at 7 is cleared.
    EXPECT_EQ(+t.tTime.wYear, 35 | 36 << 8);
    EXPECT_EQ(+t.tTime.byMonth, 37);
    EXPECT_EQ(+t.tTime.bySecond, 41);
    EXPECT_EQ(+t.dwValue7, 0u);

    t.tTime.wYear = 2026, t.tTime.byMonth = 3, t.tTime.byDay = 4;
    t.tTime.byHour = 25, t.tTime.byMinute = 61, t.tTime.bySecond = 7;
    t.dwValue7 = 0x12345678;
    ASSERT_EQ(NET_NVR_SetSystemTime(id, t.SerializeParam()), 0);
    auto sets = Sent(NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), 1u);
    const std::vector<uint8_t> want = {5, 7, 0, 0xEA, 0x07, 3, 4, 0, 0, 7};
    EXPECT_EQ(sets[0], want);

    EXPECT_EQ(NET_NVR_SetSystemTime(id, nullptr), SDK_ERR_BAD_ARG);
    TSDK_NVRSerialPort port;
    EXPECT_EQ(NET_NVR_SetSystemTime(id, port.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_GetSystemTime(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetSystemTime(129, &t), SDK_ERR_BAD_ARG);
    EXPECT_EQ(Sent(NC_NVR_SET_CONFIG_REQ).size(), 1u);
}
