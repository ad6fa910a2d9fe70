// Block store of a receive engine: one allocation cut into equal blocks, chained per packet.
#pragma once

#include <vector>

#include "media/transport/medianet_types.h"

class CListBuffMgr {
public:
    CListBuffMgr() = default;
    CListBuffMgr(const CListBuffMgr&) = delete;
    CListBuffMgr& operator=(const CListBuffMgr&) = delete;
    struct Block {
        Block* next;
        u32 used;
        u8* data;
    };

    BOOL32 Create(u32 dwBlockSize, u32 dwBlockNum);
    void ReBuild(u32 dwNewBlockSize);
    Block* GetBlock();
    Block* WriteBuff(const u8* pData, u32 dwLen);
    u32 ReadBuff(const Block* chain, u8* pOut, u32 dwCapacity) const;
    u32 ReadBuffFrom(const Block* chain, u8* pOut, u32 dwSkip) const;
    void FreeBuff(Block* chain);
    void SetBigWrites(bool b) { m_bBigWrites = b; }
    u32 BlockSize() const { return m_dwBlockSize; }
    u32 FreeCount() const { return m_dwFree; }
    u32 TotalCount() const { return m_dwTotal; }
    static u32 ChainLength(const Block* chain);

private:
    void Link();
    std::vector<u8> m_vMem;
    std::vector<Block> m_vBlocks;
    u32 m_dwBlockSize = 0;
    u32 m_dwTotal = 0, m_dwFree = 0, m_dwLowestFree = 0;
    Block* m_pFree = nullptr;
    bool m_bBigWrites = false;
};
