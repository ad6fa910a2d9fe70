// The block manager of one recording: a frame's data is kept as a chain of 1,024-byte
// blocks, never in one large allocation, so frames of up to 2 MiB do not fragment the heap.
// Blocks come from the platform's 1 KiB pool while the platform runs (when the manager is
// created) and from the heap otherwise, so recorders also work without the platform.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "media/recorder/rp_types.h"

// A block after the first: the next pointer, then data.
struct TAsfMemBlock {
    TAsfMemBlock* m_pNext;
    u8 m_abyData[1024 - sizeof(TAsfMemBlock*)];
};

// The first block of a chain: the data length, the block size, the next pointer, then data.
struct TAsfMemHead {
    u32 m_dwDataLen;
    u32 m_dwBlockSize;
    TAsfMemBlock* m_pNext;
    u8 m_abyData[1024 - 2 * sizeof(u32) - sizeof(TAsfMemBlock*)];
};

static_assert(sizeof(TAsfMemBlock) == 1024 && sizeof(TAsfMemHead) == 1024);

class CAsfMemMgr {
public:
    static constexpr u32 kBlockSize = 1024;
    static constexpr u32 kHeadCapacity = sizeof(TAsfMemHead::m_abyData);
    static constexpr u32 kBlockCapacity = sizeof(TAsfMemBlock::m_abyData);
    static constexpr int kMaxMgrs = 1024;

    // Registers a new manager in the process-wide table; null when the table is full.
    static CAsfMemMgr* Create();
    static void Destroy(CAsfMemMgr* mgr);
    // Calls print(manager) for every registered manager in table order; returns their number.
    template <class F>
    static int ForEach(F print);

    // Copies the data into a new chain; null for null data or when a block cannot be taken
    // (the blocks already taken are given back).
    TAsfMemHead* Malloc(const void* data, u32 length);
    // Copies at most capacity bytes of the chain into dst and frees the chain.
    u32 Read(TAsfMemHead* chain, void* dst, u32 capacity);
    void Free(TAsfMemHead* chain);
    static u32 DataLength(const TAsfMemHead* chain) { return chain ? chain->m_dwDataLen : 0; }

    u32 MallocTimes() const { return m_dwMallocTimes.load(std::memory_order_relaxed); }
    u32 FreeTimes() const { return m_dwFreeTimes.load(std::memory_order_relaxed); }
    u64 MallocBytes() const { return m_qwMallocBytes.load(std::memory_order_relaxed); }
    u64 FreeBytes() const { return m_qwFreeBytes.load(std::memory_order_relaxed); }
    bool FromPool() const { return m_bPool; }

private:
    explicit CAsfMemMgr(bool pool) : m_bPool(pool) {}
    void* TakeBlock() const;
    void GiveBlock(void* block) const;
    // Gives back every block after the first and the first; counts nothing.
    void FreeBlocks(TAsfMemHead* chain) const;
    void CountFree(u32 length);
    static std::mutex& RegistryLock();
    static CAsfMemMgr** Table();
    static int& Count();

    const bool m_bPool;
    std::atomic<u32> m_dwMallocTimes{0}, m_dwFreeTimes{0};
    std::atomic<u64> m_qwMallocBytes{0}, m_qwFreeBytes{0};
};

template <class F>
int CAsfMemMgr::ForEach(F print) {
    std::lock_guard<std::mutex> g(RegistryLock());
    for (int i = 0; i < Count(); ++i) print(static_cast<const CAsfMemMgr&>(*Table()[i]));
    return Count();
}
