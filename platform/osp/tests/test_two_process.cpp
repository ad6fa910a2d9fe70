// Two processes over a TCP node on loopback.
#include "platform/osp/tests/two_process_scenario.h"

using namespace osptest;

TEST_F(PeerFixture, ExchangeOverTcpNode) {
    u32 before = OspNodeDisconnectCount(1);
    u32 node = OspConnectTcpNode(Loopback(), peerPort, 10, 3, 5000);
    RunScenario(node);
    EXPECT_EQ(OspNodeDisconnectCount(1), before + 1);
}

TEST_F(PeerFixture, ConnectToAClosedPortFails) {
    EXPECT_EQ(OspConnectTcpNode(Loopback(), corvane_test::FreeTcpPort(), 10, 3, 2000), 0u);
}
