// Ticks and local time of the OS layer.
#include <sys/time.h>

#include <ctime>
#include <mutex>

#include "platform/osp/osp_internal.h"

namespace {
// The clock is read before the platform starts and after it stops (by other libraries'
// threads too), so its lock lives as long as the program.
std::mutex g_tickLock;
bool g_tickStarted = false;
u32 g_lastTick = 0;
u64 g_tick64 = 0;
}  // namespace

namespace osp {
std::mutex g_cpuLock;
}  // namespace osp

extern "C" {

u32 OspTickGet() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<u32>(static_cast<u64>(ts.tv_sec) * 1000u + static_cast<u64>(ts.tv_nsec) / 1000000u);
}

u32 OspClkRateGet() { return 1000; }

u64 OspTickGet64() {
    std::lock_guard<std::mutex> lk(g_tickLock);
    u32 now = OspTickGet();
    u64 r;
    if (!g_tickStarted) {
        g_tickStarted = true;
        g_lastTick = now;
        g_tick64 = now;
        r = now;
    } else {
        g_tick64 += static_cast<u32>(now - g_lastTick);
        g_lastTick = now;
        r = g_tick64;
    }
    return r;
}

BOOL32 OspGetTimeInfo(TOspTimeInfo* info) {
    if (!info) return 0;
    time_t t = time(nullptr);
    struct tm tmv;
    localtime_r(&t, &tmv);
    info->wYear = static_cast<u16>(tmv.tm_year + 1900);
    info->wMonth = static_cast<u16>(tmv.tm_mon + 1);
    info->wDay = static_cast<u16>(tmv.tm_mday);
    info->wHour = static_cast<u16>(tmv.tm_hour);
    info->wMinute = static_cast<u16>(tmv.tm_min);
    info->wSecond = static_cast<u16>(tmv.tm_sec);
    return 1;
}

void OspSetTimeInfo(const TOspTimeInfo* info) {
    if (!info) return;
    struct tm tmv {};
    tmv.tm_year = info->wYear - 1900;
    tmv.tm_mon = info->wMonth - 1;
    tmv.tm_mday = info->wDay;
    tmv.tm_hour = info->wHour;
    tmv.tm_min = info->wMinute;
    tmv.tm_sec = info->wSecond;
    tmv.tm_isdst = -1;
    struct timeval tv {
        mktime(&tmv), 0
    };
    // Setting the clock needs privileges; without them the time stays as it is.
    if (settimeofday(&tv, nullptr) != 0)
        OspLog(1, "Osp: OspSetTimeInfo: the system refused to set the time (errno %d).\n", errno);
}

}  // extern "C"
