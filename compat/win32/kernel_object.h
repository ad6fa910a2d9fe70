// Kernel objects behind HANDLE values (mappings, mutexes, processes), so that CloseHandle
// and WaitForSingleObject check the handle before they use it.
#pragma once

#include <memory>

#include "compat/win32/win32.h"

namespace corvane::win32::detail {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual DWORD Wait(DWORD /*timeoutMs*/) { return WAIT_FAILED; }
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> GetHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> GetHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(GetHandle(handle));
}

}  // namespace corvane::win32::detail
