/*
 * Wraps the system's file, clock and address calls for the recorder library. The file functions
 * turn a system result into 1 or 0 and, apart from the plain existence test, log a failure with
 * its errno; a null path gives 0. The functions share no state of their own.
 */
#include "media/recorder/rp_util.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "media/recorder/rp_print.h"

int IsFileExist(const char* path) {
    if (!path) {
        RpPrintf("pchFileName is null in IsFileExist()\n");
        return 0;
    }
    struct stat st;
    return stat(path, &st) == 0 ? 1 : 0;
}

int DirCreate(const char* path) {
    if (!path) {
        RpPrintf("pchDirName is null in DirCreate()\n");
        return 0;
    }
    // One level only: a missing parent or a folder that is already there gives 0.
    if (mkdir(path, 0755) == 0) return 1;
    RpPrintf("DirCreate() %s failed, dwErrNo is %d\n", path, errno);
    return 0;
}

int DirRemove(const char* path) {
    if (!path) {
        RpPrintf("pchDirName is null in DirRemove()\n");
        return 0;
    }
    // A folder that still holds entries is not removed.
    if (rmdir(path) == 0) return 1;
    RpPrintf("RemoveDirectory() %s failed, dwErrNo is %d\n", path, errno);
    return 0;
}

int FileDelete(const char* path) {
    if (path && unlink(path) == 0) return 1;
    RpPrintf("FileDelete %s failed, errno is %d\n", path ? path : "", errno);
    return 0;
}

char* RpIpToStr(u32 ip, char* buf) {
    const u8* b = reinterpret_cast<const u8*>(&ip);
    snprintf(buf, 16, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return buf;
}

bool RpGetTimeFields(u32 seconds, TRpTimeFields* out) {
    const time_t t = seconds;
    struct tm lt {};
    if (!out || !localtime_r(&t, &lt)) return false;
    RpPrintf("[%d-%02d-%02d %02d:%02d:%02d]\n", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
             lt.tm_sec);
    *out = {static_cast<u16>(lt.tm_year + 1900), static_cast<u16>(lt.tm_mon + 1), static_cast<u16>(lt.tm_mday),
            static_cast<u16>(lt.tm_hour),        static_cast<u16>(lt.tm_min),     static_cast<u16>(lt.tm_sec)};
    return true;
}

void RpGetCurTime(u32* seconds, u32* ms) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    if (seconds) *seconds = static_cast<u32>(tv.tv_sec);
    if (ms) *ms = static_cast<u32>(tv.tv_usec / 1000);
}

u32 RpPowerOfTwo(u32 n) {
    // 5 gives 8 and 8 gives 16. The loop stops at 0x80000000, since one more shift would give 0,
    // which is never above n, and it would not end.
    u32 p = 1;
    while (p <= n && p != 0x80000000u) p <<= 1;
    return p;
}
