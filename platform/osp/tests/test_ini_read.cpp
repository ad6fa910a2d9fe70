// Reading settings: section and key matching, comments, values, defaults, lists.
#include <gtest/gtest.h>

#include <string>

#include "platform/osp/osp.h"
#include "platform/osp/tests/test_ini_fixture.h"

namespace {

using osp::test::IniFileTest;

class IniReadTest : public IniFileTest {
protected:
    // Reads section/key from a file holding `contents`; returns the result and the buffer.
    std::pair<BOOL32, std::string> Lookup(const std::string& contents, const char* section, const char* key,
                                          const char* def = "dflt", u32 size = 64) {
        const std::string path = Write("t.ini", contents);
        char buf[1200] = "untouched";
        const BOOL32 ok = GetRegKeyString(path.c_str(), section, key, def, buf, size);
        return {ok, buf};
    }
};

TEST_F(IniReadTest, SectionNameIgnoresCaseAndBlanks) {
    const std::string file = "[other]\r\nPort=1\r\n[  Net\t ]\r\nPort = 2505\r\n";
    for (const char* name : {"NET", "net", "Net", "  Net\t", "\tnEt  "}) {
        EXPECT_EQ(Lookup(file, name, "port"), std::make_pair(1, std::string("2505"))) << name;
    }
    EXPECT_EQ(Lookup(file, "Ne", "Port").first, 0);
}

struct ValueCase {
    const char* lines;  // body of section [S]
    BOOL32 found;
    const char* value;  // expected buffer for key "Key" with default "dflt"
};

TEST_F(IniReadTest, KeyLines) {
    const ValueCase cases[] = {
        {"  Key=Value  \r\n", 1, "Value"},
        {"key\t =\t Value\n", 1, "Value"},
        {"Key=\r\n", 1, ""},
        {"Key = a = b\r\n", 1, "a = b"},  // key ends at the first "="
        {"Key = \"quoted\" ; not a comment\r\n", 1, "\"quoted\" ; not a comment"},
        {";Key=1\r\n", 0, "dflt"},
        {"#Key=1\r\n", 0, "dflt"},
        {"//Key=1\r\n", 0, "dflt"},
        {"--Key=1\r\n", 0, "dflt"},
        {"Key 1\r\n", 0, "dflt"},  // no "="
        {"\r\n\r\n  \r\nKey=after blanks\r\n", 1, "after blanks"},
        {"Key=first\r\nKey=second\r\n", 1, "first"},
        {"Other=1\r\n[T]\r\nKey=1\r\n", 0, "dflt"},  // section ends at the next "["
        {"Other=1\r\n[\r\nKey=1\r\n", 0, "dflt"},    // a lone "[" ends it too
        {"Key=no line end", 1, "no line end"},
        {"Key=a\rb\r\n", 1, "a\rb"},  // a lone CR is kept
    };
    for (const ValueCase& c : cases) {
        const auto [ok, value] = Lookup(std::string("[S]\r\n") + c.lines, "S", "Key");
        EXPECT_EQ(ok, c.found) << c.lines;
        EXPECT_EQ(value, c.value) << c.lines;
    }
}

TEST_F(IniReadTest, OnlyTheFirstOfTwoEqualSectionsIsSeen) {
    const std::string file = "[A]\r\nx=1\r\n[a]\r\nx=2\r\ny=3\r\n";
    EXPECT_EQ(Lookup(file, "A", "x"), std::make_pair(1, std::string("1")));
    EXPECT_EQ(Lookup(file, "A", "y"), std::make_pair(0, std::string("dflt")));
}

TEST_F(IniReadTest, LongValueIsCutToTheBuffer) {
    const auto [ok, value] = Lookup("[S]\r\nKey=0123456789\r\n", "S", "Key", nullptr, 5);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(value, "0123");
    // A default longer than the buffer is cut the same way.
    EXPECT_EQ(Lookup("[S]\r\n", "S", "Key", "abcdefgh", 4), std::make_pair(0, std::string("abc")));
}

TEST_F(IniReadTest, MissingFileLeavesTheBuffer) {
    char buf[16] = "untouched";
    EXPECT_EQ(GetRegKeyString((dir() + "/none.ini").c_str(), "S", "Key", "dflt", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "untouched");
    s32 value = 0;
    EXPECT_EQ(GetRegKeyInt((dir() + "/none.ini").c_str(), "S", "Key", 77, &value), 0);
    EXPECT_EQ(value, 77);
}

TEST_F(IniReadTest, NoDefaultLeavesTheBufferWhenTheKeyIsMissing) {
    EXPECT_EQ(Lookup("[S]\r\nA=1\r\n", "S", "Key", nullptr), std::make_pair(0, std::string("untouched")));
    EXPECT_EQ(Lookup("[S]\r\nA=1\r\n", "T", "A", nullptr), std::make_pair(0, std::string("untouched")));
}

TEST_F(IniReadTest, NamesAreComparedOnTheirFirstFiftyCharacters) {
    const std::string fifty(50, 'n');
    const std::string file = "[" + fifty + "x]\r\nk=2\r\n[" + fifty + "]\r\n" + fifty + "=1\r\n";
    // A name in the file longer than 50 characters matches nothing ...
    EXPECT_EQ(Lookup(file, fifty.c_str(), fifty.c_str()), std::make_pair(1, std::string("1")));
    // ... and the name looked for is cut to its first 50.
    EXPECT_EQ(Lookup(file, (fifty + "zz").c_str(), (fifty + "zz").c_str()).second, "1");
    EXPECT_EQ(Lookup(file, (fifty + "x").c_str(), "k").first, 0);
}

TEST_F(IniReadTest, LinesLongerThanTheReadBufferAreReadInPieces) {
    // 1023 blanks fill the first piece; the rest of the physical line reads as a key line.
    const std::string file = "[S]\r\n" + std::string(1023, ' ') + "Key=tail\r\n";
    EXPECT_EQ(Lookup(file, "S", "Key"), std::make_pair(1, std::string("tail")));
}

TEST_F(IniReadTest, Integers) {
    const std::string path = Write("n.ini", "[N]\r\na=42\r\nb=-5\r\nc=12abc\r\nd=abc\r\ne=99999999999\r\nf=\r\n");
    struct {
        const char* key;
        BOOL32 found;
        s32 value;
    } const cases[] = {{"a", 1, 42},        {"b", 1, -5}, {"c", 1, 12}, {"d", 1, 0},
                       {"e", 1, INT32_MAX}, {"f", 1, 0},  {"g", 0, 7}};
    for (const auto& c : cases) {
        s32 value = -1;
        EXPECT_EQ(GetRegKeyInt(path.c_str(), "N", c.key, 7, &value), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(IniReadTest, OpenFileVariants) {
    const std::string path = Write("o.ini", "[S]\r\nName=cam\r\nNum=3\r\n");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buf[16];
    EXPECT_EQ(GetRegKeyString2(file, "S", "Name", nullptr, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "cam");
    s32 num = 0;
    EXPECT_EQ(GetRegKeyInt2(file, "s", "NUM", 9, &num), 1);  // the position moved: seeks back
    EXPECT_EQ(num, 3);
    std::fclose(file);
    EXPECT_EQ(GetRegKeyInt2(nullptr, "S", "Num", 9, &num), 0);
    EXPECT_EQ(num, 9);
}

TEST_F(IniReadTest, StringTable) {
    const std::string path = Write("l.ini", "[List]\r\nEntryNum=3\r\nEntry0=zero\r\nEntry2=two\r\nEntry3=three\r\n");
    char storage[5][16];
    char* buffers[5];
    for (int i = 0; i < 5; ++i) buffers[i] = storage[i];
    u32 count = 5;
    EXPECT_EQ(GetRegKeyStringTable(path.c_str(), "List", "none", buffers, &count, 16), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(buffers[0], "zero");
    EXPECT_STREQ(buffers[1], "two");
    for (int i = 2; i < 5; ++i) EXPECT_STREQ(buffers[i], "none");

    // Fewer buffers than entries: only as many are read.
    count = 1;
    EXPECT_EQ(GetRegKeyStringTable(path.c_str(), "List", nullptr, buffers, &count, 16), 1);
    EXPECT_EQ(count, 1u);

    // No EntryNum: 0 and the count unchanged (the defaults are still filled in).
    count = 2;
    EXPECT_EQ(GetRegKeyStringTable(path.c_str(), "Other", "d", buffers, &count, 16), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(buffers[0], "d");
}

}  // namespace
