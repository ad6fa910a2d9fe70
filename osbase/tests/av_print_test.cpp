/*
 * Checks the path of a print from prefix and level filter through length limit, hook, console, log
 * file and history ring. Hook, mask, ring and lock belong to one process-wide environment, so a
 * test that swaps the hook or masks a level puts it back for the tests after it. Cases that depend
 * on a particular state of the log file or ring run as named scenarios in a temporary folder,
 * where result 0 means success.
 */
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "osbase/osbase.h"
#include "osbase/tests/test_support.h"

namespace {

using osbase_test::PrintCapture;

struct LineCase {
    s32 level;
    const char* file;
    const char* func;
    const char* expect;  // nullptr: nothing printed, result 0
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.level << " " << (c.file ? c.file : "null"); }

class PrintLine : public testing::TestWithParam<LineCase> {};

TEST_P(PrintLine, ComposesPrefixAndMessage) {
    const LineCase& c = GetParam();
    PrintCapture capture;
    s32 result = AVPrintf(c.level, c.file, 7, c.func, "x=%d", 5);
    if (c.expect == nullptr) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(capture.Lines().empty());
    } else {
        EXPECT_EQ(capture.Text(), c.expect);
        EXPECT_EQ(result, static_cast<s32>(std::strlen(c.expect)));  // the hook's result
    }
}

// Both slash kinds separate folders and the last one wins, so "dir/" leaves an empty base name.
// Level 8 needs no names; other levels print nothing if either is null. Level 0 shares no bit with
// any mask.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintLine,
    testing::Values(LineCase{1, "..\\src\\a.cpp", "f", "a.cpp(7)/f: x=5"}, LineCase{8, nullptr, nullptr, "x=5"},
                    LineCase{8, "ignored.c", "ignored", "x=5"}, LineCase{2, "dir/sub\\name.c", "g", "name.c(7)/g: x=5"},
                    LineCase{4, "name.c", "g", "name.c(7)/g: x=5"}, LineCase{4, "dir/", "g", "(7)/g: x=5"},
                    LineCase{4, "/abs.c", "g", "/abs.c(7)/g: x=5"},  // first char is no separator
                    LineCase{4, "\\x\\y.c", "g", "y.c(7)/g: x=5"},
                    LineCase{0x10, "a.c", "g", "a.c(7)/g: x=5"},  // bits outside printlevel's reach
                    LineCase{1, nullptr, "f", nullptr}, LineCase{1, "a.c", nullptr, nullptr},
                    LineCase{0, "a.c", "f", nullptr}));

// Runs "printlevel" with two arguments.
s32 PrintLevel(const char* level, const char* state) {
    // Command handlers take writable char pointers, so the literals are copied into local arrays;
    // a word over 15 characters would be cut. The handler gets only the arguments, not the command
    // name.
    char achLevel[16], achState[16];
    std::snprintf(achLevel, sizeof achLevel, "%s", level);
    std::snprintf(achState, sizeof achState, "%s", state);
    char* argv[] = {achLevel, achState};
    return AVGetGlobal()->GetCmdFunc("printlevel")(2, argv);
}

TEST(AVPrintf, MaskedLevelsPrintNothing) {
    PrintCapture capture;
    ASSERT_EQ(PrintLevel("err", "off"), 1);
    // Drops whatever the command itself may have printed, so the final count of 3 starts from
    // zero.
    capture.Clear();
    EXPECT_EQ(AVPrintf(1, "a.c", 1, "f", "hidden"), 0);
    EXPECT_TRUE(capture.Lines().empty());
    // Level 3 is bits 1 and 2. With bit 1 masked off, bit 2 still matches, and one shared bit is
    // enough.
    EXPECT_GT(AVPrintf(3, "a.c", 1, "f", "shares bit 2"), 0);
    EXPECT_GT(AVPrintf(8, nullptr, 0, nullptr, "command output"), 0);
    // The mask outlives this test; left off, it would silence the level 1 lines that later tests
    // expect.
    PrintLevel("err", "on");
    EXPECT_GT(AVPrintf(1, "a.c", 1, "f", "shown"), 0);
    EXPECT_EQ(capture.Lines().size(), 3u);
}

TEST(AVPrintf, NullFormatPrintsNothing) {
    PrintCapture capture;
    // Going through a variable avoids a literal null in the call, which the compiler's printf
    // format check could complain about.
    const char* format = nullptr;
    EXPECT_EQ(AVPrintf(8, nullptr, 0, nullptr, format), 0);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(AVPrintf, LongLinesAreCutToTheBuffer) {
    PrintCapture capture;
    std::string longText(5000, 'y');
    AVPrintf(1, "a.c", 1, "f", "%s", longText.c_str());
    ASSERT_EQ(capture.Lines().size(), 1u);
    // The limit covers the whole line: the prefix "a.c(1)/f: " takes 10 characters, leaving room
    // for 2037 of the 5000.
    EXPECT_EQ(capture.Lines()[0].size(), 2047u);
    EXPECT_TRUE(capture.Lines()[0].starts_with("a.c(1)/f: yyy"));
}

TEST(AVPrintf, ConsoleGetsTheTextUnchanged) {
    testing::internal::CaptureStdout();
    // The percent signs arrive as data. They would be expanded a second time if the composed line
    // were itself used as a format.
    AVPrintf(8, nullptr, 0, nullptr, "%s", "100%d %s left\n");
    AVPrintf(2, "w.c", 3, "f", "%d%%\n", 50);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100%d %s left\nw.c(3)/f: 50%\n");
}

TEST(AVPrintf, LinesGoToTheLogFileInTheCurrentFolder) {
    // The test program runs in a folder of its own (test_support.cpp).
    AVPrintf(4, "log.c", 9, "f", "marker %s\n", "b2c4");
    // The file can be read at once because WriteLog flushes after each line. Only the end is
    // compared, since earlier prints share the file.
    std::string log = osbase_test::ReadFile("osbase.log");
    EXPECT_TRUE(log.ends_with("log.c(9)/f: marker b2c4\n")) << log.substr(log.size() > 200 ? log.size() - 200 : 0);
}

TEST(AVPrintf, LogFileIsRewoundAndEmptiedAfter100001Lines) {
    osbase_test::TempDir dir;
    ASSERT_EQ(osbase_test::RunScenario("log_rewind", dir.Path()), 0);
    // WriteLog restarts the file when its counter exceeds 100000, so 100001 lines fit and the next
    // one empties it first.
    EXPECT_EQ(osbase_test::ReadFile(dir.Path() / "osbase.log"), "after rewind\nnext\n");
}

TEST(AVPrintf, UnopenableLogFileLosesOnlyTheFileCopy) {
    osbase_test::TempDir dir;
    // WriteLog keeps its file open after the first success, so a failing open can only be met
    // before that.
    EXPECT_EQ(osbase_test::RunScenario("log_unopenable", dir.Path()), 0);
}

TEST(PrintRing, StartsEmptyAndWrapsAfter256Lines) {
    osbase_test::TempDir dir;
    EXPECT_EQ(osbase_test::RunScenario("fresh_ring", dir.Path()), 0);
}

TEST(PrintRing, StoresAtMost1023CharactersAndReturnsAtMost1022) {
    IEnvGlobal* env = AVGetGlobal();
    OSLockCritiSec(env->GetLock());  // a tool reading the ring holds the lock
    env->SetRingIndex(0);
    env->SetRingCount(0);
    std::string text(1500, 'z');
    // RingStore keeps min(1500, 1023) characters but reports min(1500, 1022), hence the two
    // different numbers.
    EXPECT_EQ(AVPrintf(8, nullptr, 0, nullptr, "%s", text.c_str()), 1022);
    EXPECT_EQ(std::strlen(env->GetPrintRing()), 1023u);
    EXPECT_EQ(AVPrintf(8, nullptr, 0, nullptr, "short"), 5);
    EXPECT_STREQ(env->GetPrintRing() + 1024, "short");
    // The index is the next slot to write and wraps at 256; the count goes on rising.
    EXPECT_EQ(env->GetRingIndex(), 2);
    EXPECT_EQ(env->GetRingCount(), 2);
    // The checks since the lock are all EXPECT, which carry on after a failure. A failing ASSERT
    // would return with the lock still held.
    OSUnlockCritiSec(env->GetLock());
}

// A print hook that prints again on the same thread: the lock is reentrant.
std::atomic<int> g_nested{0};
s32 NestingHook(const char* pchText) {
    // Only the first call sees 0 and prints again; the nested call sees 1, which ends the
    // recursion after two calls.
    if (g_nested.fetch_add(1) == 0) AVPrintf(8, nullptr, 0, nullptr, "nested");
    return static_cast<s32>(std::strlen(pchText));
}

TEST(AVPrintf, HookMayPrintOnItsOwnThread) {
    IEnvGlobal* env = AVGetGlobal();
    TAVPrintFunc previous = env->GetPrintFunc();
    env->SetPrintFunc(NestingHook);
    g_nested = 0;
    EXPECT_EQ(AVPrintf(8, nullptr, 0, nullptr, "outer"), 5);
    env->SetPrintFunc(previous);
    EXPECT_EQ(g_nested.load(), 2);
}

// The hook of concurrent prints never runs twice at once, and every line arrives whole.
std::atomic<int> g_inside{0};
std::atomic<bool> g_overlap{false};
s32 ExclusiveHook(const char* pchText) {
    // A nonzero old value means another thread is inside the hook. The yield below widens the
    // window in which an overlap would show.
    if (g_inside.fetch_add(1) != 0) g_overlap = true;
    std::this_thread::yield();
    g_inside.fetch_sub(1);
    return static_cast<s32>(std::strlen(pchText));
}

TEST(AVPrintf, ConcurrentPrintsAreSerialised) {
    IEnvGlobal* env = AVGetGlobal();
    TAVPrintFunc previous = env->GetPrintFunc();
    env->SetPrintFunc(ExclusiveHook);
    std::vector<std::thread> threads;
    std::atomic<int> printed{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &printed] {
            for (int i = 0; i < 200; ++i) {
                if (AVPrintf(4, "mt.c", t, "worker", "thread %d line %d\n", t, i) > 0) ++printed;
            }
        });
    }
    // All workers must finish before the old hook returns, or late lines would bypass the overlap
    // check. 8 threads with 200 lines each give 1600.
    for (auto& thread : threads) thread.join();
    env->SetPrintFunc(previous);
    EXPECT_FALSE(g_overlap.load());
    EXPECT_EQ(printed.load(), 1600);
}

}  // namespace
