#include "client/core/shared_records.h"

#include <dlfcn.h>

#include "compat/win32/win32_module.h"

bool MonitorRectLess(const RECT& a, const RECT& b) { return a.left != b.left ? a.left < b.left : a.top < b.top; }

HMODULE GetOwnModuleHandle() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&GetOwnModuleHandle), &info) || !info.dli_fname) return nullptr;
    // A library is found by its file; the program itself is not in the list by name.
    if (void* lib = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(lib);  // a module handle holds no reference
        return HMODULE(lib);
    }
    return GetModuleHandleA(nullptr);
}
