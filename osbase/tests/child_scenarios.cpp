// Scenarios run in a child process of their own (see RunScenario): they need the library
// as it is at load, before anything was printed or any hook replaced. They run before
// main, so they use only local state and report through their exit code and stderr.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "osbase/tests/test_support.h"

namespace osbase_test {

namespace {

#define SCENARIO_CHECK(cond)                                                              \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            return 1;                                                                     \
        }                                                                                 \
    } while (0)

size_t CountLines(const std::string& text) {
    size_t n = 0;
    for (char ch : text) n += ch == '\n';
    return n;
}

// 100001 lines stay in the file; the next line starts the file over, and nothing of the
// previous round remains behind it.
int LogRewind() {
    constexpr int kLines = 100001;
    for (int i = 1; i <= kLines; ++i) AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, "line %06d\n", i);
    std::string text = ReadFile("osbase.log");
    SCENARIO_CHECK(CountLines(text) == static_cast<size_t>(kLines));
    SCENARIO_CHECK(text.starts_with("line 000001\n"));
    SCENARIO_CHECK(text.ends_with("line 100000\nline 100001\n"));
    AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, "after rewind\n");
    SCENARIO_CHECK(ReadFile("osbase.log") == "after rewind\n");
    AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, "next\n");
    SCENARIO_CHECK(ReadFile("osbase.log") == "after rewind\nnext\n");
    return 0;
}

// A log file that cannot be opened loses its line but not the hook's copy; the next line
// tries again. An existing file is emptied when the library opens it.
int LogUnopenable() {
    SCENARIO_CHECK(mkdir("osbase.log", 0755) == 0);
    SCENARIO_CHECK(AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, "first\n") == 6);  // ring hook: length
    SCENARIO_CHECK(std::strcmp(AVGetGlobal()->GetPrintRing() + 1024 * 0, "first\n") == 0);
    SCENARIO_CHECK(rmdir("osbase.log") == 0);
    std::FILE* stale = std::fopen("osbase.log", "w");
    SCENARIO_CHECK(stale != nullptr);
    std::fputs("stale text of an earlier run\n", stale);
    std::fclose(stale);
    AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, "second\n");
    SCENARIO_CHECK(ReadFile("osbase.log") == "second\n");
    return 0;
}

// Fresh state at load: empty ring, index 0, count 0, every level printing.
int FreshRing() {
    IEnvGlobal* env = AVGetGlobal();
    SCENARIO_CHECK(env->GetRingIndex() == 0 && env->GetRingCount() == 0);
    for (int i = 0; i < 256 * 1024; ++i) SCENARIO_CHECK(env->GetPrintRing()[i] == '\0');
    for (int i = 1; i <= 257; ++i) AVPrintf(AV_PRINT_INFO, "r.c", i, "f", "n%d\n", i);
    SCENARIO_CHECK(env->GetRingCount() == 257 && env->GetRingIndex() == 1);
    SCENARIO_CHECK(std::strcmp(env->GetPrintRing(), "r.c(257)/f: n257\n") == 0);
    SCENARIO_CHECK(std::strcmp(env->GetPrintRing() + 1024, "r.c(2)/f: n2\n") == 0);
    return 0;
}

// Counting hooks

int g_mallocCalls = 0;
u32 g_lastAlign = 0;
int g_freeCalls = 0;
int g_printCalls = 0;

void* CountingMalloc(u32 u32Size, u32 u32Align) {
    ++g_mallocCalls;
    g_lastAlign = u32Align;
    void* pv = nullptr;
    return posix_memalign(&pv, u32Align < sizeof(void*) ? sizeof(void*) : u32Align, u32Size) == 0 ? pv : nullptr;
}
void CountingFree(void* pv) {
    ++g_freeCalls;
    std::free(pv);
}
s32 CountingPrint(const char*) {
    ++g_printCalls;
    return 42;
}

int CustomHooks() {
    TAVEnv partial = {CountingMalloc, nullptr, CountingPrint};
    SCENARIO_CHECK(AVInitEnv(&partial) == 0);  // a partial record is refused
    TAVEnv env = {CountingMalloc, CountingFree, CountingPrint};
    SCENARIO_CHECK(AVInitEnv(&env) == 1);
    SCENARIO_CHECK(AVGetGlobal()->GetPrintFunc() == CountingPrint);
    void* a = AVMalloc(10);
    SCENARIO_CHECK(a != nullptr && g_mallocCalls == 1 && g_lastAlign == 8);
    void* b = AVAlignedMalloc(10, 64);
    SCENARIO_CHECK(b != nullptr && g_mallocCalls == 2 && g_lastAlign == 64);
    AVAlignedFree(a);
    AVFree(b);
    SCENARIO_CHECK(g_freeCalls == 2);
    SCENARIO_CHECK(AVPrintf(AV_PRINT_ERR, "x.c", 1, "f", "hello\n") == 42 && g_printCalls == 1);
    AVUninitEnv();  // restores nothing
    SCENARIO_CHECK(AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, "again\n") == 42 && g_printCalls == 2);
    SCENARIO_CHECK(AVInitEnv(nullptr) == 0);  // its message goes through the installed hook
    SCENARIO_CHECK(g_printCalls == 3);
    return 0;
}

}  // namespace

int RunChildScenario(const std::string& name) {
    static constexpr struct {
        const char* name;
        int (*run)();
    } kScenarios[] = {
        {"log_rewind", LogRewind},
        {"log_unopenable", LogUnopenable},
        {"fresh_ring", FreshRing},
        {"custom_hooks", CustomHooks},
    };
    for (const auto& scenario : kScenarios) {
        if (name == scenario.name) return scenario.run();
    }
    std::fprintf(stderr, "unknown scenario %s\n", name.c_str());
    return 2;
}

}  // namespace osbase_test
