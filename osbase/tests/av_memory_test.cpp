#include <malloc.h>

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "osbase/osbase.h"
#include "osbase/tests/test_support.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // from the sanitizer runtime
#endif

namespace {

struct AlignCase {
    u32 size;
    u32 align;
    u32 expectAlign;  // 0: the call must fail
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.size << "/" << c.align; }

class AlignedMalloc : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignedMalloc, AlignsOrRefuses) {
    const AlignCase& c = GetParam();
    void* pv = AVAlignedMalloc(c.size, c.align);
    if (c.expectAlign == 0) {
        EXPECT_EQ(pv, nullptr);
        return;
    }
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pv) % c.expectAlign, 0u);
    std::memset(pv, 0xA5, c.size);  // the whole block is usable (the sanitizer build checks)
    AVAlignedFree(pv);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignedMalloc,
                         testing::Values(AlignCase{0, 8, 0},                        // size 0
                                         AlignCase{16, 24, 0},                      // not a power of two
                                         AlignCase{16, 3, 0}, AlignCase{16, 0, 8},  // 0 is taken as 8
                                         AlignCase{1, 1, 8},                        // below 8 becomes 8
                                         AlignCase{100, 4, 8}, AlignCase{100, 64, 64}, AlignCase{4000, 4096, 4096}));

TEST(AVMalloc, SizeZeroIsNullAndBlocksAreEightAligned) {
    EXPECT_EQ(AVMalloc(0), nullptr);
    for (u32 size : {1u, 7u, 8u, 9u, 1000u}) {
        void* pv = AVMalloc(size);
        ASSERT_NE(pv, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pv) % 8, 0u);
        std::memset(pv, 0, size);
        AVFree(pv);
    }
}

// Heap bytes in use (the sanitizer's own count in the sanitizer build).
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
#endif
}

// Blocks too large for the heap's per-thread caches, so a free shows in the heap's count.
TEST(AVMalloc, EitherFreeTakesEitherBlockAndNullIsIgnored) {
    const size_t before = HeapInUse();
    void* a = AVMalloc(8192);
    void* b = AVAlignedMalloc(8192, 128);
    ASSERT_TRUE(a && b);
    EXPECT_GE(HeapInUse(), before + 2 * 8192);
    AVAlignedFree(a);
    AVFree(b);
    AVFree(nullptr);
    AVAlignedFree(nullptr);
    EXPECT_EQ(HeapInUse(), before);
}

TEST(AVInitEnv, NullRecordIsRefusedWithItsMessage) {
    osbase_test::PrintCapture capture;
    EXPECT_EQ(AVInitEnv(nullptr), 0);
    EXPECT_EQ(capture.Text(), "uti_misc(314)/AVInitEnv: ptEnv is null.");
}

TEST(AVInitEnv, InstalledHooksServeAllocationAndPrinting) {
    osbase_test::TempDir dir;
    EXPECT_EQ(osbase_test::RunScenario("custom_hooks", dir.Path()), 0);
}

}  // namespace
