/*
 * Provides the print capture and the child processes of the tests. RunScenario forks and executes
 * this same program with an environment variable set; in the child, the constructor of g_startUp
 * sees it, runs the scenario before main and ends the process. Without the variable, that
 * constructor moves the process into a temporary folder. Captures share one record, guarded by a
 * mutex because threads may print.
 */
#include "osbase/tests/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace osbase_test {

namespace {

constexpr const char kScenarioEnv[] = "OSBASE_TEST_SCENARIO";
constexpr int kScenarioPassed = 42;  // a child that ran the test program instead exits 0

std::mutex g_captureMutex;
std::vector<std::string> g_captured;

s32 CaptureHook(const char* pchText) {
    std::lock_guard<std::mutex> lock(g_captureMutex);
    g_captured.emplace_back(pchText);
    return static_cast<s32>(g_captured.back().size());
}

// Before any test runs: either run the scenario a parent asked for and end, or move into a
// folder of this process's own, so that "osbase.log" never meets another test program's.
struct StartUp {
    StartUp() {
        if (const char* pchScenario = std::getenv(kScenarioEnv)) {
            int code = RunChildScenario(pchScenario);
            // _Exit flushes no streams and runs no destructors, so buffered failure messages must
            // be written out first.
            std::fflush(nullptr);
            std::_Exit(code == 0 ? kScenarioPassed : code);
        }
        // Static, so the folder exists until the process ends.
        static TempDir s_processDir;
        std::filesystem::current_path(s_processDir.Path());
    }
} g_startUp;

}  // namespace

PrintCapture::PrintCapture() : m_pfPrevious(AVGetGlobal()->GetPrintFunc()) {
    Clear();
    AVGetGlobal()->SetPrintFunc(CaptureHook);
}

PrintCapture::~PrintCapture() { AVGetGlobal()->SetPrintFunc(m_pfPrevious); }

std::vector<std::string> PrintCapture::Lines() const {
    std::lock_guard<std::mutex> lock(g_captureMutex);
    return g_captured;
}

std::string PrintCapture::Text() const {
    std::string text;
    // Takes the lock only through Lines; holding it here as well would lock a non-recursive mutex
    // twice.
    for (const auto& line : Lines()) text += line;
    return text;
}

void PrintCapture::Clear() {
    std::lock_guard<std::mutex> lock(g_captureMutex);
    g_captured.clear();
}

int RunScenario(const std::string& name, const std::filesystem::path& dir) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int devNull = open("/dev/null", O_WRONLY);
        if (devNull < 0 || dup2(devNull, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(126);
        setenv(kScenarioEnv, name.c_str(), 1);
        execl("/proc/self/exe", "osbase_tests", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal gives 128 plus its number, for example 134 for signal 6.
    if (!WIFEXITED(status)) return 128 + WTERMSIG(status);
    int code = WEXITSTATUS(status);
    // 42 becomes 0 and a plain 0 becomes -2, so a child that never ran the scenario cannot count
    // as passed.
    return code == kScenarioPassed ? 0 : (code == 0 ? -2 : code);
}

}  // namespace osbase_test
