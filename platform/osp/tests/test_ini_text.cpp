// Text helpers and the date check.
#include <gtest/gtest.h>

#include <string>

#include "platform/osp/osp.h"

namespace {

// Runs the in-place text helpers and the calendar check over small sets of inputs and expected
// results. Trim, StrUpper and StrLower rewrite the buffer they are given, so the tests pass
// writable copies instead of literals.
TEST(IniText, Trim) {
    const std::pair<const char*, const char*> cases[] = {
        {"\t a b \t", "a b"}, {"   ", ""},   {"", ""},           {"x", "x"},
        {" \tx", "x"},        {"x\t ", "x"}, {"\na\n", "\na\n"},  // only space and tab are blanks
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        Trim(text.data());
        EXPECT_STREQ(text.c_str(), out) << '"' << in << '"';
    }
}

TEST(IniText, CaseChangesOnlyAsciiLetters) {
    // 0xE4 and 0xC4 differ by 0x20, just as an ASCII letter pair does, so Latin-1 case rules would
    // change them.
    char text[] = "aZ09_\xe4\xc4[]";
    EXPECT_STREQ(StrUpper(text), "AZ09_\xe4\xc4[]");
    EXPECT_STREQ(StrLower(text), "az09_\xe4\xc4[]");
}

TEST(IniText, IsValidTime) {
    // Year 0 is a leap year here, while 1900 is not: it divides by 100 but not by 400.
    struct {
        u16 y;
        u8 mo, d, h, mi, s;
        BOOL32 valid;
    } const cases[] = {
        {2000, 2, 29, 0, 0, 0, 1}, {2024, 2, 29, 0, 0, 0, 1}, {1900, 2, 29, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0},
        {2023, 2, 28, 0, 0, 0, 1}, {2023, 4, 31, 0, 0, 0, 0}, {2023, 4, 30, 0, 0, 0, 1}, {2023, 12, 31, 23, 59, 59, 1},
        {2023, 1, 1, 24, 0, 0, 0}, {2023, 1, 1, 0, 60, 0, 0}, {2023, 1, 1, 0, 0, 60, 0}, {2023, 1, 0, 0, 0, 0, 0},
        {2023, 0, 1, 0, 0, 0, 0},  {2023, 13, 1, 0, 0, 0, 0}, {0, 2, 29, 0, 0, 0, 1},    {65535, 1, 31, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidTime(c.y, c.mo, c.d, c.h, c.mi, c.s), c.valid)
            << c.y << "-" << +c.mo << "-" << +c.d << " " << +c.h << ":" << +c.mi << ":" << +c.s;
    }
}

}  // namespace
