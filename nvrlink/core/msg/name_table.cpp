#include "nvrlink/core/msg/name_table.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "nvrlink/core/data/map_ptr_ptr.h"
#include "platform/osp/osp.h"

namespace {

// Index by event number, built once; the later registration of a number wins.
const std::array<const char*, 65536>& EventIndex() {
    static const auto* index = [] {
        auto* a = new std::array<const char*, 65536>();
        a->fill(nullptr);
        for (unsigned i = 0; i < g_atNvrInnerEventCount; i++)
            (*a)[g_atNvrInnerEvent[i].wId] = g_atNvrInnerEvent[i].pszName;
        for (unsigned i = 0; i < g_atNvrEventCount; i++) (*a)[g_atNvrEvent[i].wId] = g_atNvrEvent[i].pszName;
        return a;
    }();
    return *index;
}

CMapPtrPtr* g_pWmNameMap = nullptr;

}  // namespace

void NcLibRegEventDesc() {
    for (unsigned i = 0; i < g_atNvrInnerEventCount; i++)
        OspAddEventDesc(g_atNvrInnerEvent[i].pszName, g_atNvrInnerEvent[i].wId);
    for (unsigned i = 0; i < g_atNvrEventCount; i++) OspAddEventDesc(g_atNvrEvent[i].pszName, g_atNvrEvent[i].wId);
}

const char* NcLibEventName(uint16_t event) {
    const char* name = EventIndex()[event];
    return name ? name : "Unknown event";
}

void NcLibRegWmNames() { NcLibRegWmNames(g_atNcLibWm, g_atNcLibWmCount); }

void NcLibRegWmNames(const TNameRow* rows, unsigned count) {
    // Each fill starts from an empty map.
    if (g_pWmNameMap)
        g_pWmNameMap->RemoveAll();
    else
        g_pWmNameMap = new CMapPtrPtr(300, 150);
    for (unsigned i = 0; i < count; i++) {
        if (IsWmNclibIdRegistered(rows[i].wId)) {
            printf("消息ID重复: %s=%d\n", rows[i].pszName, rows[i].wId);  // the first name stays
            continue;
        }
        g_pWmNameMap->SetAt(reinterpret_cast<const void*>((uintptr_t)rows[i].wId)) = const_cast<char*>(rows[i].pszName);
    }
}

const char* IsWmNclibIdRegistered(uint32_t id) {
    void* name = nullptr;
    if (g_pWmNameMap && g_pWmNameMap->Lookup(reinterpret_cast<const void*>((uintptr_t)id), name))
        return static_cast<const char*>(name);
    return nullptr;
}

void NcLibFreeWmNames() {
    if (g_pWmNameMap) g_pWmNameMap->RemoveAll();
}

const char* NcLibGetWmName(uint32_t id) {
    void* name = nullptr;
    if (g_pWmNameMap && g_pWmNameMap->Lookup(reinterpret_cast<const void*>((uintptr_t)id), name) && name)
        return static_cast<const char*>(name);
    return "Unknow WM_XXX message id";
}
