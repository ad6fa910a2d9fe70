#include "rpd_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<TRpdLogHook> g_pfHook{nullptr};
std::atomic<int> g_nLevel{RPD_LOG_ERROR};
}  // namespace

void rpd_log_set_hook(TRpdLogHook pfHook) { g_pfHook = pfHook; }
void rpd_log_set_level(int nLevel) { g_nLevel = nLevel; }

void rpd_log(int nLevel, const char* szFunc, int nLine, const char* szFormat, ...)
{
    TRpdLogHook pfHook = g_pfHook.load();
    if (!pfHook && nLevel < g_nLevel.load())
        return;
    char szMsg[8192];
    va_list args;
    va_start(args, szFormat);
    int n = vsnprintf(szMsg, sizeof(szMsg), szFormat, args);
    va_end(args);
    if (n <= 0)
        return;
    if (pfHook)
        pfHook(nLevel, szFunc, szMsg);
    if (nLevel >= g_nLevel.load())
        fprintf(stderr, "[%-23.23s:%4d] %s", szFunc, nLine, szMsg);
}
