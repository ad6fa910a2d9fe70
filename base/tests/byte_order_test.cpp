// The shared byte-order header against bytes written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/base_types.h"
#include "base/byte_order.h"

namespace {
// The last four bytes have their top bit set, so a sign extension while the bytes are combined
// would show up in the results.
const uint8_t kBytes[8] = {0x01, 0x02, 0x03, 0x04, 0x85, 0x86, 0x87, 0x88};
}

TEST(ByteOrder, LoadsInBothOrdersAtAnyAlignment) {
    EXPECT_EQ(LoadBe16(kBytes), 0x0102u);
    EXPECT_EQ(LoadBe24(kBytes + 1), 0x020304u);
    EXPECT_EQ(LoadBe32(kBytes + 1), 0x02030485u);  // an odd address
    EXPECT_EQ(LoadBe64(kBytes), 0x0102030485868788ull);
    EXPECT_EQ(LoadLe16(kBytes + 4), 0x8685u);
    EXPECT_EQ(LoadLe32(kBytes), 0x04030201u);
    EXPECT_EQ(LoadLe64(kBytes), 0x8887868504030201ull);
}

TEST(ByteOrder, StoresAndAppendsGiveTheSameBytes) {
    uint8_t b[8] = {};
    StoreBe64(b, 0x0102030485868788ull);
    EXPECT_EQ(0, memcmp(b, kBytes, 8));
    StoreLe32(b, 0x04030201u);
    StoreLe32(b + 4, 0x88878685u);
    EXPECT_EQ(0, memcmp(b, kBytes, 8));
    // Stores at an odd address in the middle of the buffer; b[0] and b[3] must keep their old
    // values, which shows that only two bytes were written.
    StoreBe16(b + 1, 0xA1B2);
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0xA1);
    EXPECT_EQ(b[2], 0xB2);
    EXPECT_EQ(b[3], 0x04);
    std::vector<uint8_t> out;
    AppendBe32(out, 0x01020304u);
    AppendLe16(out, 0x8685);
    AppendBe16(out, 0x8788);
    EXPECT_EQ(out, std::vector<uint8_t>(kBytes, kBytes + 8));
    std::string text = "x";
    AppendLe32(text, 0x04030201u);
    EXPECT_EQ(text, std::string("x\x01\x02\x03\x04"));
}

TEST(ByteOrder, CheckedFormsRefuseWhatDoesNotFit) {
    std::span<const uint8_t> s(kBytes, 8);
    u32 v = 7;
    EXPECT_TRUE(LoadBe(s, 4, &v));
    EXPECT_EQ(v, 0x85868788u);
    // A 4-byte load from 8 bytes: 5 leaves three bytes, 8 is the very end, 9 lies past it, and
    // SIZE_MAX - 2 plus 4 wraps to 1, which a plain sum would accept.
    const size_t beyond[] = {5, 8, 9, SIZE_MAX - 2};
    for (size_t at : beyond) {
        v = 7;
        EXPECT_FALSE(LoadLe(s, at, &v)) << at;
        EXPECT_EQ(v, 7u) << at;  // nothing read
    }
    uint8_t b[4] = {9, 9, 9, 9};
    // The u32 makes this a 4-byte store, and only three bytes remain from offset 1.
    EXPECT_FALSE(StoreBe(std::span<uint8_t>(b), 1, u32{0}));
    EXPECT_EQ(b[1], 9);  // nothing written
    EXPECT_TRUE(StoreLe(std::span<uint8_t>(b), 2, u16{0x0201}));
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 2);
    u16 w = 0;
    // The bytes 01 02 stored little-endian from 0x0201 read back big-endian as 0x0102, at the last
    // offset where two bytes fit.
    EXPECT_TRUE(LoadBe(std::span<const uint8_t>(b, 4), 2, &w));
    EXPECT_EQ(w, 0x0102);
}
