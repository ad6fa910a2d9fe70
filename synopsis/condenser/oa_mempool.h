// The composer's memory pool: a few large blocks taken from the system when the pool is
// created, served by a best-fit walk over address-ordered free nodes that merge with their
// neighbours when given back. Every node starts with a checked header, and the word just
// before each data pointer leads back to that header, so every list and vector operation can
// check the pointer it is handed before it touches anything.
#pragma once

#include <cstdint>

namespace condenser {

constexpr int32_t MEMLIST_NODE_IS_VALID = 0x76A1;
constexpr int32_t MEMLIST_LIST_MEMPOOLADDR_IS_VALID = 0x76A2;
constexpr int32_t MEMLIST_MEMPOOL_IS_VALID = 0x76A3;
constexpr int32_t MIN_MEMPOOL_SIZE = 0x100000;
constexpr int32_t MEMPOOL_MAX_BLOCKS = 64;

// Validity codes of the list and node checks.
constexpr int32_t OA_LIST_VALID = 0x8000;
constexpr int32_t OA_LIST_BAD_OWNER_LIST = 0x8001;
constexpr int32_t OA_LIST_NO_POOL = 0x8002;
constexpr int32_t OA_LIST_NULL = 0x8003;
constexpr int32_t OA_NODE_NULL = 0x8004;
constexpr int32_t OA_POOL_BAD_FLAG = 0x8005;
constexpr int32_t OA_LIST_BAD_FLAG = 0x8006;
constexpr int32_t OA_NODE_BAD_FLAG = 0x8007;

struct TOAMemPool;
struct TOAList;

// Header at the start of every pool node and of every list node.
struct TOAMemNode {
    TOAList* ptOwner;  // list the node belongs to
    TOAMemNode* ptPrev;
    TOAMemNode* ptNext;
    int32_t l32Size;  // data bytes after the header
    int32_t l32NodeFlag;
    void* pvData;
};

struct TOAList {
    int32_t l32ListFlag;
    TOAMemPool* ptMemPool;
    TOAMemNode* ptHead;
    TOAMemNode* ptTail;
    int32_t l32ListLen;
};

struct TOAMemPool {
    int32_t l32MemPoolFlag;
    int32_t l32TotalSize;
    int32_t l32FreeSize;
    int32_t l32MaxSize;
    int32_t l32AlignNum;
    void* apvBlock[MEMPOOL_MAX_BLOCKS];
    int32_t l32BlockNum;
    TOAList tUsedList;
    TOAList tFreeList;
};

// Header plus the back word before the data, rounded up to the alignment.
int32_t OANodeSize(int32_t l32AlignNum);
inline TOAMemNode* OANodeOf(void* pvData) {
    return *reinterpret_cast<TOAMemNode**>(static_cast<uint8_t*>(pvData) - sizeof(void*));
}

TOAMemPool* OACreateMemPool(int32_t l32MemPoolSize, int32_t l32AlignNum);
void OADestroyMemPool(TOAMemPool* ptMemPool);
void* OAMallocBuff(TOAMemPool* ptMemPool, int32_t l32MallocSize);
int32_t OAFreeBuff(void* pvFreeBuff);
int32_t OAListCheck(const TOAList* ptList);
int32_t OAListCheckNode(void* pvNodeBuf);

// Takes a node of l32MallocSize data bytes from the pool; the node's owner is left to the
// caller. Prints the pool's own messages on failure and returns null.
TOAMemNode* OAPoolTakeNode(TOAMemPool* ptMemPool, int32_t l32MallocSize);

}  // namespace condenser
