// The crash dump asked for at start-up: a crashing child writes the dump named by the build
// date into the log folder, and no later filter replaces the SDK's.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compat/dbghelp/dbghelp.h"
#include "sdk/recsdk.h"
#include "testing/support/test_support.h"

namespace {

LONG OtherFilter(PEXCEPTION_POINTERS) { _exit(42); }

TEST(RecSdkCrashDump, FlagInstallsTheNamedDumpAndLocksIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer owns the fatal signals";
#endif
    corvane_test::CTempDir dir("recsdk_dump");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NET_NVR_SetLogPath(1, dir.Path().string().c_str());
        // The flag installs the filter before the start-up runs.
        NORV_RECSDK::TSDK_Init init;
        NET_NVR_SDKInit(init.SerializeParam(), 1);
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
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("2019.07.17_", 0) == 0 && name.ends_with("_recsdk.dmp")) dump = e.path();
    }
    ASSERT_FALSE(dump.empty());
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("signal 11\n"), std::string::npos) << text.str();
}

}  // namespace
