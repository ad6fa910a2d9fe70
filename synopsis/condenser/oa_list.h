// Doubly linked lists and growable vectors whose records and elements are pool nodes.
// Every operation checks the list, element or vector it is handed and reports misuse by a
// printed message and an error result.
#pragma once

#include <cstdint>

#include "oa_mempool.h"

namespace condenser {

TOAList* OAListCreate(TOAMemPool* ptMemPool);
int32_t OAListGetLength(TOAList* ptList);
int32_t OAListPushBackCopy(TOAList* ptList, const void* pvDataBuf, int32_t l32DataSize);
void* OAListPushBack(TOAList* ptList, int32_t l32DataSize);
void* OAListPushFront(TOAList* ptList, int32_t l32DataSize);
void* OAListInsertNew(TOAList* ptList, int32_t l32DataSize, int32_t l32Position);
int32_t OAListInsertCopy(TOAList* ptList, const void* pvDataBuf, int32_t l32DataSize, int32_t l32Position);
int32_t OAInsertNodePos(TOAList* ptList, TOAMemNode* ptNewNode, int32_t l32Position);
void* OAListAt(TOAList* ptList, int32_t l32Position);
void* OAListGetHeadNode(TOAList* ptList);
void* OAListGetNextNode(void* pvCurBuffer);
int32_t OAListPopFront(TOAList* ptList);
int32_t OAListClear(TOAList* ptList);
int32_t OAListDestory(TOAList* ptList);
int32_t OAListClear2D(TOAList* ptList, const int32_t* pl32ListAddrOffset, int32_t l32OffsetNum);
TOAList* OAListUnlink(TOAList* ptList, TOAMemNode* ptNode);
// Unlinks one element of the list and gives it back to the pool; 1 or -1.
int32_t OARemoveNode(TOAList* ptList, TOAMemNode* ptNode);
// Sorts ascending by the signed 32-bit key at l32KeyOffset of each element; equal keys
// keep their order.
int32_t OAListSortByKey(TOAList* ptList, int32_t l32KeyOffset);

struct TOAVector {
    TOAMemPool* pvMemPoolAddr;
    void* pvdata;
    int32_t l32ReserveNum;
    int32_t l32ActualNum;
    int32_t l32ElementSize;
};

TOAVector* OAVectorCreate(TOAMemPool* ptMemPool, int32_t l32ReserveNum, int32_t l32ElementSize);
int32_t OAVectorReserve(TOAVector* ptVector, int32_t l32ReserveNum);
int32_t OAVectorPushBack(TOAVector* ptVector, const void* pvElement);
void* OAVectorAt(TOAVector* ptVector, int32_t l32Position);
int32_t OAVectorGetActualSize(TOAVector* ptVector);
int32_t OAVectorDestroy(TOAVector* ptVector);

// Walks the elements of a list: for (T* p = OAListFirst<T>(l); p; p = OAListNext(p)).
template <typename T>
T* OAListFirst(TOAList* ptList) {
    return static_cast<T*>(OAListGetHeadNode(ptList));
}
template <typename T>
T* OAListNext(T* ptCur) {
    return static_cast<T*>(OAListGetNextNode(const_cast<void*>(static_cast<const void*>(ptCur))));
}

}  // namespace condenser
