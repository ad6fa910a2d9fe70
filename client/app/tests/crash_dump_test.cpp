// A child that crashes writes the named dump (signal, registers, backtrace) into the
// program's folder; a later filter cannot replace the installed one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/app/crash_filter.h"
#include "client/app/desk_startup.h"

namespace {

LONG OtherFilter(PEXCEPTION_POINTERS) { _exit(42); }

std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// The allocator of a child that can get no more memory: what it has is handed out until an
// allocation fails, and the address space may not grow.
void ExhaustTheAllocator() {
    long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    if (pages <= 0) _exit(5);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (1u << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(6);
    for (int i = 0; i < (1 << 22) && std::malloc(64); ++i) {
    }
    if (std::malloc(64)) _exit(7);
}

void CrashingChildWritesTheNamedDump(bool allocatorExhausted) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer owns the fatal signals";
#endif
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer owns the fatal signals";
#endif
    std::string prefix = GetBuildDate() + "_";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetUnhandledExceptionFilter(TopLevelExceptionFilter);
        InstallCrashFilter();
        // Locked: a later caller changes nothing and gets no previous filter.
        if (SetUnhandledExceptionFilter(OtherFilter) != nullptr) _exit(3);
        if (allocatorExhausted) ExhaustTheAllocator();
        volatile int* p = nullptr;
        *p = 1;
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::filesystem::path dump;
    for (const auto& e : std::filesystem::directory_iterator(ProgramFolder())) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > 21 && name.ends_with("_corvane_desk.dmp")) dump = e.path();
    }
    ASSERT_FALSE(dump.empty());
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(dump);
    std::string s = text.str();
    EXPECT_NE(s.find("signal 11\n"), std::string::npos) << s;
    EXPECT_NE(s.find("address=0x0000000000000000\n"), std::string::npos) << s;
    EXPECT_NE(s.find("rip=0x"), std::string::npos) << s;
    EXPECT_NE(s.find("backtrace\n"), std::string::npos) << s;
}

// Both crashes in one test: their dumps go to the one program folder under names that differ
// only by the time, so two tests side by side would read or remove each other's.
// The second crash comes with the allocator unusable: the filter runs inside the signal
// handler and allocates nothing, so it still leaves its dump.
TEST(DeskCrashDump, CrashingChildWritesTheNamedDumpAndEndsWithItsSignal) {
    for (bool allocatorExhausted : {false, true}) {
        SCOPED_TRACE(allocatorExhausted ? "allocator exhausted" : "allocator usable");
        CrashingChildWritesTheNamedDump(allocatorExhausted);
        if (HasFatalFailure() || IsSkipped()) return;
    }
}

}  // namespace
