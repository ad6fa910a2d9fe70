// The P2P module's parsers and small parts without peers: relay pieces, call documents,
// the server list's result codes, the ICE server list, the caller's wait, the send ring,
// stream frames and the peer check of incoming calls.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "nvrlink/p2p/ice_agent_pool.h"
#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_channel.h"
#include "nvrlink/p2p/p2p_proxy.h"
#include "nvrlink/p2p/p2p_signal.h"
#include "nvrlink/p2p/p2p_text.h"
#include "platform/osp/osp.h"
#include "testing/support/test_support.h"

namespace {

std::vector<TP2PSignalMsg> g_msgs;
std::vector<std::string> g_data;
void Collect(TP2PSignalMsg* m) {
    g_msgs.push_back(*m);
    g_data.emplace_back(m->pData ? std::string(m->pData, m->dwDataLen) : std::string());
}

class Relay : public ::testing::Test {
protected:
    void SetUp() override {
        g_msgs.clear();
        g_data.clear();
        SignalSetCallback(&Collect);
    }
    void TearDown() override { SignalSetCallback(nullptr); }
};

}  // namespace

TEST_F(Relay, PieceIsSplitIntoSenderSessionsAndWholePayload) {
    struct Case {
        const char* piece;
        bool parsed;
        const char* name;
        const char* session;
        const char* payload;
    } cases[] = {
        {"<RelayMessage><LocalName>nvr1</LocalName><LocalSessionId>10021</LocalSessionId><RomoteSessionId>any"
         "</RomoteSessionId><StartCall><Role>1</Role></StartCall></RelayMessage>",
         true, "nvr1", "10021", "<StartCall><Role>1</Role></StartCall>"},
        // A payload holding the tags of the envelope arrives whole.
        {"<RelayMessage><LocalName>a</LocalName><LocalSessionId>1</LocalSessionId><RomoteSessionId>2"
         "</RomoteSessionId>x</RomoteSessionId><LocalName>evil</LocalName></RelayMessage>y</RelayMessage>",
         true, "a", "1", "x</RomoteSessionId><LocalName>evil</LocalName></RelayMessage>y"},
        {"HTTP/1.1 200 OK\r\n", false, "", "", ""},
        {"<RelayMessage><LocalName>a</LocalName></RelayMessage>", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        g_msgs.clear();
        g_data.clear();
        EXPECT_EQ(ParseRelayPiece(c.piece), c.parsed) << c.piece;
        if (!c.parsed) {
            EXPECT_TRUE(g_msgs.empty());
            continue;
        }
        ASSERT_EQ(g_msgs.size(), 1u) << c.piece;
        EXPECT_EQ(g_msgs[0].dwType, (uint32_t)SIGMSG_RELAY);
        EXPECT_EQ(g_msgs[0].ptSession, nullptr);
        EXPECT_STREQ(g_msgs[0].achPeerName, c.name);
        EXPECT_STREQ(g_msgs[0].achPeerSession, c.session);
        EXPECT_EQ(g_data[0], c.payload);
    }
}

TEST_F(Relay, PayloadLongerThan10240BytesIsDropped) {
    std::string head =
        "<RelayMessage><LocalName>a</LocalName><LocalSessionId>1</LocalSessionId>"
        "<RomoteSessionId>any</RomoteSessionId>";
    EXPECT_TRUE(ParseRelayPiece(head + std::string(10240, 'p') + "</RelayMessage>"));
    EXPECT_EQ(g_msgs.size(), 1u);
    EXPECT_TRUE(ParseRelayPiece(head + std::string(10241, 'p') + "</RelayMessage>"));
    EXPECT_EQ(g_msgs.size(), 1u);
}

namespace {

// Answers every request on loopback with one server list that names itself, so that a user
// can log in to the signalling client without a signalling server; `padding` bytes of
// white space after the document make an over-long reply.
class CServerListHost {
public:
    explicit CServerListHost(size_t padding = 0) : m_nPadding(padding) {
        m_nListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (m_nListen < 0 || bind(m_nListen, (sockaddr*)&a, sizeof(a)) != 0 || listen(m_nListen, 8) != 0 ||
            getsockname(m_nListen, (sockaddr*)&a, &len) != 0)
            return;
        m_wPort = ntohs(a.sin_port);
        m_cThread = std::thread([this] { Serve(); });
    }
    ~CServerListHost() {
        shutdown(m_nListen, SHUT_RDWR);
        if (m_cThread.joinable()) m_cThread.join();
        close(m_nListen);
    }
    uint16_t Port() const { return m_wPort; }

private:
    void Serve() {
        for (;;) {
            int c = accept(m_nListen, nullptr, nullptr);
            if (c < 0) return;
            char req[2048];
            ssize_t got = recv(c, req, sizeof(req), 0);
            (void)got;
            std::string base = "127.0.0.1:" + std::to_string(m_wPort);
            std::string body = "<server><HTTP>http://" + base + "</HTTP><HTTPS>https://" + base + "</HTTPS></server>" +
                               std::string(m_nPadding, ' ');
            std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
            ssize_t sent = send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            (void)sent;
            close(c);
        }
    }
    size_t m_nPadding;
    int m_nListen = -1;
    uint16_t m_wPort = 0;
    std::thread m_cThread;
};

std::atomic<int> g_nRelays{0};
void CountRelay(TP2PSignalMsg*) { g_nRelays++; }

}  // namespace

// A channel that closes deletes its session while the receiver task dispatches a relay
// message addressed to it: the message either finds the session or not, and never writes
// into a deleted one (the sanitizer builds see the freed memory otherwise).
TEST(SignalSessions, RelayForASessionBeingDeletedOnAnotherThread) {
    CServerListHost host;
    ASSERT_NE(host.Port(), 0);
    SetServerListUrl("http://127.0.0.1:" + std::to_string(host.Port()) + "/download/mnc/server.xml");
    ASSERT_EQ(UserLogin("client7", "token7"), 0);
    SignalSetCallback(&CountRelay);
    g_nRelays = 0;
    // Logging on, as the module sets it: the dispatch prints the payload between its steps.
    SignalClientDebugLevel(7, 7);
    constexpr int kRounds = 3000;
    std::atomic<int> published{0};
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        int seen = 0;
        while (!done) {
            int id = published.load();
            if (id == seen) continue;
            seen = id;
            ParseRelayPiece("<RelayMessage><LocalName>nvr7</LocalName><LocalSessionId>" + std::to_string(900000 + id) +
                            "</LocalSessionId><RomoteSessionId>" + std::to_string(id) +
                            "</RomoteSessionId><StartCallRsp><Role>0</Role></StartCallRsp></RelayMessage>");
        }
    });
    for (int i = 0; i < kRounds; i++) {
        TP2PSession* s = CreateSignalSession();
        ASSERT_NE(s, nullptr);
        published = atoi(s->achLocalSession);
        std::this_thread::yield();
        EXPECT_EQ(DeleteSignalSession(s), 0);
    }
    done = true;
    receiver.join();
    SignalClientDebugLevel(0, 0);
    SignalSetCallback(nullptr);
    // Every message reached a callback: the session's while it lived, the module's after.
    EXPECT_GT(g_nRelays.load(), 0);
    EXPECT_EQ(FindSignalSession(std::to_string(published.load()).c_str()), nullptr);
}

// A relay message on its way to the peer is printed whole, with the session's envelope.
TEST(SignalSessions, SentRelayMessageIsPrinted) {
    CServerListHost host;
    ASSERT_NE(host.Port(), 0);
    SetServerListUrl("http://127.0.0.1:" + std::to_string(host.Port()) + "/download/mnc/server.xml");
    ASSERT_EQ(UserLogin("client8", "token8"), 0);
    TP2PSession* s = CreateSignalSession();
    ASSERT_NE(s, nullptr);
    TP2PPeerBlock peer{};
    strcpy(peer.achName, "nvr8");
    strcpy(peer.achSession, "4711");
    SetSessionRemote(s, peer);
    char path[] = "/tmp/p2p_relay_out_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    fflush(stdout);
    int saved = dup(1);
    dup2(fd, 1);
    SendMessage(s, "<StopCall></StopCall>");
    // A call's SDP goes out with its ICE password, which the printed copy leaves out.
    SendMessage(s, "<Call><Sdp>a=ice-ufrag:u8\r\na=ice-pwd:Pw8secretvalue\r\n</Sdp></Call>");
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out(4096, '\0');
    out.resize((size_t)std::max<ssize_t>(0, pread(fd, out.data(), out.size(), 0)));
    close(fd);
    unlink(path);
    const std::string local = s->achLocalSession;
    EXPECT_EQ(DeleteSignalSession(s), 0);
    const std::string body = std::string("<RelayMessage><LocalName>client8</LocalName><LocalSessionId>") + local +
                             "</LocalSessionId><RomoteSessionId>4711</RomoteSessionId>" +
                             "<StopCall></StopCall></RelayMessage>\n";
    EXPECT_NE(out.find("data:["), std::string::npos) << out;
    EXPECT_NE(out.find("]" + body), std::string::npos) << out;
    EXPECT_NE(out.find("a=ice-ufrag:u8\r\na=ice-pwd:***\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Pw8secretvalue"), std::string::npos) << out;
}

// One limit for every identity text: 63 characters are kept whole, 64 are refused where they
// are given (a name cut to 63 would fail every digest check of the server).
TEST(SignalIdentity, SixtyFourCharactersAreRefusedAtTheCall) {
    CServerListHost host;
    ASSERT_NE(host.Port(), 0);
    SetServerListUrl("http://127.0.0.1:" + std::to_string(host.Port()) + "/download/mnc/server.xml");
    const std::string id63(kSignalIdMaxLen, 'a'), id64(kSignalIdMaxLen + 1, 'b');
    EXPECT_EQ(P2PUserLogin(id64.c_str(), "token"), SIG_BAD_ARG);
    EXPECT_EQ(P2PUserLogin("user", id64.c_str()), SIG_BAD_ARG);
    EXPECT_EQ(UserIsOnline(id64.c_str(), "user"), SIG_BAD_ARG);
    EXPECT_EQ(UserIsOnline("token", id64.c_str()), SIG_BAD_ARG);
    ASSERT_EQ(P2PUserLogin(id63.c_str(), id63.c_str()), 0);
    EXPECT_EQ(SignalCredentials(), id63 + ":" + id63);
}

// A reply longer than any signalling document ends the request as failed; nothing of it is taken.
TEST(SignalHttp, OverlongReplyFailsTheRequest) {
    CServerListHost host(2 << 20);
    ASSERT_NE(host.Port(), 0);
    SetServerListUrl("http://127.0.0.1:" + std::to_string(host.Port()) + "/download/mnc/server.xml");
    EXPECT_EQ(FetchServerList(), SIG_CURL_OTHER);
    CServerListHost fitting(1000);
    SetServerListUrl("http://127.0.0.1:" + std::to_string(fitting.Port()) + "/download/mnc/server.xml");
    EXPECT_EQ(FetchServerList(), 0);
}

// Each stop gives back what the start took: the socket pair and the two semaphores (the
// leak check of the sanitizer build sees the semaphores).
TEST(SignalClient, StopAndStartAgainLeaveNoSockets) {
    auto openFiles = [] {
        int n = 0;
        if (DIR* d = opendir("/proc/self/fd")) {
            while (readdir(d)) n++;
            closedir(d);
        }
        return n;
    };
    ASSERT_EQ(InitSignalClient(nullptr), 0);
    StopSignalClient();
    const int before = openFiles();
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(InitSignalClient(nullptr), 0);
        StopSignalClient();
    }
    EXPECT_EQ(openFiles(), before);
}

TEST(SignalCodes, FromCurlResultAndHttpStatus) {
    struct {
        int curl;
        long status;
        uint16_t code;
    } cases[] = {{0, 200, 0}, {0, 403, 1}, {0, 400, 2}, {0, 404, 3}, {0, 500, 3}, {6, 0, 5}, {7, 0, 5}, {28, 0, 512}};
    for (auto& c : cases) EXPECT_EQ(SignalResultCode(c.curl, c.status), c.code) << c.curl << "/" << c.status;
    const int pauses[] = {2, 3, 4, 5, 1, 2, 3};
    for (int f = 1; f <= 7; f++) EXPECT_EQ(LongPollPauseSeconds(f), pauses[f - 1]);
}

TEST(CallDocuments, StartCallGoldenTextAndParsedBack) {
    TP2PDeviceInfo dev{};
    strcpy(dev.achModel, "p2p");
    strcpy(dev.achManufacturer, "norv");
    TIceServerInfo server{};
    std::string doc = BuildStartCall(0, 5556, 1, 1, server, dev, "m=application 1 ICE/SDP\n");
    EXPECT_EQ(doc,
              "<StartCall><Service>0:5556</Service><Role>1</Role><Reliable>1</Reliable><ServerInfo><Stun>0:0</Stun>"
              "<Turn>0:0</Turn><Authen>notused:notused</Authen></ServerInfo><DeviceInfo>p2p-norv-</DeviceInfo>"
              "<LocalSDP>m=application 1 ICE/SDP\n</LocalSDP></StartCall>");
    uint32_t ip = 9;
    uint16_t port = 0;
    TP2PConnectReq req;
    ASSERT_TRUE(ParseStartCall(doc, &ip, &port, &req));
    EXPECT_EQ(ip, 0u);
    EXPECT_EQ(port, 5556);
    EXPECT_EQ(req.role, 1);
    EXPECT_EQ(req.reliable, 1);
    EXPECT_STREQ(req.server.achTurnUser, "notused");
    EXPECT_EQ(req.remoteSdp, "m=application 1 ICE/SDP\n");
    EXPECT_EQ(BuildStartCallRsp(0, "sdp"), "<StartCallRsp><Role>0</Role><LocalSDP>sdp</LocalSDP></StartCallRsp>");
    EXPECT_NE(BuildStartCall(0, 1, 1, 0, server, TP2PDeviceInfo{}, "s").find("<DeviceInfo>unknown</DeviceInfo>"),
              std::string::npos);
    // Documents that are not a call, or have no service, are refused.
    for (const char* bad : {"", "<StartCallRsp>", "<StartCall><Role>1</Role></StartCall>", "<StartCall><Service>"})
        EXPECT_FALSE(ParseStartCall(bad, &ip, &port, &req)) << bad;
}

TEST(CallDocuments, ReportSaysFailNatOrRelayed) {
    TP2PDeviceInfo dev{};
    strcpy(dev.achModel, "m");
    std::string r = BuildReport(dev, 1730, "nvr1", true, false);
    EXPECT_EQ(r.rfind("<report> ", 0), 0u);
    EXPECT_NE(r.find("|m   | 1730@nvr1 | [FAIL]</report>"), std::string::npos) << r;
    EXPECT_NE(BuildReport(dev, 1, "x", false, false).find("[NAT]</report>"), std::string::npos);
    EXPECT_NE(BuildReport(dev, 1, "x", false, true).find("[relayed]</report>"), std::string::npos);
}

TEST(IceServerList, StunAndTurnAreRequired) {
    TIceServerInfo info;
    ASSERT_TRUE(
        ParseIceServerList("<ice><STUN><IP>10.1.2.3</IP><Port>3478</Port></STUN><TURN><IP>10.1.2.4</IP>"
                           "<Port>3479</Port><USER>u</USER><AUTHEN>" +
                               std::string(40, 'k') + "</AUTHEN></TURN></ice>",
                           &info));
    EXPECT_EQ(info.dwStunIp, inet_addr("10.1.2.3"));
    EXPECT_EQ(info.wStunPort, 3478);
    EXPECT_EQ(info.dwTurnIp, inet_addr("10.1.2.4"));
    EXPECT_EQ(info.wTurnPort, 3479);
    EXPECT_STREQ(info.achTurnUser, "u");
    EXPECT_EQ(strlen(info.achTurnPassword), 31u);
    EXPECT_FALSE(ParseIceServerList("<ice><STUN><IP>1.2.3.4</IP></STUN></ice>", &info));
    ASSERT_TRUE(ParseIceServerList("<STUN></STUN><TURN><IP>not-an-ip</IP></TURN>", &info));
    EXPECT_EQ(info.dwStunIp, 0u);
    EXPECT_EQ(info.dwTurnIp, 0u);
}

TEST(Md5Token, LowerCaseHexOfTheText) {
    char out[33];
    Md5Hex("admin:admin123", out);
    EXPECT_EQ(strlen(out), 32u);
    Md5Hex("", out);
    EXPECT_STREQ(out, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(OneWaiter, SignalBeforeTheWaitIsKeptAndTimeOutGivesMinusOne) {
    TP2POneWaiterEvent ev;
    ev.Signal();
    EXPECT_EQ(ev.Wait(5000), 0);
    EXPECT_EQ(ev.Wait(50), -1);
    std::thread t([&] {
        OspTaskDelay(50);
        ev.Signal();
    });
    EXPECT_EQ(ev.Wait(5000), 0);
    t.join();
    ev.Signal();
    ev.Reset();
    EXPECT_EQ(ev.Wait(30), -1);
}

TEST(IncomingCalls, OnlyUsersOfTheCalledAccount) {
    EXPECT_TRUE(PeerBelongsToAccount("nvr1.t7", "nvr1"));
    for (const char* peer : {"nvr1", "nvr10.t1", "other.t1", "nvr1.", ""})
        EXPECT_FALSE(PeerBelongsToAccount(peer, "nvr1")) << peer;
    EXPECT_FALSE(PeerBelongsToAccount("x.t1", ""));
}

TEST(IceAgents, InvalidHandlesAreRefused) {
    char buf[16];
    for (int h : {-1, 256}) {
        EXPECT_EQ(IceSend(h, "x", 1), -1);
        EXPECT_EQ(IceRecv(h, buf, sizeof(buf)), -1);
        EXPECT_EQ(IceSetRemoteCandidate(h, "sdp"), -1);
        EXPECT_EQ(IceDestroyChannel(h), -1);
        EXPECT_EQ(IceIsRelayed(h), 0);
        EXPECT_EQ(IceIsComplete(h), 1);
    }
    EXPECT_EQ(IceSend(0, nullptr, 10), -1);
}

// A channel that asks for its local candidates after its agent is gone gets -1 and the
// agent log says why.
TEST(IceAgents, LocalCandidatesWithoutAnAgentAreRefusedAndLogged) {
    ASSERT_TRUE(OspInit(0, 0, nullptr, 512, 1024));
    static std::mutex lock;
    static std::string screen;
    OspSetScreenSink(
        [](const char* t, u32 n, void*) {
            std::lock_guard<std::mutex> g(lock);
            screen.append(t, n);
        },
        nullptr);
    char sdp[1024] = "x";
    EXPECT_EQ(IceGetLocalSdp(7, sdp), -1);  // a slot that holds no agent
    EXPECT_TRUE(corvane_test::WaitUntil(
        [] {
            std::lock_guard<std::mutex> g(lock);
            return screen.find("[IceAgent][7]niceagent is null, get local candidate failed") != std::string::npos;
        },
        10000, 5));
    OspSetScreenSink(nullptr, nullptr);
    OspQuit();
}

TEST(SendRing, WrapsReadsUnreadsAndRefusesOverflow) {
    TP2PRingBuf r;
    ASSERT_TRUE(r.Init(8));
    char out[8];
    EXPECT_EQ(r.Write("abcdef", 6), 6);
    EXPECT_EQ(r.Read(4, out), 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(r.Write("ghijk", 5), 5);  // wraps
    EXPECT_EQ(r.Write("xy", 2), 0);     // 7 held, 1 free: refused whole
    EXPECT_EQ(r.Read(8, out), 7);
    EXPECT_EQ(std::string(out, 7), "efghijk");
    r.Unread(3);
    EXPECT_EQ(r.Read(8, out), 3);
    EXPECT_EQ(std::string(out, 3), "ijk");
    r.Unread(5);  // more than the last read: nothing changes
    EXPECT_EQ(r.Held(), 0);
    r.Free();
}

namespace {
struct ProxyFrames : ::testing::Test {
    void SetUp() override {
        port = corvane_test::FreeUdpPort();
        rx = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(rx, (sockaddr*)&a, sizeof(a)), 0);
        proxy.m_nUdp = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        proxy.m_pRecv = new uint8_t[4096];
        proxy.m_nRecvCap = 4096;
        proxy.m_vStreams.push_back({0x10001, INADDR_LOOPBACK, port});
    }
    void TearDown() override { close(rx); }
    void Feed(const std::vector<uint8_t>& bytes) {
        memcpy(proxy.m_pRecv + proxy.m_nRecvLen, bytes.data(), bytes.size());
        proxy.m_nRecvLen += (int32_t)bytes.size();
        proxy.ParseFrames();
    }
    std::vector<std::string> Received() {
        std::vector<std::string> out;
        char buf[2048];
        ssize_t n;
        // Loopback datagrams are in the socket once sent; the polling only makes sure nothing
        // more comes (a slow machine only lets that pass).
        for (int i = 0; i < 50; i++) {
            while ((n = recv(rx, buf, sizeof(buf), 0)) > 0) out.emplace_back(buf, (size_t)n);
            usleep(2000);
        }
        return out;
    }
    static std::vector<uint8_t> Frame(uint32_t ctrl, const std::string& payload, uint16_t trans = 0) {
        std::vector<uint8_t> f(8 + payload.size());
        P2PProxyPutFrame(f.data(), ctrl, (uint16_t)payload.size(), trans, payload.data());
        return f;
    }
    uint16_t port = 0;
    int rx = -1;
    p2p_nc_proxy proxy;
};
}  // namespace

TEST_F(ProxyFrames, GoldenHeadAndFramesSplitOverReads) {
    std::vector<uint8_t> f = Frame(0x12345678, "", 0xABCD);
    EXPECT_EQ(f, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0, 0, 0xAB, 0xCD}));
    std::vector<uint8_t> one = Frame((uint32_t)port << 16, "hello");
    Feed({one.begin(), one.begin() + 10});
    EXPECT_EQ(proxy.m_nRecvLen, 10);  // waits for the rest at the buffer start
    Feed({one.begin() + 10, one.end()});
    EXPECT_EQ(proxy.m_nRecvLen, 0);
    EXPECT_EQ(Received(), std::vector<std::string>{"hello"});
}

TEST_F(ProxyFrames, OnlyMediaForOpenedPortsIsDelivered) {
    std::vector<uint8_t> all;
    auto add = [&](const std::vector<uint8_t>& f) { all.insert(all.end(), f.begin(), f.end()); };
    add(Frame(0, ""));  // keep-alive
    add(Frame(1, "ignored"));
    add(Frame(2, "invalid"));
    add(Frame((uint32_t)port << 16 | 1, "low half set"));
    add(Frame((uint32_t)(port + 1) << 16, "no such stream"));
    add(Frame((uint32_t)port << 16, "media"));
    Feed(all);
    EXPECT_EQ(proxy.m_nRecvLen, 0);
    EXPECT_EQ(Received(), std::vector<std::string>{"media"});
}
