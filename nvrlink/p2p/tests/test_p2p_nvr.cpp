// An NVR reached by its P2P account: the library's connect opens the stream proxy's
// channel and the OSP node over an ICE node and logs in; the proxy re-sends no media frame
// to a port that no stream opened, and holds the channel with keep-alives until the NVR's
// silence closes it.
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "nvrlink/core/tests/sim_fixture.h"
#include "nvrlink/p2p/p2p_proxy.h"
#include "nvrlink/p2p/tests/p2p_fixture.h"

namespace {

struct UdpSink {
    int fd = -1;
    uint16_t port = 0;
    UdpSink() {
        port = corvane_test::FreeUdpPort();
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr*)&a, sizeof(a));
    }
    ~UdpSink() { close(fd); }
    std::vector<std::string> Drain() {
        std::vector<std::string> out;
        char buf[2048];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof(buf), 0)) > 0) out.emplace_back(buf, (size_t)n);
        return out;
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TEST_F(P2PPeers, NvrByP2PAccountConnectsLogsInAndDropsFramesOfUnopenedPorts) {
    UdpSink media;
    UdpSink other;  // the peer sends every fifth frame to media port + 1
    uint16_t ospPort = corvane_test::FreeTcpPort();
    StartAll({"--osp-port", std::to_string(ospPort), "--stream-port", "5556", "--media-port",
              std::to_string(media.port), "--frames", "100"});
    ASSERT_EQ(P2PProxyInit(0, 5556), 0);
    NcLibMsgSink = &WmLog::Get().Sink;
    size_t pos = WmLog::Get().Size();
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(ins, NCLIB_INVALID_INS);
    ASSERT_TRUE(g_cNcLibApp.ConnectNVRByP2P(ins, kNvrAccount, ospPort, kNvrCredentials));
    TWm w{};
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_CONNECTNVR_NTY, &w, &pos, 40000));
    ASSERT_EQ(w.result, 0) << "fail reason " << w.lParam;
    // OSP messages over the ICE node: the NVR simulator answers the login.
    TWm login = ClientLogin(ins, "admin", "admin123", &pos);
    EXPECT_EQ(login.result, 0);

    auto* proxy = static_cast<p2p_nc_proxy*>(NcLibGetNcProxy(ins));
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(P2PProxyRegistered(proxy));
    // No pane opened a stream through this proxy: the NVR's frames go to no port. (A pane's
    // registration and its frames are the live view's test of the P2P proxy.)

    // The NVR falls silent after its frames: keep-alives go out every second, and four
    // seconds of silence close the proxy.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !P2PProxyRegistered(proxy); }, 30000));
    EXPECT_TRUE(media.Drain().empty());
    EXPECT_TRUE(other.Drain().empty());
    std::string peerLog = ReadFile(sim.Folder() + "/peer.log");
    EXPECT_NE(peerLog.find("keep-alive 0\n"), std::string::npos);
    EXPECT_NE(peerLog.find("keep-alive 1\n"), std::string::npos);
    NcLibDisconnectNvr(ins);
    NcLibReleaseInstance(ins);
}
