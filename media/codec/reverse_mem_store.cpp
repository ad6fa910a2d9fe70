/*
 * Turns pictures decoded forwards into reverse play order by moving list nodes between a free and
 * a full list under one lock. Saving copies a picture into a free node and places it before the
 * earlier ones of its group, so K1 P2 P3 lies as P3 P2 K1. Reading draws from the front once
 * enough is stored and hands the node back. A key frame must come first, since only it allocates
 * buffers and sets the insertion point.
 */
#include "media/codec/reverse_mem_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "media/codec/codec_log.h"

namespace {
// Buffers allocated per batch, in largest groups, and the most batches a store may hold:
// enough for the groups being drawn, stored and decoded at once, and no more.
constexpr u32 kBatchGroups = 2;
constexpr u32 kMaxBatches = 2;
}  // namespace

s32 CVxvReverseMemStore::SaveYUVToFileEx(const u8* pbyPic, u32 dwLen, u32 dwFrameId, u32 dwTimeStamp, BOOL32 bKey,
                                         u32 dwWidth, u32 dwHeight) {
    if (!pbyPic || !dwWidth || !dwHeight) return kNotStored;
    // Widened so the product does not wrap at 32 bits; 1920x1080 gives 3110400 bytes. A longer
    // input is accepted and its tail ignored.
    const uint64_t n64 = uint64_t(dwWidth) * dwHeight * 3 / 2;
    if (n64 > dwLen || n64 > 0x7FFFFFFF) return kNotStored;
    const u32 n = static_cast<u32>(n64);
    std::lock_guard<std::mutex> lock(m_lock);
    if (bKey) {
        if (m_lFree.empty()) {
            const u32 batch = kBatchGroups * m_dwGroup;
            // With a largest group of 90 a batch is 180 buffers: a store of 0 or 180 may grow, one
            // of 360 may not.
            if (m_dwBuffers + batch > kMaxBatches * batch) {
                // Every buffer is in use: the store does not grow further.
                DecPrintf(15, "<CVxvVideoDec::SaveYUVToFileEx> store full (%u buffers), wait I Frame\n", m_dwBuffers);
                m_bWaitKey = true;
                return kNotStored;
            }
            try {
                for (u32 i = 0; i < batch; ++i) {
                    m_lFree.emplace_back();
                    m_lFree.back().vPic.resize(n);
                    ++m_dwBuffers;
                }
            } catch (const std::bad_alloc&) {
                DecPrintf(15, "<CVxvVideoDec::SaveYUVToFileEx:内存分配不足>内存大小:%d\n", static_cast<int>(n + 20));
                return kNotStored;
            }
        }
        // A group that finds the full list empty is pushed at the front; a later one grows
        // backwards from the tail, behind the pictures still to be drawn.
        m_bInserting = !m_lFull.empty();
        m_itInsert = m_lFull.end();
        m_dwGroupCount = 0;
    }
    if (m_lFree.empty()) {
        DecPrintf(15, "<CVxvVideoDec::SaveYUVToFileEx> 第一帧为非I帧,未分配内存:\n");
        m_bWaitKey = true;
        return kNotStored;
    }
    if (m_bWaitKey && !bKey) {
        DecPrintf(15, "<CVxvVideoDec::SaveYUVToFileEx> FreeList is empty，wait I Frame:\n");
        return kNotStored;
    }
    m_bWaitKey = false;
    auto it = m_lFree.begin();
    it->dwFrameId = dwFrameId;
    it->dwTimeStamp = dwTimeStamp;
    it->dwWidth = dwWidth;
    it->dwHeight = dwHeight;
    it->dwKey = bKey ? 1 : 0;
    it->vPic.resize(n);
    std::memcpy(it->vPic.data(), pbyPic, n);
    s32 result = kStored;
    if (m_bInserting) {
        m_lFull.splice(m_itInsert, m_lFree, it);
        m_itInsert = it;
        // The key frame counts too, so with 90 the 91st picture is still stored but reports a full
        // group.
        if (++m_dwGroupCount > m_dwGroup) result = kStoredGroupFull;
    } else {
        m_lFull.splice(m_lFull.begin(), m_lFree, it);
    }
    if (++m_dwStored >= m_dwGroup + 15) {
        m_bDrawAllowed = m_bDrawStarted = true;
        m_dwStored = 0;
    }
    return result;
}

s32 CVxvReverseMemStore::ReadYUVFromFileEx(TPicture* ptOut) {
    if (!ptOut) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_lFull.empty() || !m_bDrawStarted) return 0;
    // With 90, a picture leaves only while 92 or more are held. A group inserted at the tail ends
    // at 91 if the caller obeys kStoredGroupFull, so the front picture then belongs to an older
    // group.
    m_bDrawAllowed = m_lFull.size() >= m_dwGroup + 2;
    if (!m_bDrawAllowed) return 0;
    auto it = m_lFull.begin();
    // The node is about to join the free list, and an insertion point left on it would no longer
    // lie in m_lFull.
    if (m_itInsert == it) m_itInsert = std::next(it);
    ptOut->dwFrameId = it->dwFrameId;
    ptOut->dwTimeStamp = it->dwTimeStamp;
    ptOut->dwWidth = it->dwWidth;
    ptOut->dwHeight = it->dwHeight;
    ptOut->dwKey = it->dwKey;
    ptOut->vPic.assign(it->vPic.begin(), it->vPic.end());
    m_lFree.splice(m_lFree.end(), m_lFull, it);
    return 1;
}

void CVxvReverseMemStore::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_lFree.clear();
    m_lFull.clear();
    // Clearing the list invalidates an iterator to a picture, so the insertion point is set anew.
    m_itInsert = m_lFull.end();
    m_bInserting = m_bDrawAllowed = m_bDrawStarted = m_bWaitKey = false;
    m_dwStored = m_dwGroupCount = m_dwBuffers = 0;
}

void CVxvReverseMemStore::SetLargestGroup(u32 dwGroup) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_dwGroup = dwGroup ? dwGroup : 90;
}

u32 CVxvReverseMemStore::FullCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<u32>(m_lFull.size());
}

u32 CVxvReverseMemStore::BufferCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_dwBuffers;
}

bool CVxvReverseMemStore::DrawingStarted() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bDrawStarted;
}
