#include <gtest/gtest.h>

#include <cstring>

#include "nvrlink/core/conn/nc_scramble.h"

TEST(Scramble, KnownBlocksAndSelfInverse) {
    uint8_t out[32], back[32];
    uint16_t cap = 32;
    ASSERT_EQ(NcScramblePwd("", 0, out, &cap), 1);
    for (uint8_t b : out) EXPECT_EQ(b, 0xFF);
    ASSERT_EQ(NcScramblePwd(out, 32, back, &cap), 1);
    for (uint8_t b : back) EXPECT_EQ(b, 0);

    uint8_t block[32];
    for (int i = 0; i < 32; i++) block[i] = (uint8_t)(i * 37 + 11);
    ASSERT_EQ(NcScramblePwd(block, 32, out, &cap), 1);
    ASSERT_EQ(NcScramblePwd(out, 32, back, &cap), 1);
    EXPECT_EQ(0, memcmp(block, back, 32));
}

TEST(Scramble, Refusals) {
    uint8_t buf[40] = {};
    uint8_t dst[32];
    memset(dst, 0x11, sizeof(dst));
    uint16_t cap = 32;
    EXPECT_EQ(NcScramblePwd(buf, 33, dst, &cap), 0);
    EXPECT_EQ(dst[0], 0x11);
    EXPECT_EQ(NcScramblePwd(buf, 4, buf, &cap), 0);
    uint16_t small = 31;
    EXPECT_EQ(NcScramblePwd(buf, 4, dst, &small), 0);
}
