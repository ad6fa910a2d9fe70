#include "nvrlink/core/data/map_ptr_ptr.h"

#include <cstdlib>
#include <cstring>

CMapPtrPtr::CMapPtrPtr(uint32_t buckets, uint32_t blockSize)
    : m_nHashTableSize(buckets ? buckets : 17), m_nBlockSize(blockSize ? blockSize : 150) {}

CMapPtrPtr::~CMapPtrPtr() { RemoveAll(); }

CMapPtrPtr::CAssoc* CMapPtrPtr::NewAssoc() {
    if (!m_pFreeList) {
        auto* block = static_cast<CBlock*>(calloc(1, sizeof(CBlock) + m_nBlockSize * sizeof(CAssoc)));
        if (!block) return nullptr;
        block->pNext = m_pBlocks;
        m_pBlocks = block;
        auto* nodes = reinterpret_cast<CAssoc*>(block + 1);
        for (uint32_t i = m_nBlockSize; i-- > 0;) {
            nodes[i].pNext = m_pFreeList;
            m_pFreeList = &nodes[i];
        }
    }
    CAssoc* a = m_pFreeList;
    m_pFreeList = a->pNext;
    m_nCount++;
    return a;
}

int CMapPtrPtr::Lookup(const void* key, void*& value) const {
    if (!m_pHashTable || m_nHashTableSize == 0) return 0;
    for (CAssoc* a = m_pHashTable[HashKey(key)]; a; a = a->pNext) {
        if (a->key == key) {
            value = a->value;
            return 1;
        }
    }
    return 0;
}

void*& CMapPtrPtr::SetAt(const void* key) {
    static void* s_dummy = nullptr;
    if (!m_pHashTable) {
        m_pHashTable = static_cast<CAssoc**>(calloc(m_nHashTableSize, sizeof(CAssoc*)));
        if (!m_pHashTable) return s_dummy = nullptr, s_dummy;
    }
    uint32_t h = HashKey(key);
    for (CAssoc* a = m_pHashTable[h]; a; a = a->pNext)
        if (a->key == key) return a->value;
    CAssoc* a = NewAssoc();
    if (!a) return s_dummy = nullptr, s_dummy;
    a->key = key;
    a->value = nullptr;
    a->pNext = m_pHashTable[h];
    m_pHashTable[h] = a;
    return a->value;
}

void CMapPtrPtr::RemoveAll() {
    free(m_pHashTable);
    m_pHashTable = nullptr;
    while (m_pBlocks) {
        CBlock* next = m_pBlocks->pNext;
        free(m_pBlocks);
        m_pBlocks = next;
    }
    m_pFreeList = nullptr;
    m_nCount = 0;
}
