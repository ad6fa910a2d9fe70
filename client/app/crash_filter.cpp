#include "client/app/crash_filter.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>

#include "client/app/desk_startup.h"
#include "client/core/shared_records.h"
#include "compat/win32/win32_module.h"

int g_nHostedDump = 0;

namespace {
// Prepared before any failure: the folder of the program, the build stamp and the local
// time's offset from UTC; the path is written into a buffer of its own, as the filter runs
// in a signal handler and may call only async-signal-safe functions.
char g_szFolder[512];
char g_szStamp[64];
long g_lUtcOffset = 0;
char g_szPath[1024];
}  // namespace

LONG TopLevelExceptionFilter(PEXCEPTION_POINTERS pointers) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const TDumpTime t = DumpTimeOf(int64_t(now.tv_sec) + g_lUtcOffset);
    FormatDumpPath(g_szPath, sizeof g_szPath, g_szFolder, g_szStamp, t, g_nHostedDump != 0);
    int fd = open(g_szPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        MINIDUMP_EXCEPTION_INFORMATION info{DWORD(syscall(SYS_gettid)), pointers, FALSE};
        MiniDumpWriteDump(getpid(), fd, MiniDumpNormal, &info);
        close(fd);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

void InstallCrashFilter() {
    // The module path, cut after its last separator.
    char exe[512] = {};
    const DWORD n = GetModuleFileNameA(GetOwnModuleHandle(), exe, sizeof exe - 1);
    if (n > 0 && n < sizeof exe - 1) {
        exe[n] = 0;
        if (char* slash = strrchr(exe, '/')) slash[1] = 0;
        snprintf(g_szFolder, sizeof g_szFolder, "%s", exe);
    }
    snprintf(g_szStamp, sizeof g_szStamp, "%s", GetBuildDate().c_str());
    // The offset of the local time when the filter is installed (a later change of summer
    // time is not followed: reading the zone is not safe inside the handler).
    const time_t now = time(nullptr);
    struct tm lt {};
    if (localtime_r(&now, &lt)) g_lUtcOffset = lt.tm_gmtoff;
    LockUnhandledExceptionFilter();
}
