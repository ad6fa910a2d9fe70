/*
 * Drives the library's command table through its public calls: AVRegCmd adds entries, GetCmdFunc
 * finds them, and RunCmd calls the built-in "help" and "printlevel" as a registered command would
 * be called. Printed text is read back through PrintCapture, which has to be alive before the
 * command runs. The table belongs to the whole process and entries stay in it, so the tests use
 * names of their own and search the "help" listing for their part instead of comparing it whole.
 * The print levels are shared in the same way, which is why PrintLevelCmd switches them back on
 * after its tests.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "osbase/osbase.h"
#include "osbase/tests/test_support.h"

namespace {

using osbase_test::PrintCapture;

// GBK texts of the built-in commands.
const std::string kTitle = "\xc3\xfc\xc1\xee\xc1\xd0\xb1\xed:\n\n";
const std::string kHelpHelp = "\xcf\xd4\xca\xbe\xb1\xbe\xb0\xef\xd6\xfa";
const std::string kPrintLevelHelp =
    "\xc9\xe8\xd6\xc3\xb4\xf2\xd3\xa1\xb9\xfd\xc2\xcb\xb5\xc8\xbc\xb6\xa1\xa3\xb2\xce\xca\xfd\xb8\xf1\xca\xbd: "
    "[{err|warn|info} {on|off}]";
const std::string kOn = "\xb4\xf2\xbf\xaa";
const std::string kOff = "\xb9\xd8\xb1\xd5";
// Expected with result 1: the number of arguments is right but a word is unknown.
const std::string kBadFormat = "\xc3\xfc\xc1\xee\xb8\xf1\xca\xbd\xb4\xed\xce\xf3.\n";
// Expected with result 0: there are neither zero nor two arguments.
const std::string kBadCount = "\xc3\xfc\xc1\xee\xb8\xf1\xca\xbd\xb2\xbb\xd5\xfd\xc8\xb7.\n";

// The tests only compare the addresses of these two handlers, to see which registration the table
// kept.
s32 Handler(s32, char*[]) { return 7; }
s32 OtherHandler(s32, char*[]) { return 8; }

// Calls a command with its arguments only; the name is not part of argv, so {"warn", "on"} gives a
// count of 2. The arguments are taken by value because argv needs writable char pointers that stay
// valid during the call. The name must be registered, since the looked-up pointer is called
// unchecked.
s32 RunCmd(const char* name, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    TAVCmdFunc cmd = AVGetGlobal()->GetCmdFunc(name);
    return cmd(static_cast<s32>(argv.size()), argv.data());
}

// Fills a name up to the 20-byte name column: "help" gets 16 spaces. The size test keeps the
// unsigned subtraction from wrapping for names longer than 20.
std::string Pad(const std::string& name) { return name + std::string(name.size() < 20 ? 20 - name.size() : 0, ' '); }

TEST(AVRegCmd, RegistersLooksUpExactNamesAndKeepsTheFirstEntry) {
    EXPECT_EQ(AVRegCmd("regtest_cmd", Handler, "help"), 0);
    EXPECT_EQ(AVGetGlobal()->GetCmdFunc("regtest_cmd"), Handler);
    EXPECT_EQ(AVGetGlobal()->GetCmdFunc("Regtest_cmd"), nullptr);  // case-sensitive
    EXPECT_EQ(AVGetGlobal()->GetCmdFunc("regtest"), nullptr);
    EXPECT_EQ(AVGetGlobal()->GetCmdFunc(nullptr), nullptr);
    // A duplicate also returns 0 although its handler is dropped, so the result does not tell a
    // caller whether the entry is new.
    EXPECT_EQ(AVRegCmd("regtest_cmd", OtherHandler, "other"), 0);
    EXPECT_EQ(AVGetGlobal()->GetCmdFunc("regtest_cmd"), Handler);

    // Built-in entries follow the same rule: the pointer read before the second registration must
    // still be there after it.
    TAVCmdFunc help = AVGetGlobal()->GetCmdFunc("help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(AVRegCmd("help", OtherHandler, "x"), 0);
    EXPECT_EQ(AVGetGlobal()->GetCmdFunc("help"), help);
}

TEST(AVRegCmd, NullArgumentsAreRefusedWithTheirMessage) {
    PrintCapture capture;
    EXPECT_EQ(AVRegCmd(nullptr, Handler, "h"), -1);
    EXPECT_EQ(AVRegCmd("regtest_null", nullptr, "h"), -1);
    EXPECT_EQ(AVRegCmd("regtest_null", Handler, nullptr), -1);
    EXPECT_EQ(AVGetGlobal()->GetCmdFunc("regtest_null"), nullptr);
    // One message per refused call, compared whole, so the number and function name in it are part
    // of what is checked.
    std::vector<std::string> expect(3, "uti_misc(515)/AVRegCmd: input param error\n");
    EXPECT_EQ(capture.Lines(), expect);
}

TEST(HelpCmd, ListsBuiltInsInTableOrder) {
    PrintCapture capture;
    EXPECT_EQ(RunCmd("help", {"ignored"}), 1);
    std::string text = capture.Text();
    EXPECT_TRUE(text.starts_with(kTitle));
    EXPECT_TRUE(text.ends_with("\n\n"));
    // The line feed in the searched text also proves that the entry was not wrapped: the longer
    // help text has 28 + 26 = 54 bytes, below the limit of 58.
    size_t help = text.find(Pad("help") + kHelpHelp + "\n");
    size_t printLevel = text.find(Pad("printlevel") + kPrintLevelHelp + "\n");
    ASSERT_NE(help, std::string::npos);
    ASSERT_NE(printLevel, std::string::npos);
    EXPECT_LT(help, printLevel);
}

struct WrapCase {
    const char* name;
    std::string help;
    std::string expect;  // what "help" prints for the entry
};

// GoogleTest finds this overload by its name and prints the case name instead of the raw fields.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class HelpWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(HelpWrap, BreaksHelpTextsAt58BytesWithoutSplittingCharacters) {
    const WrapCase& c = GetParam();
    // A repeated run in the same process passes too, because registering an existing name returns
    // 0 and keeps the equal first entry.
    ASSERT_EQ(AVRegCmd(c.name, Handler, c.help.c_str()), 0);
    PrintCapture capture;
    RunCmd("help", {});
    EXPECT_NE(capture.Text().find(c.expect), std::string::npos) << capture.Text();
}

const std::string k58(58, 'a');
// Continuation lines start under the help text, so this must be as wide as the column Pad fills.
const std::string kIndent(20, ' ');
const std::string kGbk = "\xb0\xa1";  // one two-byte character

// The expected texts end with the line feed of the entry's last line. A help text of 62 bytes
// breaks into 58 + 4, while one of exactly 58 gets no empty second line, and neither does one that
// ends in a line feed. When the limit falls inside a character, the line grows to 57 + 2 = 59
// bytes rather than splitting it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpWrap,
    testing::Values(WrapCase{"wrap_long", k58 + "bbbb", Pad("wrap_long") + k58 + "\n" + kIndent + "bbbb\n"},
                    WrapCase{"wrap_exact", k58, Pad("wrap_exact") + k58 + "\n"},
                    WrapCase{"wrap_lf", "one\ntwo", Pad("wrap_lf") + "one\n" + kIndent + "two\n"},
                    WrapCase{"wrap_trailing_lf", "one\n", Pad("wrap_trailing_lf") + "one\n"},
                    // the 58th byte starts a character: its second byte stays on the line
                    WrapCase{"wrap_gbk_cut", std::string(57, 'a') + kGbk + "c",
                             Pad("wrap_gbk_cut") + std::string(57, 'a') + kGbk + "\n" + kIndent + "c\n"},
                    // 29 whole characters fill the 58 bytes exactly
                    WrapCase{"wrap_gbk_even",
                             [] {
                                 std::string s;
                                 // 30 characters are 60 bytes, one character more than a line
                                 // holds, so exactly one moves to the next line.
                                 for (int i = 0; i < 30; ++i) s += kGbk;
                                 return s;
                             }(),
                             Pad("wrap_gbk_even") +
                                 [] {
                                     std::string s;
                                     for (int i = 0; i < 29; ++i) s += kGbk;
                                     return s;
                                 }() +
                                 "\n" + kIndent + kGbk + "\n"},
                    WrapCase{"wrap_name_longer_than_twenty", "h", "wrap_name_longer_than_twentyh\n"}));

// An empty help text prints no line feed, so the following name starts right behind the padded
// first one. The two entries must be neighbours in the table: a name registered elsewhere that
// sorts between them would break this test.
TEST(HelpCmd, EmptyHelpTextJoinsTheNextEntry) {
    ASSERT_EQ(AVRegCmd("empty_help", Handler, ""), 0);
    ASSERT_EQ(AVRegCmd("empty_help_next", Handler, "n"), 0);  // a longer name sorts after its prefix
    PrintCapture capture;
    RunCmd("help", {});
    EXPECT_NE(capture.Text().find(Pad("empty_help") + Pad("empty_help_next") + "n\n"), std::string::npos);
}

class PrintLevelCmd : public testing::Test {
protected:
    // Runs after a failed assertion as well, so a level left off cannot silence the output other
    // tests wait for.
    void TearDown() override {
        for (const char* level : {"err", "warn", "info"}) RunCmd("printlevel", {level, "on"});
    }
    // Uses a capture of its own. Creating it empties the shared record, so a caller must not hold
    // another capture whose lines it still needs.
    std::string State() {
        PrintCapture capture;
        EXPECT_EQ(RunCmd("printlevel", {}), 1);
        return capture.Text();
    }
};

TEST_F(PrintLevelCmd, ReportsAndSwitchesLevels) {
    const std::string allOn = "\xb4\xed\xce\xf3\xbc\xb6\xb1\xf0(ERR)\xb4\xf2\xd3\xa1" + kOn + ".\n" +
                              "\xbe\xaf\xb8\xe6\xbc\xb6\xb1\xf0(WARN)\xb4\xf2\xd3\xa1" + kOn + ".\n" +
                              "\xd0\xc5\xcf\xa2\xbc\xb6\xb1\xf0(INFO)\xb4\xf2\xd3\xa1" + kOn + ".\n" +
                              "\xb5\xf7\xca\xd4\xbc\xb6\xb1\xf0(CMDPRINT)" + kOn + ".\n";
    EXPECT_EQ(State(), allOn);

    EXPECT_EQ(RunCmd("printlevel", {"WARN", "Off"}), 1);
    // A line of a switched-off level returns 0, while level 1 still prints and returns a positive
    // result; the switch touches one level only.
    EXPECT_EQ(AVPrintf(2, "a.c", 1, "f", "warning"), 0);
    EXPECT_GT(AVPrintf(1, "a.c", 1, "f", "error"), 0);
    EXPECT_NE(State().find("(WARN)\xb4\xf2\xd3\xa1" + kOff), std::string::npos);

    EXPECT_EQ(RunCmd("printlevel", {"warn", "ON"}), 1);
    EXPECT_EQ(State(), allOn);
}

TEST_F(PrintLevelCmd, BadArgumentsGiveTheirMessages) {
    struct {
        std::vector<std::string> args;
        s32 result;
        std::string message;
    } cases[] = {
        {{"warn", "maybe"}, 1, kBadFormat},
        {{"debug", "on"}, 1, kBadFormat},
        {{"warn"}, 0, kBadCount},
        {{"warn", "on", "extra"}, 0, kBadCount},
    };
    // A new capture per case starts with an empty record, so each message can be compared whole.
    for (auto& c : cases) {
        PrintCapture capture;
        EXPECT_EQ(RunCmd("printlevel", c.args), c.result) << c.args[0];
        EXPECT_EQ(capture.Text(), c.message) << c.args[0];
    }
    // The refused commands named "warn" as well; none of them may have switched it.
    EXPECT_GT(AVPrintf(2, "a.c", 1, "f", "warning still on"), 0);
}

}  // namespace
