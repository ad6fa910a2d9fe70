#include "media/transport/list_buff_mgr.h"

#include <cstring>

#include "media/transport/net_debug.h"

void CListBuffMgr::Link() {
    m_pFree = nullptr;
    for (u32 i = m_dwTotal; i-- > 0;) {
        Block& b = m_vBlocks[i];
        b.data = m_vMem.data() + size_t(i) * m_dwBlockSize;
        b.used = 0;
        b.next = m_pFree;
        m_pFree = &b;
    }
    m_dwFree = m_dwLowestFree = m_dwTotal;
}

BOOL32 CListBuffMgr::Create(u32 dwBlockSize, u32 dwBlockNum) {
    if (!dwBlockSize || !dwBlockNum) return 0;
    size_t bytes = size_t(dwBlockSize) * dwBlockNum;
    try {
        if (m_vMem.size() < bytes) m_vMem.assign(bytes, 0);
        m_vBlocks.assign(dwBlockNum, Block{nullptr, 0, nullptr});
    } catch (...) {
        mnos::Print("Medianet Malloc Buff failed, size=%d\n", static_cast<int>(bytes));
        m_vMem.clear();
        m_vBlocks.clear();
        m_dwTotal = m_dwFree = 0;
        m_pFree = nullptr;
        return 0;
    }
    m_dwBlockSize = dwBlockSize;
    m_dwTotal = dwBlockNum;
    Link();
    return 1;
}

void CListBuffMgr::ReBuild(u32 dwNewBlockSize) {
    if (!dwNewBlockSize || m_vMem.empty()) return;
    size_t bytes = size_t(m_dwBlockSize) * m_dwTotal;
    if (bytes > m_vMem.size()) bytes = m_vMem.size();
    m_dwBlockSize = dwNewBlockSize;
    m_dwTotal = static_cast<u32>(bytes / dwNewBlockSize);
    m_vBlocks.assign(m_dwTotal, Block{nullptr, 0, nullptr});
    Link();
    MN_TRACE(16, "BUFF Rebuild. Total block num:%d Block size=%d\n", m_dwTotal, m_dwBlockSize);
}

CListBuffMgr::Block* CListBuffMgr::GetBlock() {
    Block* b = m_pFree;
    if (!b) return nullptr;
    m_pFree = b->next;
    b->next = nullptr;
    b->used = 0;
    --m_dwFree;
    if (m_dwFree < m_dwLowestFree) m_dwLowestFree = m_dwFree;
    return b;
}

CListBuffMgr::Block* CListBuffMgr::WriteBuff(const u8* pData, u32 dwLen) {
    u32 limit = m_bBigWrites ? MAX_FRAME_SIZE : MAX_SND_FRAME_DATA;
    if (!pData || !dwLen || dwLen > limit || !m_dwBlockSize) return nullptr;
    u32 need = (dwLen + m_dwBlockSize - 1) / m_dwBlockSize;
    if (need > m_dwFree) return nullptr;
    Block* head = nullptr;
    Block* tail = nullptr;
    u32 pos = 0;
    while (pos < dwLen) {
        Block* b = GetBlock();
        u32 n = dwLen - pos < m_dwBlockSize ? dwLen - pos : m_dwBlockSize;
        memcpy(b->data, pData + pos, n);
        b->used = n;
        pos += n;
        if (tail)
            tail->next = b;
        else
            head = b;
        tail = b;
    }
    return head;
}

u32 CListBuffMgr::ChainLength(const Block* chain) {
    u32 n = 0;
    for (; chain; chain = chain->next) n += chain->used;
    return n;
}

u32 CListBuffMgr::ReadBuff(const Block* chain, u8* pOut, u32 dwCapacity) const {
    u32 total = ChainLength(chain);
    if (total > dwCapacity) {
        mnos::Print("CListBuffMgr::ReadBuff pbyBuf Size = %d < %d\n", dwCapacity, total);
        return 0;
    }
    u32 pos = 0;
    for (; chain; chain = chain->next) {
        memcpy(pOut + pos, chain->data, chain->used);
        pos += chain->used;
    }
    return pos;
}

u32 CListBuffMgr::ReadBuffFrom(const Block* chain, u8* pOut, u32 dwSkip) const {
    u32 pos = 0;
    bool first = true;
    for (; chain; chain = chain->next) {
        u32 skip = first ? dwSkip : 0;
        first = false;
        if (skip >= chain->used) continue;
        memcpy(pOut + pos, chain->data + skip, chain->used - skip);
        pos += chain->used - skip;
    }
    return pos;
}

void CListBuffMgr::FreeBuff(Block* chain) {
    while (chain) {
        Block* n = chain->next;
        chain->used = 0;
        chain->next = m_pFree;
        m_pFree = chain;
        ++m_dwFree;
        chain = n;
    }
    if (m_dwFree > m_dwTotal) {
        mnos::Print("CListBuffMgr::FreeBuff Total Block num=%d, but Free Block num=%d\n", m_dwTotal, m_dwFree);
        m_dwFree = m_dwTotal;
    }
}
