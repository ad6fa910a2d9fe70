// Allocation hooks for a child process of a death test: blocks laid out as osbase's own (the
// heap's address in the word before the block), with one block, counted from the
// installation, refused; log lines go to standard error, where the death test reads them.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "osbase/osbase.h"

namespace refused_block {

inline std::atomic<int> g_blocks{0}, g_refused{0};

inline void* Malloc(u32 u32Size, u32 u32Align) {
    if (++g_blocks == g_refused) return nullptr;
    if (u32Align < 8) u32Align = 8;
    void* pvRaw = std::malloc(size_t(u32Size) + u32Align);
    if (!pvRaw) return nullptr;
    const uintptr_t u = (reinterpret_cast<uintptr_t>(pvRaw) + u32Align) & ~uintptr_t(u32Align - 1);
    reinterpret_cast<void**>(u)[-1] = pvRaw;
    return reinterpret_cast<void*>(u);
}
inline void Free(void* pv) {
    if (pv) std::free(static_cast<void**>(pv)[-1]);
}
inline s32 Print(const char* pch) { return s32(std::fputs(pch, stderr)); }

// Installs the hooks with the n-th block from now refused.
inline void Install(int n) {
    g_blocks = 0;
    g_refused = n;
    const TAVEnv env{Malloc, Free, Print};
    AVInitEnv(&env);
}

}  // namespace refused_block
