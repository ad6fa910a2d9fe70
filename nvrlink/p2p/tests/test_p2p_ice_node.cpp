// The platform's ICE proxy with the module's channel services, without a signalling
// server: a peer that cannot be reached and a short connect request both get -1.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "nvrlink/core/conn/nc_p2p_hook.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/p2p/p2p_api.h"
#include "platform/osp/osp_ice.h"
#include "testing/support/test_support.h"

namespace {

int ConnectProxy() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(OspIceProxyPort());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (sockaddr*)&a, sizeof(a)) != 0) {
        close(fd);
        return -1;
    }
    timeval tv{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    return fd;
}

}  // namespace

TEST(IceNodes, UnreachablePeerAndShortRequestGetMinusOne) {
    OspSetIceProxyPort(0);
    ASSERT_TRUE(OspInit(0, 0, nullptr, 512, 1024));
    TP2PSettings s;
    P2PGetSettings(&s);
    // A signalling server that is not there: nothing leaves the host.
    snprintf(s.achDefaultHost, sizeof(s.achDefaultHost), "127.0.0.1:%u", corvane_test::FreeTcpPort());
    P2PSetSettings(&s);
    ASSERT_EQ(P2PModuleInit(), 0);
    EXPECT_EQ(P2PModuleInit(), 0);
    ASSERT_NE(OspIceProxyPort(), 0);
    EXPECT_EQ(OspConnectIceNode(0, 1730, 10, 3, "nvr1", "admin:admin123"), 0u);

    int fd = ConnectProxy();
    ASSERT_GE(fd, 0);
    char req[100] = {0};
    ASSERT_EQ(send(fd, req, sizeof(req), 0), (ssize_t)sizeof(req));
    int32_t reply = 0;
    ASSERT_EQ(recv(fd, &reply, sizeof(reply), MSG_WAITALL), (ssize_t)sizeof(reply));
    EXPECT_EQ(reply, -1);
    char more;
    EXPECT_EQ(recv(fd, &more, 1, 0), 0);  // the proxy closed the connection
    close(fd);

    // Channels of a module without ICE servers cannot connect.
    int ch = P2PChannelCreate(1);
    ASSERT_GE(ch, 0);
    TP2PConnectDesc d{};
    snprintf(d.achRemoteId, sizeof(d.achRemoteId), "nvr1");
    EXPECT_EQ(P2PChannelConnect(ch, &d), P2P_ERR_NO_ICE_SERVERS);
    EXPECT_EQ(P2PChannelBind(ch, 0, 1730, "OspApp"), 0);
    EXPECT_EQ(P2PChannelBind(ch, 0, 1731, nullptr), -1);  // one binding per channel
    int other = P2PChannelCreate(1);
    EXPECT_EQ(P2PChannelBind(other, 0, 1730, "OspApp"), -1);  // one channel per service
    EXPECT_EQ(P2PChannelAccept(ch), -1);
    EXPECT_EQ(P2PChannelRecv(ch, &more, 1), -1);  // not connected
    p2psessionshw(1);
    EXPECT_EQ(P2PChannelDestroy(ch), 0);
    EXPECT_EQ(P2PChannelDestroy(other), 0);
    EXPECT_EQ(P2PChannelDestroy(256), -1);
    P2PModuleUninit();
    OspQuit();  // releases what OSP still holds of the quit application's task
}

// The proxy's port is taken by another program: the module's start says so, and an NVR's
// P2P connect fails with the reason in the library's log; once the port is free, the next
// connect starts the proxy.
TEST(IceNodes, ProxyPortTakenFailsTheStartAndTheConnectSaysWhy) {
    corvane_test::CTempDir logs;
    NcLibSetLogDir(logs.Path().string().c_str());
    int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t alen = sizeof(a);
    ASSERT_EQ(bind(taken, (sockaddr*)&a, sizeof(a)), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    ASSERT_EQ(getsockname(taken, (sockaddr*)&a, &alen), 0);
    OspSetIceProxyPort(ntohs(a.sin_port));
    ASSERT_TRUE(OspInit(0, 0, nullptr, 512, 1024));
    TP2PSettings s;
    P2PGetSettings(&s);
    snprintf(s.achDefaultHost, sizeof(s.achDefaultHost), "127.0.0.1:%u", corvane_test::FreeTcpPort());
    P2PSetSettings(&s);
    EXPECT_EQ(P2PModuleInit(), P2P_ERR_ICE_PROXY);
    EXPECT_EQ(P2PModuleInit(), P2P_ERR_ICE_PROXY);  // tried again, still taken
    const TNcP2PConnector* connector = NcLibGetP2PConnector();
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->pfnConnectNode(1730, 10, 3, "nvr1", "admin:admin123"), 0u);
    std::ifstream log(logs.File("gui.log"));
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("P2P connect to nvr1 failed: the ICE proxy does not run"), std::string::npos) << text;
    close(taken);
    EXPECT_EQ(connector->pfnConnectNode(1730, 10, 3, "nvr1", "admin:admin123"), 0u);  // no peer, but the proxy runs
    EXPECT_EQ(OspIceProxyStart(), 1);
    EXPECT_EQ(P2PModuleInit(), 0);
    P2PModuleUninit();
    OspQuit();
    NcLibSetLogDir("");
}
