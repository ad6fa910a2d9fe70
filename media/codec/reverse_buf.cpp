/*
 * Stores frames as header and data in a byte ring, where either may be split at the end. A key
 * frame starts a group; once two groups are tracked, the next key frame pushes out the older.
 * Reading begins at the newer group, jumps to the older one on reaching the write position and
 * ends when the held count is 0. One mutex covers the public calls, and positions are byte offsets
 * with kNone for unset.
 */
#include "media/codec/reverse_buf.h"

#include <algorithm>
#include <cstring>

#include "media/codec/codec_log.h"

namespace {
constexpr u32 kHdrBytes = sizeof(TFrameHdr);
}

CVxvReverseBuf::CVxvReverseBuf(u32 dwCapacity) : m_vMem(std::max<u32>(dwCapacity, kHdrBytes + 1), 0) {
    m_dwCapacity = static_cast<u32>(m_vMem.size());
}

// Needs dwPos below the capacity and n no larger than the capacity; what does not fit before the
// end goes to offset 0.
void CVxvReverseBuf::Put(u32 dwPos, const void* pSrc, u32 n) {
    const u32 first = std::min(n, m_dwCapacity - dwPos);
    std::memcpy(m_vMem.data() + dwPos, pSrc, first);
    if (n > first) std::memcpy(m_vMem.data(), static_cast<const u8*>(pSrc) + first, n - first);
}

void CVxvReverseBuf::Get(u32 dwPos, void* pDst, u32 n) const {
    const u32 first = std::min(n, m_dwCapacity - dwPos);
    std::memcpy(pDst, m_vMem.data() + dwPos, first);
    if (n > first) std::memcpy(static_cast<u8*>(pDst) + first, m_vMem.data(), n - first);
}

void CVxvReverseBuf::Zero(u32 dwPos, u32 n) {
    const u32 first = std::min(n, m_dwCapacity - dwPos);
    std::memset(m_vMem.data() + dwPos, 0, first);
    if (n > first) std::memset(m_vMem.data(), 0, n - first);
}

s32 CVxvReverseBuf::WriteToPlayBuf(const TFrameHdr* ptFrame) {
    if (!ptFrame || (ptFrame->m_dwDataSize && !ptFrame->m_pData)) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    const bool key = ptFrame->m_bKeyFrame != 0;
    if (key) {
        m_bDropToKey = false;
        if (m_dwOlderKey == kNone) {
            m_dwOlderKey = m_dwWrite;
            m_dwLastTs = m_dwAcceptBound = ptFrame->m_dwTimeStamp;
        } else if (m_dwNewerKey == kNone) {
            m_dwNewerKey = m_dwWrite;
        } else {
            // Drop the older group; the one just completed becomes the older.
            const u32 n = static_cast<u32>((uint64_t(m_dwNewerKey) + m_dwCapacity - m_dwOlderKey) % m_dwCapacity);
            Zero(m_dwOlderKey, n);
            // Reads lower the held count too, so the group can be larger than what is still
            // counted.
            m_dwHeld -= std::min(n, m_dwHeld);
            m_dwOlderKey = m_dwNewerKey;
            m_dwNewerKey = m_dwWrite;
            TFrameHdr old{};
            // Both time stamps now follow the key frame that starts the remaining group, read back
            // from its stored header.
            Get(m_dwOlderKey, &old, kHdrBytes);
            m_dwLastTs = m_dwAcceptBound = old.m_dwTimeStamp;
        }
    } else if (m_dwOlderKey == kNone || m_bDropToKey) {
        return 0;
    }
    // The two groups must fit together: a frame that does not fit is not kept, and nor is
    // the rest of its group, so that no record overwrites one still held.
    const uint64_t need = uint64_t(kHdrBytes) + ptFrame->m_dwDataSize;
    if (ptFrame->m_dwDataSize > kMaxFrameData || m_dwHeld + need > m_dwCapacity) {
        DecPrintf(30, "<CVxvVideoDec::WriteToPlayBuf> frame %u of %u bytes does not fit (%u held)\n",
                  ptFrame->m_dwFrameID, ptFrame->m_dwDataSize, m_dwHeld);
        m_bDropToKey = true;
        // A key frame that is not kept must not leave its position behind. In the next test the
        // held count tells an empty ring from one filled to the last byte, where the write
        // position equals the older key as well.
        if (key && m_dwNewerKey == m_dwWrite) m_dwNewerKey = kNone;
        if (key && m_dwOlderKey == m_dwWrite && m_dwHeld == 0) m_dwOlderKey = kNone;
        return 0;
    }
    TFrameHdr hdr = *ptFrame;
    // The stored copy keeps no caller pointer; ReadFromPlayBuf sets one to the data it copies out.
    hdr.m_pData = nullptr;
    Put(m_dwWrite, &hdr, kHdrBytes);
    m_dwWrite = Advance(m_dwWrite, kHdrBytes);
    if (ptFrame->m_dwDataSize) Put(m_dwWrite, ptFrame->m_pData, ptFrame->m_dwDataSize);
    m_dwWrite = Advance(m_dwWrite, ptFrame->m_dwDataSize);
    m_dwHeld += static_cast<u32>(need);
    return 1;
}

s32 CVxvReverseBuf::ReadFromPlayBuf(TFrameHdr* ptOut, std::vector<u8>& vData) {
    if (!ptOut) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_dwOlderKey == kNone && m_dwNewerKey == kNone) return 0;
    if (m_dwHeld == 0) return 0;
    if (m_dwRead == kNone)
        m_dwRead = m_dwNewerKey != kNone ? m_dwNewerKey : m_dwOlderKey;
    else if (m_dwRead == m_dwWrite)
        m_dwRead = m_dwOlderKey;
    TFrameHdr hdr{};
    Get(m_dwRead, &hdr, kHdrBytes);
    if (hdr.m_dwDataSize > kMaxFrameData || uint64_t(kHdrBytes) + hdr.m_dwDataSize > m_dwHeld) {
        DecPrintf(0, "CVxvVideoDec::ReadFrameFromPos read exception %d %d %d %d\n", static_cast<int>(m_dwRead),
                  static_cast<int>(hdr.m_dwDataSize), static_cast<int>(m_dwHeld), static_cast<int>(m_dwWrite));
        // Ends the pass: with nothing held, further reads return 0 until a frame is written.
        m_dwHeld = 0;
        return 0;
    }
    // At least one byte, so that data() is not null for a frame without data.
    vData.resize(std::max<u32>(hdr.m_dwDataSize, 1));
    const u32 dataPos = Advance(m_dwRead, kHdrBytes);
    if (hdr.m_dwDataSize) Get(dataPos, vData.data(), hdr.m_dwDataSize);
    m_dwRead = Advance(dataPos, hdr.m_dwDataSize);
    m_dwHeld -= kHdrBytes + hdr.m_dwDataSize;
    hdr.m_pData = vData.data();
    *ptOut = hdr;
    return 1;
}

void CVxvReverseBuf::ResetPlayBuffer() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::fill(m_vMem.begin(), m_vMem.end(), 0);
    // Reading leaves the read position set, so a new pass starts at the newer group only after
    // this reset. The two time stamps keep their values.
    m_dwRead = m_dwOlderKey = m_dwNewerKey = kNone;
    m_dwWrite = 0;
    m_dwHeld = 0;
    m_bDropToKey = false;
    DecPrintf(106, "<CVxvVideoDec::ResetPlayBuffer>\n");
}

u32 CVxvReverseBuf::BytesHeld() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_dwHeld;
}

bool CVxvReverseBuf::HasKeyPosition() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_dwOlderKey != kNone || m_dwNewerKey != kNone;
}

u32 CVxvReverseBuf::LastTimeStamp() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_dwLastTs;
}

u32 CVxvReverseBuf::AcceptBound() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_dwAcceptBound;
}
