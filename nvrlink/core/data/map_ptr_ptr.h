// Hash map from pointer-sized keys to pointer-sized values, with nodes taken from blocks.
#ifndef NVRLINK_CORE_MAP_PTR_PTR_H
#define NVRLINK_CORE_MAP_PTR_PTR_H

#include <cstddef>
#include <cstdint>

class CMapPtrPtr {
public:
    explicit CMapPtrPtr(uint32_t buckets = 17, uint32_t blockSize = 150);
    ~CMapPtrPtr();
    CMapPtrPtr(const CMapPtrPtr&) = delete;
    CMapPtrPtr& operator=(const CMapPtrPtr&) = delete;

    int Lookup(const void* key, void*& value) const;
    void*& SetAt(const void* key);
    void SetAt(const void* key, void* value) { SetAt(key) = value; }
    void RemoveAll();
    uint32_t GetCount() const { return m_nCount; }

private:
    struct CAssoc {
        CAssoc* pNext;
        const void* key;
        void* value;
    };
    struct CBlock {
        CBlock* pNext;
    };
    uint32_t HashKey(const void* key) const { return (uint32_t)((uintptr_t)key >> 4) % m_nHashTableSize; }
    CAssoc* NewAssoc();

    CAssoc** m_pHashTable = nullptr;
    uint32_t m_nHashTableSize;
    uint32_t m_nCount = 0;
    CAssoc* m_pFreeList = nullptr;
    CBlock* m_pBlocks = nullptr;
    uint32_t m_nBlockSize;
};

#endif
