// Scripts run as tasks: parallel up to the slot count, waiting, stopping, and the task
// limits that keep a script from hanging its host.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "script_cases.h"
#include "testing/support/test_support.h"

namespace {

// A gate that host commands of the task scripts wait at.
struct TGate {
    std::mutex mutex;
    std::condition_variable cond;
    bool bOpen = false;
    int nInside = 0;
    int nMaxInside = 0;
    int nPassed = 0;
};

TGate g_gate;

int32_t Block(int32_t, char**, int32_t*, char*) {
    std::unique_lock<std::mutex> lock(g_gate.mutex);
    ++g_gate.nInside;
    g_gate.nMaxInside = std::max(g_gate.nMaxInside, g_gate.nInside);
    g_gate.cond.notify_all();
    g_gate.cond.wait(lock, [] { return g_gate.bOpen; });
    --g_gate.nInside;
    ++g_gate.nPassed;
    return 0;
}

std::atomic<int> g_nStarted{0};

int32_t Started(int32_t, char**, int32_t*, char*) {
    ++g_nStarted;
    return 0;
}

// Polls until the predicate holds, for at most 20 seconds.
template <typename TPred>
bool WaitFor(TPred pred) {
    return corvane_test::WaitUntil(pred, 20000);
}

}  // namespace

class TaskTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        std::lock_guard<std::mutex> lock(g_gate.mutex);
        g_gate.bOpen = false;
        g_gate.nInside = g_gate.nMaxInside = g_gate.nPassed = 0;
        g_nStarted = 0;
    }
};

TEST_F(TaskTest, SixteenRunAtOnceAndTheRestWait) {
    ASSERT_EQ(ScriptCmdRegister("block", Block), 0);
    WriteFile("t.scr", "block;\n");
    std::string strScript;
    for (int i = 1; i <= 17; ++i) {
        strScript += "script \"t.scr\" " + std::to_string(i) + ";\n";
    }
    ASSERT_EQ(Run(strScript), 0);
    {
        std::unique_lock<std::mutex> lock(g_gate.mutex);
        ASSERT_TRUE(g_gate.cond.wait_for(lock, std::chrono::seconds(20), [] { return g_gate.nInside == 16; }));
    }
    // Give the dispatcher a few more rounds: the 17th task must still be waiting (a slow
    // machine only lets this pass).
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    {
        std::lock_guard<std::mutex> lock(g_gate.mutex);
        EXPECT_EQ(g_gate.nInside, 16);
        g_gate.bOpen = true;
    }
    g_gate.cond.notify_all();
    EXPECT_EQ(Run("waittask -1;\n"), 0);
    std::lock_guard<std::mutex> lock(g_gate.mutex);
    EXPECT_EQ(g_gate.nPassed, 17);
    EXPECT_EQ(g_gate.nMaxInside, 16);
}

TEST_F(TaskTest, WaittaskWaitsForTheTask) {
    WriteFile("w.scr",
              "int i;\nwhile (less $(i) 200) {\n add $(i) 1;\n set i GRET;\n}\nsavetofile \"done.txt\" \"yes\" 1;\n");
    EXPECT_EQ(Run("script \"w.scr\" 3;\nwaittask 3;\nreadfrmfile \"done.txt\";\nprintf \"%s\" GRETS;\n"), 0);
    EXPECT_NE(Output().find("yes" + Fin(0)), std::string::npos) << Output();
}

TEST_F(TaskTest, TaskIdStaysTakenUntilRemoved) {
    WriteFile("t.scr", "int a;\n");
    EXPECT_EQ(Run("script \"t.scr\" 7;\nscript \"t.scr\" 7;\n"), 1);
    EXPECT_NE(Output().find("task id have exist.\n" + Fin(1)), std::string::npos) << Output();
    EXPECT_EQ(Run("waittask 7;\nscript \"t.scr\" 7;\nwaittask 7;\n"), 0);
}

TEST_F(TaskTest, TasksSeeNoCallerVariablesButKeepTheirSlotUnit) {
    WriteFile("a.scr", "ifdef x;\nsprintf \"%d\" GRET;\nsavetofile \"x.txt\" GRETS 1;\nint k;\nset k 5;\n");
    WriteFile("b.scr", "sprintf \"%d\" $(k);\nsavetofile \"k.txt\" GRETS 1;\n");
    EXPECT_EQ(Run("int x;\nexport x;\nscript \"a.scr\" 1;\nwaittask 1;\nscript \"b.scr\" 2;\nwaittask 2;\n"), 0);
    EXPECT_EQ(ReadFile("x.txt"), "0");
    EXPECT_EQ(ReadFile("k.txt"), "5");  // both ran in slot 0, one after the other
}

TEST_F(TaskTest, WaittaskOnItselfFails) {
    WriteFile("s.scr", "savetofile \"before.txt\" \"x\" 1;\nwaittask 5;\nsavetofile \"after.txt\" \"y\" 1;\n");
    WriteFile("all.scr", "waittask -1;\nsavetofile \"all.txt\" \"z\" 1;\n");
    EXPECT_EQ(Run("script \"s.scr\" 5;\nscript \"all.scr\" 6;\nwaittask 5;\nwaittask 6;\n"), 0);
    EXPECT_EQ(ReadFile("before.txt"), "x");
    EXPECT_FALSE(std::filesystem::exists(Dir() / "after.txt"));
    EXPECT_EQ(ReadFile("all.txt"), "z");  // -1 in a task does not wait for the task itself
}

TEST_F(TaskTest, ReleaseStopsARunningTask) {
    ASSERT_EQ(ScriptCmdRegister("started", Started), 0);
    WriteFile("loop.scr", "started;\nwhile (1) {\n add 1 1;\n}\n");
    WriteFile("wait.scr", "started;\nwaittask 99;\n");
    WriteFile("never.scr", "started;\n");
    ASSERT_EQ(Run("script \"loop.scr\" 1;\nscript \"wait.scr\" 99;\n"), 0);
    ASSERT_TRUE(WaitFor([] { return g_nStarted.load() == 2; }));
    ::testing::internal::CaptureStdout();
    ScriptRelease();
    std::fflush(stdout);
    std::string strOut = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("script stopped.\n" + Fin(13)), std::string::npos) << strOut;
    ASSERT_EQ(ScriptInit(), 0);
}

namespace {

// The sanitizers map their shadow memory beyond any address-space limit a test could set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizer = true;
#else
constexpr bool kSanitizer = false;
#endif

// Lets the process map only nExtra bytes more than it has mapped now.
void LimitAddressSpace(size_t nExtra) {
    size_t nPages = 0;
    std::ifstream("/proc/self/statm") >> nPages;
    const rlimit lim{nPages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + nExtra, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &lim);
}

}  // namespace

// Without room for the dispatcher thread's stack no engine is made: its tasks would never run.
TEST(ScriptEngineLimits, NoEngineWhenItsDispatcherCannotStart) {
    if (kSanitizer) GTEST_SKIP() << "address-space limits do not work under a sanitizer";
    // A fresh process: a forked one could reuse the stack of a thread an earlier test ended.
    const std::string strStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LimitAddressSpace(1 << 20);
            const int32_t nInit = ScriptInit();
            const int32_t nRun = ScriptRun("int a;\n");
            std::_Exit(nInit == 2 && nRun == 2 ? 0 : 10 + nInit);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, strStyle);
}

// A script that reads more than there is memory for ends with result 14, in the caller's run
// and in a task; the host goes on.
TEST(ScriptEngineLimits, OutOfMemoryEndsTheRunNotTheHost) {
    if (kSanitizer) GTEST_SKIP() << "address-space limits do not work under a sanitizer";
    corvane_test::CTempDir dir("script_test");
    const std::string strTask = dir.File("zero.scr");
    std::ofstream(strTask) << "readfrmfile \"/dev/zero\";\n";
    EXPECT_EXIT(
        {
            if (ScriptInit() != 0) std::_Exit(1);
            LimitAddressSpace(64 << 20);
            const int32_t nRun = ScriptRun("readfrmfile \"/dev/zero\";\n");
            const int32_t nTask = ScriptRun(("script \"" + strTask + "\" 4;\nwaittask 4;\nint a;\n").c_str());
            std::_Exit(nRun == 14 && nTask == 0 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}
