// Memory pools: size classes, reuse, double and foreign frees.
#include <cstring>
#include <thread>
#include <vector>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {
// The free and total counts of one pool, read from the pool show.
std::pair<int, int> PoolCounts(const char* label) {
    ScreenCapture::Get().Clear();
    OspMemShow();
    std::string key = std::string("  ") + label + " Free ";
    std::string t;
    WaitFor([&] {
        t = ScreenCapture::Get().Text();
        return t.find("4MBYTEStackNum") != std::string::npos;
    });
    size_t p = t.find(key);
    if (p == std::string::npos) return {-1, -1};
    int f = -1, tot = -1;
    sscanf(t.c_str() + p + key.size(), "%d, Total %d", &f, &tot);
    return {f, tot};
}
}  // namespace

TEST(OspMemPool, SizeClassesAndLimits) {
    void* a = OspAllocMem(131072);
    void* b = OspAllocMem(131073);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The block header names the pool: 128 KB and 256 KB blocks.
    EXPECT_EQ(reinterpret_cast<u32*>(a)[-6], 0xCFFDCFFDu);
    EXPECT_EQ(reinterpret_cast<u32*>(b)[-6], 0xDFFDDFFDu);
    OspFreeMem(a);
    OspFreeMem(b);
    EXPECT_EQ(OspAllocMem(4194305), nullptr);
    void* z = OspAllocMem(0);
    ASSERT_NE(z, nullptr);
    OspFreeMem(z);
}

TEST(OspMemPool, ReuseKeepsContentsAndDoubleFreeIsIgnored) {
    // The 2 MB pool: nothing else in the process uses it.
    char* a = static_cast<char*>(OspAllocMem(2000000));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(PoolCounts("2MBYTEStackNum"), std::make_pair(0, 1));
    strcpy(a, "left by the first user");
    OspFreeMem(a);
    OspFreeMem(a);  // ignored
    EXPECT_EQ(PoolCounts("2MBYTEStackNum"), std::make_pair(1, 1));
    char* b = static_cast<char*>(OspAllocMem(1500000));
    EXPECT_EQ(a, b);
    EXPECT_STREQ(b, "left by the first user");
    OspFreeMem(b);
}

TEST(OspMemPool, ForeignFlagIsRefusedWithTrace) {
    // A block whose header carries a flag of no size pool.
    struct {
        u32 h[6];
        u8 data[16];
    } fake{};
    fake.h[0] = 0xAEEFAEEF;  // the timer-record pool
    ScreenCapture::Get().Clear();
    OspFreeMem(fake.data);
    EXPECT_TRUE(WaitFor([] { return ScreenCapture::Get().Contains("MemError : OspFreeMem Find no stack !"); }));
}

TEST(OspMemPool, BlocksFreedByAnotherTaskCountAsFreeAndServeLaterTakers) {
    // 8 KB blocks: a thread keeps freed ones of this size for itself for a while.
    const char* pool = "8KBYTEStackNum";
    std::vector<void*> blocks(40);
    for (void*& p : blocks) ASSERT_NE(p = OspAllocMem(5000), nullptr);
    const auto [free0, total0] = PoolCounts(pool);
    std::thread other([&, free0 = free0, total0 = total0] {  // copies: clang 14 cannot capture a binding
        for (void* p : blocks) OspFreeMem(p);
        for (void* p : blocks) OspFreeMem(p);  // freed twice: ignored
        EXPECT_EQ(PoolCounts(pool), std::make_pair(free0 + 40, total0));
    });
    other.join();
    // The ended thread gave its blocks back: they serve the next takers, none is made.
    EXPECT_EQ(PoolCounts(pool), std::make_pair(free0 + 40, total0));
    for (void*& p : blocks) ASSERT_NE(p = OspAllocMem(5000), nullptr);
    EXPECT_EQ(PoolCounts(pool), std::make_pair(free0, total0));
    for (void* p : blocks) OspFreeMem(p);
}
