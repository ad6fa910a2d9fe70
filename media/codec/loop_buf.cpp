/*
 * Keeps elements in one allocated block with a read index, a write index and a wrapped flag; the
 * indices count elements, not bytes. Writing past the end sets the flag, and skipping past it
 * clears the flag. Peek maps a span to at most two pieces of memory, and Read is built from Peek
 * and Skip.
 */
#include "media/codec/loop_buf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

TLoopBuf* LoopBufCreate(int32_t nCapacity, int32_t nElemSize) {
    if (nCapacity <= 0 || nElemSize <= 0) return nullptr;
    auto* p = new (std::nothrow) TLoopBuf{};
    if (!p) return nullptr;
    p->pbyMem = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(nCapacity), static_cast<size_t>(nElemSize)));
    if (!p->pbyMem) {
        delete p;
        return nullptr;
    }
    p->nCapacity = nCapacity;
    p->nElemSize = nElemSize;
    return p;
}

int32_t LoopBufReset(TLoopBuf* p) {
    if (!p) return -1;
    p->nRead = p->nWrite = p->bWrapped = 0;
    std::memset(p->pbyMem, 0, static_cast<size_t>(p->nCapacity) * static_cast<size_t>(p->nElemSize));
    return 0;
}

void LoopBufFree(TLoopBuf* p) {
    if (!p) return;
    std::free(p->pbyMem);
    delete p;
}

int32_t LoopBufDataLen(const TLoopBuf* p) {
    if (!p) return 0;
    // Equal indices mean empty with the flag clear and full with it set. With capacity 10, read 7
    // and write 2, a wrapped ring holds 10 + 2 - 7 = 5.
    return p->bWrapped ? p->nCapacity + p->nWrite - p->nRead : p->nWrite - p->nRead;
}

int32_t LoopBufFreeLen(const TLoopBuf* p) { return p ? p->nCapacity - LoopBufDataLen(p) : 0; }

int32_t LoopBufPeek(int32_t n, const TLoopBuf* p, uint8_t** ppSecond, int32_t* pnSecondLen, uint8_t** ppFirst,
                    int32_t* pnFirstLen) {
    if (!p) return 0;
    const int32_t m = std::max(0, std::min(n, LoopBufDataLen(p)));
    const int32_t toEnd = p->nCapacity - p->nRead;
    // The modulo serves a read index resting on the capacity, as after draining a ring that was
    // filled exactly to its end.
    uint8_t* first = p->pbyMem + static_cast<size_t>(p->nRead % p->nCapacity) * p->nElemSize;
    int32_t firstLen = m, secondLen = 0;
    uint8_t* second = nullptr;
    if (toEnd < m) {
        firstLen = toEnd;
        secondLen = m - toEnd;
        second = p->pbyMem;
    }
    if (ppFirst) *ppFirst = first;
    if (pnFirstLen) *pnFirstLen = firstLen * p->nElemSize;
    if (ppSecond) *ppSecond = second;
    if (pnSecondLen) *pnSecondLen = secondLen * p->nElemSize;
    return m;
}

int32_t LoopBufWrite(TLoopBuf* p, const void* pSrc, int32_t n) {
    if (!p || !pSrc || n <= 0) return 0;
    n = std::min(n, LoopBufFreeLen(p));
    const auto* src = static_cast<const uint8_t*>(pSrc);
    int32_t left = n;
    // The write index may rest on the capacity; the head is then 0 and the data starts over at the
    // front. The count was capped to the free space, so the wrapped part cannot reach unread
    // elements.
    if (p->nCapacity - p->nWrite < left) {
        const int32_t head = p->nCapacity - p->nWrite;
        std::memcpy(p->pbyMem + static_cast<size_t>(p->nWrite) * p->nElemSize, src,
                    static_cast<size_t>(head) * p->nElemSize);
        src += static_cast<size_t>(head) * p->nElemSize;
        left -= head;
        p->nWrite = 0;
        p->bWrapped = 1;
    }
    std::memcpy(p->pbyMem + static_cast<size_t>(p->nWrite) * p->nElemSize, src,
                static_cast<size_t>(left) * p->nElemSize);
    p->nWrite += left;
    return n;
}

int32_t LoopBufSkip(TLoopBuf* p, int32_t n) {
    if (!p) return 0;
    n = std::min(n, LoopBufDataLen(p));
    // A negative count steps back as far as the free space goes: read index 2 moved by -3 in a
    // ring of 10 becomes 9, with the flag set.
    n = std::max(n, -LoopBufFreeLen(p));
    p->nRead += n;
    // A read index that reaches the capacity exactly is the start of the memory again.
    if (p->nRead >= p->nCapacity && (p->nRead > p->nCapacity || p->bWrapped)) {
        p->nRead -= p->nCapacity;
        p->bWrapped = 0;
    } else if (p->nRead < 0) {
        p->nRead += p->nCapacity;
        p->bWrapped = 1;
    }
    return n;
}

int32_t LoopBufRead(TLoopBuf* p, uint8_t** ppOut, uint8_t* pDst, int32_t n, int32_t nMode) {
    if (!p || !pDst) return 0;
    uint8_t *first = nullptr, *second = nullptr;
    int32_t firstLen = 0, secondLen = 0;
    const int32_t m = LoopBufPeek(n, p, &second, &secondLen, &first, &firstLen);
    // A span in one piece is not copied when ppOut is given: the pointer then leads into the ring
    // and holds until later writes reuse that space.
    if (second) {
        std::memcpy(pDst, first, static_cast<size_t>(firstLen));
        std::memcpy(pDst + firstLen, second, static_cast<size_t>(secondLen));
        if (ppOut) *ppOut = pDst;
    } else if (ppOut) {
        *ppOut = first;
    } else {
        std::memcpy(pDst, first, static_cast<size_t>(firstLen));
    }
    if (nMode == 1) LoopBufSkip(p, m);
    return m;
}
