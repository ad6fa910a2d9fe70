// Wire message layout and length rules, against bytes written by hand from the protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/msg/nc_records.h"
#include "nvrlink/core/msg/nvr_msg.h"

TEST(NvrMsg, HeaderGoldenBytes) {
    auto m = std::make_unique<CNvrMsg>();
    m->SetInsId(5);
    m->SetValue(0x1234);
    m->SetConnByte(7);
    m->SetEvent(13000);
    const uint8_t body[3] = {0xAA, 0xBB, 0xCC};
    m->SetMsgBody(body, 3);
    const uint8_t expect[27] = {0x05, 0x00, 0x34, 0x12, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x32,
                                0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC};
    ASSERT_EQ(m->GetWireLen(), 27u);
    EXPECT_EQ(0, memcmp(m->GetBuffer(), expect, sizeof(expect)));
}

TEST(NvrMsg, ReceivedHeaderWordsAndLengthRecomputed) {
    // NACK 13002 with result 3, caller value 0x3214, stated length 999 (ignored).
    const uint8_t wire[28] = {0x01, 0x00, 0x14, 0x32, 0x10, 0x00, 0,    0,    0, 0, 0, 0, 0xCA, 0x32,
                              0x00, 0x00, 0x03, 0x00, 0xE7, 0x03, 0x80, 0x00, 0, 0, 1, 2, 3,    4};
    auto m = std::make_unique<CNvrMsg>();
    EXPECT_FALSE(m->FromBuffer(sizeof(wire), wire));
    EXPECT_EQ(m->GetEvent(), 13002);
    EXPECT_EQ(m->GetValue(), 0x3214);
    EXPECT_EQ(m->GetConnByte(), 16);
    EXPECT_EQ(m->GetResult(), 3);
    EXPECT_EQ(m->GetWord(NVRHEAD_MAXDEV), 128);
    EXPECT_EQ(m->GetMsgLen(), 4);
}

TEST(NvrMsg, BodyCutAndShortInput) {
    std::vector<uint8_t> big(40000, 0x5A);
    auto s = std::make_unique<CNvrMsg>();
    s->SetMsgBody(big.data(), 16361);
    EXPECT_EQ(s->GetMsgLen(), 16360);
    auto e = std::make_unique<CNvrMsgExt>();
    e->SetMsgBody(big.data(), (uint32_t)big.size());
    EXPECT_EQ(e->GetWireLen(), 32768u);
    e->SetMsgBody(nullptr, 0);
    EXPECT_EQ(e->GetWireLen(), 24u);

    const uint8_t shortMsg[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xC9, 0x32};
    EXPECT_FALSE(s->FromBuffer(sizeof(shortMsg), shortMsg));
    EXPECT_EQ(s->GetEvent(), 0);
    EXPECT_EQ(s->GetMsgLen(), 0);

    std::vector<uint8_t> over(33000, 0);
    over[12] = 0x51;
    over[13] = 0x3D;  // 15697
    EXPECT_TRUE(e->FromBuffer((uint32_t)over.size(), over.data()));
    EXPECT_EQ(e->GetMsgLen(), 32744);
}

TEST(NvrMsg, RoutingForms) {
    struct Case {
        uint16_t event;
        uint32_t len;
        int normal;
    } cases[] = {
        {13596, 20000, 1},                     // listed long event: extended form
        {15721, 100, 1},                       // always-long event
        {14000, 100, 0},   {14000, 16370, 0},  // fits the short buffer whole
        {14000, 20000, 1},                     // not listed, but fits the extended form: not dropped
    };
    for (const Case& c : cases) EXPECT_EQ(NvrNormalRouteForm(c.event, c.len), c.normal) << c.event << "/" << c.len;
    EXPECT_EQ(NvrSyncRouteForm(13155, 20000), 1);
    EXPECT_EQ(NvrSyncRouteForm(14511, 16370), 0);
    EXPECT_EQ(NvrSyncRouteForm(14511, 16360), 0);
    EXPECT_EQ(NvrSyncRouteForm(14511, 20000), 1);
}

TEST(NvrMsg, RegisterRequestGoldenBytes) {
    TNcConnect c{};
    c.dwLocalIp = 0x0100007f;
    c.byClientKind = 0x80;
    c.byConnMode = 1;
    c.byConnByte = 9;
    c.wRemotePort = 0x1234;
    TNcLoginInfo l{};
    strcpy(l.achUserName, "a");
    uint8_t out[NC_REGISTER_REQ_LEN];
    BuildRegisterBody(c, 0x0200000a, l, out);
    uint8_t expect[96] = {};
    const uint8_t head[22] = {0x7f, 0, 0, 1, 0, 0, 0, 0, 0x80, 1, 0, 9, 0, 0x0a, 0, 0, 2, 0x34, 0x12, 0, 0, 0};
    memcpy(expect, head, 22);
    // "a" scrambled: 0x9E after inversion, then the bit exchanges.
    uint8_t* name = expect + 22 + 8;
    memset(name, 0xFF, 32);
    name[16] = 0xDF;
    name[31] = 0xBE;
    // Empty password: 32 bytes of 0xFF.
    memset(expect + 22 + 41, 0xFF, 32);
    EXPECT_EQ(0, memcmp(out, expect, sizeof(expect)));
}
