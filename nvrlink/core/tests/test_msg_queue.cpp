// Result queue delivery through the handler interface, and the block allocator.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/data/slot_alloc.h"

namespace {

struct FakeHandler : CMsgHandler {
    struct Sent {
        uintptr_t wnd;
        uint32_t msg;
        uintptr_t wp, lp;
    };
    std::vector<Sent> sent;
    std::set<uintptr_t> invalid;
    std::set<uintptr_t> full;
    std::vector<std::string> bufferSeen;
    int wakes = 0;
    int Send(uintptr_t w, uint32_t m, uintptr_t wp, uintptr_t lp) override {
        if (full.count(w)) return 0;
        sent.push_back({w, m, wp, lp});
        if (m == 5115 && lp) bufferSeen.emplace_back(reinterpret_cast<const char*>(lp));
        return 1;
    }
    const char* GetMsgName(uint32_t) override { return ""; }
    int IsWndValid(uintptr_t w) override { return invalid.count(w) ? 0 : 1; }
    void Wake(CMsgQueue*) override { wakes++; }
};

class MsgQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        q = CMsgQueue::Instance();
        ASSERT_NE(q, nullptr);
        h.m_hWnd = 0x900;
        q->m_pHandler = &h;
    }
    void TearDown() override {
        q->m_pHandler = nullptr;
        CMsgQueue::Destroy();
    }
    TMsgItemNode Item(std::initializer_list<uintptr_t> wnds, uint16_t msg = 5051) {
        TMsgItemNode it{};
        int i = 0;
        for (uintptr_t w : wnds) it.ahWnd[i++] = w;
        it.wMsgId = msg;
        it.dwWParam = (3u << 16) | 0;
        it.dwLParam = 1;
        return it;
    }
    CMsgQueue* q = nullptr;
    FakeHandler h;
};

}  // namespace

TEST_F(MsgQueueTest, InvalidWindowSkippedOthersServedInOrder) {
    TMsgItemNode it = Item({0x101, 0x102, 0x103});
    h.invalid.insert(0x102);
    ASSERT_EQ(q->MessageProc(&it), 0);
    EXPECT_EQ(h.wakes, 1);
    EXPECT_EQ(GetNvrMessage(q), 1);
    EXPECT_EQ(GetNvrMessage(q), 1);
    EXPECT_EQ(GetNvrMessage(q), 1);  // removes the item
    EXPECT_EQ(GetNvrMessage(q), 0);
    ASSERT_EQ(h.sent.size(), 2u);
    EXPECT_EQ(h.sent[0].wnd, 0x101u);
    EXPECT_EQ(h.sent[1].wnd, 0x103u);
}

TEST_F(MsgQueueTest, SendBufferIsACopyReleasedAfterAllWindows) {
    char caller[16] = "devices";
    TMsgItemNode it = Item({0x201, 0x202}, 5115);
    it.wSendMode = MSG_MODE_SEND;
    it.dwLParam = reinterpret_cast<uintptr_t>(caller);
    it.wBufLen = sizeof(caller);
    ASSERT_EQ(q->MessageProc(&it), 0);
    strcpy(caller, "changed");
    while (GetNvrMessage(q)) {
    }
    ASSERT_EQ(h.sent.size(), 3u);
    EXPECT_EQ(h.bufferSeen, (std::vector<std::string>{"devices", "devices"}));
    EXPECT_EQ(h.sent[0].lp, h.sent[1].lp);
    EXPECT_NE(h.sent[0].lp, reinterpret_cast<uintptr_t>(caller));
    EXPECT_EQ(h.sent[2].wnd, 0x900u);
    EXPECT_EQ(h.sent[2].msg, 6060u);
    EXPECT_EQ(h.sent[2].wp, sizeof(caller));
    CSlotAlloc::Instance()->Free(reinterpret_cast<void*>(h.sent[2].lp));
}

TEST_F(MsgQueueTest, ZeroLengthSendBecomesPostAndNoWindowItemIsRemoved) {
    TMsgItemNode it = Item({});
    it.wSendMode = MSG_MODE_SEND;
    it.wBufLen = 0;
    ASSERT_EQ(q->MessageProc(&it), 0);
    EXPECT_EQ(it.wSendMode, MSG_MODE_POST);
    EXPECT_EQ(GetNvrMessage(q), 1);
    EXPECT_TRUE(h.sent.empty());
    EXPECT_EQ(GetNvrMessage(q), 0);
}

TEST_F(MsgQueueTest, FullWindowBlocksLaterItemsUntilItAccepts) {
    TMsgItemNode a = Item({0x301}, 5051), b = Item({0x302}, 5053);
    h.full.insert(0x301);
    q->MessageProc(&a);
    q->MessageProc(&b);
    for (int i = 0; i < 3; i++) EXPECT_EQ(GetNvrMessage(q), 1);
    EXPECT_TRUE(h.sent.empty());
    h.full.clear();
    while (GetNvrMessage(q)) {
    }
    ASSERT_EQ(h.sent.size(), 2u);
    EXPECT_EQ(h.sent[0].msg, 5051u);
    EXPECT_EQ(h.sent[1].msg, 5053u);
}

TEST(SlotAlloc, SizeClassesAndReuse) {
    CSlotAlloc* a = CSlotAlloc::Instance();
    ASSERT_NE(a, nullptr);
    struct {
        uint32_t req, block;
    } cases[] = {{12, 16}, {13, 32}, {28, 32}, {29, 64}, {60, 64}, {61, 128}, {4092, 4096}};
    for (auto c : cases) EXPECT_EQ(a->BlockSize(CSlotAlloc::ClassOf(c.req)), c.block) << c.req;
    EXPECT_EQ(CSlotAlloc::ClassOf(4093), CSlotAlloc::kLargeClass);
    void* p = a->Alloc(200, 1);
    memset(p, 0x77, 200);
    a->Free(p);
    void* again = a->Alloc(250, 2);
    EXPECT_EQ(p, again);
    EXPECT_EQ(static_cast<uint8_t*>(again)[0], 0);  // zeroed when handed out
    a->Free(again);
    uint32_t before = a->LargeFreed();
    void* big = a->Alloc(5000, 3);
    a->Free(big);
    EXPECT_EQ(a->LargeFreed(), before + 1);
}
