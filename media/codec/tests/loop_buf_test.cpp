// The frame ring: capacity limits, wrapping writes, reads in place or by copy, skips.
#include <gtest/gtest.h>

#include <cstring>

#include "media/codec/loop_buf.h"

namespace {

struct Ring {
    explicit Ring(int cap) : p(LoopBufCreate(cap, 1)) {}
    ~Ring() { LoopBufFree(p); }
    TLoopBuf* p;
};

const uint8_t kBytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(LoopBuf, CreateRefusesZeroSizes) {
    EXPECT_EQ(LoopBufCreate(0, 1), nullptr);
    EXPECT_EQ(LoopBufCreate(16, 0), nullptr);
    EXPECT_EQ(LoopBufReset(nullptr), -1);
    EXPECT_EQ(LoopBufDataLen(nullptr), 0);
    EXPECT_EQ(LoopBufWrite(nullptr, kBytes, 1), 0);
}

TEST(LoopBuf, WriteStopsAtFreeSpace) {
    Ring r(10);
    EXPECT_EQ(LoopBufWrite(r.p, kBytes, 7), 7);
    EXPECT_EQ(LoopBufWrite(r.p, kBytes, 5), 3);
    EXPECT_EQ(LoopBufDataLen(r.p), 10);
    EXPECT_EQ(LoopBufFreeLen(r.p), 0);
}

TEST(LoopBuf, WrappingWriteAndReadBack) {
    Ring r(10);
    ASSERT_EQ(LoopBufWrite(r.p, kBytes, 8), 8);
    ASSERT_EQ(LoopBufSkip(r.p, 8), 8);
    ASSERT_EQ(LoopBufWrite(r.p, kBytes, 4), 4);  // 2 at the end, 2 at the start
    EXPECT_EQ(r.p->bWrapped, 1);
    EXPECT_EQ(r.p->nWrite, 2);
    EXPECT_EQ(LoopBufDataLen(r.p), 10 + 2 - 8);

    uint8_t dst[8] = {};
    uint8_t* out = nullptr;
    // Two spans: copied into the destination even with an out pointer.
    ASSERT_EQ(LoopBufRead(r.p, &out, dst, 4, 2), 4);
    EXPECT_EQ(out, dst);
    EXPECT_EQ(0, std::memcmp(dst, kBytes, 4));
    EXPECT_EQ(LoopBufDataLen(r.p), 4);  // mode 2 leaves the data
    ASSERT_EQ(LoopBufRead(r.p, nullptr, dst, 4, 1), 4);
    EXPECT_EQ(LoopBufDataLen(r.p), 0);
    EXPECT_EQ(r.p->bWrapped, 0);
}

TEST(LoopBuf, UnwrappedReadIsHandedOutInPlace) {
    Ring r(10);
    LoopBufWrite(r.p, kBytes, 5);
    uint8_t dst[8] = {};
    uint8_t* out = nullptr;
    ASSERT_EQ(LoopBufRead(r.p, &out, dst, 3, 1), 3);
    EXPECT_EQ(out, r.p->pbyMem);
    EXPECT_EQ(dst[0], 0);  // nothing copied
    EXPECT_EQ(LoopBufDataLen(r.p), 2);
}

TEST(LoopBuf, SkipIsLimitedBothWays) {
    Ring r(10);
    LoopBufWrite(r.p, kBytes, 4);
    EXPECT_EQ(LoopBufSkip(r.p, 9), 4);
    // Backwards over free space: read index 4 back by 6 wraps to 8.
    EXPECT_EQ(LoopBufSkip(r.p, -6), -6);
    EXPECT_EQ(r.p->nRead, 8);
    EXPECT_EQ(r.p->bWrapped, 1);
    EXPECT_EQ(LoopBufDataLen(r.p), 6);
    EXPECT_EQ(LoopBufSkip(r.p, -20), -4);
}

}  // namespace
