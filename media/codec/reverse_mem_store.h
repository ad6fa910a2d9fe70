// The memory store of reverse play: decoded pictures of each key-frame group are kept in
// reverse order behind the groups stored before, and drawn from the front. Buffers are
// allocated a batch at a time and recycled between a free and a full list, up to a bound.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "media/transport/medianet_types.h"

class CVxvReverseMemStore {
public:
    // Results of SaveYUVToFileEx.
    enum : s32 { kNotStored = 0, kStored = 1, kStoredGroupFull = 2 };

    struct TPicture {
        u32 dwFrameId = 0;
        u32 dwTimeStamp = 0;
        u32 dwWidth = 0;
        u32 dwHeight = 0;
        u32 dwKey = 0;
        std::vector<u8> vPic;
    };

    // Largest key-frame group: 90, or 25 for pictures above 1920x1080 in both directions.
    static u32 LargestGroup(u32 dwWidth, u32 dwHeight) { return (dwHeight < 1081 || dwWidth < 1921) ? 90 : 25; }

    // Set by the switching thread while the data and draw threads use the store.
    void SetLargestGroup(u32 dwGroup);
    // Stores a picture of width x height x 3/2 bytes. kStoredGroupFull tells the caller that
    // the group is longer than the largest group: the rest is to be dropped until the next
    // key frame.
    s32 SaveYUVToFileEx(const u8* pbyPic, u32 dwLen, u32 dwFrameId, u32 dwTimeStamp, BOOL32 bKey, u32 dwWidth,
                        u32 dwHeight);
    // Takes the next picture to draw into *ptOut (its buffer is recycled). 1 or 0.
    s32 ReadYUVFromFileEx(TPicture* ptOut);
    // Frees every buffer and clears the flags and counters.
    void Clear();

    u32 FullCount();
    u32 BufferCount();
    bool DrawingStarted();

private:
    std::mutex m_lock;
    std::list<TPicture> m_lFree;
    std::list<TPicture> m_lFull;
    std::list<TPicture>::iterator m_itInsert = m_lFull.end();
    bool m_bInserting = false;
    bool m_bDrawAllowed = false;
    bool m_bDrawStarted = false;
    bool m_bWaitKey = false;
    u32 m_dwStored = 0;
    u32 m_dwGroupCount = 0;
    u32 m_dwGroup = 90;
    u32 m_dwBuffers = 0;
};
