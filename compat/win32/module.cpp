// Module loading over dlopen. A library asked for by its Windows name ("Camera.dll") is
// looked for as it stands, then as "Camera.so", "libCamera.so" and their lower-case
// spellings, first beside the program and then where the dynamic loader looks.
#include <dlfcn.h>
#include <link.h>
#include <climits>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "compat/win32/core.h"
#include "compat/win32/resource_store.h"

namespace {

std::string ProgramPath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return buf;
}

std::string ProgramFolder() {
    std::string p = ProgramPath();
    return p.substr(0, p.find_last_of('/'));
}

std::vector<std::string> Candidates(const std::string& name) {
    std::vector<std::string> names{name};
    std::string base = name;
    size_t dot = base.find_last_of('.');
    size_t slash = base.find_last_of('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
        strcasecmp(base.c_str() + dot, ".dll") == 0)
        base = base.substr(0, dot);
    else if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return names;  // some other file, e.g. "x.so"
    std::string dir = slash == std::string::npos ? "" : base.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? base : base.substr(slash + 1);
    std::string lower = file;
    for (auto& c : lower) c = char(tolower(static_cast<unsigned char>(c)));
    for (const std::string& f : {file, lower}) {
        names.push_back(dir + f + ".so");
        names.push_back(dir + "lib" + f + ".so");
    }
    return names;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (!fileName || !*fileName) {
        corvane::win32::detail::SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string name = corvane::win32::detail::NativePath(fileName);
    std::string folder = ProgramFolder();
    for (const auto& c : Candidates(name)) {
        std::vector<std::string> tries;
        if (c.find('/') == std::string::npos) tries.push_back(folder + "/" + c);
        tries.push_back(c);
        for (const auto& t : tries)
            if (void* h = dlopen(t.c_str(), RTLD_NOW | RTLD_LOCAL)) return HMODULE(h);
    }
    corvane::win32::detail::SetLastErrorCode(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    if (!module || dlclose(module) != 0) return FALSE;
    corvane::win32::detail::ForgetModuleResources(module);  // its resources go with its last reference
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (!name) return nullptr;
    void* handle = module ? static_cast<void*>(module) : dlopen(nullptr, RTLD_NOW);
    if ((uintptr_t(name) >> 16) == 0) {  // an ordinal: the exports are named here
        corvane::win32::detail::SetLastErrorCode(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* sym = dlsym(handle, name);
    if (!sym) corvane::win32::detail::SetLastErrorCode(ERROR_PROC_NOT_FOUND);
    return sym;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name) return HMODULE(dlopen(nullptr, RTLD_NOW));
    std::string n = corvane::win32::detail::NativePath(name);
    for (const auto& c : Candidates(n)) {
        if (void* h = dlopen(c.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(h);  // a module handle holds no reference, as on Windows
            return HMODULE(h);
        }
        if (void* h = dlopen((ProgramFolder() + "/" + c).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(h);
            return HMODULE(h);
        }
    }
    corvane::win32::detail::SetLastErrorCode(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::string path;
    link_map* map = nullptr;
    if (module && module != HMODULE(dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD)) &&
        dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) {
        char real[PATH_MAX];
        path = realpath(map->l_name, real) ? real : map->l_name;
    } else {
        path = ProgramPath();
    }
    // A name that does not fit is cut, with its zero, and the result is the size.
    if (path.size() >= size) {
        memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        corvane::win32::detail::SetLastErrorCode(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(buffer, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}
