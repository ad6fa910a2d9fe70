#include "nvrlink/core/nclib_settings.h"

namespace {
TNcLibTimings g_tTimings;
}

void NcLibSetTimings(const TNcLibTimings& timings) { g_tTimings = timings; }
const TNcLibTimings& NcLibGetTimings() { return g_tTimings; }
