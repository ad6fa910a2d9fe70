#include "client/uikit/lang_str.h"

#include <gtest/gtest.h>

// A run picked by an index holds its first and last numbers and nothing beyond them.
TEST(TextNoTest, ARunHoldsItsEndsAndNothingBeyond) {
    const struct { int index, want; } cases[] = {{0, 271}, {14, 285}, {15, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(TextNoIn(271, 285, c.index).Number(), c.want) << c.index;
    static_assert(TextNoIn(107, 110, 3) == TextNo(110));
    EXPECT_FALSE(CTextNo());
    EXPECT_TRUE(TextNo(349));
}

// No text shows as an empty one, as does a stored text whose quotes hold nothing.
TEST(TextNoTest, NoTextAndBadStoredTextsAreEmpty) {
    EXPECT_STREQ(LangStrOf(CTextNo()), "");
    for (const char* stored : {"StrNum=", "StrNum='"}) EXPECT_STREQ(LangStrOfStored(stored), "") << stored;
}
