// Size-class block allocator of the result queue: items and SEND buffers come from nine
// per-class free lists (16 to 4,096 bytes); larger blocks go to the system.
#ifndef NVRLINK_CORE_SLOT_ALLOC_H
#define NVRLINK_CORE_SLOT_ALLOC_H

#include <cstddef>
#include <cstdint>

#include "platform/osp/osp.h"
#include "platform/osp/spin_mutex.h"

// Pool of free-list link records: one preallocated array, then single allocations.
class CBlockHeap {
public:
    struct TLink {
        void* pBlock;
        TLink* pNext;
    };
    static constexpr uint32_t kCount = 81920;

    bool Init();
    TLink* Alloc();
    void Free(TLink* link);
    uint32_t SingleCount() const { return m_dwSingles; }

private:
    struct TElem {
        uint32_t dwState;  // 0 free, 2 array element in use, 1 single allocation
        TLink tLink;
    };
    TElem* m_pArray = nullptr;
    uint32_t m_dwSearch = 0;
    uint32_t m_dwSingles = 0;
    bool m_bInited = false;
    osp::CSpinMutex m_lock;
};

class CSlotAlloc {
public:
    static constexpr int kClasses = 9;
    static constexpr uint8_t kLargeClass = 9;

    static CSlotAlloc* Instance();
    void* Alloc(uint32_t size, uint8_t tag);
    void Free(void* p);

    uint32_t BlockSize(int cls) const { return 16u << cls; }
    // The class a request of `size` bytes is served from (9 = large).
    static uint8_t ClassOf(uint32_t size);
    uint32_t LargeAllocated() const { return m_dwLargeAlloc; }
    uint32_t LargeFreed() const { return m_dwLargeFree; }
    CBlockHeap& Heap() { return m_cHeap; }

private:
    CSlotAlloc() = default;
    bool Init();

    uint8_t m_abyTable[256] = {};
    CBlockHeap::TLink* m_apFree[kClasses] = {};
    uint32_t m_adwFromSystem[kClasses] = {};
    uint32_t m_dwLargeAlloc = 0;
    uint32_t m_dwLargeFree = 0;
    // Held for a few stores per call by the writers of results and the pump that frees
    // them: a lock that spins briefly before it sleeps, so the two rarely meet in the kernel.
    osp::CSpinMutex m_lock;
    CBlockHeap m_cHeap;
};

#endif
