// A client in this process and two standalone simulators in two others: the client logs in
// to both with different users and sees each one's own devices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "nvrlink/core/tests/sim_fixture.h"
#include "nvrlink/core/tests/sim_nvr_view.h"
#include "testing/support/test_support.h"

namespace {

class SimProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = getenv("CORVANE_BINARY_DIR");
        ASSERT_NE(bin, nullptr);
        program = std::string(bin) + "/bin/nvrsim";
        TNcLibTimings t;
        t.dwCheckMs = t.dwCheckLongMs = 120000;
        NcLibSetTimings(t);
        NcLibMsgSink = &WmLog::Sink;
    }
    // Starts one simulator on a free port; its output goes to a file in the test's folder.
    uint16_t StartSim(corvane_test::CPeerProcess* p, const std::string& name, std::vector<std::string> args) {
        uint16_t port = corvane_test::FreeTcpPort();
        args.insert(args.begin(), {program, "--listen", "127.0.0.1", "--port", std::to_string(port)});
        if (!p->Start(args, dir.File(name + ".log"))) return 0;
        return corvane_test::WaitPortAccepts(port) ? port : 0;
    }
    std::string program;
    corvane_test::CTempDir dir{"nvrsim_procs"};
};

}  // namespace

TEST_F(SimProcesses, ClientSeesEachSimulatorsOwnDevices) {
    corvane_test::CPeerProcess north, south;
    uint16_t northPort = StartSim(
        &north, "north", {"--user", "alice:pw-alice", "--device", "1:north-gate", "--device", "2:north-yard:offline"});
    uint16_t southPort =
        StartSim(&south, "south",
                 {"--nvr-version", "12820", "--user", "bob:pw-bob", "--device", "7:south-door:online:10.0.0.7:2"});
    ASSERT_NE(northPort, 0);
    ASSERT_NE(southPort, 0);

    uint16_t a = g_cNcLibApp.NewNvrInstance(), b = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(a, NCLIB_INVALID_INS);
    ASSERT_NE(b, NCLIB_INVALID_INS);
    size_t atA = WmLog::Get().Size(), atB = atA;
    ASSERT_TRUE(ClientConnect(a, northPort, &atA));
    ASSERT_TRUE(ClientConnect(b, southPort, &atB));
    // Each simulator knows only its own user.
    EXPECT_NE(ClientLogin(b, "alice", "pw-alice", &atB).result, 0);
    EXPECT_EQ(ClientLogin(a, "alice", "pw-alice", &atA).result, 0);
    EXPECT_EQ(ClientLogin(b, "bob", "pw-bob", &atB).result, 0);
    EXPECT_EQ(ClientSync(a, &atA).back(), 22u);
    EXPECT_EQ(ClientSync(b, &atB).back(), 22u);

    EXPECT_EQ(DeviceView(a), (std::vector<std::string>{"north-gate:online", "north-yard:offline"}));
    EXPECT_EQ(DeviceView(b), (std::vector<std::string>{"south-door:online"}));
    EXPECT_EQ(NcLibGetInsCfg(b)->m_pcLibData->GetVersion(), 12820);

    NcLibDisconnectNvr(a);
    NcLibDisconnectNvr(b);
    NcLibReleaseInstance(a);
    NcLibReleaseInstance(b);
    // Both simulators end on SIGTERM by themselves.
    EXPECT_TRUE(WIFEXITED(north.Stop()));
    EXPECT_TRUE(WIFEXITED(south.Stop()));
}
