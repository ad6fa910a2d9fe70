#include "media/transport/mem_manager.h"

#include <cstdlib>
#include <cstring>

#include "media/transport/net_debug.h"

namespace {
u32 UnitsFor(u32 bytes) { return (bytes + 15) / 16 + 1; }
}  // namespace

s32 MemManager::InitPool(u32 dwBytes) {
    FreePool();
    u32 units = UnitsFor(dwBytes);
    m_pStart = static_cast<u8*>(calloc(units, 16));
    if (!m_pStart) {
        MN_TRACE2(1, 255, "MemManager::InitPool -malloc error.\n");
        return -1;
    }
    m_pEnd = m_pStart + size_t(units) * 16;
    Node* block = reinterpret_cast<Node*>(m_pStart);
    block->units = units;
    block->next = &m_tBase;
    m_tBase.next = block;
    m_tBase.units = 0;
    m_ptFree = &m_tBase;
    m_UsedUnits = 0;
    m_dwClaimSeq = 0;
    m_dwReserved = 0;
    ErrorSort = 0;
    m_bOwnMem = 1;
    return 0;
}

s32 MemManager::FreePool() {
    if (m_bOwnMem) free(m_pStart);
    m_ptFree = &m_tBase;
    m_tBase.next = nullptr;
    m_pStart = m_pEnd = nullptr;
    m_bOwnMem = 0;
    m_UsedUnits = 0;
    return 0;
}

u8* MemManager::Alloc(u32 dwBytes) {
    u32 units = UnitsFor(dwBytes);
    if (!m_ptFree || !m_ptFree->next) {
        MN_TRACE2(1, 255, "error,m_ptFree=NULL.\n");
        return nullptr;
    }
    Node* start = m_ptFree;
    Node* cur = start;
    do {
        Node* nxt = cur->next;
        if (nxt != &m_tBase && nxt->units >= units) {
            m_ptFree = cur;
            return reinterpret_cast<u8*>(nxt) + 16;
        }
        cur = nxt;
    } while (cur != start);
    MN_TRACE2(1, 255, "can't find a block,dwByte=%d nnuits=%d\n", dwBytes, units);
    PrintPool();
    return nullptr;
}

s32 MemManager::ResizeBuff(u8* pData, u32 dwBytes) {
    if (!pData) {
        MN_TRACE2(1, 255, "MemManager::ResizeBuff-catch a null pointer.\n");
        return -1;
    }
    if (!m_ptFree || !m_ptFree->next) {
        MN_TRACE2(1, 255, "MemManager::ResizeBuff-no empty block.\n");
        return -1;
    }
    Node* target = reinterpret_cast<Node*>(pData - 16);
    Node* prev = m_ptFree;
    while (prev->next != target) {
        prev = prev->next;
        if (prev == m_ptFree) {
            MN_TRACE2(1, 255, "ResizeBuff error\n");
            return -1;
        }
    }
    u32 units = UnitsFor(dwBytes);
    if (units > target->units) {
        MN_TRACE2(1, 255, "MemManager::ResizeBuff-the size of current block is less than the specified size.\n");
        return -1;
    }
    if (units < target->units) {
        Node* rest = reinterpret_cast<Node*>(reinterpret_cast<u8*>(target) + size_t(units) * 16);
        rest->units = target->units - units;
        rest->next = target->next;
        prev->next = rest;
        target->units = units;
    } else {
        prev->next = target->next;
    }
    target->next = nullptr;
    m_UsedUnits += units;
    target->seq = m_dwClaimSeq++;
    m_ptFree = prev;
    return 0;
}

s32 MemManager::FreeBuff(u8* pData) {
    if (!pData || !Contains(pData) || !m_ptFree) return -1;
    Node* block = reinterpret_cast<Node*>(pData - 16);
    // Walk the free list (ordered by address apart from the sentinel) to the node in front.
    Node* prev = &m_tBase;
    while (prev->next != &m_tBase && prev->next && prev->next < block) {
        if (prev->next == block) return -1;
        prev = prev->next;
    }
    if (prev->next == block) return -1;  // already free
    m_UsedUnits -= block->units <= m_UsedUnits ? block->units : m_UsedUnits;
    block->next = prev->next;
    prev->next = block;
    // Join with the following free block.
    Node* nxt = block->next;
    if (nxt != &m_tBase && reinterpret_cast<u8*>(block) + size_t(block->units) * 16 == reinterpret_cast<u8*>(nxt)) {
        block->units += nxt->units;
        block->next = nxt->next;
    }
    // Join with the free block in front.
    if (prev != &m_tBase && reinterpret_cast<u8*>(prev) + size_t(prev->units) * 16 == reinterpret_cast<u8*>(block)) {
        prev->units += block->units;
        prev->next = block->next;
        block = prev;
    }
    m_ptFree = &m_tBase;
    return 0;
}

void MemManager::PrintPool() const {
    if (!MnLevel(1, 255)) return;
    mnos::Print("mem-pool[%p],start from %p to %p,total %d bytes\n", (const void*)this, (void*)m_pStart, (void*)m_pEnd,
                static_cast<int>(m_pEnd - m_pStart));
    mnos::Print("current node :m_ptFree=%p,m_UsedUnits=%d,ErrorSort=%u\n", (void*)m_ptFree, m_UsedUnits, ErrorSort);
    if (!m_ptFree) {
        mnos::Print("MemManager::PrintPool-ptFree=NULL\n");
        return;
    }
    const Node* n = m_ptFree;
    int i = 0;
    do {
        mnos::Print("node:%d p=%p next=%p size=%d\n", i++, (const void*)n, (void*)n->next, n->units);
        n = n->next;
    } while (n && n != m_ptFree);
}
