// A ring buffer of frame records: a 32-bit length, then the frame header record and the
// frame data. The writer wraps to the start when the rest of the memory cannot hold a
// record; the reader follows it there at the wrap mark.
#pragma once

#include <memory>
#include <mutex>

#include "base/base_types.h"

constexpr u16 MBUF_ERR_LENGTH = 1501;
constexpr u16 MBUF_ERR_NO_MEMORY = 1502;
constexpr u16 MBUF_ERR_FULL = 1503;
constexpr u16 MBUF_ERR_EMPTY = 1504;
constexpr u16 MBUF_ERR_NO_SEM = 1505;
constexpr u16 MBUF_ERR_DAMAGED = 1507;

class CMediaBuff {
public:
    static constexpr u32 kNoTimeStamp = 0xFFFFFFFF;

    u16 Allocate(u32 dwLength);
    u16 Write(const void* pHeader, u32 dwHeaderLen, const void* pData, u32 dwDataLen);
    // Copies the oldest record out; *pdwLen gives the buffer's size and gets the record's.
    u16 Release(u8* pbyOut, u32* pdwLen);
    // The oldest record's frame time stamp, kNoTimeStamp when empty.
    u32 PeekTimeStamp();
    u32 FreeSpace();
    u32 Count();
    void Clear();

private:
    // Applies the wrap rule of the reader (lock held).
    void FollowWrap();
    bool Empty() const { return m_dwRead == m_dwWrite && !m_bWrapped; }

    std::mutex m_lock;
    std::unique_ptr<u8[]> m_pbyMem;
    u32 m_dwCapacity = 0;
    u32 m_dwRead = 0;
    u32 m_dwWrite = 0;
    bool m_bWrapped = false;
    u32 m_dwWrapMark = 0;
    u32 m_dwCount = 0;
};
