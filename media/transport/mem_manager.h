// Frame-buffer arena of a receiver created with a buffer list: first fit over 16-byte units
// with a circular free list and a roving position. Alloc finds a block for a whole frame,
// ResizeBuff claims the bytes the frame used, FreeBuff gives a claimed block back.
#pragma once

#include "media/transport/medianet_types.h"

class MemManager {
public:
    struct Node {
        Node* next;
        u32 units;  // size in units, header included
        u32 seq;    // claim sequence number
    };
    static_assert(sizeof(Node) == 16, "one unit");

    MemManager() = default;
    ~MemManager() { FreePool(); }
    MemManager(const MemManager&) = delete;
    MemManager& operator=(const MemManager&) = delete;
    s32 InitPool(u32 dwBytes);
    s32 FreePool();
    u32 UsedBytes() const { return m_UsedUnits * 16; }
    u8* Alloc(u32 dwBytes);
    s32 ResizeBuff(u8* pData, u32 dwBytes);
    // Returns a claimed block to the free list, joining it with free neighbours.
    s32 FreeBuff(u8* pData);
    void PrintPool() const;
    bool Contains(const u8* p) const { return p >= m_pStart && p < m_pEnd; }

private:
    u8* m_pStart = nullptr;
    u8* m_pEnd = nullptr;
    Node m_tBase{nullptr, 0, 0};
    Node* m_ptFree = nullptr;
    u32 m_UsedUnits = 0;
    u32 m_bOwnMem = 0;
    u32 m_dwClaimSeq = 0;
    u32 m_dwReserved = 0;
    u32 ErrorSort = 0;
};
