// Connect, login, synchronisation, refusals, time-outs, dropped nodes and reconnect
// against the NVR simulator.
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "nvrlink/core/tests/sim_fixture.h"

using nvrsim::CNvrSim;
using nvrsim::EFault;
using nvrsim::TSimConfig;
using nvrsim::TSimFault;

namespace {

struct SyncCase {
    const char* name;
    uint16_t version;
    uint8_t type;
    std::vector<uint32_t> states;
};

std::vector<uint32_t> Range(uint32_t a, uint32_t b) {
    std::vector<uint32_t> r;
    for (uint32_t i = a; i <= b; i++) r.push_back(i);
    return r;
}
std::vector<uint32_t> Concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class ConnectSync : public SimTest, public ::testing::WithParamInterface<SyncCase> {};

}  // namespace

TEST_P(ConnectSync, ReachesNormalWithTheMessageSequence) {
    const SyncCase& c = GetParam();
    TSimConfig cfg;
    cfg.wVersion = c.version;
    cfg.byTypeCode = c.type;
    CNvrSim::Instance().Configure(cfg);
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_LOGOUT);
    TWm login = Login();
    EXPECT_EQ(login.result, 0);
    EXPECT_EQ(login.lParam, 1u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_LOGIN);
    EXPECT_EQ(Sync(), c.states);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_NORMAL);

    CNCLibData* d = Data();
    EXPECT_EQ(d->GetVersion(), c.version);
    EXPECT_EQ(d->GetTypeCode(), c.type);
    EXPECT_EQ(d->GetEncNum(), 2u);
    uint32_t online = 9;
    TDevInfo info;
    ASSERT_EQ(d->GetDvsInfo(2, &info, &online), 1);
    EXPECT_STREQ(info.achAlias, "cam-2");
    EXPECT_STREQ(info.achTypeName, "IPC2100");  // the device's model text, which pages show
    EXPECT_EQ(online, 0u);
    uint8_t user[NVR_USERINFO_LEN];
    d->GetLoginUser(user);
    EXPECT_STREQ(reinterpret_cast<const char*>(user + 1), "admin");
    uint32_t crop[4];
    d->GetCropParam(crop);
    EXPECT_EQ(crop[3], 4u);
    EXPECT_EQ(d->GetDiskTableLen(), 3457u);
    EXPECT_EQ(d->GetPartitionTableLen(), 9730u);
    EXPECT_EQ(d->GetGroupTableLen(), 545u);

    // The password never travels in the clear.
    for (const auto& r : CNvrSim::Instance().Requests()) {
        if (r.wEvent != NC_NVR_REGISTER_REQ || r.nSession != CNvrSim::Instance().LastSession()) continue;
        ASSERT_EQ(r.body.size(), 96u);
        std::string bytes(r.body.begin(), r.body.end());
        EXPECT_EQ(bytes.find("admin123"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ConnectSync,
                         ::testing::Values(SyncCase{"NewProtocol", 0x3214, 40, Range(2, 22)},
                                           SyncCase{"OldProtocol", 0x2800, 40, Range(2, 22)},
                                           SyncCase{"TypeCode33", 0x3214, 33, Concat(Range(2, 5), Range(13, 22))}),
                         [](const ::testing::TestParamInfo<SyncCase>& i) { return std::string(i.param.name); });

TEST_F(SimTest, RefusedLoginReportsCauseAndBytes) {
    TSimConfig cfg;
    cfg.wRefuseCause = 3;
    cfg.byRefuse96 = 2;
    cfg.byRefuse100 = 1;
    CNvrSim::Instance().Configure(cfg);
    ASSERT_TRUE(Connect());
    TWm w = Login("admin", "wrong");
    EXPECT_EQ(w.result, NCLIB_ERROR);
    EXPECT_EQ(w.lParam, ((1u << 8 | 2u) << 16) | 3u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_LOGOUT);
    EXPECT_EQ(NcLibSyncLibData(ins), NCLIB_NOT_LOGIN);
}

TEST_F(SimTest, UnsupportedVersionOrKindIsRefused) {
    TSimConfig cfg;
    cfg.wVersion = 0x1DFF;
    CNvrSim::Instance().Configure(cfg);
    ASSERT_TRUE(Connect());
    TWm w = Login();
    EXPECT_EQ(w.result, NCLIB_ERROR);
    EXPECT_EQ(w.lParam, 21u);
    cfg.wVersion = 0x3214;
    cfg.byNvrKind = 6;  // a kind served only from instances 129 to 254
    CNvrSim::Instance().Configure(cfg);
    w = Login();
    EXPECT_EQ(w.lParam, 23u);
    cfg.byNvrKind = 1;
    cfg.byTypeCode = 20;
    CNvrSim::Instance().Configure(cfg);
    w = Login();
    EXPECT_EQ(w.lParam, 21u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_LOGOUT);
}

TEST_F(SimTest, LoginTimeoutWithShortenedResponseTimer) {
    TNcLibTimings t = NcLibGetTimings();
    t.dwRspTimeoutMs = 300;
    NcLibSetTimings(t);
    CNvrSim::Instance().SetFault(NC_NVR_REGISTER_REQ, TSimFault{EFault::Silent});
    ASSERT_TRUE(Connect());
    Cfg()->m_dwRspTimeout = 300;
    TWm w = Login();
    EXPECT_EQ(w.result, NCLIB_TIMEOUT);
    EXPECT_EQ(w.lParam, 1u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_LOGOUT);
    EXPECT_FALSE(Cfg()->IsWaiting());
}

TEST_F(SimTest, ConnectToClosedPortFails) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    socklen_t al = sizeof(a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &al);
    close(s);
    ASSERT_TRUE(NcLibConnectNvr(htonl(INADDR_LOOPBACK), ins, ntohs(a.sin_port), 1, nullptr));
    TWm w;
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_CONNECTNVR_NTY, &w, &pos));
    EXPECT_EQ(w.result, NCLIB_TIMEOUT);
    EXPECT_EQ(w.lParam, 14u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_IDLE);
}

TEST_F(SimTest, DroppedNodeThenReconnect) {
    ASSERT_TRUE(ToNormal());
    CNvrSim::Instance().DropNode(CNvrSim::Instance().LastSession());
    TWm w;
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_DISC_OSP_NTY, &w, &pos));
    EXPECT_EQ(w.result, NCLIB_ERROR);
    EXPECT_TRUE(WaitFor([&] { return Cfg()->GetState() == NCSTATE_IDLE; }));
    // The same instance connects and logs in again.
    ASSERT_TRUE(ToNormal());
}

TEST_F(SimTest, ConnectionCheckEndsAConnectionWithoutLogin) {
    TNcLibTimings t = NcLibGetTimings();
    t.dwCheckMs = 300;
    NcLibSetTimings(t);
    ASSERT_TRUE(Connect());
    TWm w;
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_DISC_OSP_NTY, &w, &pos));
    EXPECT_EQ(w.result, NCLIB_TIMEOUT);
    EXPECT_EQ(w.ctxResult, 14);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_IDLE);
    EXPECT_EQ(Cfg()->m_dwCheckFailCount, 1u);
}

TEST_F(SimTest, SyncNackIsRetriedThenFinishes) {
    CNvrSim::Instance().SetFault(NC_NVR_GET_HDSTATUS_REQ, TSimFault{EFault::Nack, 9, 0, 1});
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    std::vector<uint32_t> states = Sync();
    EXPECT_EQ(states.back(), 22u);
    auto sync = WmLog::Get().Of(ins, WM_NCLIB_SYNCDATA_STATE_NTY);
    bool retried = false;
    for (const TWm& w : sync)
        if (w.result == NCLIB_ERROR && w.lParam == 0x1000E) retried = true;
    EXPECT_TRUE(retried);
    EXPECT_EQ(CNvrSim::Instance().WaitRequest(NC_NVR_GET_HDSTATUS_REQ, 0), 2);
}

// A sync request left unanswered is sent again after the sync's answer time, well before the
// connection's response time-out (kept at the product's here), and the sync goes on to its end
// instead of stalling until the connection check drops the link.
TEST_F(SimTest, UnansweredSyncRequestsAreSentAgainAndTheSyncFinishes) {
    TNcLibTimings t = NcLibGetTimings();
    t.dwSyncAnswerMs = 1000;
    NcLibSetTimings(t);
    const struct {
        uint16_t request;
        uint32_t state;
    } silent[] = {{NC_NVR_GET_DEVINFO_REQ, 1}, {NC_NVR_GETALL_RECORD_CONFIG_REQ, 16}};
    for (const auto& c : silent) CNvrSim::Instance().SetFault(c.request, TSimFault{EFault::Silent, 0, 0, 1});
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    ASSERT_GT(Cfg()->m_dwRspTimeout, 60000u);
    std::vector<uint32_t> states = Sync();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 22u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_NORMAL);
    const auto sync = WmLog::Get().Of(ins, WM_NCLIB_SYNCDATA_STATE_NTY);
    for (const auto& c : silent) {
        EXPECT_GE(CNvrSim::Instance().WaitRequest(c.request, 0), 2) << c.request;
        bool retried = false;
        for (const TWm& w : sync)
            if (w.result == NCLIB_ERROR && (w.lParam & 0xFFFF) == c.state) retried = true;
        EXPECT_TRUE(retried) << c.request;
    }
}

// The device list cut short (the NVR's answer sent with half its body, whole entries still):
// the channel list after it names the devices it lacks, the list is asked for again at once,
// and the sync ends with every device listed, not with the half that came (whose cameras
// would stay unknown and their panes dark until the next login).
TEST_F(SimTest, AShortDeviceListIsAskedForAgainAndTheWholeListArrives) {
    const size_t devices = CNvrSim::Instance().Config().devices.size();
    const uint64_t shortened = CNvrSim::Instance().FaultsApplied(EFault::Short);
    CNvrSim::Instance().SetFault(NC_NVR_GET_DEVINFO_REQ, TSimFault{EFault::Short, 0, 0, 1});
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    std::vector<uint32_t> states = Sync();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 22u);
    EXPECT_EQ(CNvrSim::Instance().FaultsApplied(EFault::Short), shortened + 1);
    EXPECT_EQ(CNvrSim::Instance().WaitRequest(NC_NVR_GET_DEVINFO_REQ, 0), 2);
    EXPECT_EQ(Data()->GetEncNum(), devices);
}

// The channel poll plan answered damaged (its kind byte inverted, so it reads as the other
// kind of plan): the state fails at once and asks again, where it waited out the sync's
// answer time (kept long here) for an answer that had already come.
TEST_F(SimTest, ADamagedPollPlanIsAskedForAgainAtOnce) {
    TNcLibTimings t = NcLibGetTimings();
    t.dwSyncAnswerMs = 120000;
    NcLibSetTimings(t);
    CNvrSim::Instance().SetFault(NC_NVR_GET_MPUCYCLEPLAN_REQ, TSimFault{EFault::Garble, 0, 0, 1});
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    std::vector<uint32_t> states = Sync();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 22u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_NORMAL);
    EXPECT_EQ(CNvrSim::Instance().WaitRequest(NC_NVR_GET_MPUCYCLEPLAN_REQ, 0), 3) << "the channel plan twice";
}

// The channel groups and the crop values refused: the sync goes on without them, at once.
TEST_F(SimTest, RefusedGroupsAndCropValuesDoNotHoldTheSync) {
    for (uint16_t request : {NC_NVR20_GET_CHHGROUPLIST_REQ, NC_NVR30_GET_CUTLINE_REQ})
        CNvrSim::Instance().SetFault(request, TSimFault{EFault::Nack, 9, 0, 1});
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    std::vector<uint32_t> states = Sync();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 22u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_NORMAL);
    for (uint16_t request : {NC_NVR20_GET_CHHGROUPLIST_REQ, NC_NVR30_GET_CUTLINE_REQ})
        EXPECT_EQ(CNvrSim::Instance().WaitRequest(request, 0), 1) << "asked once, not again: " << request;
}

TEST_F(SimTest, SyncGivesUpAfterElevenTimeouts) {
    CNvrSim::Instance().SetFault(NC_NVR_GET_HDSTATUS_REQ, TSimFault{EFault::Silent});
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Login().result, 0);
    Cfg()->m_dwRspTimeout = 100;
    std::vector<uint32_t> states = Sync();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 0u);
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_LOGIN);
    EXPECT_EQ(CNvrSim::Instance().WaitRequest(NC_NVR_GET_HDSTATUS_REQ, 0), 11);
}

TEST_F(SimTest, LogoutReturnsToConnected) {
    ASSERT_TRUE(ToNormal());
    const uint16_t awaited[3] = {NVR_NC_LOGOUT_ACK, NVR_NC_LOGOUT_NACK, 0};
    ASSERT_EQ(Cfg()->PostRequest(2, awaited, NC_NVR_LOGOUT_REQ, 0, nullptr, 0), 0);
    TWm w;
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_LOGOUT_RES, &w, &pos));
    EXPECT_EQ(w.result, 0);
    // The result is posted before the state drops back, so the state may follow a moment later.
    EXPECT_TRUE(WaitFor([&] { return Cfg()->GetState() == NCSTATE_LOGOUT; }, 30000));
}

TEST_F(SimTest, RegisterReplyGoldenBytes) {
    // Acknowledgement of a version 0x3214 NVR, hardware-revision word 16, 100 devices,
    // connection byte 5, kind 1, user "ab" (scrambled), login flag 1, type code 40, the
    // area-plan byte 1.
    std::vector<uint8_t> wire(24 + 22 + 845 + 4, 0);
    const uint8_t head[24] = {0,    0,    0x14, 0x32, 0x10, 0, 0,    0,    0,   0, 0, 0,
                              0xC9, 0x32, 0,    0,    0,    0, 0x6F, 0x03, 100, 0, 0, 0};
    memcpy(wire.data(), head, 24);
    uint8_t* body = &wire[24];
    const uint8_t conn[22] = {0x7f, 0, 0, 1, 0, 0, 0, 0, 0x80, 1, 0, 5, 0, 0, 0, 0, 0, 0x88, 0x13, 0, 0, 1};
    memcpy(body, conn, 22);
    body[22] = 4;  // user id
    uint8_t* name = body + 23;
    memset(name, 0xFF, 32);
    // "ab": 0x61 0x62 inverted 0x9E 0x9D; exchanges give these bytes (worked out by hand).
    name[0] = 0xFF;
    name[1] = 0xFF;
    name[16] = 0xDF;
    name[17] = 0xDD;
    name[30] = 0xFE;
    name[31] = 0xBE;
    body[22 + 845 + 1] = 1;
    body[22 + 845 + 2] = 40;
    body[22 + 845 + 3] = 1;

    Cfg()->SetState(NCSTATE_LOGOUT);
    auto msg = std::make_unique<CNvrMsg>();
    msg->FromBuffer((uint32_t)wire.size(), wire.data());
    EXPECT_EQ(Cfg()->m_pcManager->HandleEvent(NVR_NC_REGISTER_ACK, msg.get()), 1);
    TWm w;
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_LOGIN_RES, &w, &pos));
    EXPECT_EQ(w.result, 0);
    CNCLibData* d = Data();
    EXPECT_EQ(d->GetVersion(), 0x3214);
    EXPECT_TRUE(d->GetHwRev());
    EXPECT_EQ(d->GetMaxDevNum(), 100);
    EXPECT_EQ(d->GetTypeCode(), 40);
    EXPECT_EQ(d->GetLoginFlag(), 1);
    EXPECT_TRUE(d->HasPlanFunction());
    const TNcConnect got = Cfg()->m_tNcConnect;
    EXPECT_EQ(got.byConnByte, 5);
    EXPECT_EQ((unsigned)got.wRemotePort, 5000u);
    uint8_t user[NVR_USERINFO_LEN];
    d->GetLoginUser(user);
    EXPECT_EQ(user[0], 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(user + 1), "ab");
    EXPECT_EQ(Cfg()->GetState(), NCSTATE_LOGIN);
}
