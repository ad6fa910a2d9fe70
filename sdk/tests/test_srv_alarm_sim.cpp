// The NVR's service alarm handling and the alarm query through the SDK against the NVR
// simulator in this process (it keeps the last handling written and reads it back).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/serial_frame.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

// Logs in once per test and keeps the id. If the log-in fails, the fatal assertion in SetUp makes
// gtest skip the test body, so the tests may rely on a valid id.
class SrvAlarm : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

// A setting whose every entry and time section carries its own index.
TSDK_NVRServiceAlarmSetting Setting(uint32_t kind, const char* name) {
    // The start values keep the fields apart. Entry 5, for example, holds 0x45, 0x1005, 0x85 and
    // 0x7005, and its time section 0xA5, so a value found in the wrong place tells both its field
    // and its index.
    TSDK_NVRServiceAlarmSetting s;
    s.dwAttr0 = 0x11223344;
    s.dwAlarmKind = kind;
    s.byAttr8 = 8;
    s.byAttr9 = 9;
    snprintf(s.achName, sizeof(s.achName), "%s", name);
    for (int i = 0; i < 28; i++) {
        s.atLink[i].byAttr0 = (uint8_t)(0x40 + i);
        s.atLink[i].dwAttr1 = 0x1000u + i;
        // The first and the last of an entry's 128 devices are marked, which shows that the whole
        // device list is carried and not just its start.
        s.atLink[i].atDevice[0].byAttr0 = (uint8_t)(0x80 + i);
        s.atLink[i].atDevice[127].wAttr6 = (uint16_t)(0x7000 + i);
        s.atTime[i].abyValue[4] = (uint8_t)(0xA0 + i);
    }
    return s;
}

}  // namespace

TEST_F(SrvAlarm, SingleEntryKindWritesAndReadsTheFirstEntryOnly) {
    TSDK_NVRServiceAlarmSetting in = Setting(2, "lost");
    ASSERT_EQ(NET_NVR_SetServiceAlarmSetting(id, in.SerializeParam()), 0);
    auto sent = Sent(NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& r = sent[0];
    // The record is a 16-byte head followed by 128 devices of 8 bytes: 16 + 1024 = 1040.
    ASSERT_EQ(r.size(), 1040u);  // the record alone
    // Numbers go low byte first: the kind, then 0x11223344, the source bytes 8 and 9, the entry's
    // byte 0x40 and its word 0x1000. The last byte is 1 for this single-entry kind; the full kind
    // below has 2 there.
    const uint8_t head[16] = {2, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 8, 9, 0x40, 0x00, 0x10, 0, 0, 1};
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 16), std::vector<uint8_t>(head, head + 16));
    EXPECT_EQ(r[16], 0x80);
    // The offset is 16 + 1016 + 6 = 1038, the last two bytes of the record.
    EXPECT_EQ(LoadLe16(&r[16 + 127 * 8 + 6]), 0x7000);
    // The name travels in a request of its own, 41 bytes long: the kind at 0, the two source bytes
    // at 2 and 3, and the text from 8 on.
    auto names = Sent(NC_NVR20_SET_ALARMALIAS_REQ);
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(names[0].size(), 41u);
    const uint8_t alias[12] = {2, 0, 8, 9, 0, 0, 0, 0, 'l', 'o', 's', 't'};
    EXPECT_EQ(std::vector<uint8_t>(names[0].begin(), names[0].begin() + 12), std::vector<uint8_t>(alias, alias + 12));
    EXPECT_EQ(names[0][12], 0);

    // The read fills the first entry; the caller's other entries keep their values.
    TSDK_NVRServiceAlarmSetting out = Setting(2, "");
    // Entry 0 and dwAttr0 are cleared and entry 5 gets a value that was not written to the NVR.
    // What is found in them after the read then shows which parts the call filled and which it
    // left alone.
    out.atLink[0] = TSDK_NVRServiceAlarmLinkDetail();
    out.atLink[5].dwAttr1 = 0xCAFE;
    out.dwAttr0 = 0;
    ASSERT_EQ(NET_NVR_GetServiceAlarmSetting(id, &out), 0);
    // The unary plus passes a plain value. EXPECT_EQ takes its arguments by reference, which a
    // packed field cannot give, and a byte would otherwise be printed as a character.
    EXPECT_EQ(+out.dwAttr0, 0x11223344u);
    EXPECT_EQ(+out.dwAlarmKind, 2u);
    EXPECT_EQ(+out.atLink[0].byAttr0, 0x40);
    EXPECT_EQ(+out.atLink[0].dwAttr1, 0x1000u);
    EXPECT_EQ(+out.atLink[0].atDevice[127].wAttr6, 0x7000);
    EXPECT_EQ(+out.atLink[5].dwAttr1, 0xCAFEu);
    // The length is bounded, so the comparison does not run past the field if the text has no
    // terminator.
    EXPECT_EQ(std::string(out.achName, strnlen(out.achName, 32)), "front door");  // the NVR's alias
    auto reads = Sent(NC_NVR20_GET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(reads.size(), 1u);
    // The read request names the same kind and source as the write, with the kind at 0 and the
    // first source byte at 8.
    EXPECT_EQ(LoadLe32(reads[0].data()), 2u);
    EXPECT_EQ(reads[0][8], 8);
}

TEST_F(SrvAlarm, FullKindCarriesAllEntriesAndTimeSections) {
    TSDK_NVRServiceAlarmSetting in = Setting(3, "");
    ASSERT_EQ(NET_NVR_SetServiceAlarmSetting(id, in.SerializeParam()), 0);
    EXPECT_TRUE(Sent(NC_NVR20_SET_ALARMALIAS_REQ).empty());  // empty name: no name request
    auto sent = Sent(NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& r = sent[0];
    // Behind the record come 28 entries of 1029 bytes (4 + 1 + 128 * 8) and 28 time sections of 5
    // bytes: 28812 + 140 = 28952.
    ASSERT_EQ(r.size(), 1040u + 28952u);
    // This byte marks the full form; it is 1 when the record is sent alone.
    EXPECT_EQ(r[15], 2);
    EXPECT_EQ(r[10], 0);                      // the record's own entry is not used
    const uint8_t* e5 = &r[1040 + 5 * 1029];  // word, byte, devices
    EXPECT_EQ(LoadLe32(e5), 0x1005u);
    EXPECT_EQ(e5[4], 0x45);
    EXPECT_EQ(e5[5], 0x85);
    // The time sections start after the last entry. Section 27, byte 4, is at 1040 + 28812 + 135 +
    // 4 = 29991, the final byte of the request.
    EXPECT_EQ(r[1040 + 28 * 1029 + 27 * 5 + 4], 0xA0 + 27);

    // The simulator keeps settings per kind and source: read the same source back.
    TSDK_NVRServiceAlarmSetting out;
    out.dwAlarmKind = 3;
    out.byAttr8 = 8;
    out.byAttr9 = 9;
    ASSERT_EQ(NET_NVR_GetServiceAlarmSetting(id, &out), 0);
    // First, middle and last entry: a wrong entry size would shift the later ones even where entry
    // 0 still fits.
    for (int i : {0, 13, 27}) {
        EXPECT_EQ(+out.atLink[i].byAttr0, 0x40 + i);
        EXPECT_EQ(+out.atLink[i].dwAttr1, 0x1000u + i);
        EXPECT_EQ(+out.atLink[i].atDevice[0].byAttr0, 0x80 + i);
        EXPECT_EQ(+out.atTime[i].abyValue[4], 0xA0 + i);
    }
    EXPECT_EQ(+out.byAttr9, 9);
}

TEST_F(SrvAlarm, RefusedAndBadCalls) {
    TSDK_NVRServiceAlarmSetting s = Setting(4, "x");  // a kind the client library does not accept
    // Code 51 comes back although no request was sent, so the kind is checked before the network
    // is used.
    EXPECT_EQ(NET_NVR_SetServiceAlarmSetting(id, s.SerializeParam()), 51);
    EXPECT_TRUE(Sent(NC_NVR20_SET_SRVALARM_HANDLE_REQ).empty());
    CNvrSim::Instance().SetFault(NC_NVR20_SET_SRVALARM_HANDLE_REQ, {nvrsim::EFault::Nack, 33});
    s.dwAlarmKind = 1;
    EXPECT_EQ(NET_NVR_SetServiceAlarmSetting(id, s.SerializeParam()), 33);
    // The setting has the name x, so a name request would normally follow. As the NVR refused the
    // handling, which goes first, the name is not sent.
    EXPECT_TRUE(Sent(NC_NVR20_SET_ALARMALIAS_REQ).empty());
    CNvrSim::Instance().SetFault(NC_NVR20_GET_SRVALARM_HANDLE_REQ, {nvrsim::EFault::Nack, 34});
    EXPECT_EQ(NET_NVR_GetServiceAlarmSetting(id, &s), 34);

    EXPECT_EQ(NET_NVR_SetServiceAlarmSetting(id, nullptr), SDK_ERR_BAD_ARG);
    // One payload byte under type 34 is a well-formed frame of the wrong length, so it fails the
    // frame check and not the null check.
    char small[1] = {};
    EXPECT_EQ(NET_NVR_SetServiceAlarmSetting(id, NET_NVR_StructSerialize(34, small, 1)), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_GetServiceAlarmSetting(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetServiceAlarmSetting(id + 1, &s), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_QueryAlarmData(id, nullptr, &sdktest::OnCall, 0), SDK_ERR_BAD_ARG);
    TSDK_TNVRAlarmQuery q;
    EXPECT_EQ(NET_NVR_QueryAlarmData(id, q.SerializeParam(), nullptr, 0), SDK_ERR_BAD_ARG);
    // The calls take over the frame they are given and release it when they fail as well. A caller
    // must therefore make a new frame for each call, as this test does.
    EXPECT_EQ(recsdk::BusySerialFrames(), 0u);  // every frame given back
}

namespace {

// One alarm of the NVR's page data (797 bytes) from its 13-byte head.
std::vector<uint8_t> Alarm(uint8_t end, uint32_t type, uint8_t origin, uint8_t detail, uint8_t slot) {
    // Offsets are those of the wire layout, with no alignment: the type word is at 2 and the times
    // at 13 and 17. The times are derived from the origin, so origin 17 gives 1017 and 2017. The
    // words at 789 and 793 fill the record up to its last byte.
    std::vector<uint8_t> a(797, 0);
    a[0] = end;
    StoreLe32(&a[2], type);
    a[10] = origin;
    a[11] = detail;
    a[12] = slot;
    StoreLe32(&a[13], 1000 + origin);
    StoreLe32(&a[17], 2000 + origin);
    StoreLe32(&a[789], 21);
    StoreLe32(&a[793], 25);
    return a;
}

// What the callback delivered, copied for the test thread. The codes start at -1, so a page that
// was not filled cannot pass for one with error 0.
struct TPage {
    std::vector<TSDK_NVRAlarmData> alarms;
    uint32_t total = 0, count = 0;
    int error = -1, code = -1;
};

}  // namespace

class AlarmQuery : public SrvAlarm {
protected:
    // Answers the query with `alarms` under the total given (the client library counts the
    // alarms by the data's length) and one alias record per alarm in the 820-byte tail.
    void Answer(uint32_t total, const std::vector<std::vector<uint8_t>>& alarms,
                const std::vector<std::string>& aliases) {
        // Captured by value, because the handler runs long after the caller's lists are gone. The
        // query is acknowledged first and the page follows as a notification of 4 bytes total, 797
        // per alarm and the tail; two alarms make 4 + 1594 + 820 = 2418 bytes.
        CNvrSim::Instance().SetHandler(
            NC_NVR20_QUERY_ALARM_DATA_REQ, [=](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                sim.Reply(s, NVR20_NC_QUERY_ALARM_DATA_ACK, nullptr, 0, r.wValue);
                std::vector<uint8_t> body(4, 0);
                StoreLe32(body.data(), total);
                for (const auto& a : alarms) body.insert(body.end(), a.begin(), a.end());
                // Room for 20 alias records of 41 bytes: a number in the first word and the text
                // from offset 8. Pass at most 20 aliases of at most 33 characters, since the copy
                // below has no check.
                std::vector<uint8_t> tail(820, 0);
                for (size_t i = 0; i < aliases.size(); i++) {
                    // Numbered by position, so dwAttr29 of an alarm later tells which alias record
                    // it was joined with.
                    StoreLe32(&tail[i * 41], 0x5000u + (uint32_t)i);
                    memcpy(&tail[i * 41 + 8], aliases[i].data(), aliases[i].size());
                }
                body.insert(body.end(), tail.begin(), tail.end());
                sim.Reply(s, NVR20_NC_QUERY_ALARM_DATA_NTY, body.data(), (uint32_t)body.size(), r.wValue);
            });
    }
    TPage Run(const TSDK_TNVRAlarmQuery& q) {
        TPage page;
        bool got = false;
        // The hook refers to local variables of this method, so it is set before the query, whose
        // answer may come at once, and taken away again before the method returns.
        sdktest::g_peek = [&](const sdktest::TCall& c) {
            // Other calls may arrive through the same callback; 77 is the context given to this
            // query.
            if (c.ctx != 77) return;
            page.error = c.info.nErrorCode;
            page.code = c.info.nMsgCode;
            // The result is read only if there is one and the code is 0, so a refused query leaves
            // the page empty but still ends the wait.
            if (const auto* r = reinterpret_cast<const TSDK_NVRAlarmQueryResult*>(c.w1); r && c.info.nErrorCode == 0) {
                page.total = r->dwTotal;
                page.count = r->dwCount;
                page.alarms.assign(r->atAlarm, r->atAlarm + r->dwCount);
            }
            got = true;
        };
        // A return of 0 means no more than that the query was started; its outcome, refusal
        // included, comes through the callback.
        EXPECT_EQ(NET_NVR_QueryAlarmData(id, q.SerializeParam(), &sdktest::OnCall, 77), 0);
        EXPECT_TRUE(corvane_test::WaitUntil([&] {
            std::lock_guard<std::mutex> g(sdktest::g_lock);
            return got;
        }));
        sdktest::g_peek = nullptr;
        return page;
    }
};

TEST_F(AlarmQuery, RequestBytesByMode) {
    // An empty page is enough here, as the test looks at the requests and just needs each Run to
    // end.
    Answer(0, {}, {});
    TSDK_TNVRAlarmQuery q;
    // Each value shows its own place: most repeat the field's number in every byte, and those made
    // of different bytes also show their order.
    q.dwQueryStart = 0x01020304;
    q.wCond5 = 0x0605;
    q.byCond7 = 7;
    q.byCond8 = 8;
    q.dwCond9 = 0x09090909;
    q.dwCond13 = 0x13131313;
    q.byCond17 = 0x17;
    q.byCond18 = 0x18;
    q.dwCond19 = 0x19191919;
    q.dwCond23 = 0x23232323;
    // One request of 30 bytes goes out per mode. Offset 26 holds the page size 20 in all three;
    // the start value is at 22 in modes 0 and 1 and is left out in mode 2.
    for (uint8_t mode : {0, 1, 2}) {
        q.byQueryMode = mode;
        Run(q);
    }
    auto sent = Sent(NC_NVR20_QUERY_ALARM_DATA_REQ);
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<uint8_t> plain = {64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,
                                        0,  0, 0, 0, 0, 0, 0, 4, 3, 2, 1, 20, 0, 0, 0};
    // In this mode a condition lies five bytes before the number in its name: wCond5 at 0,
    // dwCond13 at 8 and dwCond23 at 18.
    const std::vector<uint8_t> cond = {5,    6,    7,    8,    9,    9,    9,    9,    0x13, 0x13,
                                       0x13, 0x13, 0x17, 0x18, 0x19, 0x19, 0x19, 0x19, 0x23, 0x23,
                                       0x23, 0x23, 4,    3,    2,    1,    20,   0,    0,    0};
    std::vector<uint8_t> other(30, 0);
    other[26] = 20;
    EXPECT_EQ(sent[0], plain);
    EXPECT_EQ(sent[1], cond);
    EXPECT_EQ(sent[2], other);
}

TEST_F(AlarmQuery, PageOfAlarmsWithTheirTexts) {
    // The third argument from the end is the origin, followed by detail and slot. A disk alarm
    // with detail 0 is named Disk, 3 becomes drive E, and 26, beyond the single letters, D1. Its
    // alias stays out of the text: the third alarm has the alias disk, but shows just drive and
    // slot.
    Answer(7,
           {Alarm(1, 3, 0, 0, 0), Alarm(0, 6, 0, 0, 2), Alarm(0, 6, 0, 3, 2), Alarm(0, 6, 0, 26, 2),
            Alarm(0, 9, 17, 0, 0), Alarm(0, 9, 18, 0, 0)},
           {"door", "", "disk", "", "gone", "unused"});
    TSDK_TNVRAlarmQuery q;
    TPage page = Run(q);
    EXPECT_EQ(page.code, 1003);
    EXPECT_EQ(page.error, 0);
    // The total of 7 is passed on as the NVR gave it, although the page holds six alarms.
    EXPECT_EQ(page.total, 7u);
    ASSERT_EQ(page.count, 6u);
    // The simulator's model manages 128 devices: 17 and 18 are devices it does not have.
    const char* texts[] = {
        "NVR-input1(door)", "NVR (Disk)(槽位 2)", "NVR (盘符 E)(槽位 2)", "NVR (盘符 D1)(槽位 2)", "(gone)",
        "(unused)"};
    for (int i = 0; i < 6; i++) EXPECT_STREQ(page.alarms[i].achText, texts[i]) << i;
    EXPECT_EQ(page.alarms[0].byAlarmEnd, 1);
    EXPECT_EQ(+page.alarms[0].dwAlarmType, 3u);
    // Alarm 4 has origin 17, hence 1000 + 17 here and 2000 + 17 for the end time.
    EXPECT_EQ(+page.alarms[4].dwStartTime, 1017u);
    EXPECT_EQ(+page.alarms[4].dwEndTime, 2017u);
    EXPECT_EQ(+page.alarms[4].dwAttr21, 21u);
    EXPECT_EQ(+page.alarms[4].dwAttr25, 25u);
    EXPECT_EQ(+page.alarms[4].dwAttr29, 0x5004u);  // the first word of its alias record
}

// The device capacity that tells a device's alarm from a deleted device's comes from the
// NVR's model: 128 on the newer models (from version 7680, the oldest the library logs in
// to), 4 on the four-device models. An origin above 128 is a decoder of the NVR's decoder
// list, named by its device record.
TEST_F(AlarmQuery, DeviceCapacityByModel) {
    // Origin 17 is lobby on a model with 128 devices, but lies beyond the four of type 33 and gets
    // an empty text there. Origin 18 is within the 128 but not in the list, so only the alias is
    // left. Origin 5 on type 33 is reported as a deleted device.
    struct {
        uint8_t type;
        uint16_t version;
        uint8_t origin;
        const char* text;
    } const cases[] = {
        {40, 12820, 17, "lobby(x)"},     {40, 12820, 18, "(x)"}, {33, 12820, 3, "porch(x)"},
        {33, 12820, 5, "已删除设备(x)"}, {33, 12820, 17, ""},    {40, 12820, 130, "wall(x)"},
        {40, 12820, 131, "(x)"},
    };
    nvrsim::TSimConfig config = CNvrSim::Instance().Config();
    // Both lists stay the same for all cases, so a different text for the same origin comes from
    // the model alone.
    config.devices = {{3, 2, "porch", true, 0x0300000a, 1}, {17, 2, "lobby", true, 0x1100000a, 1}};
    config.decoders = {{130, 5, "wall", true, 0x8200000a, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(NET_NVR_Logout(id), 0);
        // The simulator is given its new model only when no session is left, so the log-in that
        // follows is the first to see it.
        ASSERT_TRUE(corvane_test::WaitUntil([] { return CNvrSim::Instance().SessionsLoggedIn() == 0; }));
        OspTaskDelay(500);  // as the fixtures' log-in again: the library is through with the old node
        config.byTypeCode = c.type;
        config.wVersion = c.version;
        CNvrSim::Instance().Configure(config);
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1) << NET_NVR_SDKGetLastError();
        CNCInsCfg* cfg = NcLibGetInsCfg(static_cast<uint16_t>(id));
        ASSERT_NE(cfg, nullptr);
        // The decoder list can arrive after the log-in has returned. An alarm of origin 130 asked
        // for too early would be shown without the name wall.
        ASSERT_TRUE(corvane_test::WaitUntil([cfg] { return cfg->m_pcLibData->GetDecCount() == 1; }));
        Answer(1, {Alarm(0, 9, c.origin, 0, 0)}, {"x"});
        TPage page = Run(TSDK_TNVRAlarmQuery());
        ASSERT_EQ(page.count, 1u) << +c.type << "/" << c.version << "/" << +c.origin;
        EXPECT_STREQ(page.alarms[0].achText, c.text) << +c.type << "/" << c.version << "/" << +c.origin;
    }
}

// Three limits meet here, and the smallest counts: 25 alarms with a total of 20 give 20, 25 with a
// total of 40 give the page's 20, and 3 with a total of 2 give 2. The total itself is reported
// uncut, as the 40 shows.
TEST_F(AlarmQuery, PageKeepsTheLesserOfCountAndTotalAndAtMostTwenty) {
    std::vector<std::vector<uint8_t>> alarms(25, Alarm(0, 9, 0, 0, 0));
    Answer(20, alarms, {});
    TPage page = Run(TSDK_TNVRAlarmQuery());
    EXPECT_EQ(page.total, 20u);
    EXPECT_EQ(page.count, 20u);
    Answer(40, alarms, {});
    page = Run(TSDK_TNVRAlarmQuery());
    EXPECT_EQ(page.total, 40u);
    EXPECT_EQ(page.count, 20u);  // the page holds twenty
    Answer(2, {Alarm(0, 9, 0, 0, 0), Alarm(0, 9, 0, 0, 0), Alarm(0, 9, 0, 0, 0)}, {});
    page = Run(TSDK_TNVRAlarmQuery());
    EXPECT_EQ(page.count, 2u);
}

// The NVR's own code 5 does not reach the caller here: the callback gets 65535 instead, unlike the
// setting calls, which return the NVR's code.
TEST_F(AlarmQuery, RefusedQueryReports65535) {
    CNvrSim::Instance().SetFault(NC_NVR20_QUERY_ALARM_DATA_REQ, {nvrsim::EFault::Nack, 5});
    TPage page = Run(TSDK_TNVRAlarmQuery());
    EXPECT_EQ(page.error, 65535);
}
