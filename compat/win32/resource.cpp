// FindResource, LoadResource and their companions over the resource store of each module
// (see win32_resource.h for where the stores live).
#include "compat/win32/win32_resource.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "compat/win32/core.h"
#include "compat/win32/resource_store.h"

namespace corvane::win32::detail {
namespace {

// Finds, loads and hands out resources from a store that belongs to each module. A module handle
// is checked against the loaded modules, its store is opened on first use, and the type and name
// pick an entry in it. The HRSRC returned is the address of that entry and the HGLOBAL the address
// of its bytes, so both depend on the store staying alive. The mutex guards the maps and stores
// while resources are found or loaded and while stores are replaced or dropped.
std::mutex g_mutex;
// By module; the program is the null key.
std::map<HMODULE, std::unique_ptr<ResourceStore>> g_stores;
std::map<HMODULE, std::string> g_storePaths;
// Stores replaced by SetModuleResourceStore: their loaded bytes stay valid.
std::vector<std::unique_ptr<ResourceStore>> g_retired;

std::string ProgramFile() {
    char buf[PATH_MAX];
    // readlink adds no NUL, so the length must come from its result.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, size_t(n));
}

// The key of a module (null for the program) and its file. False for a handle that names no
// loaded module; the handle is only compared, never followed.
bool IdentifyModule(HMODULE module, HMODULE* key, std::string* file) {
    if (!module) {
        *key = nullptr;
        *file = ProgramFile();
        return true;
    }
    void* self = dlopen(nullptr, RTLD_NOW);
    link_map* map = nullptr;
    if (!self || dlinfo(self, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
    link_map* main = map;
    while (map->l_prev) map = map->l_prev;
    // Starts at the head of the list, so modules listed before the program's own entry are
    // compared too.
    for (; map; map = map->l_next) {
        if (static_cast<void*>(map) != static_cast<void*>(module)) continue;
        // The program's own handle and null share the null key, so both reach one store.
        if (map == main || !map->l_name || !*map->l_name) {
            *key = nullptr;
            *file = ProgramFile();
            return true;
        }
        *key = module;
        // Symbolic links are resolved, so the store is looked for beside the real file; the name
        // as listed serves when that fails.
        char real[PATH_MAX];
        *file = realpath(map->l_name, real) ? real : map->l_name;
        return true;
    }
    return false;
}

// The store of a module, opened on first use (and again while it has none).
ResourceStore* StoreLocked(HMODULE module) {
    HMODULE key = nullptr;
    std::string file;
    if (!IdentifyModule(module, &key, &file)) return nullptr;
    auto& store = g_stores[key];
    // A store that did not open is made anew on each call, so one that appears later is found. No
    // handles are lost by that, since FindResourceExA gives out no entries from a store that is
    // not open.
    if (store && store->IsOpen()) return store.get();
    std::string path;
    auto set = g_storePaths.find(key);
    if (set != g_storePaths.end()) {
        path = set->second;
    } else {
        std::error_code ec;
        // For /opt/a.so the folder /opt/a.so.res is preferred to /opt/a.so.res.zip. With the error
        // code passed in, a failed check counts as "no folder" instead of throwing.
        path = file + ".res";
        if (!std::filesystem::is_directory(path, ec)) path = file + ".res.zip";
    }
    store = std::make_unique<ResourceStore>();
    store->Open(path);
    return store.get();
}

// The folder name of a type.
bool TypeKey(LPCSTR type, std::string* key) {
    if (!type) return false;
    WORD id = 0;
    // An integer type and its "#" text mean the same: 3 and "#3" both give "ICON", and "#300"
    // stays "#300". "#0", "#3x" and numbers above 65535 are refused; other text is matched in
    // upper case.
    if (IS_INTRESOURCE(type)) {
        id = WORD(ULONG_PTR(type));
    } else if (type[0] == '#' && type[1]) {
        char* end = nullptr;
        unsigned long v = strtoul(type + 1, &end, 10);
        if (*end || v == 0 || v > 0xFFFF) return false;
        id = WORD(v);
    } else {
        *key = UpperAscii(type);
        return !key->empty();
    }
    switch (id) {
        case 0: return false;
        case 1: *key = "CURSOR"; break;
        case 2: *key = "BITMAP"; break;
        case 3: *key = "ICON"; break;
        case 10: *key = "RCDATA"; break;
        case 12: *key = "GROUP_CURSOR"; break;
        case 14: *key = "GROUP_ICON"; break;
        default: *key = "#" + std::to_string(id); break;
    }
    return true;
}

bool IsDecimal(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool NameMatches(const ResourceEntry& e, LPCSTR name) {
    unsigned long id = 0;
    if (IS_INTRESOURCE(name)) {
        id = ULONG_PTR(name);
    } else if (name[0] == '#' && IsDecimal(name + 1)) {
        id = strtoul(name + 1, nullptr, 10);
    } else {
        return e.upperStem == UpperAscii(name);
    }
    // Leading zeros do not count, so the stem "007" matches 7. Nine digits fit an unsigned long,
    // so the conversion below cannot overflow.
    if (!IsDecimal(e.upperStem) || e.upperStem.size() > 9) return false;
    return strtoul(e.upperStem.c_str(), nullptr, 10) == id;
}

}  // namespace

void ForgetModuleResources(HMODULE module) {
    if (!module) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    HMODULE key = nullptr;
    std::string file;
    // Takes effect only once the module is unloaded. The store goes with its map entry, so handles
    // from it must no longer be used; a later module that gets the same handle value starts with a
    // fresh store.
    if (IdentifyModule(module, &key, &file)) return;  // still loaded by another reference
    g_stores.erase(module);
    g_storePaths.erase(module);
}

}  // namespace corvane::win32::detail

using namespace corvane::win32::detail;

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    (void)language;  // resources carry no language here
    std::lock_guard<std::mutex> lock(g_mutex);
    ResourceStore* store = StoreLocked(module);
    if (!store || !store->IsOpen()) {
        SetLastErrorCode(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    std::string typeKey;
    const std::vector<std::unique_ptr<ResourceEntry>>* entries = nullptr;
    if (TypeKey(type, &typeKey)) entries = store->EntriesOf(typeKey);
    if (!entries) {
        SetLastErrorCode(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (name && (!IS_INTRESOURCE(name) || ULONG_PTR(name) != 0)) {
        for (const auto& e : *entries)
            if (NameMatches(*e, name)) return reinterpret_cast<HRSRC>(e.get());
    }
    SetLastErrorCode(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return FindResourceExA(module, type, name, 0); }

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    (void)module;  // the resource knows its store
    if (!resource) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // The handle is followed as a pointer, so it must come from a find call whose store is still
    // alive.
    auto* e = reinterpret_cast<ResourceEntry*>(resource);
    if (!e->owner->Load(e)) {
        SetLastErrorCode(ERROR_INVALID_DATA);
        return nullptr;
    }
    return HGLOBAL(e->bytes.get());
}

// As on Windows, the loaded handle is the address of the bytes.
LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    (void)module;
    if (!resource) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return 0;
    }
    return DWORD(reinterpret_cast<ResourceEntry*>(resource)->size);
}

// Resources are freed with their module; this call is obsolete on Windows too.
BOOL FreeResource(HGLOBAL data) {
    (void)data;
    return FALSE;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!instance) {  // the system's standard icons do not exist here
        SetLastErrorCode(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HRSRC r = FindResourceA(instance, name, "ICON");
    if (!r || !LoadResource(instance, r)) return nullptr;
    // The icon handle is the resource handle itself, returned only once its bytes have loaded, so
    // DestroyIcon has nothing to free.
    return reinterpret_cast<HICON>(r);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    (void)cx;
    (void)cy;
    (void)flags;
    if (type != IMAGE_ICON) {
        SetLastErrorCode(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return HANDLE(LoadIconA(instance, name));
}

BOOL DestroyIcon(HICON icon) { return icon != nullptr; }

BOOL MessageBeep(UINT type) {
    (void)type;
    return TRUE;
}

namespace corvane::win32 {

bool SetModuleResourceStore(HMODULE module, const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    HMODULE key = nullptr;
    std::string file;
    if (!IdentifyModule(module, &key, &file)) return false;
    // An empty path goes back to the default place beside the module.
    if (path.empty())
        g_storePaths.erase(key);
    else
        g_storePaths[key] = detail::NativePath(path.c_str());
    auto it = g_stores.find(key);
    if (it != g_stores.end()) {
        // Handles already given out point into the old store, so it is kept rather than destroyed.
        // The new path is opened by the next find; a true result does not say that a store exists
        // there.
        if (it->second) g_retired.push_back(std::move(it->second));
        g_stores.erase(it);
    }
    return true;
}

}  // namespace corvane::win32
