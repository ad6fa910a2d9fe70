#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synopsis/condenser/oa_mempool.h"
#include "synopsis/condenser/tests/alloc_fault.h"

using namespace condenser;

namespace {

struct PoolGuard {
    TOAMemPool* p;
    explicit PoolGuard(int32_t size = MIN_MEMPOOL_SIZE, int32_t align = 4) : p(OACreateMemPool(size, align)) {}
    ~PoolGuard() { OADestroyMemPool(p); }
};

std::vector<int32_t> FreeSizes(TOAMemPool* p) {
    std::vector<int32_t> v;
    for (TOAMemNode* n = p->tFreeList.ptHead; n; n = n->ptNext) v.push_back(n->l32Size);
    return v;
}

}  // namespace

TEST(MemPool, CreateRefusesSmallSizeAndBadAlignment) {
    EXPECT_EQ(OACreateMemPool(MIN_MEMPOOL_SIZE - 1, 4), nullptr);
    for (int32_t align : {0, -4, 6}) EXPECT_EQ(OACreateMemPool(MIN_MEMPOOL_SIZE, align), nullptr) << align;
    for (int32_t align : {4, 8, 16, 32, 64}) {
        PoolGuard g(MIN_MEMPOOL_SIZE + 3, align);
        ASSERT_NE(g.p, nullptr);
        EXPECT_EQ(g.p->l32MemPoolFlag, MEMLIST_MEMPOOL_IS_VALID);
        EXPECT_EQ(g.p->l32TotalSize % align, 0);
        EXPECT_EQ(g.p->l32TotalSize, g.p->l32FreeSize);
        EXPECT_EQ(g.p->l32MaxSize, g.p->l32TotalSize);
        void* b = OAMallocBuff(g.p, 5);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % align, 0u) << align;
    }
}

TEST(MemPool, SmallRemainderTakesWholeNodeLargerRemainderStaysFree) {
    PoolGuard g;
    const int32_t ns = OANodeSize(4);
    const int32_t total = g.p->l32MaxSize;
    // Leave exactly ns - 4 bytes: the whole node is handed out with its larger size.
    void* whole = OAMallocBuff(g.p, total - ns - (ns - 4));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(OANodeOf(whole)->l32Size, total);
    EXPECT_EQ(g.p->l32FreeSize, 0);
    EXPECT_EQ(g.p->l32MaxSize, 0);
    EXPECT_EQ(OAFreeBuff(whole), 1);
    EXPECT_EQ(g.p->l32MaxSize, total);
    // Leave exactly ns bytes: the remainder stays on the free list.
    void* part = OAMallocBuff(g.p, total - 2 * ns);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(FreeSizes(g.p), std::vector<int32_t>{ns});
    EXPECT_EQ(g.p->l32MaxSize, ns);
    EXPECT_EQ(OAMallocBuff(g.p, ns + 4), nullptr);  // fails at the size check
}

TEST(MemPool, FreeInAnyOrderMergesBackToOneNode) {
    PoolGuard g;
    const int32_t before = g.p->l32FreeSize;
    for (std::vector<int> order : {std::vector<int>{0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}}) {
        void* n[3] = {OAMallocBuff(g.p, 100), OAMallocBuff(g.p, 200), OAMallocBuff(g.p, 300)};
        for (void* p : n) ASSERT_NE(p, nullptr);
        for (int i : order) EXPECT_EQ(OAFreeBuff(n[i]), 1);
        EXPECT_EQ(FreeSizes(g.p), std::vector<int32_t>{before});
        EXPECT_EQ(g.p->l32FreeSize, before);
        EXPECT_EQ(g.p->l32MaxSize, before);
        EXPECT_EQ(g.p->tUsedList.l32ListLen, 0);
    }
}

TEST(MemPool, BestFitPrefersExactThenSmallestThenFirst) {
    PoolGuard g;
    const int32_t ns = OANodeSize(4);
    // Carve holes of 64, 96, 96 data bytes separated by kept nodes.
    std::vector<void*> keep, holes;
    for (int32_t sz : {64, 96, 96}) {
        keep.push_back(OAMallocBuff(g.p, 16));
        holes.push_back(OAMallocBuff(g.p, sz));
    }
    keep.push_back(OAMallocBuff(g.p, 16));
    for (void* h : holes) ASSERT_EQ(OAFreeBuff(h), 1);
    // Free list in address order: the big remainder, then the holes 96, 96, 64 (nodes are
    // carved from the top down). Node sizes compare with the request plus one header.
    void* exact = OAMallocBuff(g.p, 96 - ns);
    EXPECT_EQ(exact, holes[2]);  // the first exact fit, taken whole
    void* small = OAMallocBuff(g.p, 4);
    EXPECT_EQ(small, holes[0]);  // the smallest larger node; its remainder is below a header
    EXPECT_EQ(OANodeOf(small)->l32Size, 64);
    for (void* p : keep) EXPECT_EQ(OAFreeBuff(p), 1);
    EXPECT_EQ(OAFreeBuff(exact), 1);
    EXPECT_EQ(OAFreeBuff(small), 1);
    EXPECT_EQ(FreeSizes(g.p).size(), 1u);
}

TEST(MemPool, EqualSizesSplitTheOneNearerTheHead) {
    PoolGuard g;
    void* a = OAMallocBuff(g.p, 16);
    void* h1 = OAMallocBuff(g.p, 200);
    void* b = OAMallocBuff(g.p, 16);
    void* h2 = OAMallocBuff(g.p, 200);
    void* c = OAMallocBuff(g.p, 16);
    ASSERT_EQ(OAFreeBuff(h1), 1);
    ASSERT_EQ(OAFreeBuff(h2), 1);
    // h2 lies below h1 (nodes are carved from the end), so it is nearer the head.
    ASSERT_LT(h2, h1);
    void* x = OAMallocBuff(g.p, 8);
    EXPECT_EQ(static_cast<uint8_t*>(x) + 8, static_cast<uint8_t*>(h2) + 200);
    for (void* p : {a, b, c, x}) EXPECT_EQ(OAFreeBuff(p), 1);
}

TEST(MemPool, BadPointersAreRefusedWithoutHarm) {
    PoolGuard g;
    EXPECT_EQ(OAMallocBuff(nullptr, 4), nullptr);
    EXPECT_EQ(OAMallocBuff(g.p, 0), nullptr);
    EXPECT_EQ(OAMallocBuff(g.p, -5), nullptr);
    EXPECT_EQ(OAMallocBuff(g.p, INT32_MAX), nullptr);
    EXPECT_EQ(OAFreeBuff(nullptr), -1);
    alignas(16) uint8_t fake[128] = {};
    EXPECT_EQ(OAListCheckNode(fake + 64), OA_NODE_BAD_FLAG);
    EXPECT_EQ(OAFreeBuff(fake + 64), -1);
    void* p = OAMallocBuff(g.p, 32);
    const int32_t freeBytes = g.p->l32FreeSize;
    EXPECT_EQ(OAFreeBuff(p), 1);
    EXPECT_EQ(OAFreeBuff(p), -1);  // a second free is refused
    EXPECT_GT(g.p->l32FreeSize, freeBytes);
    EXPECT_EQ(FreeSizes(g.p).size(), 1u);
}

TEST(MemPool, ListCheckCodesAndTheirMessages) {
    PoolGuard g;
    TOAMemPool dead{};
    dead.l32MemPoolFlag = 5;
    const TOAList bad{1, g.p, nullptr, nullptr, 0};
    const TOAList noPool{MEMLIST_LIST_MEMPOOLADDR_IS_VALID, nullptr, nullptr, nullptr, 0};
    const TOAList deadPool{MEMLIST_LIST_MEMPOOLADDR_IS_VALID, &dead, nullptr, nullptr, 0};
    const TOAList good{MEMLIST_LIST_MEMPOOLADDR_IS_VALID, g.p, nullptr, nullptr, 0};
    char noPoolText[64];
    snprintf(noPoolText, sizeof noPoolText, "pvList[0x%p] is not from the MemPool!\n",
             static_cast<const void*>(&noPool));
    const struct {
        const TOAList* list;
        int32_t code;
        std::string message;
    } cases[] = {
        {nullptr, OA_LIST_NULL, "pvList == NULL!\n"},
        {&bad, OA_LIST_BAD_FLAG, "ptList->l32ListFlag[1] != MEMLIST_LIST_MEMPOOLADDR_IS_VALID[30370]!\n"},
        {&noPool, OA_LIST_NO_POOL, noPoolText},
        {&deadPool, OA_POOL_BAD_FLAG, "ptMemPool->l32MemPoolFlag[5] != MEMLIST_MEMPOOL_IS_VALID[30371]!\n"},
        {&good, OA_LIST_VALID, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(OAListCheck(c.list), c.code) << c.message;
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    EXPECT_EQ(OAListCheckNode(nullptr), OA_NODE_NULL);
}

// A block the system refuses is taken as two halves, and a refused half as two quarters,
// keeping what was had; a pool that would need more blocks than its table fails cleanly.
TEST(MemPool, ARefusedBlockIsTakenInHalvesKeepingTheBlocksAlreadyHad) {
    AllocFault::Install();
    constexpr int32_t kSize = 8 * MIN_MEMPOOL_SIZE;
    const int32_t h = OANodeSize(8);
    auto round8 = [](int32_t v) { return (v + 7) / 8 * 8; };
    const int32_t half = round8((kSize + h) / 2), quarter = round8((half + h) / 2);
    const struct {
        const char* what;
        int32_t size;
        u32 above;
        int skip;  // the half refused once after this many halves (-1: none)
        std::vector<int32_t> blocks;
    } cases[] = {
        {"whole", kSize, UINT32_MAX, -1, {kSize}},
        {"halves", kSize, u32(kSize), -1, {half, half}},
        {"a refused second half", kSize, u32(kSize), 1, {half, quarter, quarter}},
        // Blocks below 2 MiB only: 128 of them would be needed.
        {"more blocks than the table", 128 * MIN_MEMPOOL_SIZE, u32(2 * MIN_MEMPOOL_SIZE), -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AllocFault::above = c.above;
        if (c.skip >= 0) AllocFault::skip = c.skip, AllocFault::size = u32(half + h);
        TOAMemPool* p = OACreateMemPool(c.size, 8);
        AllocFault::Reset();
        if (c.blocks.empty()) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        std::vector<int32_t> sizes;
        for (int32_t i = 0; i < p->l32BlockNum; ++i) sizes.push_back(static_cast<TOAMemNode*>(p->apvBlock[i])->l32Size);
        EXPECT_EQ(sizes, c.blocks);
        EXPECT_EQ(p->l32MaxSize, c.blocks.front());
        int32_t total = 0;
        for (int32_t b : c.blocks) total += b;
        EXPECT_EQ(p->l32TotalSize, total);
        EXPECT_EQ(p->l32FreeSize, total);
        OADestroyMemPool(p);
    }
}
