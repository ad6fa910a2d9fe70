/*
 * Stores a copy of a buffer in a chain of equally sized blocks and gives it back in one piece.
 * Malloc builds the chain, and either Read or Free ends it, so a chain must not be used after
 * them. Managers are registered in a fixed table under one process-wide lock, while the byte and
 * call totals are atomics updated without it.
 */
#include "media/recorder/asf_mem_mgr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "media/recorder/rp_print.h"
#include "platform/osp/osp.h"

std::mutex& CAsfMemMgr::RegistryLock() {
    static std::mutex lock;
    return lock;
}

// Table and Count belong together and are to be touched only with RegistryLock held.
CAsfMemMgr** CAsfMemMgr::Table() {
    static CAsfMemMgr* table[kMaxMgrs] = {};
    return table;
}

int& CAsfMemMgr::Count() {
    static int count = 0;
    return count;
}

CAsfMemMgr* CAsfMemMgr::Create() {
    std::lock_guard<std::mutex> g(RegistryLock());
    if (Count() >= kMaxMgrs) return nullptr;
    // The choice between the OSP pool and malloc is made once per manager, because each block has
    // to go back to the allocator it came from.
    auto* mgr = new (std::nothrow) CAsfMemMgr(IsOspInitd() != 0);
    if (mgr) Table()[Count()++] = mgr;
    return mgr;
}

void CAsfMemMgr::Destroy(CAsfMemMgr* mgr) {
    if (!mgr) return;
    {
        // The table stays packed from index 0: the managers after this one move down.
        std::lock_guard<std::mutex> g(RegistryLock());
        CAsfMemMgr** end = Table() + Count();
        CAsfMemMgr** at = std::find(Table(), end, mgr);
        // A pointer that is not in the table is ignored and not deleted.
        if (at == end) return;
        std::copy(at + 1, end, at);
        Table()[--Count()] = nullptr;
    }
    delete mgr;
}

void* CAsfMemMgr::TakeBlock() const { return m_bPool ? OspAllocMem(kBlockSize) : std::malloc(kBlockSize); }

void CAsfMemMgr::GiveBlock(void* block) const {
    if (m_bPool)
        OspFreeMem(block);
    else
        std::free(block);
}

void CAsfMemMgr::FreeBlocks(TAsfMemHead* chain) const {
    TAsfMemBlock* b = chain->m_pNext;
    while (b) {
        // The link is read before the block is released, since its memory is gone afterwards.
        TAsfMemBlock* next = b->m_pNext;
        GiveBlock(b);
        b = next;
    }
    GiveBlock(chain);
}

TAsfMemHead* CAsfMemMgr::Malloc(const void* data, u32 length) {
    if (!data) return nullptr;
    auto* head = static_cast<TAsfMemHead*>(TakeBlock());
    if (!head) {
        RpPrintf("[CAsfMemMgr::Malloc] err\n");
        return nullptr;
    }
    const u8* src = static_cast<const u8*>(data);
    head->m_dwDataLen = length;
    head->m_dwBlockSize = kBlockSize;
    head->m_pNext = nullptr;
    u32 n = std::min(length, kHeadCapacity);
    memcpy(head->m_abyData, src, n);
    TAsfMemBlock** link = &head->m_pNext;
    // If the head held 100 bytes and a block 120, a length of 300 would be split into 100, 120 and
    // 80. A length of zero yields a head alone.
    for (u32 done = n; done < length; done += n) {
        auto* b = static_cast<TAsfMemBlock*>(TakeBlock());
        if (!b) {
            RpPrintf("[CAsfMemMgr::Malloc] err\n");
            FreeBlocks(head);
            return nullptr;
        }
        // Ended before it is linked, so that FreeBlocks can walk the partial chain if the next
        // allocation fails.
        b->m_pNext = nullptr;
        *link = b;
        link = &b->m_pNext;
        n = std::min(length - done, kBlockCapacity);
        memcpy(b->m_abyData, src + done, n);
    }
    m_dwMallocTimes.fetch_add(1, std::memory_order_relaxed);
    m_qwMallocBytes.fetch_add(length, std::memory_order_relaxed);
    return head;
}

void CAsfMemMgr::CountFree(u32 length) {
    m_dwFreeTimes.fetch_add(1, std::memory_order_relaxed);
    m_qwFreeBytes.fetch_add(length, std::memory_order_relaxed);
}

// Copies the data out and releases the chain, even when the destination is too small; the part
// that did not fit is then lost. The return value is the number of bytes copied.
u32 CAsfMemMgr::Read(TAsfMemHead* chain, void* dst, u32 capacity) {
    if (!chain) return 0;
    if (chain->m_dwBlockSize != kBlockSize) {
        // Not a chain of this manager: nothing in it can be trusted, not even its links.
        RpPrintf("mem block error\n");
        return 0;
    }
    const u32 length = chain->m_dwDataLen;
    u32 want = length;
    if (want > capacity) {
        RpPrintf("fatal err nDataLen:%d nBuffLen:%d\n", length, capacity);
        want = capacity;
    }
    u8* out = static_cast<u8*>(dst);
    u32 n = std::min(want, kHeadCapacity);
    if (n) memcpy(out, chain->m_abyData, n);
    u32 done = n;
    for (const TAsfMemBlock* b = chain->m_pNext; done < want; b = b->m_pNext) {
        if (!b) {
            RpPrintf("mem last block NULL error.\n");
            break;
        }
        n = std::min(want - done, kBlockCapacity);
        memcpy(out + done, b->m_abyData, n);
        done += n;
    }
    FreeBlocks(chain);
    // Counts the stored length rather than the copied one, so the freed total matches what Malloc
    // added.
    CountFree(length);
    return done;
}

void CAsfMemMgr::Free(TAsfMemHead* chain) {
    if (!chain) return;
    // Read first, because the head is released together with its blocks.
    const u32 length = chain->m_dwDataLen;
    FreeBlocks(chain);
    CountFree(length);
}
