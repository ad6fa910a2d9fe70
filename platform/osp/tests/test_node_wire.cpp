// The node layer's bytes on a socket the test owns, against headers written by hand;
// hand-made messages read back; heartbeats and bad input.
#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/osp/node_reader.h"
#include "platform/osp/node_table.h"
#include "platform/osp/osp_internal.h"
#include "platform/osp/tests/node_test_support.h"

using namespace osptest;

namespace {
constexpr u16 kApp = 203;

struct NodeWire : ::testing::Test {
    RecApp* app = Keep(new RecApp());
    void SetUp() override {
        Recorder::Get().Clear();
        ASSERT_EQ(app->CreateApp("wire", kApp, 100, 200), 0);
    }
    void TearDown() override {
        OspPost(MAKEIID(kApp, 0), OSP_QUIT);
        WaitFor([] { return SendQueIdFind(kApp) == 0; });
    }
};

std::vector<u8> Cat(std::vector<u8> a, const std::vector<u8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

TEST_F(NodeWire, HeaderAndPlainBodyMatchHandWrittenBytes) {
    RawPeer peer;
    u32 node = peer.Connect();
    ASSERT_NE(node, 0u);
    // The compression offer that follows every connect: written out byte by byte.
    std::vector<u8> offer = {
        0x00, 0x00, 0x00, 0x00,                   // srcnode 0
        0x00, 0x00, 0x00, static_cast<u8>(node),  // dstnode
        0x00, 0x7A, 0x00, 0x01,                   // dstid 122/1
        0x00, 0x00, 0xFF, 0xFB,                   // srcid 0xfffb
        0x00, 0x00,                               // type 0
        0x02, 0x22,                               // event 546
        0x00, 0x00,                               // length 0
        0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,  // two pointers
        0x00, 0x00,              // reply length
        0x00, 0x00,              // reserved
        0x00, 0x00, 0x00, 0x00,  // alias pointer
        0x00,                    // alias length
    };
    ASSERT_EQ(node < 256, true);
    EXPECT_EQ(peer.ReadMessage(), offer);
    ASSERT_EQ(OspPost(MAKEIID(50, 2), 1000, "ABC", 3, node, MAKEIID(kApp, 3)), 0);
    std::vector<u8> msg = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, static_cast<u8>(node),
                           0x00, 0x32, 0x00, 0x02, 0x00, 0xCB, 0x00, 0x03,
                           0x00, 0x00, 0x03, 0xE8, 0x00, 0x03, 0,    0,
                           0,    0,    0,    0,    0,    0,    0,    0,
                           0,    0,    0,    0,    0,    0,    0,    'A',
                           'B',  'C'};
    EXPECT_EQ(peer.ReadNonEcho(), msg);
    OspDisconnectTcpNode(node);
}

// A burst of posts to one node, however the dispatch task groups them for sending, arrives
// whole and in the order of posting.
TEST_F(NodeWire, ABurstOfPostsArrivesWholeAndInOrder) {
    RawPeer peer;
    u32 node = peer.Connect();
    ASSERT_NE(node, 0u);
    peer.ReadMessage();  // the compression offer
    const int kCount = 300;
    for (int i = 0; i < kCount; i++) {
        std::vector<u8> body(static_cast<size_t>(i % 40), static_cast<u8>(i));
        ASSERT_EQ(OspPost(MAKEIID(50, 2), static_cast<u16>(2000 + i), body.empty() ? nullptr : body.data(),
                          static_cast<u16>(body.size()), node, MAKEIID(kApp, 3)),
                  0);
    }
    for (int i = 0; i < kCount; i++) {
        std::vector<u8> m = peer.ReadNonEcho();
        ASSERT_EQ(m.size(), 39u + static_cast<size_t>(i % 40)) << "message " << i;
        EXPECT_EQ((m[18] << 8) | m[19], 2000 + i);
        EXPECT_EQ(std::count(m.begin() + 39, m.end(), static_cast<u8>(i)), i % 40);
    }
    OspDisconnectTcpNode(node);
}

TEST_F(NodeWire, CompressedBodyAfterTheOffer) {
    RawPeer peer;
    u32 node = peer.Connect();
    ASSERT_NE(node, 0u);
    peer.ReadMessage();  // our offer
    // The peer announces compression to our node manager, which answers once.
    peer.Write(WireHeader(0, 0, MAKEIID(122, 1), MAKEIID(122, 1), 0, OSP_COMPRESS_SUPPORT, 0, 0));
    std::vector<u8> answer = peer.ReadNonEcho();
    ASSERT_EQ(answer.size(), 39u);
    EXPECT_EQ((answer[18] << 8) | answer[19], OSP_COMPRESS_SUPPORT);
    ASSERT_TRUE(WaitFor([&] {
        ScreenCapture::Get().Clear();
        OspNodeShow();
        OspPrintf(1, 0, "show-done\n");
        WaitFor([] { return ScreenCapture::Get().Contains("show-done"); });
        return ScreenCapture::Get().Contains("msg compression=TRUE");
    }));
    std::vector<u8> zeros(100, 0);
    ASSERT_EQ(OspPost(MAKEIID(50, 1), 1000, zeros.data(), 100, node, MAKEIID(kApp, 1)), 0);
    std::vector<u8> m = peer.ReadNonEcho();
    ASSERT_GT(m.size(), 43u);
    EXPECT_EQ((m[18] << 8) | m[19], 547);  // OSP_COMPRESS_MSG
    size_t len = (m[20] << 8) | m[21];
    EXPECT_EQ(len, m.size() - 39);
    EXPECT_LT(len, 100u);
    EXPECT_EQ(std::vector<u8>(m.begin() + 39, m.begin() + 43), (std::vector<u8>{0xE8, 0x03, 0x64, 0x00}));
    u8 out[200];
    uLongf olen = sizeof out;
    ASSERT_EQ(uncompress(out, &olen, m.data() + 43, len - 4), Z_OK);
    EXPECT_EQ(olen, 100u);
    EXPECT_EQ(std::vector<u8>(out, out + olen), zeros);
    // A body that does not shrink goes as it is.
    ASSERT_EQ(OspPost(MAKEIID(50, 1), 1001, "xyz", 3, node, MAKEIID(kApp, 1)), 0);
    m = peer.ReadNonEcho();
    EXPECT_EQ((m[18] << 8) | m[19], 1001);
    OspDisconnectTcpNode(node);
}

TEST_F(NodeWire, HandMadeMessagesAreReadBack) {
    RawPeer peer;
    u32 node = peer.Connect();
    ASSERT_NE(node, 0u);
    // Plain, split into single bytes.
    std::vector<u8> plain =
        Cat(WireHeader(7, 9, MAKEIID(kApp, 2), MAKEIID(60, 4), 0, 777, 5, 0), {'h', 'e', 'l', 'l', 'o'});
    for (u8 b : plain) peer.Write({b});
    // Compressed, with an alias.
    std::vector<u8> body(300, 'q');
    u8 z[400];
    uLongf zl = sizeof z;
    ASSERT_EQ(compress(z, &zl, body.data(), body.size()), Z_OK);
    std::vector<u8> packed = {0x0A, 0x03, 0x2C, 0x01};  // event 778, length 300
    packed.insert(packed.end(), z, z + zl);
    std::vector<u8> c = Cat(
        WireHeader(0, 0, MAKEIID(kApp, CInstance::BY_ALIAS), 0, 0, 547, static_cast<u16>(packed.size()), 3), packed);
    ASSERT_EQ(app->SetInstAlias(3, "cam", 3), 1);
    peer.Write(Cat(c, {'c', 'a', 'm'}));
    // A quit from a peer does not stop the application.
    peer.Write(WireHeader(0, 0, MAKEIID(kApp, 1), 0, 0, OSP_QUIT, 0, 0));
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(778) == 1; }));
    auto r = Recorder::Get().All();
    EXPECT_EQ(r[0].event, 777);
    EXPECT_EQ(r[0].ins, 2);
    EXPECT_EQ(r[0].srcnode, node);  // replaced by the local id of the node
    EXPECT_EQ(r[0].srcid, MAKEIID(60, 4));
    EXPECT_EQ(r[0].body, "hello");
    EXPECT_EQ(r[1].ins, 3);
    EXPECT_EQ(r[1].body, std::string(300, 'q'));
    OspTaskDelay(200);
    EXPECT_NE(SendQueIdFind(kApp), 0);
    OspDisconnectTcpNode(node);
}

TEST_F(NodeWire, SendWaitsForItsTaggedCompressedReplyFromItsNode) {
    RawPeer peer;
    u32 node = peer.Connect();
    ASSERT_NE(node, 0u);
    peer.ReadMessage();
    std::thread t([&] {
        std::vector<u8> req = peer.ReadNonEcho();
        ASSERT_EQ(req.size(), 39u + 4u);
        EXPECT_EQ((req[16] << 8) | req[17], 3);  // type 3
        u16 tag;
        memcpy(&tag, &req[32], 2);
        EXPECT_NE(tag, 0);
        // A reply with another tag is not the answer.
        peer.Write(Cat(WireHeader(0, 0, 0, 0, 4, OSP_SYNC_ACK_EVENT, 5, 0, static_cast<u16>(tag + 1)),
                       {'s', 't', 'a', 'l', 'e'}));
        // The answer, compressed as any message to a peer that offered compression.
        std::vector<u8> body(200, 'r');
        u8 z[300];
        uLongf zl = sizeof z;
        compress(z, &zl, body.data(), body.size());
        std::vector<u8> packed = {0x61, 0xEA, 0xC8, 0x00};  // event 60001, length 200
        packed.insert(packed.end(), z, z + zl);
        peer.Write(Cat(WireHeader(0, 0, 0, 0, 4, 547, static_cast<u16>(packed.size()), 0, tag), packed));
    });
    char buf[300];
    u16 len = 0;
    int r = OspSend(MAKEIID(50, 1), 42, "ping", 4, node, 0, 0, buf, sizeof buf, &len, 5000);
    t.join();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(len, 200);
    EXPECT_EQ(std::string(buf, len), std::string(200, 'r'));
    OspDisconnectTcpNode(node);
}

// Bad input from a peer: the node is dropped with one notice; another node goes on.
struct BadInputCase {
    const char* name;
    std::vector<u8> bytes;
    bool closeAfter;
};

// A message that gets no block is passed over whole: the next one on the stream is read.
TEST(NodeReader, MessageWithoutABlockIsPassedOverAndTheStreamStaysInStep) {
    static int calls;
    calls = 0;
    osp::COspMsgReader reader(
        [](u16 len, u8 alias) -> CMessage* { return ++calls == 1 ? nullptr : OspMsgAlloc(len, alias); });
    std::vector<u8> stream = Cat(Cat(WireHeader(0, 0, MAKEIID(kApp, 1), 0, 0, 801, 4, 2), {1, 2, 3, 4, 'a', 'b'}),
                                 Cat(WireHeader(0, 0, MAKEIID(kApp, 1), 0, 0, 802, 2, 0), {'o', 'k'}));
    size_t used = 0;
    CMessage* m = nullptr;
    CMessage h{};
    ASSERT_EQ(reader.Feed(stream.data(), stream.size(), &used, &m, &h), osp::COspMsgReader::kNoMemory);
    EXPECT_EQ(used, 39u);
    EXPECT_EQ(h.event, 801);
    size_t pos = used;
    // The skipped body may arrive in pieces.
    ASSERT_EQ(reader.Feed(stream.data() + pos, 3, &used, &m, &h), osp::COspMsgReader::kNeedMore);
    pos += used;
    ASSERT_EQ(reader.Feed(stream.data() + pos, stream.size() - pos, &used, &m, &h), osp::COspMsgReader::kMessage);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->event, 802);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m->content), m->length), "ok");
    EXPECT_EQ(pos + used, stream.size());
    EXPECT_FALSE(reader.Busy());
    osp::FreeMsg(m);
}

// A record written to the wake pair for a node goes out on that node's stream in network
// order; one for a node that does not exist is counted and dropped.
TEST_F(NodeWire, WakePairRecordsAreRelayedToTheirNode) {
    RawPeer peer;
    u32 node = peer.Connect();
    ASSERT_NE(node, 0u);
    auto record = [](u32 dstnode, u16 event, const std::string& body) {
        std::vector<u8> r(39 + body.size(), 0);  // header fields in host order
        u32 dstid = MAKEIID(kApp, 2);
        u16 len = static_cast<u16>(body.size());
        memcpy(&r[4], &dstnode, 4);
        memcpy(&r[8], &dstid, 4);
        memcpy(&r[18], &event, 2);
        memcpy(&r[20], &len, 2);
        memcpy(&r[39], body.data(), body.size());
        return r;
    };
    std::vector<u8> rec = record(node, 905, "abc");
    ASSERT_EQ(send(osp::LocalOutSock(), rec.data(), rec.size(), MSG_NOSIGNAL), static_cast<ssize_t>(rec.size()));
    std::vector<u8> m;
    do m = peer.ReadNonEcho();
    while (m.size() >= 39 && ((m[18] << 8) | m[19]) == OSP_COMPRESS_SUPPORT);
    ASSERT_EQ(m.size(), 42u);
    EXPECT_EQ((m[4] << 24) | (m[5] << 16) | (m[6] << 8) | m[7], static_cast<int>(node));
    EXPECT_EQ((m[8] << 24) | (m[9] << 16) | (m[10] << 8) | m[11], static_cast<int>(MAKEIID(kApp, 2)));
    EXPECT_EQ((m[18] << 8) | m[19], 905);
    EXPECT_EQ((m[20] << 8) | m[21], 3);
    EXPECT_EQ(std::string(m.begin() + 39, m.end()), "abc");

    u32 before = osp::g_gloFailDispNode;
    u32 missing = osp::NodeCount();
    while (OspIsValidTcpNode(missing)) --missing;
    rec = record(missing, 906, "x");
    ASSERT_EQ(send(osp::LocalOutSock(), rec.data(), rec.size(), MSG_NOSIGNAL), static_cast<ssize_t>(rec.size()));
    EXPECT_TRUE(WaitFor([&] { return osp::g_gloFailDispNode == before + 1; }));
    EXPECT_TRUE(OspIsValidTcpNode(node));
    OspDisconnectTcpNode(node);
}

TEST_F(NodeWire, BadInputDropsOnlyThatNode) {
    std::vector<u8> tooLong = WireHeader(0, 0, MAKEIID(kApp, 1), 0, 0, 5, 32769, 0);
    std::vector<u8> garbage(39, 0xFF);
    std::vector<u8> truncated(20, 0);
    std::vector<u8> midMessage = Cat(WireHeader(0, 0, MAKEIID(kApp, 1), 0, 0, 5, 100, 0), std::vector<u8>(10, 1));
    const BadInputCase cases[] = {
        {"length above the largest body", tooLong, false},
        {"garbage", garbage, false},
        {"truncated header", truncated, true},
        {"drop mid-message", midMessage, true},
    };
    RawPeer good;
    u32 keep = good.Connect();
    ASSERT_NE(keep, 0u);
    for (const auto& c : cases) {
        Recorder::Get().Clear();
        RawPeer bad;
        u32 node = bad.Connect();
        ASSERT_NE(node, 0u) << c.name;
        ASSERT_EQ(OspNodeDiscCBReg(node, kApp, 4), 0);
        bad.Write(c.bytes);
        if (c.closeAfter) bad.Close();
        ASSERT_TRUE(WaitFor([&] { return !OspIsValidTcpNode(node); })) << c.name;
        ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(OSP_DISCONNECT) >= 1; })) << c.name;
        OspTaskDelay(100);
        EXPECT_EQ(Recorder::Get().Count(OSP_DISCONNECT), 1u) << c.name;
        u32 body = 0;
        memcpy(&body, Recorder::Get().All()[0].body.data(), 4);
        EXPECT_EQ(body, node);
        // The other node still delivers.
        good.Write(Cat(WireHeader(0, 0, MAKEIID(kApp, 2), 0, 0, 900, 2, 0), {'o', 'k'}));
        EXPECT_TRUE(WaitFor([] { return Recorder::Get().Count(900) == 1; })) << c.name;
        EXPECT_TRUE(OspIsValidTcpNode(keep));
    }
    OspDisconnectTcpNode(keep);
}

TEST_F(NodeWire, SilentPeerIsDroppedAfterIntervalTimesCountWithOneNotice) {
    RawPeer peer;
    u32 before = OspNodeDisconnectCount(1);
    u32 node = peer.Connect(1, 3);
    ASSERT_NE(node, 0u);
    ASSERT_EQ(OspNodeDiscCBRegQ(node, kApp, 1), 0);
    ASSERT_EQ(OspNodeDiscCBRegQ(node, kApp, 2), 0);
    EXPECT_EQ(OspNodeDiscCBRegQ(node, kApp, 2), 1);  // duplicate
    u32 t0 = OspTickGet();
    // The peer reads the echoes but never answers them.
    std::vector<u8> echo = peer.ReadNonEcho(100);
    (void)echo;
    ASSERT_TRUE(WaitFor([&] { return !OspIsValidTcpNode(node); }, 20000));
    u32 took = OspTickGet() - t0;
    EXPECT_GE(took, 2500u);
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(OSP_DISCONNECT) == 2; }));
    OspTaskDelay(1500);
    auto r = Recorder::Get().All();
    EXPECT_EQ(Recorder::Get().Count(OSP_DISCONNECT), 2u);  // one notice per receiver
    EXPECT_EQ(OspNodeDisconnectCount(1), before + 1);
    // Registration on a node that is gone answers at once.
    EXPECT_EQ(OspNodeDiscCBReg(node, kApp, 3), 7);
    EXPECT_TRUE(WaitFor([] { return Recorder::Get().Count(OSP_DISCONNECT) == 3; }));
    EXPECT_EQ(OspNodeDiscCBReg(0, kApp, 3), 8);
}

// A node deleted while the dispatch task writes to it keeps its socket number until the
// write ends: closing it earlier would let a new socket take the number mid-send.
TEST_F(NodeWire, SocketHeldForASendIsClosedOnlyAfterItsRelease) {
    RawPeer peer;
    u32 node = peer.Connect();
    ASSERT_NE(node, 0u);
    SOCKHANDLE s = osp::NodeSocketLease(node);
    ASSERT_GE(s, 0);
    struct stat held {};
    ASSERT_EQ(fstat(s, &held), 0);
    auto same = [&] {
        struct stat now {};
        return fstat(s, &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev;
    };
    OspDisconnectTcpNode(node);
    ASSERT_FALSE(OspIsValidTcpNode(node));
    osp::NodeCloseAllSockets();
    OspTaskDelay(200);  // the post daemon's own rounds leave it open as well
    EXPECT_TRUE(same());
    osp::NodeSocketRelease(s);
    // Closed by the post daemon: the number leaves the list of sockets waiting to close
    // (read under the node lock; looking at the number itself would race with the close).
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::recursive_mutex> lk(osp::Pool().lock);
        return std::count(osp::Pool().toClose.begin(), osp::Pool().toClose.end(), s) == 0;
    }));
    EXPECT_LT(osp::NodeSocketLease(node), 0);  // a deleted node lends nothing
}

// Nodes that come and go one after another, each on the socket number the one before it
// left (once the post daemon closed it), are each read.
TEST_F(NodeWire, EachNodeOnAReusedSocketNumberIsRead) {
    std::vector<SOCKHANDLE> numbers;
    for (int round = 0; round < 4; round++) {
        RawPeer peer;
        u32 node = peer.Connect();
        ASSERT_NE(node, 0u);
        const SOCKHANDLE s = osp::NodeSocket(node);
        numbers.push_back(s);
        const u16 event = static_cast<u16>(900 + round);
        peer.Write(Cat(WireHeader(7, 9, MAKEIID(kApp, 2), MAKEIID(60, 4), 0, event, 1, 0), {'x'}));
        ASSERT_TRUE(WaitFor([&] { return Recorder::Get().Count(event) == 1; })) << "round " << round;
        OspDisconnectTcpNode(node);
        WaitFor([&] { return fcntl(s, F_GETFD) == -1; });  // closed by the daemon's next round
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_NE(std::unique(numbers.begin(), numbers.end()), numbers.end()) << "no socket number was used again";
}

// After a node's socket is closed, the nodes connected after it are still read, each as itself.
TEST_F(NodeWire, NodesAfterAClosedOneAreReadAsThemselves) {
    RawPeer a, b, c;
    u32 na = a.Connect(), nb = b.Connect(), nc = c.Connect();
    ASSERT_NE(na, 0u);
    ASSERT_NE(nb, 0u);
    ASSERT_NE(nc, 0u);
    for (RawPeer* p : {&a, &b, &c}) p->ReadMessage();  // the compression offers: no send holds a socket
    const SOCKHANDLE sa = osp::NodeSocket(na);
    OspDisconnectTcpNode(na);
    WaitFor([&] { return fcntl(sa, F_GETFD) == -1; });  // closed by the daemon's next round
    c.Write(Cat(WireHeader(7, 9, MAKEIID(kApp, 2), MAKEIID(60, 4), 0, 911, 1, 0), {'c'}));
    b.Write(Cat(WireHeader(7, 9, MAKEIID(kApp, 2), MAKEIID(60, 4), 0, 912, 1, 0), {'b'}));
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(911) == 1 && Recorder::Get().Count(912) == 1; }));
    for (const auto& r : Recorder::Get().All()) {
        if (r.event == 911) {
            EXPECT_EQ(r.srcnode, nc);
        }
        if (r.event == 912) {
            EXPECT_EQ(r.srcnode, nb);
        }
    }
    OspDisconnectTcpNode(nb);
    OspDisconnectTcpNode(nc);
}

// The node show prints the longest send and the longest receive of a message body: a body
// that arrives in two parts some time apart is measured from its first part to its last.
TEST_F(NodeWire, NodeShowPrintsTheLongestSendAndBodyReceive) {
    RawPeer peer;
    u32 node = peer.Connect();
    ASSERT_NE(node, 0u);
    std::vector<u8> m = Cat(WireHeader(7, 9, MAKEIID(kApp, 2), MAKEIID(60, 4), 0, 779, 10, 0),
                            {'s', 'l', 'o', 'w', 'b', 'o', 'd', 'y', '!', '!'});
    peer.Write(std::vector<u8>(m.begin(), m.begin() + 42));  // the header and three body bytes
    // The platform has the first part before the rest is sent.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::recursive_mutex> lk(osp::Pool().lock);
        return osp::Pool().nodes[node - 1].rcvStart != 0;
    }));
    const u32 t0 = OspTickGet();
    ASSERT_TRUE(WaitFor([&] { return OspTickGet() - t0 >= 150; }));
    peer.Write(std::vector<u8>(m.begin() + 42, m.end()));
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(779) == 1; }));
    const u32 sendBefore = osp::g_maxSendInterval.load();
    osp::g_maxSendInterval = sendBefore + 4321;  // what the sends measured, as far as the show is concerned
    ScreenCapture::Get().Clear();
    OspNodeShow();
    OspPrintf(1, 0, "show-done\n");
    ASSERT_TRUE(WaitFor([] { return ScreenCapture::Get().Contains("show-done"); }));
    const std::string text = ScreenCapture::Get().Text();
    EXPECT_NE(text.find("current max send interval " + std::to_string(sendBefore + 4321) + "\n"), std::string::npos)
        << text;
    const size_t at = text.find("current max recv interval ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_GE(std::stoul(text.substr(at + 26)), 150u) << text;
    osp::g_maxSendInterval = sendBefore;
    OspDisconnectTcpNode(node);
}
