#include "nvrlink/dispatch/disp_names.h"

#include <atomic>
#include <string>
#include <unordered_map>

#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

std::atomic<unsigned> g_nUnknown{0};

using TNameMap = std::unordered_map<std::string, uint16_t>;

TNameMap BuildMap(const TNameRow* rows, unsigned count) {
    TNameMap m;
    for (unsigned i = 0; i < count; i++)
        if (rows[i].pszName) m.emplace(rows[i].pszName, rows[i].wId);
    return m;
}

uint16_t Find(const TNameMap& m, const char* name) {
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    g_nUnknown++;
    NcLogError("dispatch: no number for the name %s\n", name);
    return 0;
}

}  // namespace

uint16_t NcDispWmNo(const char* name) {
    static const TNameMap s_wms = BuildMap(g_atNcLibWm, g_atNcLibWmCount);
    return Find(s_wms, name);
}

unsigned NcDispUnknownNames() { return g_nUnknown.load(); }
