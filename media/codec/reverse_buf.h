// The reverse play buffer: keeps the last complete key-frame group and the group in
// progress of forward play (frame header followed by the data, wrapping at its capacity),
// and hands them back for reverse play: the newer group forwards, then the older one.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "media/transport/medianet_types.h"

class CVxvReverseBuf {
public:
    static constexpr u32 kDefaultBytes = 15 * 1024 * 1024;
    static constexpr u32 kMaxFrameData = 4 * 1024 * 1024;
    static constexpr u32 kNone = 0xFFFFFFFFu;

    explicit CVxvReverseBuf(u32 dwCapacity = kDefaultBytes);

    // Keeps a forward frame. Returns 1 when stored, 0 when not (a frame before any key
    // frame, or one that does not fit; the rest of that group is then dropped too).
    s32 WriteToPlayBuf(const TFrameHdr* ptFrame);
    // Takes the next kept frame: its header into *ptOut, its data into vData (m_pData of
    // *ptOut points there). Returns 0 when nothing is left.
    s32 ReadFromPlayBuf(TFrameHdr* ptOut, std::vector<u8>& vData);
    void ResetPlayBuffer();

    u32 BytesHeld();
    bool HasKeyPosition();
    // Timestamp of the last frame kept, and the oldest kept key frame's (acceptance bound).
    u32 LastTimeStamp();
    u32 AcceptBound();

private:
    void Put(u32 dwPos, const void* pSrc, u32 n);
    void Get(u32 dwPos, void* pDst, u32 n) const;
    void Zero(u32 dwPos, u32 n);
    u32 Advance(u32 dwPos, u32 n) const { return static_cast<u32>((uint64_t(dwPos) + n) % m_dwCapacity); }

    std::mutex m_lock;
    std::vector<u8> m_vMem;
    u32 m_dwCapacity;
    u32 m_dwWrite = 0;
    u32 m_dwRead = kNone;
    u32 m_dwOlderKey = kNone;
    u32 m_dwNewerKey = kNone;
    u32 m_dwHeld = 0;
    u32 m_dwLastTs = 0;
    u32 m_dwAcceptBound = 0;
    bool m_bDropToKey = false;
};
