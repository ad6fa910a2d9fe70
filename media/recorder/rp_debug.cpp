#include "media/recorder/rp_debug.h"

#include <algorithm>
#include <atomic>

#include "media/recorder/rp_print.h"

namespace {
std::atomic<int> g_nNotRecord{0};
std::atomic<u32> g_dwMaxDiskDelay{0};
}  // namespace

void rpnotrec(int level)
{
    g_nNotRecord = level;
    RpPrintf("[rpnotrec]level=%d\n", level);
}

bool RpDebugLevel(int level) { return g_nNotRecord.load() == level; }

void RpNoteDiskDelay(u32 ms)
{
    u32 cur = g_dwMaxDiskDelay.load();
    while (ms > cur && !g_dwMaxDiskDelay.compare_exchange_weak(cur, ms)) {
    }
}

u32 RpTakeMaxDiskDelay() { return g_dwMaxDiskDelay.exchange(0); }
