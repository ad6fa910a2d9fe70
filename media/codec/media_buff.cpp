/*
 * Queues variable-length records under one mutex, which each public call takes. Write places a
 * record in one piece and Release copies the oldest out; Release and PeekTimeStamp both apply the
 * reader's wrap step first. Allocate has to come before them, since Write and Release fail without
 * memory, and Clear gives that memory up again.
 */
#include "media/codec/media_buff.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "media/codec/codec_log.h"
#include "media/transport/medianet_types.h"

namespace {

constexpr u32 kLengthField = 4;
// Keeps the write offset below the read offset after a wrapped write, so that equal offsets with
// the flag clear mean empty.
constexpr u32 kMargin = 1;

}  // namespace

u16 CMediaBuff::Allocate(u32 dwLength) {
    if (dwLength == 0) return MBUF_ERR_LENGTH;
    std::lock_guard<std::mutex> g(m_lock);
    m_pbyMem.reset(new (std::nothrow) u8[dwLength]);
    m_dwCapacity = m_pbyMem ? dwLength : 0;
    m_dwRead = m_dwWrite = m_dwWrapMark = m_dwCount = 0;
    m_bWrapped = false;
    return m_pbyMem ? 0 : MBUF_ERR_NO_MEMORY;
}

u16 CMediaBuff::Write(const void* pHeader, u32 dwHeaderLen, const void* pData, u32 dwDataLen) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_pbyMem) return MBUF_ERR_NO_MEMORY;
    const u64 total = u64(dwHeaderLen) + dwDataLen;
    if (total == 0 || total > m_dwCapacity) return MBUF_ERR_LENGTH;
    const u64 need = total + kLengthField + kMargin;
    // With capacity 100, write offset 90 and a payload of 10, 15 bytes are needed and 10 remain:
    // the mark becomes 90 and the record goes to offset 0 if the read offset is at least 15. When
    // the call returns full, the wrap stays in force for the next try.
    if (!m_bWrapped && m_dwCapacity - m_dwWrite < need) {
        m_dwWrapMark = m_dwWrite;
        m_dwWrite = 0;
        m_bWrapped = true;
    }
    if (m_bWrapped && m_dwRead - m_dwWrite < need) return MBUF_ERR_FULL;
    const u32 length = u32(total);
    std::memcpy(&m_pbyMem[m_dwWrite], &length, kLengthField);
    if (dwHeaderLen) std::memcpy(&m_pbyMem[m_dwWrite + kLengthField], pHeader, dwHeaderLen);
    if (dwDataLen) std::memcpy(&m_pbyMem[m_dwWrite + kLengthField + dwHeaderLen], pData, dwDataLen);
    m_dwWrite += kLengthField + length;
    ++m_dwCount;
    return 0;
}

void CMediaBuff::FollowWrap() {
    // Has to run before the empty test: a reader at the mark may still have records waiting at
    // offset 0.
    if (m_bWrapped && m_dwRead >= m_dwWrapMark) {
        m_dwRead = 0;
        m_bWrapped = false;
    }
}

u16 CMediaBuff::Release(u8* pbyOut, u32* pdwLen) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_pbyMem) return MBUF_ERR_NO_MEMORY;
    FollowWrap();
    if (Empty()) return MBUF_ERR_EMPTY;
    u32 length = 0;
    std::memcpy(&length, &m_pbyMem[m_dwRead], kLengthField);
    if (length > m_dwCapacity) {
        DecPrintf(0, "[CMediaBuff::Release]: memmgr mem invalid\n");
        return MBUF_ERR_DAMAGED;
    }
    // A buffer that is too small leaves the record queued and *pdwLen unchanged.
    if (!pbyOut || !pdwLen || *pdwLen < length) {
        DecPrintf(0, "buff len is too small");
        return MBUF_ERR_LENGTH;
    }
    if (u64(m_dwRead) + kLengthField + length > m_dwCapacity) {
        DecPrintf(0, "[CMediaBuff::Release]: 2 memmgr mem invalid\n");
        return MBUF_ERR_DAMAGED;
    }
    std::memcpy(pbyOut, &m_pbyMem[m_dwRead + kLengthField], length);
    m_dwRead += kLengthField + length;
    *pdwLen = length;
    --m_dwCount;
    return 0;
}

u32 CMediaBuff::PeekTimeStamp() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_pbyMem) return kNoTimeStamp;
    FollowWrap();
    if (Empty()) return kNoTimeStamp;
    u32 length = 0;
    std::memcpy(&length, &m_pbyMem[m_dwRead], kLengthField);
    constexpr u32 at = offsetof(TFrameHdr, m_dwTimeStamp);
    if (length < at + 4 || u64(m_dwRead) + kLengthField + length > m_dwCapacity) return kNoTimeStamp;
    u32 ts = 0;
    std::memcpy(&ts, &m_pbyMem[m_dwRead + kLengthField + at], 4);
    return ts;
}

u32 CMediaBuff::FreeSpace() {
    std::lock_guard<std::mutex> g(m_lock);
    // Unwrapped, this adds the space at both ends: capacity 100, read 40 and write 90 give 50,
    // though no single piece is that long.
    return m_bWrapped ? m_dwRead - m_dwWrite : m_dwCapacity - (m_dwWrite - m_dwRead);
}

u32 CMediaBuff::Count() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_dwCount;
}

void CMediaBuff::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_pbyMem.reset();
    m_dwCapacity = m_dwRead = m_dwWrite = m_dwWrapMark = m_dwCount = 0;
    m_bWrapped = false;
}
