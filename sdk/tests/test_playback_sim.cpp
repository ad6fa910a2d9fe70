// Playback of a recording through the SDK against the NVR simulator in this process: the
// start answered with a play id, the begin command, VCR commands, hold and resume, stop.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/nvr_time.h"
#include "sdk/port_manager.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::LoginFrame;
using sdktest::Marked;
using sdktest::Sent;

namespace {

constexpr uint32_t kStart = 1700000000;
constexpr uint32_t kPlayId = 0x1234;

// Answers a single-play start with the block returned, its play id filled and the error
// byte `error`; a stop with its acknowledgement and notification.
void PlayingNvr(uint8_t error = 0) {
    CNvrSim& sim = CNvrSim::Instance();
    sim.SetHandler(NC_NVR30_START_PLAYREC_REQ,
                   [error](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                       sim.Reply(s, NVR30_NC_START_PLAYREC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
                       std::vector<uint8_t> nty(r.body);
                       nty.resize(61, 0);
                       for (int i = 0; i < 4; i++) nty[1 + i] = (uint8_t)(kPlayId >> (8 * i));
                       nty[60] = error;
                       sim.Reply(s, NVR30_NC_START_PLAYREC_NTY, nty.data(), (uint32_t)nty.size(), r.wValue);
                   });
    sim.SetHandler(NC_NVR30_STOP_PLAYREC_REQ, [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
        sim.Reply(s, NVR30_NC_STOP_PLAYREC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
        sim.Reply(s, NVR30_NC_STOP_PLAYREC_NTY, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    });
}

const char* PlayFrame(uint16_t port) {
    TSDK_NVRRecordPlayback p;
    p.byDvsId = 1;
    p.dwRcvIp = inet_addr("127.0.0.1");
    p.wRcvPort = port;
    recsdk::NvrTimeFromTime32(kStart, &p.tStartTime);
    recsdk::NvrTimeFromTime32(kStart + 600, &p.tEndTime);
    return p.SerializeParam();
}

const char* ControlFrame(int index, uint8_t code, uint32_t value) {
    TSDK_RecordPlaybackControl c;
    c.dwStreamIndex = (uint32_t)index;
    c.byCtrlType = code;
    c.byCtrlParam = 1;
    c.bySpeed = 50;
    c.dwCtrlValue = value;
    return c.SerializeParam();
}

class Playback : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        Login(12822);
    }
    void Login(uint16_t version) {
        nvrsim::TSimConfig cfg;
        cfg.wVersion = version;
        CNvrSim::Instance().Configure(cfg);
        id = NET_NVR_LoginSync(LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

}  // namespace

TEST_F(Playback, StartBeginSeekAndStop) {
    PlayingNvr();
    uint32_t base = 0;
    ASSERT_EQ(NET_NVR_GetLocalIdleStreamPort(&base), 0);
    const int index = NET_NVR_SingleRecordPlaybackSync(id, PlayFrame((uint16_t)base), nullptr);
    ASSERT_GE(index, 1) << NET_NVR_SDKGetLastError();
    EXPECT_TRUE(Marked(index));
    // The request: form 1, the device, the destination port, the range and the fixed bytes.
    auto starts = Sent(NC_NVR30_START_PLAYREC_REQ);
    ASSERT_EQ(starts.size(), 1u);
    const std::vector<uint8_t>& req = starts[0];
    ASSERT_EQ(req.size(), 60u);
    EXPECT_EQ(req[0], 1);
    EXPECT_EQ(LoadLe32(&req[1]), 0u);
    EXPECT_EQ(req[1 + 5], 1);
    // The destination is the view entry of the index: connection byte 7 of the login, header
    // bytes 4 and 3, valid, the index as channel, with the caller's address and port.
    EXPECT_EQ(std::vector<uint8_t>(&req[1 + 21], &req[1 + 29]),
              std::vector<uint8_t>({7, 4, 3, 0, 1, (uint8_t)index, 0, 0}));
    EXPECT_EQ(LoadLe32(&req[1 + 21 + 8]), inet_addr("127.0.0.1"));
    EXPECT_EQ(req[1 + 21 + 12] | req[1 + 21 + 13] << 8, (int)base);
    EXPECT_EQ(LoadLe32(&req[1 + 37]), kStart);
    EXPECT_EQ(LoadLe32(&req[1 + 41]), kStart + 600);
    EXPECT_EQ(req[1 + 45], 3);
    EXPECT_EQ(req[1 + 47], 1);
    EXPECT_EQ(req[1 + 48], 50);
    EXPECT_EQ(LoadLe32(&req[1 + 54]), kStart);
    // The begin command names the play id and the start position.
    ASSERT_TRUE(corvane_test::WaitUntil([] { return !Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD).empty(); }));
    std::vector<uint8_t> begin = Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD)[0];
    EXPECT_EQ(LoadLe32(&begin[0]), kPlayId);
    EXPECT_EQ(begin[4], 2);
    EXPECT_EQ(LoadLe32(&begin[7]), kStart);

    // The NVR's progress reaches the start-up callback as message 1005 with the stream index;
    // the progress of a play id the SDK does not hold reaches nobody. The client has the play
    // id once it has begun; the unknown one goes first, so it has been handled by the time
    // the known one arrives.
    for (uint32_t play : {kPlayId + 1, kPlayId}) {
        uint8_t progress[16] = {(uint8_t)play, (uint8_t)(play >> 8), 0, 0, 1, 2, 3, 4, 9, 0, 0, 0};
        EXPECT_EQ(CNvrSim::Instance().Notify(NVR30_NC_PLAY_PROGGRESS_NTY, progress, sizeof(progress)), 1);
    }
    ASSERT_TRUE(corvane_test::WaitUntil([] {
        for (const sdktest::TCall& c : sdktest::Calls())
            if (c.info.nMsgCode == 1005) return true;
        return false;
    }));
    int progress = 0;
    for (const sdktest::TCall& c : sdktest::Calls()) {
        if (c.info.nMsgCode != 1005) continue;
        progress++;
        EXPECT_EQ(c.w1, index);
        EXPECT_NE(c.w2, 0);
    }
    EXPECT_EQ(progress, 1);

    uint32_t s = 0, e = 0;
    NET_NVR_GetRecItemTime(index, &s, &e);
    EXPECT_EQ(s, kStart);
    EXPECT_EQ(e, kStart + 600);
    int32_t ports[4] = {};
    int32_t count = 1;
    EXPECT_EQ(NET_NVR_GetRecordRetransPort(index, ports, &count), 0);
    EXPECT_EQ(ports[0], (int32_t)base + 1);

    // Code 7 with 30 seeks to the start plus 30 seconds.
    ASSERT_EQ(NET_NVR_RecordPlaybackControl(id, ControlFrame(index, 7, 30)), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD).size() == 2; }));
    std::vector<uint8_t> seek = Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD)[1];
    EXPECT_EQ(seek[4], 4);
    EXPECT_EQ(LoadLe32(&seek[7]), kStart + 30);

    ASSERT_EQ(NET_NVR_StopRecordPlayback(id, index), 0);
    ASSERT_EQ(Sent(NC_NVR30_STOP_PLAYREC_REQ).size(), 1u);
    EXPECT_EQ(LoadLe32(Sent(NC_NVR30_STOP_PLAYREC_REQ)[0].data()), kPlayId);
    // The index and the port group are free again.
    EXPECT_EQ(NET_NVR_RecordPlaybackControl(id, ControlFrame(index, 3, 0)), SDK_ERR_INVALID_PARAM);
    EXPECT_FALSE(Marked(index));
}

TEST_F(Playback, HeldPlaybackBeginsOnResume) {
    PlayingNvr();
    const int32_t hold = 1;
    const int index = NET_NVR_SingleRecordPlaybackSync(id, PlayFrame(0), &hold);
    ASSERT_GE(index, 1);
    OspTaskDelay(200);  // nothing begins meanwhile: a slow machine only lets this pass
    EXPECT_TRUE(Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD).empty());
    EXPECT_EQ(NET_NVR_ResumePlayRec(id, index), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return !Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD).empty(); }));
    EXPECT_EQ(Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD)[0][4], 2);
    EXPECT_EQ(NET_NVR_ResumePlayRec(id, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_ResumePlayRec(0, index), SDK_ERR_INVALID_PARAM);
}

// A start the NVR refuses gives the caller no stream index and leaves no port group marked.
class RefusedPlayback : public Playback, public ::testing::WithParamInterface<std::pair<uint16_t, uint8_t>> {
protected:
    void SetUp() override { SdkSim::SetUp(); }
};

TEST_P(RefusedPlayback, GivesNoIndex) {
    Login(GetParam().first);
    PlayingNvr(GetParam().second);
    uint32_t base = 0;
    ASSERT_EQ(NET_NVR_GetLocalIdleStreamPort(&base), 0);
    EXPECT_EQ(NET_NVR_SingleRecordPlaybackSync(id, PlayFrame((uint16_t)base), nullptr), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), 60168);
    for (int i = 1; i < 8; i++) EXPECT_FALSE(Marked(i));
}

// By its error byte. (The simulator does not let an NVR below version 7,680 log in, so the
// refusal of a too old NVR, which takes the same path, is not shown here.)
INSTANTIATE_TEST_SUITE_P(ErrorByte, RefusedPlayback, ::testing::Values(std::make_pair<uint16_t, uint8_t>(12822, 1)));

TEST_F(Playback, ArgumentChecks) {
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_SingleRecordPlaybackSync(bad, PlayFrame(0), nullptr), -1);
        EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_SingleRecordPlaybackAsync(bad, PlayFrame(0), &sdktest::OnCall, 0), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_RecordPlaybackControl(bad, ControlFrame(1, 3, 0)), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_StopRecordPlayback(bad, 1), SDK_ERR_INVALID_PARAM);
    }
    EXPECT_EQ(NET_NVR_SingleRecordPlaybackSync(id + 1, PlayFrame(0), nullptr), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_SingleRecordPlaybackSync(id, nullptr, nullptr), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_SingleRecordPlaybackSync(id, ControlFrame(1, 3, 0), nullptr), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_SERIAL_FRAME);
    int32_t ports[1];
    int32_t count = 1;
    EXPECT_EQ(NET_NVR_GetRecordRetransPort(0, ports, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetRecordRetransPort(5, ports, &count), SDK_ERR_BAD_ARG);
}

namespace {

// Members 1 and 2 on cameras 1 and 2, each to its own port group; members 3 and 4 unused.
const char* GroupFrame(const uint32_t* ports) {
    TSDK_NVRGroupRecordPlayback g;
    recsdk::NvrTimeFromTime32(kStart, &g.tStartTime);
    recsdk::NvrTimeFromTime32(kStart + 600, &g.tEndTime);
    for (int i = 0; i < 2; i++) {
        g.atItem[i].byDvsId = (uint8_t)(i + 1);
        g.atItem[i].dwRcvIp = inet_addr("127.0.0.1");
        g.atItem[i].wRcvPort = (uint16_t)ports[i];
    }
    return g.SerializeParam();
}

}  // namespace

// The simulator's own group handler: one play id for the group, members' ports back.
TEST_F(Playback, GroupPlaysAndStopsAsOne) {
    uint32_t ports[2] = {};
    for (uint32_t& p : ports) ASSERT_EQ(NET_NVR_GetLocalIdleStreamPort(&p), 0);
    const int freeBefore = recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex();
    ASSERT_EQ(NET_NVR_GroupRecordPlayback(id, GroupFrame(ports), &sdktest::OnCall, 77), 0);
    sdktest::TCall done{};
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        for (const sdktest::TCall& c : sdktest::Calls())
            if (c.ctx == 77) return done = c, true;
        return false;
    }));
    ASSERT_EQ(done.info.nErrorCode, 0);
    const int first = (int)done.w1;
    ASSERT_GE(first, 1);
    EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex(), freeBefore - 4);
    // The port groups are marked after the callback.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Marked((uint32_t)first); }));

    // The request: form 2 and the 161-byte group block with two taken entries.
    auto starts = Sent(NC_NVR30_START_PLAYREC_REQ);
    ASSERT_EQ(starts.size(), 1u);
    const std::vector<uint8_t>& req = starts[0];
    ASSERT_EQ(req.size(), 162u);
    EXPECT_EQ(req[0], 2);
    const uint8_t* block = &req[1];
    EXPECT_EQ(LoadLe32(block + 5), kStart);
    EXPECT_EQ(LoadLe32(block + 9), kStart + 600);
    EXPECT_EQ(LoadLe32(block + 157), kStart);
    EXPECT_EQ(block[150], 1);
    EXPECT_EQ(block[151], 50);
    for (int i = 0; i < 4; i++) {
        const uint8_t* e = block + 13 + 34 * i;
        EXPECT_EQ(e[1], i < 2 ? 3 : 0) << i;
        EXPECT_EQ(e[7], i < 2 ? i + 1 : 0) << i;
        EXPECT_EQ(e[30] | e[31] << 8, i < 2 ? (int)ports[i] : 0) << i;
        // A member's destination is the view entry of its index.
        if (i < 2) {
            EXPECT_EQ(std::vector<uint8_t>(e + 18, e + 24), std::vector<uint8_t>({7, 4, 3, 0, 1, (uint8_t)(first + i)}))
                << i;
        }
    }
    // The begin command goes to the group's play id.
    ASSERT_TRUE(corvane_test::WaitUntil([] { return !Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD).empty(); }));
    const uint32_t groupId = LoadLe32(Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD)[0].data());
    EXPECT_NE(groupId, 0u);
    EXPECT_EQ(Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD)[0][4], 2);

    // Retransmission ports of the members, up to the first without a port.
    int32_t out[4] = {};
    int32_t count = 4;
    ASSERT_EQ(NET_NVR_GetRecordRetransPort(first, out, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0], (int32_t)ports[0] + 1);
    EXPECT_EQ(out[1], (int32_t)ports[1] + 1);
    count = 1;  // the single form finds no single playback
    EXPECT_EQ(NET_NVR_GetRecordRetransPort(first, out, &count), -1);

    // Code 7 seeks from the group's start.
    ASSERT_EQ(NET_NVR_RecordPlaybackControl(id, ControlFrame(first, 7, 30)), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD).size() == 2; }));
    EXPECT_EQ(LoadLe32(&Sent(NC_NVR30_PLAYREC_VCRCTRL_CMD)[1][7]), kStart + 30);

    // The stop by the first member's index frees all four indices and both port groups.
    ASSERT_EQ(NET_NVR_StopRecordPlayback(id, first), 0);
    EXPECT_EQ(LoadLe32(Sent(NC_NVR30_STOP_PLAYREC_REQ)[0].data()), groupId);
    EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex(), freeBefore);
    EXPECT_FALSE(Marked((uint32_t)first));
    count = 4;
    EXPECT_EQ(NET_NVR_GetRecordRetransPort(first, out, &count), SDK_ERR_BAD_ARG);
}

// A group the NVR refuses (error byte and code in its notification) reports the code and
// keeps neither indices nor port groups.
TEST_F(Playback, RefusedGroupLeavesNothing) {
    CNvrSim::Instance().SetHandler(
        NC_NVR30_START_PLAYREC_REQ, [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            sim.Reply(s, NVR30_NC_START_PLAYREC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
            std::vector<uint8_t> nty(r.body);
            nty.resize(163, 0);
            nty[162] = 1;
            sim.Reply(s, NVR30_NC_START_PLAYREC_NTY, nty.data(), (uint32_t)nty.size(), r.wValue, 77);
        });
    uint32_t ports[2] = {};
    for (uint32_t& p : ports) ASSERT_EQ(NET_NVR_GetLocalIdleStreamPort(&p), 0);
    const int freeBefore = recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex();
    ASSERT_EQ(NET_NVR_GroupRecordPlayback(id, GroupFrame(ports), &sdktest::OnCall, 78), 0);
    sdktest::TCall done{};
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        for (const sdktest::TCall& c : sdktest::Calls())
            if (c.ctx == 78) return done = c, true;
        return false;
    }));
    EXPECT_EQ(done.info.nErrorCode, 77);
    EXPECT_EQ(done.w1, 0);
    // The indices and port groups are given back after the callback.
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex() == freeBefore; }));
    for (int i = 1; i < 8; i++) EXPECT_FALSE(Marked(i));
}

// NVRs of versions 5120 to 12812 have views for the first four stream indices of a group
// only: a member on index 4 or above cannot play there.
TEST_F(Playback, GroupMemberOnIndexFourNeedsANewerNvr) {
    for (uint16_t version : {12812, 12813}) {
        ASSERT_EQ(NET_NVR_Logout(id), 0);
        ASSERT_TRUE(corvane_test::WaitUntil([] { return CNvrSim::Instance().SessionsLoggedIn() == 0; }));
        OspTaskDelay(500);
        Login(version);
        const size_t sentBefore = Sent(NC_NVR30_START_PLAYREC_REQ).size();
        TSDK_NVRGroupRecordPlayback g;
        recsdk::NvrTimeFromTime32(kStart, &g.tStartTime);
        recsdk::NvrTimeFromTime32(kStart + 600, &g.tEndTime);
        for (int i = 0; i < 4; i++) {
            uint32_t p = 0;
            ASSERT_EQ(NET_NVR_GetLocalIdleStreamPort(&p), 0);
            g.atItem[i].byDvsId = 1;
            g.atItem[i].dwRcvIp = inet_addr("127.0.0.1");
            g.atItem[i].wRcvPort = (uint16_t)p;
        }
        const uintptr_t ctx = 90 + version % 10;
        ASSERT_EQ(NET_NVR_GroupRecordPlayback(id, g.SerializeParam(), &sdktest::OnCall, ctx), 0);
        sdktest::TCall done{};
        ASSERT_TRUE(corvane_test::WaitUntil([&] {
            for (const sdktest::TCall& c : sdktest::Calls())
                if (c.ctx == ctx) return done = c, true;
            return false;
        }));
        if (version == 12812) {
            EXPECT_EQ(done.info.nErrorCode, SDK_ERR_INVALID_PARAM);
            EXPECT_EQ(Sent(NC_NVR30_START_PLAYREC_REQ).size(), sentBefore);
        } else {
            EXPECT_EQ(done.info.nErrorCode, 0);
            ASSERT_EQ(Sent(NC_NVR30_START_PLAYREC_REQ).size(), sentBefore + 1);
            ASSERT_GE(done.w1, 1);
            EXPECT_EQ(NET_NVR_StopRecordPlayback(id, (int)done.w1), 0);
        }
    }
}

TEST_F(Playback, GroupArgumentChecks) {
    uint32_t ports[2] = {21000, 21004};
    for (int bad : {0, 129})
        EXPECT_EQ(NET_NVR_GroupRecordPlayback(bad, GroupFrame(ports), &sdktest::OnCall, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GroupRecordPlayback(id + 1, GroupFrame(ports), &sdktest::OnCall, 0), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_GroupRecordPlayback(id, nullptr, &sdktest::OnCall, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GroupRecordPlayback(id, PlayFrame(0), &sdktest::OnCall, 0), SDK_ERR_SERIAL_FRAME);
    // Fewer than four free stream indices.
    std::vector<int> held;
    while (recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex() > 3)
        held.push_back(recsdk::CRecSdkGlobal::Get()->AllocStreamIndex());
    EXPECT_EQ(NET_NVR_GroupRecordPlayback(id, GroupFrame(ports), &sdktest::OnCall, 0), 60164);
    EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex(), 3);
    for (int i : held) recsdk::CRecSdkGlobal::Get()->FreeStreamIndex(i);
}
