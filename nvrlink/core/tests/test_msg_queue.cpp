// Result queue delivery through the handler interface, and the block allocator.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/data/slot_alloc.h"

namespace {

// Exercises the result queue through a fake handler and the block allocator that supplies its
// buffers. MessageProc puts an item in the queue and wakes the handler; repeated GetNvrMessage
// calls then deliver it window by window through Send and return 0 once the queue is empty. For an
// item with a buffer, the queue finally sends message 6060 to the handler's own window, and
// whoever receives that must free the block. The handler's invalid and full sets let a test make
// windows disappear or refuse messages.
struct FakeHandler : CMsgHandler {
    struct Sent {
        uintptr_t wnd;
        uint32_t msg;
        uintptr_t wp, lp;
    };
    std::vector<Sent> sent;
    std::set<uintptr_t> invalid;
    // Windows whose Send returns 0; the refused attempt is not recorded in sent.
    std::set<uintptr_t> full;
    // Text as it read at the moment of delivery, copied because the block may be freed or reused
    // later.
    std::vector<std::string> bufferSeen;
    int wakes = 0;
    int Send(uintptr_t w, uint32_t m, uintptr_t wp, uintptr_t lp) override {
        if (full.count(w)) return 0;
        sent.push_back({w, m, wp, lp});
        // Only message 5115 carries text in these tests; for others lp may be a plain number such
        // as 1, which must not be read as an address.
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
        // The window that receives the 6060 messages returning a buffer.
        h.m_hWnd = 0x900;
        q->m_pHandler = &h;
    }
    void TearDown() override {
        // The handler is a member of the fixture and dies with it, so the queue lets go of it
        // before it is destroyed.
        q->m_pHandler = nullptr;
        CMsgQueue::Destroy();
    }
    TMsgItemNode Item(std::initializer_list<uintptr_t> wnds, uint16_t msg = 5051) {
        // Zeroed, so unused ahWnd entries are 0 and count as no window, and wBufLen is 0 unless a
        // test sets it.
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
    // Three calls returned 1 although only two windows were served; 0 comes only when nothing is
    // left in the queue.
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
    // Changed after MessageProc has returned and before any delivery, so "devices" can only reach
    // the windows from a copy made inside MessageProc.
    strcpy(caller, "changed");
    while (GetNvrMessage(q)) {
    }
    ASSERT_EQ(h.sent.size(), 3u);
    EXPECT_EQ(h.bufferSeen, (std::vector<std::string>{"devices", "devices"}));
    // Both windows get the same block, so it may not be released until the last of them has been
    // served.
    EXPECT_EQ(h.sent[0].lp, h.sent[1].lp);
    EXPECT_NE(h.sent[0].lp, reinterpret_cast<uintptr_t>(caller));
    EXPECT_EQ(h.sent[2].wnd, 0x900u);
    EXPECT_EQ(h.sent[2].msg, 6060u);
    // The 6060 message carries the buffer length, here 16, in wParam and the block's address in
    // lParam.
    EXPECT_EQ(h.sent[2].wp, sizeof(caller));
    CSlotAlloc::Instance()->Free(reinterpret_cast<void*>(h.sent[2].lp));
}

TEST_F(MsgQueueTest, ZeroLengthSendBecomesPostAndNoWindowItemIsRemoved) {
    TMsgItemNode it = Item({});
    it.wSendMode = MSG_MODE_SEND;
    it.wBufLen = 0;
    ASSERT_EQ(q->MessageProc(&it), 0);
    // MessageProc changes the mode in the caller's own item.
    EXPECT_EQ(it.wSendMode, MSG_MODE_POST);
    // With no window to serve, a single call removes the item without sending anything.
    EXPECT_EQ(GetNvrMessage(q), 1);
    EXPECT_TRUE(h.sent.empty());
    EXPECT_EQ(GetNvrMessage(q), 0);
}

// A window reads its fixed record (here the two state records of the DDNS notice, 2 x 4,355
// bytes) from whatever the NVR sent: a short, exact or long body reads as the body then zeros,
// and an empty one reaches the window with no buffer at all.
TEST_F(MsgQueueTest, WindowsReadTheirWholeRecordFromShortExactAndLongBodies) {
    constexpr size_t kRecord = 2 * 4355;
    struct TCase {
        size_t body;
    };
    // The sizes lie on both sides of the 8,710-byte record, and 0xFFFF is the largest length the
    // 16-bit wBufLen can hold.
    for (const TCase c : {TCase{1}, TCase{100}, TCase{kRecord - 1}, TCase{kRecord}, TCase{20000}, TCase{0xFFFF}}) {
        std::vector<uint8_t> body(c.body, 0xA5);
        TMsgItemNode it = Item({0x301}, 5200);
        it.wSendMode = MSG_MODE_SEND;
        it.dwLParam = reinterpret_cast<uintptr_t>(body.data());
        it.wBufLen = uint16_t(c.body);
        h.sent.clear();
        ASSERT_EQ(q->MessageProc(&it), 0);
        body.assign(body.size(), 0);  // the caller's buffer goes on to other uses
        while (GetNvrMessage(q)) {
        }
        ASSERT_EQ(h.sent.size(), 2u) << c.body;
        const auto* rec = reinterpret_cast<const uint8_t*>(h.sent[0].lp);
        // Reads at least a whole record however short the body was: for a body of 1 byte that is
        // 0xA5 followed by 8,709 zeros, so the block must be larger than the body.
        std::vector<uint8_t> read(rec, rec + std::max(kRecord, c.body));  // as the window does
        size_t wrong = 0;
        for (size_t i = 0; i < read.size(); i++) wrong += read[i] != (i < c.body ? 0xA5 : 0);
        EXPECT_EQ(wrong, 0u) << c.body;
        // wParam reports the length of the body, not of the zero-filled block.
        EXPECT_EQ(h.sent[1].wp, c.body);
        CSlotAlloc::Instance()->Free(reinterpret_cast<void*>(h.sent[1].lp));
    }
    // An empty body: no address of a buffer that is gone.
    uint8_t gone[4] = {};
    TMsgItemNode it = Item({0x301}, 5200);
    it.wSendMode = MSG_MODE_SEND;
    it.dwLParam = reinterpret_cast<uintptr_t>(gone);
    h.sent.clear();
    ASSERT_EQ(q->MessageProc(&it), 0);
    while (GetNvrMessage(q)) {
    }
    // No block was taken for the empty body, so no 6060 message follows the delivery.
    ASSERT_EQ(h.sent.size(), 1u);
    EXPECT_EQ(h.sent[0].lp, 0u);
}

TEST_F(MsgQueueTest, FullWindowBlocksLaterItemsUntilItAccepts) {
    TMsgItemNode a = Item({0x301}, 5051), b = Item({0x302}, 5053);
    h.full.insert(0x301);
    q->MessageProc(&a);
    q->MessageProc(&b);
    // A blocked item stays at the head and the call still returns 1, so a loop running until 0
    // would never end here; hence the fixed count.
    for (int i = 0; i < 3; i++) EXPECT_EQ(GetNvrMessage(q), 1);
    // 0x302 would accept its message, but it must wait behind the item for 0x301, which keeps the
    // order across windows.
    EXPECT_TRUE(h.sent.empty());
    h.full.clear();
    while (GetNvrMessage(q)) {
    }
    ASSERT_EQ(h.sent.size(), 2u);
    EXPECT_EQ(h.sent[0].msg, 5051u);
    EXPECT_EQ(h.sent[1].msg, 5053u);
}

// Writers on several threads while the pump drains: the queue runs empty and fills again
// many times, so writers that link behind the last node race the pump taking it.
TEST_F(MsgQueueTest, ConcurrentWritersLoseNothingAndKeepTheirOrder) {
    struct Recorder : CMsgHandler {
        // Written by the pump thread alone and read here only after its join, so it needs no lock.
        std::vector<uint32_t> got;  // wParam of each item, first window only
        int Send(uintptr_t w, uint32_t, uintptr_t wp, uintptr_t) override {
            // Each item goes to two windows; counting both would double the total.
            if (w == 0x401) got.push_back((uint32_t)wp);
            return 1;
        }
        const char* GetMsgName(uint32_t) override { return ""; }
        int IsWndValid(uintptr_t) override { return 1; }
        void Wake(CMsgQueue*) override {}
    } rec;
    q->m_pHandler = &rec;
    constexpr int kWriters = 4, kItems = 3000;
    std::atomic<int> writersDone{0};
    // The writer count is tested before IsEmpty. Once all writers are done nothing can be added,
    // so an empty queue is then final; in the opposite order a late item could be missed.
    std::thread pump([&] {
        while (writersDone.load() < kWriters || !q->IsEmpty()) GetNvrMessage(q);
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; w++) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kItems; i++) {
                TMsgItemNode it = Item({0x401, 0x402});
                // Writer in the upper half, sequence number in the lower: item 5 of writer 2 is
                // 0x20005. 3,000 items fit in 16 bits.
                it.dwWParam = ((uint32_t)w << 16) | (uint32_t)i;
                EXPECT_EQ(q->MessageProc(&it), 0);
                if (i % 64 == 0) std::this_thread::yield();
            }
            writersDone++;
        });
    }
    for (std::thread& t : writers) t.join();
    pump.join();
    ASSERT_EQ(rec.got.size(), (size_t)kWriters * kItems);
    std::vector<int> next(kWriters, 0);
    // Writers may interleave freely; only the numbers of one writer have to rise without a gap.
    for (uint32_t wp : rec.got) {
        int w = (int)(wp >> 16);
        ASSERT_EQ((int)(wp & 0xFFFF), next[w]) << "writer " << w;
        next[w]++;
    }
    // Emptied at the end, the queue takes and delivers a new item.
    TMsgItemNode last = Item({0x401});
    // Differs from every value the writers used, since the items of writer 0 stop at 2,999.
    last.dwWParam = 0xFFFF;
    ASSERT_EQ(q->MessageProc(&last), 0);
    while (GetNvrMessage(q)) {
    }
    EXPECT_EQ(rec.got.back(), 0xFFFFu);
    // rec ends with this test body, so the queue must not keep pointing at it.
    q->m_pHandler = &h;
}

TEST(SlotAlloc, SizeClassesAndReuse) {
    CSlotAlloc* a = CSlotAlloc::Instance();
    ASSERT_NE(a, nullptr);
    struct {
        // Each block holds 4 bytes fewer than its size: 28 + 4 fits in 32, while 29 + 4 = 33 needs
        // 64. The last regular request is therefore 4,092.
        uint32_t req, block;
    } cases[] = {{12, 16}, {13, 32}, {28, 32}, {29, 64}, {60, 64}, {61, 128}, {4092, 4096}};
    for (auto c : cases) EXPECT_EQ(a->BlockSize(CSlotAlloc::ClassOf(c.req)), c.block) << c.req;
    EXPECT_EQ(CSlotAlloc::ClassOf(4093), CSlotAlloc::kLargeClass);
    void* p = a->Alloc(200, 1);
    memset(p, 0x77, 200);
    a->Free(p);
    // 200 and 250 bytes share a size class, so the block just freed is handed out again.
    void* again = a->Alloc(250, 2);
    EXPECT_EQ(p, again);
    EXPECT_EQ(static_cast<uint8_t*>(again)[0], 0);  // zeroed when handed out
    a->Free(again);
    // The allocator is shared by the whole process and earlier tests may have freed large blocks,
    // so only the difference is compared.
    uint32_t before = a->LargeFreed();
    void* big = a->Alloc(5000, 3);
    a->Free(big);
    EXPECT_EQ(a->LargeFreed(), before + 1);
}
