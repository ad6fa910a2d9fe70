// Ring of fixed-size elements with one writer and one reader position. No locking: the
// caller serialises every call on one ring.
#pragma once

#include <cstdint>

struct TLoopBuf {
    int32_t nRead;
    int32_t nWrite;
    int32_t nCapacity;
    int32_t nElemSize;
    int32_t bWrapped;
    uint8_t* pbyMem;
};

TLoopBuf* LoopBufCreate(int32_t nCapacity, int32_t nElemSize);
int32_t LoopBufReset(TLoopBuf* ptBuf);
void LoopBufFree(TLoopBuf* ptBuf);
int32_t LoopBufDataLen(const TLoopBuf* ptBuf);
int32_t LoopBufFreeLen(const TLoopBuf* ptBuf);
int32_t LoopBufPeek(int32_t n, const TLoopBuf* ptBuf, uint8_t** ppSecond, int32_t* pnSecondLen, uint8_t** ppFirst,
                    int32_t* pnFirstLen);
int32_t LoopBufWrite(TLoopBuf* ptBuf, const void* pSrc, int32_t n);
int32_t LoopBufSkip(TLoopBuf* ptBuf, int32_t n);
// Mode 1 consumes what was read; any other mode leaves it in the ring.
int32_t LoopBufRead(TLoopBuf* ptBuf, uint8_t** ppOut, uint8_t* pDst, int32_t n, int32_t nMode);
