#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "nvrlink/core/data/nclib_data.h"

namespace {

// Freed caches kept for reuse; more than this many released at once go back to the system.
constexpr size_t kKeptCaches = 64;

struct TCachePool {
    std::mutex mutex;
    std::vector<void*> free;
    TCachePool() { free.reserve(kKeptCaches); }
};

// Never destroyed: a cache may be released during the program's exit, after static
// objects are gone.
TCachePool& Pool() {
    static TCachePool* pool = new TCachePool;
    return *pool;
}

void* TakeKept() {
    TCachePool& pool = Pool();
    std::lock_guard<std::mutex> g(pool.mutex);
    if (pool.free.empty()) return nullptr;
    void* p = pool.free.back();
    pool.free.pop_back();
    ASAN_UNPOISON_MEMORY_REGION(p, sizeof(CNCLibData));
    return p;
}

}  // namespace

void* CNCLibData::operator new(size_t size) {
    if (size == sizeof(CNCLibData))
        if (void* p = TakeKept()) return p;
    return ::operator new(size);
}

void* CNCLibData::operator new(size_t size, const std::nothrow_t&) noexcept {
    if (size == sizeof(CNCLibData))
        if (void* p = TakeKept()) return p;
    return ::operator new(size, std::nothrow);
}

// Only blocks of the cache's own size are kept: a derived class's block has another size.
void CNCLibData::operator delete(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == sizeof(CNCLibData)) {
        TCachePool& pool = Pool();
        std::lock_guard<std::mutex> g(pool.mutex);
        if (pool.free.size() < kKeptCaches) {
            // A kept block is off limits until it is handed out again, so a use of a
            // released cache is still caught under the address sanitizer.
            ASAN_POISON_MEMORY_REGION(p, size);
            pool.free.push_back(p);
            return;
        }
    }
    ::operator delete(p);
}

// Called only when the constructor throws after a nothrow new; the block is not kept.
void CNCLibData::operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
