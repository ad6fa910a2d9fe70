// System information of the OS layer: CPU idle share, memory, disk.
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/osp/osp_internal.h"

namespace osp {
// Turns kernel counters into a CPU idle percentage, memory in KB and disk space in MB. The CPU
// figure needs two readings: OspGetCpuInfo keeps the previous totals in file-level state under
// g_cpuLock and compares them with new ones from ReadCpuTimes. The memory and disk queries keep no
// state and ask the system on each call. OspCpuShow goes through OspGetCpuInfo, then prints the
// statistics it gathers.
extern std::mutex g_cpuLock;  // os_time.cpp
}

namespace {
u32 g_cpuCalls, g_cpuOk, g_cpuFail, g_cpuShort;
u32 g_minIdle = 100, g_maxIdle = 0;
u8 g_lastIdle = 100;
bool g_firstCall = true;
u32 g_lastMeasure;
u64 g_prevIdle, g_prevTotal;

// Accumulated idle and total time of all processors (clock ticks) from /proc/stat.
bool ReadCpuTimes(u64* idle, u64* total) {
    FILE* f = fopen("/proc/stat", "r");
    if (!f) return false;
    unsigned long long v[8] = {};
    int n = fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                   &v[7]);
    fclose(f);
    // Four fields are enough; any that were not read stay 0 from the initializer and add nothing
    // to the sums.
    if (n < 4) return false;
    *idle = v[3] + v[4];
    *total = 0;
    for (auto x : v) *total += x;
    return true;
}
}  // namespace

extern "C" {

BOOL32 OspGetCpuInfo(u8* idle) {
    if (!idle) return 0;
    std::lock_guard<std::mutex> lk(osp::g_cpuLock);
    g_cpuCalls++;
    u32 now = OspTickGet();
    BOOL32 r = 1;
    // Whole seconds: 2999 ms gives 2 and returns the kept value, 3000 ms measures anew. The
    // unsigned difference stays right when the tick wraps.
    if (!g_firstCall && (now - g_lastMeasure) / OspClkRateGet() < 3) {
        OspLog(255, "OspGetCpuInfo in short time interval , reserved IdleCpu percent : %d!\n", g_lastIdle);
        *idle = g_lastIdle;
        g_cpuShort++;
    } else {
        u64 i, t;
        // A failed read leaves *idle, the baseline and the measuring time untouched, so the next
        // call tries again at once.
        if (!ReadCpuTimes(&i, &t)) {
            g_cpuFail++;
            r = 0;
        } else {
            // /proc/stat already sums all processors, so no division by their count.
            int busy = 0;
            // Without a baseline busy stays 0, so the first successful call reports 100 idle.
            if (g_prevIdle != 0 || g_prevTotal != 0) {
                u64 dt = t - g_prevTotal;
                // With 800 ticks passed and 600 of them idle, 100 - 75 + 0.5 truncates to 25 busy,
                // hence 75 idle.
                busy = dt ? static_cast<int>(100.0 - (static_cast<double>(i - g_prevIdle) / dt) * 100.0 + 0.5) : 0;
                if (busy < 0) busy = 0;
                if (busy > 100) busy = 100;
            }
            g_prevIdle = i;
            g_prevTotal = t;
            u8 id = static_cast<u8>(100 - busy);
            *idle = id;
            g_cpuOk++;
            g_lastIdle = id;
            if (id < g_minIdle) g_minIdle = id;
            if (id > g_maxIdle) g_maxIdle = id;
            OspLog(255, "OspGetCpuInfo Idle Cpu percent : %d(%d)!\n", id, 100 - busy);
            g_lastMeasure = now;
            g_firstCall = false;
        }
    }
    return r;
}

BOOL32 OspGetMemInfo(TOspMemInfo* info) {
    if (!info) return 0;
    struct sysinfo si;
    if (sysinfo(&si) != 0) return 0;
    u64 unit = si.mem_unit ? si.mem_unit : 1;
    info->dwTotalMem = static_cast<u32>((si.totalram * unit) >> 10);
    info->dwFreeMem = static_cast<u32>((si.freeram * unit) >> 10);
    // Subtracting the rounded values keeps used plus free equal to total.
    info->dwUsedMem = info->dwTotalMem - info->dwFreeMem;
    return 1;
}

BOOL32 OspGetDiskInfo(const char* path, TOspDiskInfo* info) {
    if (!path || !info) return 0;
    size_t n = strlen(path);
    if (n < 1 || n > 255) return 0;
    struct statvfs sv;
    if (statvfs(path, &sv) != 0) return 0;
    u64 total = static_cast<u64>(sv.f_blocks) * sv.f_frsize;
    // f_bfree includes blocks reserved for the superuser, so ordinary users may get less.
    u64 freeb = static_cast<u64>(sv.f_bfree) * sv.f_frsize;
    info->dwTotalSize = static_cast<u32>(total >> 20);
    info->dwFreeSize = static_cast<u32>(freeb >> 20);
    info->dwUsedSize = info->dwTotalSize - info->dwFreeSize;
    return 1;
}

void OspCpuShow() {
    u8 idle;
    // This call is itself counted in the numbers below, which print even when it fails.
    if (OspGetCpuInfo(&idle)) OspPrintf(1, 0, "Last Idle Cpu percent : %d\n", idle);
    OspPrintf(1, 0, "g_dwOspGetCpuNum : %d\n", g_cpuCalls);
    OspPrintf(1, 0, "g_dwOspGetCpuSuccessNum : %d\n", g_cpuOk);
    OspPrintf(1, 0, "g_dwOspGetCpuFailedNum : %d\n", g_cpuFail);
    OspPrintf(1, 0, "g_dwOspGetCpuReturnLittleInterval : %d\n", g_cpuShort);
    OspPrintf(1, 0, "g_dwMinIdleCpu : %d\n", g_minIdle);
    OspPrintf(1, 0, "g_dwMaxIdleCpu : %d\n", g_maxIdle);
}

}  // extern "C"
