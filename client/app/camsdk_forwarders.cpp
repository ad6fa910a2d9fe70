// The camera SDK names that the program exports: the calls load the camera SDK and the
// camera media library from the program's folder on request and bind every other call by
// name at the moment it is made, in the SDK first, then in the media library.
//
// The SDK's and the media library's arguments are integer and pointer words; a forwarder
// takes twelve words (the longest list of the family) and hands all twelve on, so the
// callee receives its own arguments unchanged and in order whatever their number.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "compat/win32/win32_module.h"

#define FWD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void* g_hCamSdk = nullptr;
void* g_hCamMedia = nullptr;

// The file of a library name beside the module that holds the client (the program, or the
// library a host program loaded): "camsdk.dll" is libcamsdk.so.
std::string LibraryPath(const char* name) {
    // The module of these forwarders: a library is found by its file; the program itself is
    // not in the list by name.
    Dl_info info{};
    HMODULE own = nullptr;
    if (dladdr(reinterpret_cast<void*>(&LibraryPath), &info) && info.dli_fname)
        if (void* lib = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(lib);  // a module handle holds no reference
            own = HMODULE(lib);
        }
    char path[1024] = {};
    const DWORD n = GetModuleFileNameA(own, path, sizeof path - 1);
    std::string dir = n > 0 && n < sizeof path - 1 ? std::string(path, n) : std::string();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    std::string file = name;
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".dll") == 0)
        file = "lib" + file.substr(0, file.size() - 4) + ".so";
    return dir + file;
}

void* Find(void* lib, const char* name) { return lib ? dlsym(lib, name) : nullptr; }

using Words12 = uintptr_t (*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                              uintptr_t, uintptr_t, uintptr_t, uintptr_t);

}  // namespace

FWD_EXPORT int32_t IPC_InitDll(const char* name, uint32_t port, uint8_t sw, int32_t* err) {
    if (!name) return 1;
    bool sdk = strcmp(name, "camsdk.dll") == 0, media = strcmp(name, "cammedia.dll") == 0;
    if (!sdk && !media) return 1;
    void* h = dlopen(LibraryPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        if (err) *err = 2;
        return 0;
    }
    (sdk ? g_hCamSdk : g_hCamMedia) = h;
    using InitFn = int32_t (*)(uint32_t, uint8_t, uintptr_t);
    const char* start = sdk ? "IPC_InitDll" : "MED_InitMedia";
    uintptr_t third = sdk ? uintptr_t(err) : 1;
    auto* a = reinterpret_cast<InitFn>(Find(g_hCamSdk, start));
    auto* b = reinterpret_cast<InitFn>(Find(g_hCamMedia, start));
    if (a) a(port, sw, third);
    if (b) b(port, sw, third);
    return 1;
}

FWD_EXPORT int32_t MED_FreeMedia() {
    using FreeFn = int32_t (*)();
    auto* a = reinterpret_cast<FreeFn>(Find(g_hCamSdk, "MED_FreeMedia"));
    auto* b = reinterpret_cast<FreeFn>(Find(g_hCamMedia, "MED_FreeMedia"));
    if (a) a();
    if (b) b();
    if (g_hCamMedia && dlclose(g_hCamMedia) == 0) g_hCamMedia = nullptr;
    return 1;
}

FWD_EXPORT int32_t IPC_ReleaseDll(uint32_t value) {
    if (g_hCamMedia) MED_FreeMedia();
    if (!g_hCamSdk) return 1;
    using ReleaseFn = int32_t (*)(uint32_t);
    auto* a = reinterpret_cast<ReleaseFn>(Find(g_hCamSdk, "IPC_ReleaseDll"));
    auto* b = reinterpret_cast<ReleaseFn>(Find(g_hCamMedia, "IPC_ReleaseDll"));
    if (a) a(value);
    if (b) b(value);
    if (dlclose(g_hCamSdk) == 0) g_hCamSdk = nullptr;
    return 1;
}

#define FWD_LOOKUP_A(bound)              \
    void* fa = Find(g_hCamSdk, bound);   \
    void* fb = Find(g_hCamMedia, bound); \
    void* f = fa ? fa : fb;
#define FWD_LOOKUP_M(bound) void* f = Find(g_hCamMedia, bound);
#define FWD_RESULT_B(r) int32_t(uint8_t(r))
#define FWD_RESULT_W(r) int32_t(uint32_t(r))
#define FWD_RESULT_C(r) uint8_t(r)
#define FWD_TYPE_B int32_t
#define FWD_TYPE_W int32_t
#define FWD_TYPE_C uint8_t
#define FWD(name, bound, kind, libs)                                                                              \
    FWD_EXPORT FWD_TYPE_##kind name(uintptr_t a0, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4,         \
                                    uintptr_t a5, uintptr_t a6, uintptr_t a7, uintptr_t a8, uintptr_t a9,         \
                                    uintptr_t a10, uintptr_t a11) {                                               \
        FWD_LOOKUP_##libs(bound) if (!f) return 3;                                                                \
        return FWD_RESULT_##kind(reinterpret_cast<Words12>(f)(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11)); \
    }
#include "client/app/camsdk_forwarders.def"
