#include "sdk/crash_dump.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "compat/dbghelp/dbghelp.h"
#include "sdk/sdk_log.h"

namespace recsdk {
namespace {

// Prepared before any failure, so that the filter only formats and writes.
char g_szFolder[512];
char g_szStamp[32];

LONG RecSdkCrashFilter(PEXCEPTION_POINTERS pointers) {
    time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    char path[640];
    snprintf(path, sizeof path, "%s%s_%d-%d-%d-%d-%d-%d_recsdk.dmp", g_szFolder, g_szStamp, lt.tm_year + 1900,
             lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        MINIDUMP_EXCEPTION_INFORMATION info{static_cast<DWORD>(syscall(SYS_gettid)), pointers, FALSE};
        MiniDumpWriteDump(getpid(), fd, MiniDumpNormal, &info);
        close(fd);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallSdkCrashFilter() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string log = LogFilePath();
        log.resize(log.rfind('/') + 1);
        snprintf(g_szFolder, sizeof g_szFolder, "%s", log.c_str());
        snprintf(g_szStamp, sizeof g_szStamp, "%s", BuildDateText("Jul 17 2019").c_str());
        SetUnhandledExceptionFilter(RecSdkCrashFilter);
        LockUnhandledExceptionFilter();
    });
}

}  // namespace recsdk
