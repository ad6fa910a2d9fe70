// The handle table of kernel objects, and the thread's last error.
#include <map>
#include <mutex>

#include "compat/win32/core.h"
#include "compat/win32/kernel_object.h"

namespace corvane::win32::detail {
namespace {

// Maps HANDLE numbers to shared kernel objects under one mutex. AddHandle stores a reference,
// GetHandle hands out another, and CloseHandle drops the table's own, so a wait under way keeps
// its object alive after the close.
struct Handles {
    std::mutex mutex;
    std::map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Counts only upward (0x1004, 0x1008, 0x100C), so a closed handle's number does not come to
    // name a newer object.
    uintptr_t next = 0x1004;
};
Handles& H() {
    // Never deleted, so handles can still be closed while static objects are destroyed at exit.
    static Handles* h = new Handles;
    return *h;
}
thread_local DWORD t_lastError = 0;

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    std::lock_guard<std::mutex> lock(H().mutex);
    uintptr_t h = H().next;
    H().next += 4;
    H().objects[h] = std::move(object);
    return HANDLE(h);
}

std::shared_ptr<KernelObject> GetHandle(HANDLE handle) {
    std::lock_guard<std::mutex> lock(H().mutex);
    auto it = H().objects.find(uintptr_t(handle));
    // Null leaves the last error unset; callers set it.
    return it == H().objects.end() ? nullptr : it->second;
}

void SetLastErrorCode(DWORD code) { t_lastError = code; }

}  // namespace corvane::win32::detail

using namespace corvane::win32::detail;

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        auto it = H().objects.find(uintptr_t(handle));
        if (it == H().objects.end()) {
            t_lastError = ERROR_INVALID_HANDLE;
            return FALSE;
        }
        // Ending a named object can block on a semaphore shared between processes, which would
        // stall every handle lookup here.
        object = std::move(it->second);
        H().objects.erase(it);
    }
    object.reset();  // the object ends outside the table lock
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    auto object = GetHandle(handle);
    if (!object) {
        t_lastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    return object->Wait(timeoutMs);
}
