// Several simulated NVRs in one process: each session belongs to the simulator whose users
// hold its login name, and sees that simulator's devices; requests go to its own log.
#include "nvrlink/core/tests/sim_fixture.h"
#include "nvrlink/core/tests/sim_nvr_view.h"

using nvrsim::CNvrSim;
using nvrsim::TSimConfig;

TEST_F(SimTest, SessionsBelongToTheSimulatorOfTheirUser) {
    CNvrSim second;
    TSimConfig c;
    c.users = {{"bob", "pw-bob", 2}};
    c.devices = {{5, 2, "south-door", true, 0x0500000a, 1}};
    second.Configure(c);

    ASSERT_TRUE(ToNormal());
    EXPECT_EQ(DeviceView(ins), (std::vector<std::string>{"cam-1:online", "cam-2:offline"}));

    uint16_t other = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(other, NCLIB_INVALID_INS);
    size_t at = WmLog::Get().Size();
    ASSERT_TRUE(ClientConnect(other, port, &at));
    // bob is no user of the first simulator, admin none of the second.
    EXPECT_EQ(ClientLogin(other, "bob", "pw-bob", &at).result, 0);
    EXPECT_EQ(ClientSync(other, &at).back(), 22u);
    EXPECT_EQ(DeviceView(other), (std::vector<std::string>{"south-door:online"}));
    EXPECT_EQ(DeviceView(ins), (std::vector<std::string>{"cam-1:online", "cam-2:offline"}));

    EXPECT_EQ(CNvrSim::Instance().SessionsLoggedIn(), 1);
    EXPECT_EQ(second.SessionsLoggedIn(), 1);
    const int bobSession = second.LastSession();
    EXPECT_NE(bobSession, CNvrSim::Instance().LastSession());
    for (const auto& r : CNvrSim::Instance().Requests()) EXPECT_NE(r.nSession, bobSession);
    EXPECT_GE(second.WaitRequest(NC_NVR_GET_DEVINFO_REQ, 0), 1);

    NcLibDisconnectNvr(other);
    NcLibReleaseInstance(other);
}

// Reset drops the simulator's own handlers, faults and log, and its sessions' nodes.
TEST_F(SimTest, ResetForgetsWhatTheLastTestSet) {
    CNvrSim& sim = CNvrSim::Instance();
    ASSERT_TRUE(ToNormal());
    sim.SetHandler(NC_NVR_GET_DEVINFO_REQ, nvrsim::ReplyWith(NVR_NC_GET_DEVINFO_NACK));
    sim.SetFault(NC_NVR_GET_HDSTATUS_REQ, nvrsim::TSimFault{nvrsim::EFault::Silent});
    TSimConfig c;
    c.devices.clear();
    sim.Configure(c);
    ASSERT_FALSE(sim.Requests().empty());

    sim.Reset();
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(sim.LastSession(), 0);
    EXPECT_EQ(sim.Config().devices.size(), 2u);
    EXPECT_TRUE(WaitFor([&] { return Cfg()->GetState() == NCSTATE_IDLE; }));
    EXPECT_EQ(sim.SessionsLoggedIn(), 0);

    // The next login runs on the reply tables again.
    ASSERT_TRUE(ToNormal());
    EXPECT_EQ(DeviceView(ins).size(), 2u);
}
