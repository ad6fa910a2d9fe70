#include "nvrlink/core/data/nclib_settings.h"

#include <mutex>

namespace {
std::mutex g_lock;
TNcLibTimings g_tTimings;
}  // namespace

void NcLibSetTimings(const TNcLibTimings& timings) {
    std::lock_guard<std::mutex> lk(g_lock);
    g_tTimings = timings;
}

TNcLibTimings NcLibGetTimings() {
    std::lock_guard<std::mutex> lk(g_lock);
    return g_tTimings;
}
