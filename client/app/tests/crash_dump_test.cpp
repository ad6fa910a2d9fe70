// A child that crashes writes the named dump (signal, registers, backtrace) into the
// program's folder; a later filter cannot replace the installed one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/app/crash_filter.h"
#include "client/app/desk_startup.h"

namespace {

LONG OtherFilter(PEXCEPTION_POINTERS) { _exit(42); }

std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

TEST(DeskCrashDump, CrashingChildWritesTheNamedDumpAndEndsWithItsSignal) {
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

}  // namespace
