/*
 * Answers lookups over the operation tables: a row by interface and name through a map built on
 * first use, and ids, names and counts by direct access or linear scan. The tables are only read.
 */
#include "nvrlink/core/dispatch/disp_ops.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

using TKey = std::pair<std::string, std::string>;

const std::map<TKey, const TDispOpRow*>& Index() {
    // Built once, on the first call, and never deleted, so a lookup from a static destructor still
    // finds it.
    static const auto* index = [] {
        auto* m = new std::map<TKey, const TDispOpRow*>();
        // emplace keeps the first row if a key repeats, so table order decides.
        for (unsigned i = 0; i < g_atDispOpsCount; i++)
            m->emplace(TKey(g_atDispOps[i].pszIface, g_atDispOps[i].pszOp), &g_atDispOps[i]);
        return m;
    }();
    return *index;
}

}  // namespace

extern const char* const g_apszDispOpName[kOpCount];

const char* NcLibDispOpName(EDispOpId id) { return id < kOpCount ? g_apszDispOpName[id] : ""; }

EDispOpId NcLibDispOpId(const char* op) {
    if (!op || !*op) return kOpNone;
    for (uint16_t i = 1; i < kOpCount; i++)
        if (strcmp(g_apszDispOpName[i], op) == 0) return static_cast<EDispOpId>(i);
    return kOpNone;
}

const TDispOpRow* NcLibFindDispOp(const char* iface, const char* op) {
    // Tested before the key is built, since making a std::string from a null pointer is undefined.
    if (!iface || !op) return nullptr;
    auto it = Index().find(TKey(iface, op));
    return it == Index().end() ? nullptr : it->second;
}

unsigned NcLibDispOpCount(const char* iface) {
    if (!iface) return 0;
    unsigned n = 0;
    for (unsigned i = 0; i < g_atDispOpsCount; i++)
        if (strcmp(g_atDispOps[i].pszIface, iface) == 0) n++;
    return n;
}

const char* NcLibDispOpModeName(EDispOpMode mode) {
    switch (mode) {
        case DISP_OP_WAITS: return "waits";
        case DISP_OP_TRACKED: return "tracked";
        case DISP_OP_POSTS: return "posts";
        case DISP_OP_FLAG: return "flag";
        case DISP_OP_NONE: return "none";
    }
    return "none";
}
