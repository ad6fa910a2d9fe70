// What two processes do over one node, whatever carries it (TCP or a SOCKS5 proxy).
#ifndef PLATFORM_OSP_TESTS_TWO_PROCESS_SCENARIO_H
#define PLATFORM_OSP_TESTS_TWO_PROCESS_SCENARIO_H

#include <cstring>

#include "platform/osp/tests/node_test_support.h"
#include "platform/osp/tests/peer_process.h"

namespace osptest {

constexpr u16 kLocalApp = 70, kPeerApp = 60;
enum : u16 { kEcho = 100, kEchoed = 101, kSync = 102, kBusy = 103, kSleepReply = 104, kSilence = 105, kBigReply = 106 };
enum : u16 { kDoSend = 500 };  // our instance sends kBigReply to the peer and records the result

// Records messages like RecIns and, on kDoSend, makes a synchronous send from inside the
// instance to the node in the body.
class SenderIns : public RecIns {
public:
    void InstanceEntry(CMessage* m) override {
        if (m->event == kDoSend) {
            u32 node = 0;
            memcpy(&node, m->content, 4);
            char buf[4000];
            u16 len = 0;
            int r = send(MAKEIID(kPeerApp, 1), kBigReply, nullptr, 0, node, buf, sizeof buf, &len, 5000);
            bool ok = r == 0 && len == 2000 && std::string(buf, len) == std::string(2000, 'z');
            Recorder::Get().Add({GetInsID(), kDoSend, 0, 0, 0, ok ? "ok" : "bad:" + std::to_string(r)});
            return;
        }
        RecIns::InstanceEntry(m);
    }
};
using SenderApp = zTemplate<SenderIns, 4, CAppNoData, 16>;

struct PeerFixture : ::testing::Test {
    ChildProcess child;
    u16 peerPort = 0;
    SenderApp* app = Keep(new SenderApp());
    void SetUp() override {
        Recorder::Get().Clear();
        ASSERT_EQ(app->CreateApp("local", kLocalApp, 100, 500), 0);
        ASSERT_TRUE(child.Start({BinDir() + "/osp_peer"}));
        std::string l = child.ReadTagged("PORT ");
        ASSERT_FALSE(l.empty());
        peerPort = static_cast<u16>(std::stoi(l));
    }
    void TearDown() override {
        child.Stop();
        OspPost(MAKEIID(kLocalApp, 0), OSP_QUIT);
        WaitFor([] { return SendQueIdFind(kLocalApp) == 0; });
    }
};

inline size_t CountFrom(u16 event, u32 srcid) {
    size_t n = 0;
    for (auto& r : Recorder::Get().All()) n += r.event == event && r.srcid == srcid;
    return n;
}

// The whole exchange over an established node.
inline void RunScenario(u32 node) {
    ASSERT_NE(node, 0u);
    ASSERT_NE(node, static_cast<u32>(-1));
    ASSERT_EQ(OspNodeDiscCBReg(node, kLocalApp, 4), 0);
    // Post and echo.
    ASSERT_EQ(OspPost(MAKEIID(kPeerApp, 1), kEcho, "hello", 5, node, MAKEIID(kLocalApp, 1)), 0);
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(kEchoed) == 1; }));
    EXPECT_EQ(Recorder::Get().All()[0].body, "hello");
    EXPECT_EQ(Recorder::Get().All()[0].srcnode, node);
    // Alias addressing: the peer's instance 2 answers.
    ASSERT_EQ(OspPost("peer-two", 8, kPeerApp, kEcho, "al", 2, node, MAKEIID(kLocalApp, 2)), 0);
    ASSERT_TRUE(WaitFor([] { return CountFrom(kEchoed, MAKEIID(kPeerApp, 2)) == 1; }));
    // Synchronous request with its reply.
    char buf[64] = {};
    u16 len = 0;
    EXPECT_EQ(OspSend(MAKEIID(kPeerApp, 1), kSync, "abc", 3, node, 0, 0, buf, sizeof buf, &len, 5000), 0);
    EXPECT_EQ(std::string(buf, len), "ack:abc");
    // Time-out, then the next request gets its own reply, not the late one.
    u32 ms = 1500;
    EXPECT_EQ(OspSend(MAKEIID(kPeerApp, 3), kSleepReply, &ms, 4, node, 0, 0, buf, sizeof buf, &len, 300), 3);
    EXPECT_EQ(OspSend(MAKEIID(kPeerApp, 4), kSync, "x", 1, node, 0, 0, buf, sizeof buf, &len, 5000), 0);
    EXPECT_EQ(std::string(buf, len), "ack:x");
    // Idle search and broadcast with acknowledgement.
    ASSERT_EQ(OspPost(MAKEIID(kPeerApp, 1), kBusy, nullptr, 0, node), 0);
    ASSERT_EQ(OspPost(MAKEIID(kPeerApp, 3), kBusy, nullptr, 0, node), 0);
    ASSERT_EQ(OspPost(MAKEIID(kPeerApp, CInstance::ANY_IDLE), kEcho, "idle", 4, node, MAKEIID(kLocalApp, 3)), 0);
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(kEchoed) == 3; }));
    u32 idleFrom = 0;
    for (auto& r : Recorder::Get().All())
        if (r.body == "idle") idleFrom = r.srcid;
    EXPECT_TRUE(idleFrom == MAKEIID(kPeerApp, 2) || idleFrom == MAKEIID(kPeerApp, 4)) << std::hex << idleFrom;
    ASSERT_EQ(OspPost(MAKEIID(kPeerApp, CInstance::BROADCAST_ACK), kEcho, "bc", 2, node, MAKEIID(kLocalApp, 3)), 0);
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(OSP_BROADCASTACK) == 1; }));
    EXPECT_TRUE(WaitFor([] { return CountFrom(kEchoed, MAKEIID(kPeerApp, 1)) == 2; }));
    EXPECT_TRUE(WaitFor([] { return CountFrom(kEchoed, MAKEIID(kPeerApp, 3)) == 1; }));
    // Compression: a compressible body both ways, and a compressed acknowledgement read
    // by a waiting instance.
    ASSERT_TRUE(WaitFor([] {
        ScreenCapture::Get().Clear();
        OspNodeShow();
        OspPrintf(1, 0, "show-done\n");
        WaitFor([] { return ScreenCapture::Get().Contains("show-done"); });
        return ScreenCapture::Get().Contains("msg compression=TRUE");
    }));
    std::string big(20000, 'a');
    ASSERT_EQ(
        OspPost(MAKEIID(kPeerApp, 2), kEcho, big.data(), static_cast<u16>(big.size()), node, MAKEIID(kLocalApp, 1)), 0);
    ASSERT_TRUE(WaitFor([&] {
        for (auto& r : Recorder::Get().All())
            if (r.body == big) return true;
        return false;
    }));
    ASSERT_EQ(OspPost(MAKEIID(kLocalApp, 1), kDoSend, &node, 4), 0);
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(kDoSend) == 1; }));
    for (auto& r : Recorder::Get().All()) {
        if (r.event == kDoSend) {
            EXPECT_EQ(r.body, "ok");
        }
    }
    // A silent peer: dropped after interval x count seconds, one notice.
    ASSERT_TRUE(OspSetHBParam(node, 1, 3));
    ASSERT_EQ(OspPost(MAKEIID(kPeerApp, 1), kSilence, nullptr, 0, node), 0);
    ASSERT_TRUE(WaitFor([&] { return !OspIsValidTcpNode(node); }, 30000));
    ASSERT_TRUE(WaitFor([] { return Recorder::Get().Count(OSP_DISCONNECT) == 1; }));
    OspTaskDelay(1500);
    EXPECT_EQ(Recorder::Get().Count(OSP_DISCONNECT), 1u);
}

}  // namespace osptest

#endif
