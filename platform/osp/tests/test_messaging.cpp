// Posting, sending and the application loop within one process.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {

// Runs two applications in one process and checks how messages reach their instances. A test posts
// or sends to an instance; InstanceEntry acts on the event and then appends what it saw to g_got
// under g_m, and the test waits on that list. Since the record comes after the action, a blocked
// or sleeping instance shows nothing until it is done. The fixture creates both applications for
// each test and waits for them to end afterwards.
struct Got {
    u16 app, ins, event, type;
    u32 srcid;
    std::string body;
};
std::mutex g_m;
std::vector<Got> g_got;

// Returns a copy, so a test can walk the list while instances go on appending.
std::vector<Got> Received() {
    std::lock_guard<std::mutex> lk(g_m);
    return g_got;
}
size_t Count(u16 event) {
    size_t n = 0;
    for (auto& g : Received()) n += g.event == event;
    return n;
}

// Events understood by the test instances.
enum : u16 {
    kRecord = 1,      // record the message
    kBlock = 2,       // wait for the test's semaphore, then record
    kSleepReply = 3,  // sleep the body's milliseconds, then reply "late"
    kReply = 4,       // reply with the body
    kBusy = 5,        // become busy (state 1)
    kSendTo = 6,      // CInstance::send to the u32 in the body with time-out 500; record the result
    kReplyBig = 7,    // reply 100 bytes
};
// Created by the first SetUp and reused by later ones, so its count carries over from test to
// test.
SEMHANDLE g_block = nullptr;

class TestIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        // A message without a body may have a null content pointer; the empty literal takes its
        // place.
        std::string body(reinterpret_cast<const char*>(m->content ? m->content : reinterpret_cast<const u8*>("")),
                         m->length);
        switch (m->event) {
            case kBlock: OspSemTakeByTime(g_block, 20000); break;
            case kSleepReply: {
                u32 ms = 0;
                memcpy(&ms, m->content, 4);
                OspTaskDelay(ms);
                reply("late", 4);
                break;
            }
            case kReply: reply(m->content, m->length); break;
            case kReplyBig: {
                char big[100] = {};
                reply(big, sizeof big);
                break;
            }
            case kBusy: NextState(1); break;
            case kSendTo: {
                u32 dst = 0;
                memcpy(&dst, m->content, 4);
                char buf[64];
                u16 len = 99;
                // The four bytes are 0x05DC in little-endian order: the receiver sleeps 1500 ms
                // while this call waits 500 ms. The send therefore times out, and its result is
                // recorded as the body.
                int r = send(dst, kSleepReply, "\xdc\x05\x00\x00", 4, 0, buf, sizeof buf, &len, 500);
                body = std::to_string(r);
                break;
            }
            default: break;
        }
        // Taken only after the action: holding the lock through a sleep or a wait would stall the
        // other application and the test's own reads.
        std::lock_guard<std::mutex> lk(g_m);
        g_got.push_back({GetAppID(), GetInsID(), m->event, m->type, m->srcid, body});
    }
    // Lets a test make an instance busy directly, with no message to wait for.
    void Busy(u32 s) { NextState(s); }
};
using App3 = zTemplate<TestIns, 3, CAppNoData, 16>;

struct Messaging : ::testing::Test {
    App3* a = Keep(new App3());
    App3* b = Keep(new App3());
    void SetUp() override {
        if (!g_block) OspSemCCreate(&g_block, 0, 100);
        // Units left over from the last TearDown would let the next kBlock pass at once.
        while (OspSemTakeByTime(g_block, 0)) {
        }
        {
            std::lock_guard<std::mutex> lk(g_m);
            g_got.clear();
        }
        // The last argument is the queue length; the five places here are what the full-queue test
        // fills.
        ASSERT_EQ(a->CreateApp("appA", 201, 100, 5), 0);
        ASSERT_EQ(b->CreateApp("appB", 202, 100, 100), 0);
    }
    void TearDown() override {
        // Wakes an instance still held in kBlock, so that its application can get to the quit
        // message.
        for (int i = 0; i < 20; i++) OspSemGive(g_block);
        OspPost(MAKEIID(201, 0), OSP_QUIT);
        OspPost(MAKEIID(202, 0), OSP_QUIT);
        // Without this wait the next SetUp could create applications under numbers still in use.
        WaitFor([] { return SendQueIdFind(201) == 0 && SendQueIdFind(202) == 0; });
    }
};

}  // namespace

TEST_F(Messaging, BodyLimitIs32768) {
    std::vector<u8> body(32769, 'x');
    EXPECT_EQ(OspPost(MAKEIID(202, 1), kRecord, body.data(), 32768), 0);
    EXPECT_EQ(OspPostMsg(MAKEIID(202, 1), kRecord, body.data(), 32769, 0, 0, 0, 1, 0, 2000), 1);
    EXPECT_TRUE(WaitFor([] { return Count(kRecord) == 1; }));
    EXPECT_EQ(Received()[0].body.size(), 32768u);
    EXPECT_EQ(OspPost(MAKEIID(300, 1), kRecord), 1);  // no such application
}

TEST_F(Messaging, FullQueueDropsTheSixthPost) {
    ASSERT_EQ(OspPost(MAKEIID(201, 1), kBlock), 0);
    // The blocking message must have left the queue first, or it would take one of the five places
    // and the fifth post below would fail.
    ASSERT_TRUE(WaitFor([&] { return a->GetMsgWaitingNum() == 0 && a->msgProcessed == 1; }));
    for (int i = 0; i < 5; i++) EXPECT_EQ(OspPost(MAKEIID(201, 1), kRecord), 0) << i;
    ScreenCapture::Get().Clear();
    EXPECT_EQ(OspPost(MAKEIID(201, 1), kRecord), 1);
    EXPECT_EQ(a->msgdropped, 1u);
    EXPECT_TRUE(WaitFor([] { return ScreenCapture::Get().Contains("Osp: postmsg, app 201's message dropped\n"); }));
    OspSemGive(g_block);
    EXPECT_TRUE(WaitFor([] { return Count(kRecord) == 5; }));
}

TEST_F(Messaging, IdleSearchStartsAfterTheCursor) {
    // Indexes 1 and 2 are instances 2 and 3. With the cursor at 1 the search passes both, wraps
    // round and picks instance 1, so the cursor ends at 1 again.
    b->instances[1].Busy(1);
    b->instances[2].Busy(1);
    b->wLastIdleInstID = 1;
    ASSERT_EQ(OspPost(MAKEIID(202, CInstance::ANY_IDLE), kRecord, nullptr, 0, 0, MAKEIID(201, 1)), 0);
    ASSERT_TRUE(WaitFor([] { return Count(kRecord) == 1; }));
    EXPECT_EQ(Received()[0].ins, 1);
    EXPECT_EQ(b->wLastIdleInstID, 1);
    // All busy: the sender gets OSP_OVERFLOW.
    b->instances[0].Busy(1);
    // The refused message goes back to its source, instance 2 of application 201, with its body
    // intact.
    ASSERT_EQ(OspPost(MAKEIID(202, CInstance::ANY_IDLE), kRecord, "ov", 2, 0, MAKEIID(201, 2)), 0);
    EXPECT_TRUE(WaitFor([] { return Count(OSP_OVERFLOW) == 1; }));
    auto g = Received();
    EXPECT_EQ(g.back().app, 201);
    EXPECT_EQ(g.back().ins, 2);
    EXPECT_EQ(g.back().body, "ov");
}

TEST_F(Messaging, BroadcastReachesBusyInstancesAndAcknowledges) {
    b->instances[0].Busy(1);
    b->instances[2].Busy(1);
    // Indexes 0 and 2 are instances 1 and 3; idle instance 2 gets nothing. Reading the list once
    // the acknowledgement is in relies on it being sent after both have run.
    ASSERT_EQ(OspPost(MAKEIID(202, CInstance::BROADCAST_ACK), kRecord, "bc", 2, 0, MAKEIID(201, 3)), 0);
    ASSERT_TRUE(WaitFor([] { return Count(OSP_BROADCASTACK) == 1; }));
    std::vector<u16> ins;
    for (auto& g : Received())
        if (g.event == kRecord) ins.push_back(g.ins);
    EXPECT_EQ(ins, (std::vector<u16>{1, 3}));
}

TEST_F(Messaging, AliasAddressingAndUnknownAlias) {
    // SetInstAlias reports success as 1, whereas the posts report it as 0.
    ASSERT_EQ(b->SetInstAlias(2, "door", 4), 1);
    ASSERT_EQ(OspPost("door", 4, 202, kRecord, "hi", 2), 0);
    // An unknown alias does not fail the post, which still returns 0. The message is dropped on
    // delivery, and "after" shows that the queue moved on.
    ASSERT_EQ(OspPost("none", 4, 202, kRecord, "lost", 4), 0);
    ASSERT_EQ(OspPost(MAKEIID(202, 3), kRecord, "after", 5), 0);
    ASSERT_TRUE(WaitFor([] { return Count(kRecord) == 2; }));
    auto g = Received();
    EXPECT_EQ(g[0].ins, 2);
    EXPECT_EQ(g[0].body, "hi");
    EXPECT_EQ(g[1].body, "after");
}

TEST_F(Messaging, OspSendReplyAndLimits) {
    char buf[64] = {};
    u16 len = 0;
    EXPECT_EQ(OspSend(MAKEIID(202, 1), kReply, "pong", 4, 0, 0, 0, buf, sizeof buf, &len, 5000), 0);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(std::string(buf, 4), "pong");
    // No reply set: acknowledged with length 0.
    len = 99;
    // The 99 set beforehand proves that the call writes the length even without a reply.
    EXPECT_EQ(OspSend(MAKEIID(202, 1), kRecord, nullptr, 0, 0, 0, 0, buf, sizeof buf, &len, 5000), 0);
    EXPECT_EQ(len, 0);
    // Too large for the buffer: 4 and the true length.
    EXPECT_EQ(OspSend(MAKEIID(202, 1), kReplyBig, nullptr, 0, 0, 0, 0, buf, 10, &len, 5000), 4);
    EXPECT_EQ(len, 100);
    // Application 399 does not exist, which gives 1 and not the 3 of a time-out.
    EXPECT_EQ(OspSend(MAKEIID(399, 1), kReply, "x", 1, 0, 0, 0, buf, sizeof buf, &len, 500), 1);
}

TEST_F(Messaging, LateReplyDoesNotAnswerTheNextSend) {
    char buf[16] = {};
    u16 len = 0;
    u32 ms = 800;
    // A sleep of 800 ms against a wait of 200 ms gives 3 and leaves about 600 ms before the late
    // reply.
    EXPECT_EQ(OspSend(MAKEIID(202, 1), kSleepReply, &ms, 4, 0, 0, 0, buf, sizeof buf, &len, 200), 3);
    // The slow reply arrives while this request waits for its own.
    EXPECT_EQ(OspSend(MAKEIID(202, 2), kReply, "fresh", 5, 0, 0, 0, buf, sizeof buf, &len, 5000), 0);
    EXPECT_EQ(std::string(buf, len), "fresh");
}

TEST_F(Messaging, InstanceSendTimesOutAndKeepsOrderOfOthers) {
    u32 dst = MAKEIID(202, 1);  // sleeps 1500 ms before replying
    ASSERT_EQ(OspPost(MAKEIID(201, 1), kSendTo, &dst, 4), 0);
    OspTaskDelay(100);
    // Both records are posted while instance 1 waits in send. They must be handled after it and in
    // posting order, so the list starts with kSendTo, "one", "two".
    ASSERT_EQ(OspPost(MAKEIID(201, 2), kRecord, "one", 3), 0);
    ASSERT_EQ(OspPost(MAKEIID(201, 2), kRecord, "two", 3), 0);
    ASSERT_TRUE(WaitFor([] { return Count(kRecord) == 2; }));
    auto g = Received();
    ASSERT_GE(g.size(), 3u);
    EXPECT_EQ(g[0].event, kSendTo);
    EXPECT_EQ(g[0].body, "3");
    EXPECT_EQ(g[1].body, "one");
    EXPECT_EQ(g[2].body, "two");
    // The late acknowledgement that follows is dropped, not delivered.
    OspTaskDelay(1700);
    // The 1700 ms delay alone outlasts the receiver's 1500 ms sleep, so its reply has gone out by
    // now.
    EXPECT_EQ(Count(kRecord), 2u);
}
