#include "scriptlog/script/harness_limits.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<int64_t> g_nStepLimit{0};
std::atomic<int32_t> g_nWaitLimitMs{0};
std::mutex g_fileRootMutex;
std::string g_strFileRoot;

}  // namespace

namespace script_harness {

void SetStepLimit(int64_t nSteps) { g_nStepLimit.store(nSteps); }

int64_t GetStepLimit() { return g_nStepLimit.load(); }

void SetWaitLimitMs(int32_t nMs) { g_nWaitLimitMs.store(nMs); }

int32_t GetWaitLimitMs() { return g_nWaitLimitMs.load(); }

void SetFileRoot(const std::string& strRoot) {
    std::lock_guard<std::mutex> lock(g_fileRootMutex);
    g_strFileRoot = strRoot;
}

std::string GetFileRoot() {
    std::lock_guard<std::mutex> lock(g_fileRootMutex);
    return g_strFileRoot;
}

}  // namespace script_harness
