#include "nvrlink/core/data/slot_alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {
constexpr uint32_t kHeader = 4;
// Each block from the system starts with 4 spare bytes so that the address behind the
// 4-byte header is 8-byte aligned (items hold pointers and 64-bit words).
constexpr uint32_t kPad = 4;

void WriteHeader(uint8_t* block, uint8_t cls, uint8_t tag, uint32_t size) {
    block[0] = cls;
    block[1] = tag;
    uint16_t s = (uint16_t)(size + kHeader);
    memcpy(block + 2, &s, 2);
}
}  // namespace

bool CBlockHeap::Init() {
    if (!IsOspInitd()) {
        printf("Error: CBlockHeap::Init, Osp might not have be Initialized!\n");
        return false;
    }
    m_bInited = true;
    return true;
}

CBlockHeap::TLink* CBlockHeap::Alloc() {
    std::lock_guard<osp::CSpinMutex> g(m_lock);
    if (!m_pArray) {
        m_pArray = static_cast<TElem*>(calloc(kCount, sizeof(TElem)));
        if (!m_pArray) return nullptr;
        m_dwSearch = 0;
    }
    for (uint32_t i = m_dwSearch; i < kCount; i++) {
        if (m_pArray[i].dwState == 0) {
            m_pArray[i].dwState = 2;
            m_dwSearch = i + 1;
            m_pArray[i].tLink = {};
            return &m_pArray[i].tLink;
        }
    }
    m_dwSearch = kCount;
    auto* e = static_cast<TElem*>(calloc(1, sizeof(TElem)));
    if (!e) return nullptr;
    e->dwState = 1;
    m_dwSingles++;
    return &e->tLink;
}

void CBlockHeap::Free(TLink* link) {
    if (!m_bInited || !link) return;
    std::lock_guard<osp::CSpinMutex> g(m_lock);
    TElem* e = reinterpret_cast<TElem*>(reinterpret_cast<uint8_t*>(link) - offsetof(TElem, tLink));
    if (e->dwState == 1) {
        m_dwSingles--;
        free(e);
    } else if (e->dwState == 2) {
        e->dwState = 0;
        uint32_t index = (uint32_t)(e - m_pArray);
        if (index < m_dwSearch) m_dwSearch = index;
    }
}

CSlotAlloc* CSlotAlloc::Instance() {
    static CSlotAlloc* s_instance = nullptr;
    static bool s_tried = false;
    if (!s_instance) {
        if (!IsOspInitd()) {
            printf("Error: CSlotAlloc::Instance, Osp might not have be Initialized!\n");
            return nullptr;
        }
        if (s_tried) return nullptr;
        s_tried = true;
        s_instance = new (std::nothrow) CSlotAlloc();
        if (s_instance) s_instance->Init();
    }
    return s_instance;
}

bool CSlotAlloc::Init() {
    if (!IsOspInitd()) {
        printf("Error: CSlotAlloc::Init, Osp might not have be Initialized!\n");
        return false;
    }
    for (int e = 0; e < 256; e++) {
        int cls = 0;
        while ((1 << cls) <= e) cls++;  // entry 0 -> 0, 1 -> 1, 2-3 -> 2, 4-7 -> 3, ...
        m_abyTable[e] = (uint8_t)cls;
    }
    return m_cHeap.Init();
}

uint8_t CSlotAlloc::ClassOf(uint32_t size) {
    if (size + 3 >= 4096) return kLargeClass;
    uint32_t e = (size + 3) / 16;
    int cls = 0;
    while ((1u << cls) <= e) cls++;
    return (uint8_t)cls;
}

void* CSlotAlloc::Alloc(uint32_t size, uint8_t tag) {
    if (size + 3 >= 4096) {
        auto* raw = static_cast<uint8_t*>(calloc(1, size + kHeader + kPad));
        if (!raw) return nullptr;
        uint8_t* block = raw + kPad;
        WriteHeader(block, kLargeClass, tag, size);
        std::lock_guard<osp::CSpinMutex> g(m_lock);
        m_dwLargeAlloc++;
        return block + kHeader;
    }
    uint8_t cls = m_abyTable[(size + 3) / 16];
    uint32_t bytes = BlockSize(cls);
    uint8_t* block = nullptr;
    {
        std::lock_guard<osp::CSpinMutex> g(m_lock);
        if (CBlockHeap::TLink* link = m_apFree[cls]) {
            if (!link->pBlock) {
                printf("Error: Slot存在同已分配的空闲内存 CSlotAlloc::Alloc, Out of memory!\n");
                return nullptr;
            }
            block = static_cast<uint8_t*>(link->pBlock);
            m_apFree[cls] = link->pNext;
            m_cHeap.Free(link);
        }
    }
    // A reused block is the caller's once it is off the list: it is cleared outside the lock.
    if (block) {
        memset(block, 0, bytes);
    } else {
        auto* raw = static_cast<uint8_t*>(calloc(1, bytes + kPad));
        if (!raw) {
            printf("Error: CSlotAlloc::Alloc, Out of memory!\n");
            return nullptr;
        }
        block = raw + kPad;
        std::lock_guard<osp::CSpinMutex> g(m_lock);
        m_adwFromSystem[cls]++;
    }
    WriteHeader(block, cls, tag, size);
    return block + kHeader;
}

void CSlotAlloc::Free(void* p) {
    if (!p) return;
    std::lock_guard<osp::CSpinMutex> g(m_lock);
    uint8_t* block = static_cast<uint8_t*>(p) - kHeader;
    uint8_t cls = block[0];
    if (cls >= kClasses) {
        free(block - kPad);
        m_dwLargeFree++;
        return;
    }
    CBlockHeap::TLink* link = m_cHeap.Alloc();
    if (!link) {
        // No link record: the block cannot go on a free list, so it goes back to the system.
        free(block - kPad);
        return;
    }
    link->pBlock = block;
    link->pNext = m_apFree[cls];
    m_apFree[cls] = link;
}
