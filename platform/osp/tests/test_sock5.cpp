// Nodes and UDP association through a real SOCKS5 proxy: Debian's danted, started on
// loopback on a free port, without authentication and with user name and password (see the
// shared proxy fixture for how the account is checked without touching system users).
#include <cstdio>

#include "platform/osp/tests/two_process_scenario.h"
#include "testing/danted/danted_proxy.h"

using namespace osptest;
using corvane_test::CDantedProxy;

namespace {

constexpr const char* kUser = "ospproxy";
constexpr const char* kPass = "proxy-secret-42";

TOspSock5Proxy Proxy(u16 port, bool userpass, const char* pass = kPass) {
    TOspSock5Proxy p{};
    p.m_dwProxyIP = Loopback();
    p.m_wProxyPort = port;
    if (userpass) {
        p.m_byAuthenNum = 2;
        p.m_abyAuthenMethod[0] = 0;
        p.m_abyAuthenMethod[1] = 2;
        snprintf(p.m_achUseName, sizeof p.m_achUseName, "%s", kUser);
        snprintf(p.m_achPassword, sizeof p.m_achPassword, "%s", pass);
    } else {
        p.m_byAuthenNum = 1;
        p.m_abyAuthenMethod[0] = 0;
    }
    return p;
}

bool HaveDanted() { return CDantedProxy::Installed(); }

}  // namespace

TEST_F(PeerFixture, ExchangeThroughSocks5WithoutAuthentication) {
    if (!HaveDanted()) GTEST_SKIP() << "danted is not installed (scripts/packages/osp.txt)";
    CDantedProxy d;
    ASSERT_TRUE(d.Start());
    TOspSock5Proxy p = Proxy(d.Port(), false);
    u32 node = OspConnectTcpNodeThroughSock5Proxy(&p, Loopback(), peerPort, 10, 3, 5000);
    EXPECT_EQ(OspNodeIpGet(node), 0u);  // proxied nodes keep no peer address
    RunScenario(node);
}

TEST_F(PeerFixture, ExchangeThroughSocks5WithUserAndPassword) {
    if (!HaveDanted()) GTEST_SKIP() << "danted is not installed (scripts/packages/osp.txt)";
    if (!CDantedProxy::CanAuthenticate()) GTEST_SKIP() << "installing the proxy's PAM service needs root";
    CDantedProxy d;
    ASSERT_TRUE(d.Start(kUser, kPass));
    // A wrong password is refused by the proxy.
    TOspSock5Proxy bad = Proxy(d.Port(), true, "wrong");
    EXPECT_EQ(OspConnectToSock5Proxy(&bad, 5000), -1);
    TOspSock5Proxy p = Proxy(d.Port(), true);
    u32 node = OspConnectTcpNodeThroughSock5Proxy(&p, Loopback(), peerPort, 10, 3, 5000);
    RunScenario(node);
}

TEST_F(PeerFixture, Socks5RefusalsAndUdpAssociate) {
    if (!HaveDanted()) GTEST_SKIP() << "danted is not installed (scripts/packages/osp.txt)";
    CDantedProxy d;
    ASSERT_TRUE(d.Start());
    // A CONNECT to a closed port fails with -1.
    TOspSock5Proxy p = Proxy(d.Port(), false);
    EXPECT_EQ(OspConnectTcpNodeThroughSock5Proxy(&p, Loopback(), corvane_test::FreeTcpPort(), 10, 3, 5000),
              static_cast<u32>(-1));
    // A user name of 65 characters is refused before any connection, when method 2 is offered.
    TOspSock5Proxy longName = Proxy(d.Port(), true);
    memset(longName.m_achUseName, 'u', 65);
    EXPECT_EQ(OspConnectToSock5Proxy(&longName, 5000), -1);
    EXPECT_EQ(OspConnectTcpNodeThroughSock5Proxy(nullptr, Loopback(), peerPort, 10, 3, 5000), 0u);
    // UDP association on the authenticated control connection.
    SOCKHANDLE s = OspConnectToSock5Proxy(&p, 200);
    ASSERT_GE(s, 0);
    u32 rip = 0;
    u16 rport = 0;
    EXPECT_EQ(OspUdpAssociateThroughSock5Proxy(s, Loopback(), corvane_test::FreeTcpPort(), &rip, &rport, 5000), 1);
    EXPECT_EQ(rip, Loopback());
    EXPECT_NE(rport, 0);
    EXPECT_EQ(OspDisConnectFromSock5Proxy(s), 1);
    EXPECT_EQ(OspDisConnectFromSock5Proxy(-1), 0);
}
