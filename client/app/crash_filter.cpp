#include "client/app/crash_filter.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "client/app/desk_startup.h"

int g_nHostedDump = 0;

namespace {
// Prepared before any failure: the folder of the program and the build stamp.
char g_szFolder[512];
char g_szStamp[64];
}  // namespace

LONG TopLevelExceptionFilter(PEXCEPTION_POINTERS pointers) {
    time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    TDumpTime t{lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec};
    std::string path = DumpFilePath(g_szFolder, g_szStamp, t, g_nHostedDump != 0);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        if (char* slash = strrchr(exe, '/')) slash[1] = 0;
        snprintf(g_szFolder, sizeof g_szFolder, "%s", exe);
    }
    snprintf(g_szStamp, sizeof g_szStamp, "%s", GetBuildDate().c_str());
    LockUnhandledExceptionFilter();
}
