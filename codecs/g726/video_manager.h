// The memory pool of one conversion stream ("videomanager"): one block from the C heap,
// carved by a bump allocator, released whole. A debug mode (environment variable
// "VAZ_VideoManage_MODE", bit 0) frames each allocation with guard zones and tracks it.
#pragma once

#include <cstdint>

namespace vxg726 {

constexpr int kPoolTrackEntries = 128;
constexpr int kPoolGuardBytes = 1024;
constexpr int kPoolDebugExtra = 262144;  // guard room added to a debug pool

struct PoolTrackEntry {
    uint8_t* pbyBlock;  // null = free entry
    int32_t l32Size;
    const char* pchSource;
    int32_t l32Line;
    uint8_t u8Fill;
};

struct VideoManager {
    uint8_t* pbyBase;
    int32_t l32Capacity;
    int32_t l32Used;
    int32_t l32Mode;
    PoolTrackEntry* ptTrack;
};

struct VideoManagerParam {
    int32_t l32PoolSize;
};

// 0, or -1 when the parameters are missing or memory runs out.
int VideoManagerCreate(VideoManager** pptPool, const VideoManagerParam* ptParam);
void* VideoManagerAlloc(VideoManager* ptPool, int32_t l32Size, int32_t l32Align, uint8_t u8Fill, const char* pchSource,
                        int32_t l32Line);
int VideoManagerFree(VideoManager* ptPool, void* pvBlock, const char* pchSource, int32_t l32Line);
int VideoManagerDestroy(VideoManager* ptPool);

}  // namespace vxg726
