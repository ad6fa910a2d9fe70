// Memory pool: creation, best-fit allocation, freeing with neighbour merging, checks.
#include "oa_mempool.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "osbase/osbase.h"

namespace condenser {
namespace {

// Hands out buffers by cutting them from the ends of free nodes and joins touching free nodes
// again when buffers come back. A request is rounded up, matched against the free list, cut or
// taken whole, and then linked into the used list, whose ownership is what permits a later free.
// The free list stays in address order so that a returned node's neighbours can be found in one
// walk. The free byte count and the largest free size are updated with each change, and the latter
// turns away requests that cannot fit before a search. No locking is done here, so callers sharing
// a pool must take turns.
int64_t RoundUp(int64_t v, int32_t a) { return (v + a - 1) / a * a; }

// Nodes and sizes are placed at the pool's alignment, but never below the alignment that
// the headers' pointers need.
int32_t Place(int32_t l32AlignNum) {
    // With 8-byte pointers an alignment of 4 is raised to 8, while 16 stays 16.
    return l32AlignNum < static_cast<int32_t>(alignof(TOAMemNode)) ? static_cast<int32_t>(alignof(TOAMemNode))
                                                                   : l32AlignNum;
}

uint8_t* NodeData(TOAMemPool* ptPool, TOAMemNode* ptNode) {
    return reinterpret_cast<uint8_t*>(ptNode) + OANodeSize(ptPool->l32AlignNum);
}

// Writes the header fields and the back word of a node at ptNode.
void InitNode(TOAMemPool* ptPool, TOAMemNode* ptNode, int32_t l32Size, TOAList* ptOwner) {
    uint8_t* pu8Data = NodeData(ptPool, ptNode);
    ptNode->ptOwner = ptOwner;
    ptNode->ptPrev = nullptr;
    ptNode->ptNext = nullptr;
    ptNode->l32Size = l32Size;
    ptNode->l32NodeFlag = MEMLIST_NODE_IS_VALID;
    ptNode->pvData = pu8Data;
    *reinterpret_cast<TOAMemNode**>(pu8Data - sizeof(void*)) = ptNode;
}

void Unlink(TOAList* ptList, TOAMemNode* ptNode) {
    if (ptNode->ptPrev)
        ptNode->ptPrev->ptNext = ptNode->ptNext;
    else
        ptList->ptHead = ptNode->ptNext;
    if (ptNode->ptNext)
        ptNode->ptNext->ptPrev = ptNode->ptPrev;
    else
        ptList->ptTail = ptNode->ptPrev;
    ptNode->ptPrev = ptNode->ptNext = nullptr;
    ptList->l32ListLen--;
}

void LinkTail(TOAList* ptList, TOAMemNode* ptNode) {
    ptNode->ptPrev = ptList->ptTail;
    ptNode->ptNext = nullptr;
    if (ptList->ptTail)
        ptList->ptTail->ptNext = ptNode;
    else
        ptList->ptHead = ptNode;
    ptList->ptTail = ptNode;
    ptList->l32ListLen++;
}

// The list's tail needs no update, since ptAt still follows the new node.
void LinkBefore(TOAList* ptList, TOAMemNode* ptNode, TOAMemNode* ptAt) {
    ptNode->ptNext = ptAt;
    ptNode->ptPrev = ptAt->ptPrev;
    if (ptAt->ptPrev)
        ptAt->ptPrev->ptNext = ptNode;
    else
        ptList->ptHead = ptNode;
    ptAt->ptPrev = ptNode;
    ptList->l32ListLen++;
}

// Gives 0 when nothing is free, and OAPoolTakeNode then refuses every request by its size check.
int32_t LargestFree(const TOAMemPool* ptPool) {
    int32_t l32Max = 0;
    for (TOAMemNode* p = ptPool->tFreeList.ptHead; p; p = p->ptNext)
        if (p->l32Size > l32Max) l32Max = p->l32Size;
    return l32Max;
}

// Adds a system block as one free node, keeping the free list in address order.
void AddBlock(TOAMemPool* ptPool, void* pvBlock, int32_t l32DataSize) {
    auto* ptNode = static_cast<TOAMemNode*>(pvBlock);
    InitNode(ptPool, ptNode, l32DataSize, &ptPool->tFreeList);
    TOAMemNode* ptAt = ptPool->tFreeList.ptHead;
    while (ptAt && ptAt < ptNode) ptAt = ptAt->ptNext;
    if (ptAt)
        LinkBefore(&ptPool->tFreeList, ptNode, ptAt);
    else
        LinkTail(&ptPool->tFreeList, ptNode);
    // The table remembers the block's own address, because the system memory can be returned only
    // as whole blocks, however its nodes were cut up.
    ptPool->apvBlock[ptPool->l32BlockNum++] = pvBlock;
    ptPool->l32TotalSize += l32DataSize;
    ptPool->l32FreeSize += l32DataSize;
    if (l32DataSize > ptPool->l32MaxSize) ptPool->l32MaxSize = l32DataSize;
}

// Takes one system block for s64Want data bytes (rounded up to the placement) and its header.
// A block the system refuses is asked for as two blocks of half of it, each of which halves
// again when refused, down to the pool's minimum; blocks already had are kept. A pool that
// would need more blocks than its table holds fails.
bool AddSystemBlock(TOAMemPool* ptPool, int64_t s64Want) {
    const int32_t l32Place = Place(ptPool->l32AlignNum), l32NodeSize = OANodeSize(ptPool->l32AlignNum);
    const int64_t s64Data = RoundUp(s64Want, l32Place);
    // Besides the table limit, both the block with its header and the pool's running total must
    // fit in 32 bits, as sizes are stored that way.
    if (ptPool->l32BlockNum >= MEMPOOL_MAX_BLOCKS || s64Data + l32NodeSize > INT32_MAX ||
        ptPool->l32TotalSize + s64Data > INT32_MAX)
        return false;
    // The block starts at the placement and the header size is a multiple of it, so the data
    // behind the header is aligned as well.
    if (void* pvBlock = AVAlignedMalloc(static_cast<u32>(s64Data + l32NodeSize), static_cast<u32>(l32Place))) {
        AddBlock(ptPool, pvBlock, static_cast<int32_t>(s64Data));
        return true;
    }
    // With a 48-byte header and placement 16, a refused request for 4194304 bytes gives halves of
    // 2097176, each rounded up to 2097184. Those can halve once more to 1048616; the next half,
    // 524336, is under the minimum and fails.
    const int64_t s64Half = (s64Data + l32NodeSize) / 2;
    if (s64Half < MIN_MEMPOOL_SIZE) return false;
    // When the second half fails, the blocks gained so far stay in the table, and OACreateMemPool
    // releases them.
    return AddSystemBlock(ptPool, s64Half) && AddSystemBlock(ptPool, s64Half);
}

}  // namespace

int32_t OANodeSize(int32_t l32AlignNum) {
    // With 8-byte pointers the header takes 40 bytes and the back word 8, which gives 48 at
    // alignment 16 and 64 at alignment 32.
    return static_cast<int32_t>(RoundUp(sizeof(TOAMemNode) + sizeof(void*), Place(l32AlignNum)));
}

TOAMemPool* OACreateMemPool(int32_t l32MemPoolSize, int32_t l32AlignNum) {
    if (l32MemPoolSize < MIN_MEMPOOL_SIZE) {
        printf("l32MemPoolSize[%d] < MIN_MEMPOOL_SIZE[%d]!\n", l32MemPoolSize, MIN_MEMPOOL_SIZE);
        return nullptr;
    }
    if (l32AlignNum <= 0 || l32AlignNum % 4 != 0) {
        printf("(l32AlignNum[%d] <= 0) || (l32AlignNum %% 4 != 0)!\n", l32AlignNum);
        return nullptr;
    }
    auto* ptPool = static_cast<TOAMemPool*>(AVAlignedMalloc(sizeof(TOAMemPool), static_cast<u32>(Place(l32AlignNum))));
    if (!ptPool) {
        printf("AVAlignedMalloc ptMemPool error!\n");
        return nullptr;
    }
    // AddBlock counts on this zeroing: the block count, the totals and the ends of both lists must
    // start empty.
    memset(static_cast<void*>(ptPool), 0, sizeof(TOAMemPool));
    ptPool->l32MemPoolFlag = MEMLIST_MEMPOOL_IS_VALID;
    ptPool->l32AlignNum = l32AlignNum;
    // The two built-in lists need a flag and a pool like created ones, because OAListCheckNode
    // checks them as the owners of pool nodes.
    for (TOAList* ptList : {&ptPool->tUsedList, &ptPool->tFreeList}) {
        ptList->l32ListFlag = MEMLIST_LIST_MEMPOOLADDR_IS_VALID;
        ptList->ptMemPool = ptPool;
    }
    if (AddSystemBlock(ptPool, l32MemPoolSize)) return ptPool;
    for (int32_t i = 0; i < ptPool->l32BlockNum; ++i) AVAlignedFree(ptPool->apvBlock[i]);
    printf("OACreateMemPool l32MemPoolSize[%d] error!\n", l32MemPoolSize);
    ptPool->l32MemPoolFlag = 0;
    AVAlignedFree(ptPool);
    return nullptr;
}

// Returns the blocks whole, so lists and buffers still in use become invalid with the pool and
// need no freeing one by one. The pool record goes last because it holds the block table.
void OADestroyMemPool(TOAMemPool* ptMemPool) {
    if (!ptMemPool || ptMemPool->l32MemPoolFlag != MEMLIST_MEMPOOL_IS_VALID) return;
    for (int32_t i = 0; i < ptMemPool->l32BlockNum; ++i) AVAlignedFree(ptMemPool->apvBlock[i]);
    ptMemPool->l32MemPoolFlag = 0;
    ptMemPool->tUsedList.l32ListFlag = 0;
    ptMemPool->tFreeList.l32ListFlag = 0;
    AVAlignedFree(ptMemPool);
}

// Each test permits the next read: the pool's flag is looked at only once the pool pointer is
// known not to be null. The success code is not zero and neither are the error codes, so compare
// the result with OA_LIST_VALID.
int32_t OAListCheck(const TOAList* ptList) {
    if (!ptList) {
        printf("pvList == NULL!\n");
        return OA_LIST_NULL;
    }
    if (ptList->l32ListFlag != MEMLIST_LIST_MEMPOOLADDR_IS_VALID) {
        printf("ptList->l32ListFlag[%d] != MEMLIST_LIST_MEMPOOLADDR_IS_VALID[%d]!\n", ptList->l32ListFlag,
               MEMLIST_LIST_MEMPOOLADDR_IS_VALID);
        return OA_LIST_BAD_FLAG;
    }
    if (!ptList->ptMemPool) {
        printf("pvList[0x%p] is not from the MemPool!\n", static_cast<const void*>(ptList));
        return OA_LIST_NO_POOL;
    }
    if (ptList->ptMemPool->l32MemPoolFlag != MEMLIST_MEMPOOL_IS_VALID) {
        printf("ptMemPool->l32MemPoolFlag[%d] != MEMLIST_MEMPOOL_IS_VALID[%d]!\n", ptList->ptMemPool->l32MemPoolFlag,
               MEMLIST_MEMPOOL_IS_VALID);
        return OA_POOL_BAD_FLAG;
    }
    return OA_LIST_VALID;
}

// Works for pool buffers and list elements alike, since both have a header and a back word. It
// reads the word before pvNodeBuf, so that memory must be readable. A node lying in the free list
// can pass as well, which is why OAFreeBuff also looks at the owner.
int32_t OAListCheckNode(void* pvNodeBuf) {
    if (!pvNodeBuf) {
        printf("pvNodeBuf == NULL!\n");
        return OA_NODE_NULL;
    }
    TOAMemNode* ptNode = OANodeOf(pvNodeBuf);
    // The header must point back at exactly this data address, so a pointer into the middle of a
    // buffer is not accepted merely because some flag matches.
    if (!ptNode || ptNode->l32NodeFlag != MEMLIST_NODE_IS_VALID || ptNode->pvData != pvNodeBuf) {
        printf("pvNodeBuf[0x%p] is not from MemPool!\n", pvNodeBuf);
        return OA_NODE_BAD_FLAG;
    }
    const int32_t l32Ret = OAListCheck(ptNode->ptOwner);
    if (l32Ret != OA_LIST_VALID) {
        printf("pvList is invalid![%d]\n", l32Ret);
        return OA_LIST_BAD_OWNER_LIST;
    }
    return OA_LIST_VALID;
}

TOAMemNode* OAPoolTakeNode(TOAMemPool* ptMemPool, int32_t l32MallocSize) {
    if (!ptMemPool || ptMemPool->l32MemPoolFlag != MEMLIST_MEMPOOL_IS_VALID) {
        printf("pvMemPool == NULL!\n");
        return nullptr;
    }
    if (l32MallocSize <= 0) {
        printf("l32MallocSize[%d] <= 0!\n", l32MallocSize);
        return nullptr;
    }
    const int32_t l32NodeSize = OANodeSize(ptMemPool->l32AlignNum);
    const int64_t s64Data = RoundUp(l32MallocSize, Place(ptMemPool->l32AlignNum));
    // The new node's header is counted in even if a free node is later taken whole. At alignment
    // 16 with a 48-byte header, 100 bytes become 112 and then 160, so a free node needs at least
    // 160 data bytes.
    const int64_t s64NodeSize = l32NodeSize + s64Data;
    if (s64NodeSize > ptMemPool->l32MaxSize) {
        printf("l32MallocNodeSize[%d] > ptMemPool->l32MaxSize[%d]!\n",
               static_cast<int32_t>(s64NodeSize > INT32_MAX ? INT32_MAX : s64NodeSize), ptMemPool->l32MaxSize);
        return nullptr;
    }
    const int32_t l32MallocNodeSize = static_cast<int32_t>(s64NodeSize);
    // Best fit: an exact size at once, else the smallest larger node, the first on ties.
    TOAMemNode* ptBest = nullptr;
    for (TOAMemNode* p = ptMemPool->tFreeList.ptHead; p; p = p->ptNext) {
        if (p->l32Size == l32MallocNodeSize) {
            ptBest = p;
            break;
        }
        if (p->l32Size > l32MallocNodeSize && (!ptBest || p->l32Size < ptBest->l32Size)) ptBest = p;
    }
    if (!ptBest) {
        printf("Can't find suitable buffer block for l32MallocSize[%d]\n", l32MallocNodeSize);
        printf("SearchBestBlock is error!\n");
        return nullptr;
    }
    const int32_t l32OldSize = ptBest->l32Size;
    TOAMemNode* ptNode = nullptr;
    // A remainder smaller than a header cannot stand as a node, so the free node is taken whole.
    // For a need of 160, a free node of 192 leaves 32 and is handed out with its full size of 192.
    if (l32OldSize - l32MallocNodeSize < l32NodeSize) {
        Unlink(&ptMemPool->tFreeList, ptBest);
        ptMemPool->l32FreeSize -= l32OldSize;
        ptNode = ptBest;
        InitNode(ptMemPool, ptNode, l32OldSize, nullptr);
    } else {
        uint8_t* pu8End = NodeData(ptMemPool, ptBest) + l32OldSize;
        // Cutting from the end leaves the free node's header, address and list position unchanged;
        // only its size shrinks. A free node of 1024 keeps 864 for a need of 160, and the new node
        // records 112 data bytes.
        ptNode = reinterpret_cast<TOAMemNode*>(pu8End - l32MallocNodeSize);
        InitNode(ptMemPool, ptNode, static_cast<int32_t>(s64Data), nullptr);
        ptBest->l32Size -= l32MallocNodeSize;
        ptMemPool->l32FreeSize -= l32MallocNodeSize;
    }
    // The largest size can drop only when a node of that size was used, so the walk is skipped
    // otherwise. Another free node of the same size keeps the value unchanged.
    if (l32OldSize == ptMemPool->l32MaxSize) ptMemPool->l32MaxSize = LargestFree(ptMemPool);
    return ptNode;
}

void* OAMallocBuff(TOAMemPool* ptMemPool, int32_t l32MallocSize) {
    TOAMemNode* ptNode = OAPoolTakeNode(ptMemPool, l32MallocSize);
    if (!ptNode) return nullptr;
    LinkTail(&ptMemPool->tUsedList, ptNode);
    // This owner marks the buffer as handed out; OAFreeBuff accepts no other. The buffer's bytes
    // are not cleared.
    ptNode->ptOwner = &ptMemPool->tUsedList;
    return ptNode->pvData;
}

int32_t OAFreeBuff(void* pvFreeBuff) {
    int32_t l32Ret = OAListCheckNode(pvFreeBuff);
    TOAMemNode* ptNode = l32Ret == OA_LIST_VALID ? OANodeOf(pvFreeBuff) : nullptr;
    TOAMemPool* ptPool = ptNode ? ptNode->ptOwner->ptMemPool : nullptr;
    // Only a node that is handed out right now goes back: a list element's inner header or a
    // node freed twice would otherwise corrupt both lists.
    if (ptNode && ptNode->ptOwner != &ptPool->tUsedList) l32Ret = OA_NODE_BAD_FLAG;
    if (l32Ret != OA_LIST_VALID) {
        printf("pvFreeBuff[0x%p] is invalid![%d]\n", pvFreeBuff, l32Ret);
        return -1;
    }
    const int32_t l32NodeSize = OANodeSize(ptPool->l32AlignNum);
    TOAList* ptFree = &ptPool->tFreeList;
    Unlink(&ptPool->tUsedList, ptNode);
    TOAMemNode* ptLower = nullptr;
    TOAMemNode* ptUpper = ptFree->ptHead;
    // Ends with the nearest free nodes below and above the returned one, either of which may be
    // null.
    while (ptUpper && ptUpper < ptNode) {
        ptLower = ptUpper;
        ptUpper = ptUpper->ptNext;
    }
    auto EndOf = [&](TOAMemNode* p) { return reinterpret_cast<uint8_t*>(p) + l32NodeSize + p->l32Size; };
    // Being neighbours in the list is not enough to merge: one node must end exactly where the
    // next header starts, with no used node between them.
    const bool bLower = ptLower && EndOf(ptLower) == reinterpret_cast<uint8_t*>(ptNode);
    const bool bUpper = ptUpper && EndOf(ptNode) == reinterpret_cast<uint8_t*>(ptUpper);
    TOAMemNode* ptResult = ptNode;
    if (bLower && bUpper) {
        // Both inner headers turn into data. Sizes 160, 112 and 304 with 48-byte headers join to
        // 672, while the free count grows by only 208, as 160 and 304 were counted already.
        ptLower->l32Size += ptNode->l32Size + ptUpper->l32Size + 2 * l32NodeSize;
        ptPool->l32FreeSize += ptNode->l32Size + 2 * l32NodeSize;
        // The upper node must leave the list before its header is wiped, because the unlink reads
        // its links.
        Unlink(ptFree, ptUpper);
        // The wipe covers the back word too, so freeing the same pointer again finds a null header
        // and is refused.
        memset(static_cast<void*>(ptNode), 0, l32NodeSize);
        memset(static_cast<void*>(ptUpper), 0, l32NodeSize);
        ptResult = ptLower;
    } else if (bLower) {
        // The lower node keeps its place in the list, and the returned node does not enter it.
        ptLower->l32Size += l32NodeSize + ptNode->l32Size;
        ptPool->l32FreeSize += l32NodeSize + ptNode->l32Size;
        memset(static_cast<void*>(ptNode), 0, l32NodeSize);
        ptResult = ptLower;
    } else if (bUpper) {
        // The size before merging is kept because the free count must grow by this node and one
        // header, not by the upper node's bytes again.
        const int32_t l32Former = ptNode->l32Size;
        // The returned node takes the upper node's place in address order, which works only while
        // the upper node is still linked.
        LinkBefore(ptFree, ptNode, ptUpper);
        Unlink(ptFree, ptUpper);
        ptNode->l32Size += l32NodeSize + ptUpper->l32Size;
        ptNode->ptOwner = ptFree;
        ptPool->l32FreeSize += l32NodeSize + l32Former;
        memset(static_cast<void*>(ptUpper), 0, l32NodeSize);
    } else {
        if (ptUpper)
            LinkBefore(ptFree, ptNode, ptUpper);
        else
            LinkTail(ptFree, ptNode);
        ptNode->ptOwner = ptFree;
        // Without a merge the header remains a header, so only the data bytes become free.
        ptPool->l32FreeSize += ptNode->l32Size;
    }
    // Freeing only adds or enlarges free nodes, so one comparison keeps the largest size right
    // without a walk.
    if (ptResult->l32Size > ptPool->l32MaxSize) ptPool->l32MaxSize = ptResult->l32Size;
    return 1;
}

}  // namespace condenser
