// An allocation hook for the composer's tests: it refuses every request above a size, and the
// n-th request of one size; every other request is served the way the library's own hook
// serves it (the heap address in the word before the block), so the blocks of either hook
// are freed alike. Installed once, it stays for the process; it refuses nothing until told.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "osbase/osbase.h"

struct AllocFault {
    static inline std::atomic<u32> above{UINT32_MAX};  // requests larger than this are refused
    static inline std::atomic<u32> size{0};            // with skip: the size refused once
    static inline std::atomic<int> skip{0};            // requests of that size served before
    static void* Malloc(u32 n, u32 a) {
        if (n > above.load()) return nullptr;
        if (n == size.load() && skip.fetch_sub(1) == 0) return nullptr;
        if (a < 8) a = 8;
        void* raw = std::malloc(static_cast<size_t>(n) + a);
        if (!raw) return nullptr;
        const uintptr_t addr = (reinterpret_cast<uintptr_t>(raw) + a) & ~static_cast<uintptr_t>(a - 1);
        reinterpret_cast<void**>(addr)[-1] = raw;
        return reinterpret_cast<void*>(addr);
    }
    static void Free(void* p) {
        if (p) std::free(static_cast<void**>(p)[-1]);
    }
    static void Install() {
        static std::once_flag once;
        std::call_once(once, [] {
            TAVEnv env{Malloc, Free, AVGetGlobal()->GetPrintFunc()};
            AVInitEnv(&env);
        });
    }
    static void Reset() {
        above = UINT32_MAX;
        size = 0;
        skip = 0;
    }
};
