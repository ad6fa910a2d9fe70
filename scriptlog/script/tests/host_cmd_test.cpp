// Host-registered commands and the exported interface.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "script_cases.h"

namespace {

// Guards the two call records below. Record and SetUp hold it while they change them; the tests
// read them after Run has returned.
std::mutex g_callMutex;
std::vector<std::vector<std::string>> g_vecCalls;
// What GRET held when Record was entered, one entry per call, in the same order as g_vecCalls.
std::vector<int32_t> g_vecGRetSeen;

// Answers through three channels with values that can be told apart: 7 in GRET, "ok" in GRETS and
// -1 in GRETCMD. It writes no terminating NUL after "ok", so it depends on the buffer being zero
// on entry.
int32_t Record(int32_t nArgc, char** ppszArgv, int32_t* pnGRet, char* pszResult) {
    std::lock_guard<std::mutex> lock(g_callMutex);
    std::vector<std::string> vecArgs;
    for (int32_t i = 0; i < nArgc; ++i) {
        vecArgs.emplace_back(ppszArgv[i]);
    }
    g_vecCalls.push_back(vecArgs);
    g_vecGRetSeen.push_back(*pnGRet);
    // A call without arguments is expected to pass a null array. If it does not, this marker makes
    // the recorded list non-empty and the empty() check in CallsWithTextArguments fails.
    if (nArgc == 0 && ppszArgv != nullptr) {
        g_vecCalls.back().push_back("<array without arguments>");
    }
    *pnGRet = 7;
    pszResult[0] = 'o';
    pszResult[1] = 'k';
    return -1;
}

// Records nothing, so the size of g_vecCalls shows whether Record or this handler ran.
int32_t Quiet(int32_t, char**, int32_t*, char*) { return 3; }

// A host command that runs a script on the engine that is calling it.
int32_t Reenter(int32_t, char**, int32_t*, char*) { return ScriptRun("int z;"); }

// Checks that the whole result buffer is zero on entry, then leaves bytes behind its text in
// the first page, further on and in the last byte, and a text that fills the buffer.
std::vector<bool> g_vecBufferWasZero;

int32_t Scribble(int32_t, char**, int32_t*, char* pszResult) {
    // The check has to come before the fill, because the next line overwrites all 1048576 bytes.
    bool bZero = std::all_of(pszResult, pszResult + 1048576, [](char c) { return c == '\0'; });
    g_vecBufferWasZero.push_back(bZero);
    std::fill(pszResult, pszResult + 1048576, 'x');
    // The text is now "xxx", and every byte behind the NUL, up to the last one, is still 'x'.
    // Clearing only the length of the text would leave those bytes for the next call.
    pszResult[3] = '\0';
    return 0;
}

}  // namespace

class HostCmdTest : public ScriptCaseTest {
protected:
    void SetUp() override {
        ScriptCaseTest::SetUp();
        std::lock_guard<std::mutex> lock(g_callMutex);
        g_vecCalls.clear();
        g_vecGRetSeen.clear();
    }
};

TEST_F(HostCmdTest, CallsWithTextArguments) {
    ASSERT_EQ(ScriptCmdRegister("rec", Record), 0);
    // "add 5" leaves 5 in GRET, so the first call gets "5" as its fourth argument and also sees 5
    // through pnGRet. Record then sets 7, which the second call sees.
    EXPECT_EQ(Run("add 5;\nrec 12 -3 \"ab\" GRET;\nrec;\nprintf \"[%d|%s|%d]\" GRET GRETS GRETCMD;\n"), 0);
    EXPECT_EQ(Output(), "[7|ok|-1]" + Fin(0));
    ASSERT_EQ(g_vecCalls.size(), 2u);
    EXPECT_EQ(g_vecCalls[0], (std::vector<std::string>{"12", "-3", "ab", "5"}));
    EXPECT_TRUE(g_vecCalls[1].empty());
    EXPECT_EQ(g_vecGRetSeen[0], 5);
    EXPECT_EQ(g_vecGRetSeen[1], 7);
}

TEST_F(HostCmdTest, RegistryRules) {
    EXPECT_EQ(ScriptCmdRegister("rec", Record), 0);
    // A taken name is refused with 3 and keeps its first handler. It must be unregistered before
    // another handler can have it.
    EXPECT_EQ(ScriptCmdRegister("rec", Quiet), 3);
    EXPECT_EQ(Run("rec;\n"), 0);
    EXPECT_EQ(g_vecCalls.size(), 1u);  // still the first handler
    EXPECT_EQ(ScriptCmdUnRegister("rec"), 0);
    EXPECT_EQ(ScriptCmdUnRegister("rec"), 3);
    EXPECT_EQ(ScriptCmdRegister("rec", Quiet), 0);
    EXPECT_EQ(ScriptCmdRegister(nullptr, Quiet), 3);
    EXPECT_EQ(ScriptCmdUnRegister(nullptr), 3);

    // A keyword's name can be registered but never reached; names keep their case.
    EXPECT_EQ(ScriptCmdRegister("printf", Record), 0);
    EXPECT_EQ(ScriptCmdRegister("Rec", Record), 0);
    // One call was recorded above and Rec adds the second. A third would mean that printf had
    // reached the registered handler instead of the keyword.
    EXPECT_EQ(Run("printf \"p\";\nRec;\n"), 0);
    EXPECT_EQ(g_vecCalls.size(), 2u);
    EXPECT_EQ(Run("REC;\n"), 9);
    EXPECT_EQ(Output(), "REC Cmd: undefined cmd.LineNum=1\n" + Fin(9));

    // A null handler counts as not registered, but keeps the name taken.
    EXPECT_EQ(ScriptCmdRegister("nul", nullptr), 0);
    EXPECT_EQ(Run("\nnul;\n"), 9);
    EXPECT_EQ(Output(), "nul Cmd: undefined cmd.LineNum=2\n" + Fin(9));
    EXPECT_EQ(ScriptCmdRegister("nul", Quiet), 3);
}

TEST_F(HostCmdTest, BadParameters) {
    ASSERT_EQ(ScriptCmdRegister("rec", Record), 0);
    // The name x is not declared in this script, so it has no value to pass.
    EXPECT_EQ(Run("rec x;\n"), 8);
    EXPECT_EQ(Output(), "value format error.\nrec Cmd: Invalid param.LineNum=1\n" + Fin(8));
    EXPECT_EQ(Run("rec 1\n"), 1);
    EXPECT_EQ(Output(), "not a value.\nrec Cmd: Invalid param.LineNum=1\n" + Fin(1));
    // Inside a condition the command's own two lines come first, then the enclosing if adds its
    // lines, and the result stays 8.
    EXPECT_EQ(Run("if (rec 1) {\n}\n"), 8);
    EXPECT_EQ(
        Output(),
        "value format error.\nrec Cmd: Invalid param.LineNum=1\ncmd run err.\nif state exp value err.\n" + Fin(8));
    // All parameters are checked before the handler is called, so a bad one leaves no record, not
    // even of the arguments before it.
    EXPECT_TRUE(g_vecCalls.empty());
}

TEST_F(HostCmdTest, ResultBufferIsZeroOnEveryEntry) {
    // Enough calls to use every result buffer the unit keeps several times over.
    ASSERT_EQ(ScriptCmdRegister("scribble", Scribble), 0);
    // SetUp does not clear this vector, so the test does it itself.
    g_vecBufferWasZero.clear();
    // add puts i + 1 into GRET and set stores it back, so i runs from 0 to 39 and scribble is
    // called 40 times. The add must follow scribble, since set takes whatever GRET holds last.
    EXPECT_EQ(Run("int i;\nset i 0;\nwhile (less $(i) 40) {\n  scribble;\n  add $(i) 1;\n  set i GRET;\n}\n"
                  "printf \"%s\" GRETS;\n"),
              0);
    EXPECT_EQ(Output(), "xxx" + Fin(0));
    EXPECT_EQ(g_vecBufferWasZero, std::vector<bool>(40, true));
}

TEST_F(HostCmdTest, RunFromInsideARunIsRefused) {
    ASSERT_EQ(ScriptCmdRegister("reenter", Reenter), 0);
    // The inner ScriptRun prints its refusal and returns 1, which Reenter hands on as its own
    // result. It shows up in GRETCMD, while the outer run goes on and ends with 0.
    EXPECT_EQ(Run("reenter;\nprintf \"%d\" GRETCMD;\n"), 0);
    EXPECT_EQ(Output(), "script is running.\n1" + Fin(0));
}

TEST(ScriptExports, WithoutEngine) {
    // Drops any engine still present, so that the calls below really meet none. The second release
    // shows that releasing twice is allowed.
    ScriptRelease();
    EXPECT_EQ(ScriptRun("int a;"), 2);
    EXPECT_EQ(ScriptCmdRegister("x", Quiet), 2);
    EXPECT_EQ(ScriptCmdUnRegister("x"), 2);
    ScriptRelease();

    ASSERT_EQ(ScriptInit(), 0);
    ASSERT_EQ(ScriptCmdRegister("x", Quiet), 0);
    // Init over a live engine is refused and does not replace it: "x" is still taken afterwards,
    // whereas a new engine would have accepted it.
    EXPECT_EQ(ScriptInit(), 2);
    EXPECT_EQ(ScriptCmdRegister("x", Quiet), 3);  // the first engine is still there
    ScriptRelease();
    EXPECT_EQ(ScriptRun("int a;"), 2);
    ASSERT_EQ(ScriptInit(), 0);
    EXPECT_EQ(ScriptCmdUnRegister("x"), 3);  // a new engine starts empty
    ScriptRelease();
}

TEST(ScriptExports, Help) {
    // The help text needs no engine, so it is asked for after a release.
    ScriptRelease();
    ::testing::internal::CaptureStdout();
    const char* pszHelp = ScriptHelp();
    std::fflush(stdout);
    std::string strPrinted = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(pszHelp, nullptr);
    std::string strHelp(pszHelp);
    EXPECT_EQ(strHelp, strPrinted);
    EXPECT_EQ(strHelp.size(), 1951u);
    EXPECT_EQ(std::count(strHelp.begin(), strHelp.end(), '\n'), 79);
    EXPECT_EQ(std::count(strHelp.begin(), strHelp.end(), '\t'), 52);
    EXPECT_EQ(strHelp.rfind("****************ZiruraVozara Inner Help*************\nint:\n", 0), 0u);
    EXPECT_EQ(strHelp.substr(strHelp.size() - 51), "delvarb:\n\tdelete one varb.\n\tusage:delvarb varbname\n");
    EXPECT_EQ(strHelp.find("sprintf:"), std::string::npos);
    ::testing::internal::CaptureStdout();
    // A second call must print and return the same text once more, not a text that has grown by
    // another copy.
    EXPECT_EQ(std::string(ScriptHelp()), strHelp);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), strHelp);
}
