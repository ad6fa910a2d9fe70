// Bad input from the NVR: short and malformed messages, lying lengths, unknown events,
// oversized lists and long messages never crash the client or corrupt its cache.
#include <cstring>
#include <vector>

#include "nvrlink/core/tests/test_disp_fixture.h"

using nvrsim::BuildWire;
using nvrsim::CNvrSim;
using nvrsim::TSimRequest;
using nvrsim::TSimSession;

TEST_F(DispTest, MalformedMessagesAreDroppedSafely) {
    int s = CNvrSim::Instance().LastSession();
    const uint8_t shortMsg[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CNvrSim::Instance().SendRaw(s, kTestAck, shortMsg, sizeof(shortMsg));
    std::vector<uint8_t> liar = BuildWire(1, 0, 0, kTestAck, 0, 0, "abc", 3);
    liar[18] = 0xFF;  // stated length 0x..FF, far beyond the message
    liar[19] = 0x7F;
    CNvrSim::Instance().SendRaw(s, kTestAck, liar.data(), (uint32_t)liar.size());
    std::vector<uint8_t> unknown = BuildWire(1, 0, 0, 60000, 0, 0, "zz", 2);
    CNvrSim::Instance().SendRaw(s, 60000, unknown.data(), (uint32_t)unknown.size());
    ASSERT_TRUE(WaitFor([&] { return disp->handled.load() >= 2; }));
    EXPECT_EQ(disp->lastLen.load(), 3u);  // the length comes from the message, not its header
    // Still in order: a normal request works and the cache kept its devices.
    char out[8] = {};
    EXPECT_EQ(disp->Request("ok", 3, out, sizeof(out)), 0);
    EXPECT_STREQ(out, "ok");
    EXPECT_EQ(Data()->GetEncNum(), 2u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_NORMAL);
}

TEST_F(DispTest, LongMessagesThatFitTheExtendedFormAreDelivered) {
    int s = CNvrSim::Instance().LastSession();
    std::vector<uint8_t> body(20000, 0x42);
    std::vector<uint8_t> w = BuildWire(1, 0, 0, kTestAck, 0, 0, body.data(), (uint32_t)body.size());
    CNvrSim::Instance().SendRaw(s, kTestAck, w.data(), (uint32_t)w.size());
    ASSERT_TRUE(WaitFor([&] { return disp->handledEx.load() == 1; }));
    EXPECT_EQ(disp->lastLen.load(), 20000u);
    std::vector<uint8_t> edge(16370 - 24, 0x43);
    w = BuildWire(1, 0, 0, kTestAck, 0, 0, edge.data(), (uint32_t)edge.size());
    CNvrSim::Instance().SendRaw(s, kTestAck, w.data(), (uint32_t)w.size());
    ASSERT_TRUE(WaitFor([&] { return disp->handled.load() == 1; }));
    EXPECT_EQ(disp->lastLen.load(), 16370u - 24);
}

TEST_F(SimTest, BadListsDuringSyncLeaveTheCacheConsistent) {
    CNvrSim::Instance().SetHandler(NC_NVR_GET_DEVINFO_REQ, [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, NVR_NC_GET_DEVINFO_ACK, nullptr, 0, r.wValue);
        const uint8_t garbage[] = {0x0A, 0x7F, 0x08};
        sim.Reply(s, NVR_NC_LIST_DEVINFO_NTY, garbage, sizeof(garbage));
        std::vector<nvrsim::TSimDevice> many(129);
        for (size_t i = 0; i < many.size(); i++) many[i].byId = (uint8_t)(i + 1);
        std::vector<uint8_t> big = nvrsim::BuildDevListPb(many);
        sim.Reply(s, NVR_NC_LIST_DEVINFO_NTY, big.data(), (uint32_t)big.size());
        std::vector<uint8_t> dec(3, 0);  // shorter than its state bytes
        sim.Reply(s, NVR_NC_LIST_DECODERINFO_NTY, dec.data(), (uint32_t)dec.size());
        std::vector<uint8_t> chn(200 * 68, 1);  // more channels than the table holds
        sim.Reply(s, NVR_NC_DEV_ENCCHNINF_NTY, chn.data(), (uint32_t)chn.size());
        std::vector<uint8_t> decChn(76, 0);  // not a whole number of items
        sim.Reply(s, NVR_NC_DECODER_CHNINFO_NTY, decChn.data(), (uint32_t)decChn.size());
    });
    CNvrSim::Instance().SetHandler(
        NC_NVR_GETALL_RECORD_CONFIG_REQ, [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
            std::vector<uint8_t> b(130 * 145, 0);
            sim.Reply(s, NVR_NC_GETALL_RECORD_CONFIG_ACK, b.data(), (uint32_t)b.size(), r.wValue);
        });
    ASSERT_TRUE(ToNormal());
    CNCLibData* d = Data();
    EXPECT_EQ(d->GetEncNum(), 0u);
    EXPECT_EQ(d->GetDecNum(), 0u);
    EXPECT_EQ(d->GetEncChnNum(), 128u);
    EXPECT_EQ(d->GetDecChnNum(), 0u);
    EXPECT_EQ(d->GetRecParamNum(), 0u);
}

TEST_F(SimTest, ShortRegisterReplyIsRefused) {
    CNvrSim::Instance().SetHandler(NC_NVR_REGISTER_REQ, [](CNvrSim& sim, TSimSession& s, const TSimRequest&) {
        uint8_t body[30] = {};
        sim.Reply(s, NVR_NC_REGISTER_ACK, body, sizeof(body), 0x3214);
    });
    ASSERT_TRUE(Connect());
    TWm w = Login();
    EXPECT_EQ(w.result, NCLIB_ERROR);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_LOGOUT);
}
