#include "platform/osapi/osapi_io.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>

namespace {

// The idle and the total time of all processors, in the system's clock ticks, from the
// first line of /proc/stat.
bool ReadCpuTimes(uint64_t* idle, uint64_t* total) {
    FILE* f = fopen("/proc/stat", "re");
    if (!f) return false;
    uint64_t v[8] = {};
    int n =
        fscanf(f, "cpu %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64,
               &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    fclose(f);
    if (n < 4) return false;
    *idle = v[3] + (n > 4 ? v[4] : 0);  // idle and waiting for I/O
    *total = 0;
    for (int i = 0; i < n; i++) *total += v[i];
    return true;
}

std::mutex g_lock;
uint64_t g_idle0, g_total0;

}  // namespace

extern "C" int OsApi_GetCpuInfo(uint8_t* pbyIdle) {
    if (!pbyIdle) return 0;
    uint64_t idle = 0, total = 0;
    if (!ReadCpuTimes(&idle, &total)) return 0;
    std::lock_guard<std::mutex> g(g_lock);
    // Busy share of the interval; the first call has no interval and reports all idle.
    double busy = 0;
    if (g_idle0 != 0 && total > g_total0)
        busy = 100.0 - double(idle - g_idle0) / double(total - g_total0) * 100.0 + 0.5;
    g_idle0 = idle;
    g_total0 = total;
    if (busy < 0) busy = 0;
    if (busy > 100) busy = 100;
    *pbyIdle = uint8_t(100.0 - busy);
    return 1;
}
