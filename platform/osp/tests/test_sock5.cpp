// Nodes and UDP association through a real SOCKS5 proxy: Debian's danted, started on
// loopback on a free port, without authentication and with user name and password (see the
// shared proxy fixture for how the account is checked without touching system users).
#include <poll.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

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

// A proxy that chooses the user name method though only "none" was offered: the client's
// unchecked fields (65 characters, unterminated) are refused, not copied past the request's room.
TEST(Socks5Client, UnofferedUserMethodWithOverlongFieldsIsRefused) {
    int ls = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(ls, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    socklen_t alen = sizeof a;
    ASSERT_EQ(bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(ls, 1), 0);
    ASSERT_EQ(getsockname(ls, reinterpret_cast<sockaddr*>(&a), &alen), 0);
    std::atomic<long> subRequest{-1};
    std::thread proxy([&] {
        int c = accept(ls, nullptr, nullptr);
        if (c < 0) return;
        u8 greet[3];
        if (recv(c, greet, sizeof greet, MSG_WAITALL) == 3) {
            const u8 choose[2] = {5, 2};
            send(c, choose, sizeof choose, MSG_NOSIGNAL);
            u8 got[512];
            long total = 0;
            pollfd p{c, POLLIN, 0};
            while (poll(&p, 1, 2000) == 1) {
                ssize_t n = recv(c, got, sizeof got, 0);
                if (n <= 0) break;
                if (total == 0) {
                    const u8 ok[2] = {1, 0};
                    send(c, ok, sizeof ok, MSG_NOSIGNAL);
                }
                total += n;
            }
            subRequest = total;
        }
        close(c);
    });
    TOspSock5Proxy px{};
    px.m_dwProxyIP = Loopback();
    px.m_wProxyPort = ntohs(a.sin_port);
    px.m_byAuthenNum = 1;
    px.m_abyAuthenMethod[0] = 0;
    memset(px.m_achUseName, 'u', sizeof px.m_achUseName);
    memset(px.m_achPassword, 'p', sizeof px.m_achPassword);
    SOCKHANDLE s = OspConnectToSock5Proxy(&px, 5000);
    EXPECT_EQ(s, -1);
    if (s >= 0) OspDisConnectFromSock5Proxy(s);
    proxy.join();
    close(ls);
    EXPECT_EQ(subRequest.load(), 0) << "a user/password request went out";
}

// A proxy that accepts "no authentication" and then answers the CONNECT with the given reply,
// or not at all (empty): the node call gives -1, closes the proxy connection and logs only
// what went wrong.
TEST(Socks5Client, ConnectReplyFailuresAreLoggedOnceAndCloseTheConnection) {
    struct Case {
        std::vector<u8> reply;
        const char* logged;
        const char* notLogged;
    };
    const Case cases[] = {
        {{5, 5, 0, 1, 127, 0, 0, 1, 0, 80},
         "OspConnectTcpNodeThroughSock5Proxy() connect failed!",
         "recv connect reply failed"},
        {{},
         "OspConnectTcpNodeThroughSock5Proxy() recv connect reply failed! nRet =0",
         "OspConnectTcpNodeThroughSock5Proxy() connect failed!"},
    };
    for (const Case& c : cases) {
        int ls = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(ls, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = Loopback();
        socklen_t alen = sizeof a;
        ASSERT_EQ(bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(listen(ls, 1), 0);
        ASSERT_EQ(getsockname(ls, reinterpret_cast<sockaddr*>(&a), &alen), 0);
        std::atomic<bool> closedByClient{false};
        std::thread proxy([&] {
            int s = accept(ls, nullptr, nullptr);
            if (s < 0) return;
            u8 in[16];
            if (recv(s, in, 3, MSG_WAITALL) == 3) {
                const u8 none[2] = {5, 0};
                send(s, none, sizeof none, MSG_NOSIGNAL);
                if (recv(s, in, 10, MSG_WAITALL) == 10 && !c.reply.empty())
                    send(s, c.reply.data(), c.reply.size(), MSG_NOSIGNAL);
                pollfd p{s, POLLIN, 0};
                closedByClient = poll(&p, 1, 10000) == 1 && recv(s, in, sizeof in, 0) == 0;
            }
            close(s);
        });
        ScreenCapture::Get().Clear();
        TOspSock5Proxy px = Proxy(ntohs(a.sin_port), false);
        EXPECT_EQ(OspConnectTcpNodeThroughSock5Proxy(&px, Loopback(), 80, 10, 3, 300), static_cast<u32>(-1));
        proxy.join();
        close(ls);
        EXPECT_TRUE(closedByClient.load()) << c.logged;
        OspLog(1, "sock5 case done\n");  // the log keeps its order: all of the call's lines are out then
        EXPECT_TRUE(WaitFor([] { return ScreenCapture::Get().Contains("sock5 case done"); }));
        EXPECT_TRUE(ScreenCapture::Get().Contains(c.logged)) << c.logged;
        EXPECT_FALSE(ScreenCapture::Get().Contains(c.notLogged)) << c.notLogged;
    }
}
