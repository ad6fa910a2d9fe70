// Aligned memory: the default allocation and free hooks and the allocation exports.
//
// A block from the default hook keeps the address that the heap returned in the
// pointer-sized word just before the block, so one free hook serves every alignment.
#include <cstdint>
#include <cstdlib>

#include "osbase/env_global.h"

namespace osbase {

namespace {
constexpr u32 kMinAlign = 8;
}

void* DefaultMalloc(u32 u32Size, u32 u32Align) {
    if ((u32Align & (u32Align - 1)) != 0) return nullptr;  // not a power of two (0 passes)
    if (u32Size == 0) return nullptr;
    if (u32Align < kMinAlign) u32Align = kMinAlign;
    void* pvRaw = std::malloc(static_cast<size_t>(u32Size) + u32Align);
    if (pvRaw == nullptr) return nullptr;
    // Round raw + alignment down to the alignment: at least 8 bytes above the raw address,
    // which is room for the back word.
    uintptr_t uAddr = (reinterpret_cast<uintptr_t>(pvRaw) + u32Align) & ~static_cast<uintptr_t>(u32Align - 1);
    reinterpret_cast<void**>(uAddr)[-1] = pvRaw;
    return reinterpret_cast<void*>(uAddr);
}

void DefaultFree(void* pvBuf) {
    if (pvBuf == nullptr) return;
    std::free(static_cast<void**>(pvBuf)[-1]);
}

}  // namespace osbase

using osbase::Env;

extern "C" {

OSBASE_API void* AVMalloc(u32 u32Size) {
    TAVMallocFunc pfMalloc = Env().MallocHook();
    return pfMalloc ? pfMalloc(u32Size, 8) : nullptr;
}

OSBASE_API void* AVAlignedMalloc(u32 u32Size, u32 u32Align) {
    TAVMallocFunc pfMalloc = Env().MallocHook();
    return pfMalloc ? pfMalloc(u32Size, u32Align) : nullptr;
}

OSBASE_API void AVFree(void* pvBuf) {
    TAVFreeFunc pfFree = Env().FreeHook();
    if (pfFree) pfFree(pvBuf);
}

OSBASE_API void AVAlignedFree(void* pvBuf) { AVFree(pvBuf); }

}  // extern "C"
