// A library that a host program loads from a folder of its own: it names the file of the
// module that holds its code, as the client does when a host runs it.
#include "client/core/shared_records.h"
#include "compat/win32/win32_module.h"

extern "C" __attribute__((visibility("default"))) DWORD OwnModuleFile(char* buffer, DWORD size) {
    return GetModuleFileNameA(GetOwnModuleHandle(), buffer, size);
}
