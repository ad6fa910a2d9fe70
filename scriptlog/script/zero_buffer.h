// CZeroBuffer: a buffer that is all zero each time it is handed out, without clearing the
// whole of it after every use. It is a ring of buffers of one size: after a use only the
// first page, which nearly every use writes, is cleared by hand; once every buffer of the
// ring has been used, the kernel drops in one call whatever the uses touched of the rest,
// which then reads as zero again.
#pragma once

#include <cstddef>

class CZeroBuffer {
public:
    explicit CZeroBuffer(size_t nSize) : m_nSize(nSize) {}
    ~CZeroBuffer();
    CZeroBuffer(const CZeroBuffer&) = delete;
    CZeroBuffer& operator=(const CZeroBuffer&) = delete;

    // A zeroed buffer of the constructor's size, or null when no memory can be mapped.
    // Every Acquire is followed by Release before the next one.
    char* Acquire();
    // Gives the buffer of the last Acquire back.
    void Release();

private:
    void DropRests();

    size_t m_nSize;
    void* m_pvMap = nullptr;
    size_t m_nMapSize = 0;
    char* m_pFirst = nullptr;  // the first buffer of the ring
    size_t m_nStride = 0;      // from one buffer of the ring to the next
    size_t m_nNext = 0;        // the buffer that Acquire hands out
};
