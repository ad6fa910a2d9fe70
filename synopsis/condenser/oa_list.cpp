// Lists over the memory pool. An element is a pool node whose data starts with a list node
// header (owner = the list) followed by the element's bytes.
#include "oa_list.h"

#include <cstdio>
#include <cstring>

namespace condenser {
namespace {

// Keeps elements of varying size in doubly linked chains and hands callers pointers to the element
// bytes, not to the headers. An insertion checks the list and the size, takes one pool buffer,
// fills in a second header inside it and links that header; a removal unlinks first and frees the
// buffer afterwards. The list record is a pool buffer too, so it has to be destroyed while its
// pool still exists. Head, tail and length change together, and the loops that empty or sort a
// list rely on the length matching the chain.
bool CheckList(TOAList* ptList) {
    const int32_t l32Ret = OAListCheck(ptList);
    if (l32Ret == OA_LIST_VALID) return true;
    printf("pvList is invalid![%d]\n", l32Ret);
    return false;
}

// Takes an element of l32DataSize bytes from the list's pool, not yet linked.
TOAMemNode* NewElement(TOAList* ptList, int32_t l32DataSize) {
    TOAMemPool* ptPool = ptList->ptMemPool;
    const int32_t l32NodeSize = OANodeSize(ptPool->l32AlignNum);
    // Comparing against INT32_MAX minus the header size keeps the sum itself from overflowing; a
    // size too large for it is treated like an exhausted pool.
    void* pvBuf = l32DataSize > INT32_MAX - l32NodeSize ? nullptr : OAMallocBuff(ptPool, l32NodeSize + l32DataSize);
    if (!pvBuf) {
        printf("OAMallocBuff l32NodeSize + l32DataSize[%d] error!\n", l32DataSize);
        return nullptr;
    }
    auto* ptNode = static_cast<TOAMemNode*>(pvBuf);
    uint8_t* pu8Data = static_cast<uint8_t*>(pvBuf) + l32NodeSize;
    ptNode->ptOwner = ptList;
    ptNode->ptPrev = ptNode->ptNext = nullptr;
    ptNode->l32Size = l32DataSize;
    ptNode->l32NodeFlag = MEMLIST_NODE_IS_VALID;
    // The data starts l32NodeSize bytes into the buffer, which leaves room for the back word
    // written next. That word leads OANodeOf to this inner header, while the pool's own header
    // lies in front of pvBuf.
    ptNode->pvData = pu8Data;
    *reinterpret_cast<TOAMemNode**>(pu8Data - sizeof(void*)) = ptNode;
    return ptNode;
}

void FreeElement(TOAMemNode* ptNode) {
    // The flag is cleared while the memory is still owned, so that a stale element pointer fails
    // OAListCheckNode. The inner header is the start of the pool buffer, which is why its address
    // is what OAFreeBuff gets.
    ptNode->l32NodeFlag = 0;
    OAFreeBuff(ptNode);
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

void LinkHead(TOAList* ptList, TOAMemNode* ptNode) {
    ptNode->ptPrev = nullptr;
    ptNode->ptNext = ptList->ptHead;
    if (ptList->ptHead)
        ptList->ptHead->ptPrev = ptNode;
    else
        ptList->ptTail = ptNode;
    ptList->ptHead = ptNode;
    ptList->l32ListLen++;
}

bool ValidSize(int32_t l32DataSize) {
    if (l32DataSize > 0) return true;
    printf("l32DataSize[%d] <= 0\n", l32DataSize);
    return false;
}

}  // namespace

TOAList* OAListCreate(TOAMemPool* ptMemPool) {
    if (!ptMemPool) {
        printf("pvMemPool == NULL!\n");
        return nullptr;
    }
    auto* ptList = static_cast<TOAList*>(OAMallocBuff(ptMemPool, sizeof(TOAList)));
    if (!ptList) {
        printf("OAMallocBuff pu8ListBuf error!\n");
        return nullptr;
    }
    ptList->l32ListFlag = MEMLIST_LIST_MEMPOOLADDR_IS_VALID;
    ptList->ptMemPool = ptMemPool;
    ptList->ptHead = ptList->ptTail = nullptr;
    ptList->l32ListLen = 0;
    return ptList;
}

int32_t OAListGetLength(TOAList* ptList) { return CheckList(ptList) ? ptList->l32ListLen : -1; }

// Returns 1 on success, -1 for null data or a size that is not positive, and 0 for an invalid list
// or when the pool has no room. Only the value 1 means that an element was added.
int32_t OAListPushBackCopy(TOAList* ptList, const void* pvDataBuf, int32_t l32DataSize) {
    if (!pvDataBuf) {
        printf("pvDataBuf == NULL!\n");
        return -1;
    }
    if (!ValidSize(l32DataSize)) return -1;
    if (!CheckList(ptList)) return 0;
    TOAMemNode* ptNode = NewElement(ptList, l32DataSize);
    if (!ptNode) return 0;
    memcpy(ptNode->pvData, pvDataBuf, l32DataSize);
    LinkTail(ptList, ptNode);
    return 1;
}

// The new bytes are not cleared; the caller fills them through the returned pointer.
void* OAListPushBack(TOAList* ptList, int32_t l32DataSize) {
    if (!CheckList(ptList) || !ValidSize(l32DataSize)) return nullptr;
    TOAMemNode* ptNode = NewElement(ptList, l32DataSize);
    if (!ptNode) return nullptr;
    LinkTail(ptList, ptNode);
    return ptNode->pvData;
}

void* OAListPushFront(TOAList* ptList, int32_t l32DataSize) {
    if (!CheckList(ptList) || !ValidSize(l32DataSize)) return nullptr;
    TOAMemNode* ptNode = NewElement(ptList, l32DataSize);
    if (!ptNode) return nullptr;
    LinkHead(ptList, ptNode);
    return ptNode->pvData;
}

// Puts the node in front of the element now at l32Position, so the tail stays as it is. The
// position must already exist: a list of 3 accepts 0 to 2, and an empty list accepts none. Owner
// and flag are not set here, so the node must come prepared, as NewElement leaves it.
int32_t OAInsertNodePos(TOAList* ptList, TOAMemNode* ptNewNode, int32_t l32Position) {
    if (!ptList) {
        printf("ptList == NULL!\n");
        return -1;
    }
    if (!ptNewNode) {
        printf("ptNewNode == NULL!\n");
        return -1;
    }
    void* pvAt = OAListAt(ptList, l32Position);
    if (!pvAt) {
        printf("OAListAt l32Position[%d] error!\n", l32Position);
        return -1;
    }
    TOAMemNode* ptAt = OANodeOf(pvAt);
    ptNewNode->ptNext = ptAt;
    ptNewNode->ptPrev = ptAt->ptPrev;
    if (ptAt->ptPrev)
        ptAt->ptPrev->ptNext = ptNewNode;
    else
        ptList->ptHead = ptNewNode;
    ptAt->ptPrev = ptNewNode;
    ptList->l32ListLen++;
    return 1;
}

void* OAListInsertNew(TOAList* ptList, int32_t l32DataSize, int32_t l32Position) {
    if (!CheckList(ptList) || !ValidSize(l32DataSize)) return nullptr;
    TOAMemNode* ptNode = NewElement(ptList, l32DataSize);
    if (!ptNode) return nullptr;
    if (OAInsertNodePos(ptList, ptNode, l32Position) != 1) {
        printf("OAInsertNodePos l32Position[%d] error!\n", l32Position);
        // The element was not linked yet, so it goes straight back to the pool without an unlink.
        FreeElement(ptNode);
        return nullptr;
    }
    return ptNode->pvData;
}

int32_t OAListInsertCopy(TOAList* ptList, const void* pvDataBuf, int32_t l32DataSize, int32_t l32Position) {
    if (!CheckList(ptList) || !ValidSize(l32DataSize) || !pvDataBuf) return -1;
    TOAMemNode* ptNode = NewElement(ptList, l32DataSize);
    if (!ptNode) return 0;
    memcpy(ptNode->pvData, pvDataBuf, l32DataSize);
    if (OAInsertNodePos(ptList, ptNode, l32Position) != 1) {
        printf("OAInsertNodePos l32Position[%d] error!\n", l32Position);
        FreeElement(ptNode);
        return -1;
    }
    return 1;
}

void* OAListAt(TOAList* ptList, int32_t l32Position) {
    if (!CheckList(ptList)) return nullptr;
    if (ptList->l32ListLen == 0) {
        printf("ptList is empty!\n");
        return nullptr;
    }
    if (l32Position < 0 || l32Position >= ptList->l32ListLen) {
        printf("l32Position[%d] is out of range[0, %d]!\n", l32Position, ptList->l32ListLen - 1);
        return nullptr;
    }
    TOAMemNode* ptNode = ptList->ptHead;
    // Walks from the head, so the cost grows with the position; position 2 follows two links.
    for (int32_t i = 0; i < l32Position && ptNode; ++i) ptNode = ptNode->ptNext;
    return ptNode ? ptNode->pvData : nullptr;
}

void* OAListGetHeadNode(TOAList* ptList) {
    if (!CheckList(ptList) || !ptList->ptHead) return nullptr;
    return ptList->ptHead->pvData;
}

// Needs no list argument, because the back word before the data leads to the links. The end of the
// list gives null without a message. Fetch the next element before removing the current one, since
// a removed element no longer passes the check.
void* OAListGetNextNode(void* pvCurBuffer) {
    const int32_t l32Ret = OAListCheckNode(pvCurBuffer);
    if (l32Ret != OA_LIST_VALID) {
        printf("pvCurBuffer[0x%p] is invalid![%d]\n", pvCurBuffer, l32Ret);
        return nullptr;
    }
    TOAMemNode* ptNext = OANodeOf(pvCurBuffer)->ptNext;
    return ptNext ? ptNext->pvData : nullptr;
}

// Checks nothing: the node must be linked in this very list, or the length and ends go wrong. The
// element keeps its memory, flag and owner, so it can be linked again, as the sort does, or freed.
TOAList* OAListUnlink(TOAList* ptList, TOAMemNode* ptNode) {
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
    return ptList;
}

int32_t OAListPopFront(TOAList* ptList) {
    if (!CheckList(ptList)) return -1;
    if (ptList->l32ListLen == 0 || !ptList->ptHead) {
        printf("ptList->l32ListLen == 0!\n");
        return -1;
    }
    TOAMemNode* ptNode = ptList->ptHead;
    // Unlinking comes first because the links live in the memory that FreeElement gives back.
    OAListUnlink(ptList, ptNode);
    FreeElement(ptNode);
    return 1;
}

int32_t OARemoveNode(TOAList* ptList, TOAMemNode* ptNode) {
    // ptNode is the element's header, not its data pointer. The owner comparison rejects an
    // element of another list, whose removal would upset this list's ends and length.
    if (!CheckList(ptList) || !ptNode || ptNode->ptOwner != ptList) return -1;
    if (ptList->l32ListLen == 0) {
        printf("ptList->l32ListLen == 0!\n");
        return -1;
    }
    OAListUnlink(ptList, ptNode);
    FreeElement(ptNode);
    return 1;
}

int32_t OAListClear(TOAList* ptList) {
    if (!CheckList(ptList)) return -1;
    // An empty list skips the loop and succeeds, whereas OAListPopFront on an empty list is an
    // error. The list record stays usable afterwards.
    while (ptList->l32ListLen > 0) {
        if (OAListPopFront(ptList) != 1) {
            printf("OAListPopFront ptClearList[0x%p] error!\n", static_cast<void*>(ptList));
            return -1;
        }
    }
    return 1;
}

int32_t OAListDestory(TOAList* ptList) {
    if (OAListClear(ptList) != 1) {
        printf("OAListClear pvDestoryList[%p] error!\n", static_cast<void*>(ptList));
        return -1;
    }
    // Clearing the flag before the record is freed makes a later call with the old list pointer
    // fail CheckList.
    ptList->l32ListFlag = 0;
    if (OAFreeBuff(ptList) != 1) {
        printf("OAFreeBuff pvDestoryList[%p] error!\n", static_cast<void*>(ptList));
        return -1;
    }
    return 1;
}

// Empties a list whose elements hold pointers to other lists at the given byte offsets, destroying
// those inner lists first. A failure returns -1 at once and leaves the current outer element in
// place.
int32_t OAListClear2D(TOAList* ptList, const int32_t* pl32ListAddrOffset, int32_t l32OffsetNum) {
    if (!pl32ListAddrOffset) {
        printf("NULL == pl32ListAddrOffset!\n");
        return -1;
    }
    if (!CheckList(ptList)) return -1;
    while (ptList->l32ListLen > 0) {
        TOAMemNode* ptNode = ptList->ptHead;
        auto* pu8Elem = static_cast<uint8_t*>(ptNode->pvData);
        for (int32_t i = 0; i < l32OffsetNum; ++i) {
            const int32_t l32Off = pl32ListAddrOffset[i];
            // An offset whose pointer would not fit in the element is skipped. With 8-byte
            // pointers and a 16-byte element, offset 8 is read and offset 12 is passed over.
            if (l32Off < 0 || l32Off + static_cast<int32_t>(sizeof(void*)) > ptNode->l32Size) continue;
            TOAList* ptInner = nullptr;
            memcpy(&ptInner, pu8Elem + l32Off, sizeof(ptInner));
            if (!ptInner) continue;
            if (OAListDestory(ptInner) != 1) {
                printf("OAListDestory ptList[0x%p] error!\n", static_cast<void*>(ptInner));
                return -1;
            }
            // The stored pointer is set to null so that an offset listed twice, or another call
            // after a failure, does not destroy the same list again.
            ptInner = nullptr;
            memcpy(pu8Elem + l32Off, &ptInner, sizeof(ptInner));
        }
        if (OAListPopFront(ptList) != 1) {
            printf("OAListPopFront pt2DList[0x%p] error!\n", static_cast<void*>(ptList));
            return -1;
        }
    }
    return 1;
}

// A selection sort that only relinks nodes, so data pointers held by callers stay valid. Its time
// grows with the square of the length.
int32_t OAListSortByKey(TOAList* ptList, int32_t l32KeyOffset) {
    if (!CheckList(ptList)) return -1;
    auto Key = [&](TOAMemNode* p) {
        int32_t k = 0;
        // An element too short to hold the key sorts as if its key were 0.
        if (l32KeyOffset >= 0 && l32KeyOffset + 4 <= p->l32Size)
            memcpy(&k, static_cast<uint8_t*>(p->pvData) + l32KeyOffset, 4);
        return k;
    };
    const int32_t l32Len = ptList->l32ListLen;
    // Each pass moves the smallest of the unsorted front part to the tail. Keys 3,1,2 become
    // 3,2,1, then 3,1,2, then 1,2,3. The last pass is needed too, since the one node left unsorted
    // still stands in front of the sorted ones.
    for (int32_t i = 0; i < l32Len; ++i) {
        TOAMemNode* ptMin = ptList->ptHead;
        TOAMemNode* p = ptList->ptHead;
        // The scan stops before the i nodes already moved to the tail. The strict comparison keeps
        // the first of equal keys, which preserves their order.
        for (int32_t j = 0; j < l32Len - i && p; ++j, p = p->ptNext)
            if (Key(p) < Key(ptMin)) ptMin = p;
        OAListUnlink(ptList, ptMin);
        LinkTail(ptList, ptMin);
    }
    return 1;
}

}  // namespace condenser
