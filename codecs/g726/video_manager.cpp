/*
 * Serves aligned blocks out of one heap block by moving a used count forward; the room of a freed
 * block is not used again before the whole pool goes. The mode is read once at creation and
 * decides the path of every later call. In debug mode an allocation gets a filled guard zone on
 * both sides and an entry in the tracking table, which the free and destroy calls use to find and
 * print damage and leaks. Nothing here locks, so calls on one pool must not overlap. Destroying
 * the pool ends the life of all its blocks.
 */
#include "codecs/g726/video_manager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vxg726 {
namespace {

// Only bit 0 counts: a mode of 3 turns debugging on, a mode of 2 does not.
bool IsDebug(const VideoManager* ptPool) { return (ptPool->l32Mode & 1) != 0; }

// The mode is the variable's decimal value; unset or unreadable gives 0.
int32_t ReadMode() {
    const char* pchValue = std::getenv("VAZ_VideoManage_MODE");
    if (pchValue == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(std::strtol(pchValue, nullptr, 10));
}

// Charges n + a bytes, since rounding up can skip as many as a - 1. With 20 bytes used, n = 100
// and a = 16, the block starts at offset 32 and ends at 132, and the used count becomes 136. A
// refused request leaves the count as it was, so a smaller one can still succeed.
uint8_t* Reserve(VideoManager* ptPool, int64_t n, int64_t a) {
    if (static_cast<int64_t>(ptPool->l32Capacity) - ptPool->l32Used < n + a) {
        return nullptr;
    }
    uintptr_t addr = reinterpret_cast<uintptr_t>(ptPool->pbyBase) + static_cast<uintptr_t>(ptPool->l32Used);
    // This mask rounds up correctly only for a power of two, which VideoManagerAlloc checks
    // beforehand.
    addr = (addr + static_cast<uintptr_t>(a) - 1) & ~(static_cast<uintptr_t>(a) - 1);
    ptPool->l32Used += static_cast<int32_t>(n + a);
    return reinterpret_cast<uint8_t*>(addr);
}

// Checks one zone; prints the overflow lines at its first damaged byte.
bool CheckZone(const PoolTrackEntry& tEntry, bool bBefore) {
    // The zone behind starts right at the block's last byte plus one, without padding, so an
    // overrun of a single byte shows. A stray write of the fill value itself goes unnoticed.
    const uint8_t* pbyZone = bBefore ? tEntry.pbyBlock - kPoolGuardBytes : tEntry.pbyBlock + tEntry.l32Size;
    for (int i = 0; i < kPoolGuardBytes; ++i) {
        if (pbyZone[i] == tEntry.u8Fill) {
            continue;
        }
        std::printf(bBefore ? "[$videomanager]:   memory overflow-before at \r\n\t[%s] line:%d!\r\n"
                            : "[$videomanager]:   memory overflow-after at \r\n\t[%s] line:%d!\r\n",
                    tEntry.pchSource, tEntry.l32Line);
        // Bytes beyond the zone's end (the pool block goes on) are shown as they are, or as
        // the fill byte when they would lie past the reserved guard.
        unsigned v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = (i + k < kPoolGuardBytes) ? pbyZone[i + k] : tEntry.u8Fill;
        }
        // Offsets are relative to the nearer edge of the block: -1 is the byte just before it, 0
        // the first byte behind it.
        std::printf("                  [offset:%d] 0x%x 0x%x 0x%x 0x%x .... .... \r\n",
                    bBefore ? i - kPoolGuardBytes : i, v[0], v[1], v[2], v[3]);
        return false;
    }
    return true;
}

}  // namespace

// Writes *pptPool only on success; on -1 the caller's pointer is unchanged and nothing stays
// allocated.
int VideoManagerCreate(VideoManager** pptPool, const VideoManagerParam* ptParam) {
    if (pptPool == nullptr || ptParam == nullptr || ptParam->l32PoolSize < 0) {
        return -1;
    }
    auto* ptPool = static_cast<VideoManager*>(std::aligned_alloc(16, (sizeof(VideoManager) + 15) & ~size_t{15}));
    if (ptPool == nullptr) {
        return -1;
    }
    // Zeroing starts the used count at 0 and leaves ptTrack null outside debug mode, where the
    // later free of it does nothing.
    std::memset(ptPool, 0, sizeof(*ptPool));
    ptPool->l32Capacity = ptParam->l32PoolSize;
    ptPool->l32Mode = ReadMode();
    if (IsDebug(ptPool)) {
        // The zeroed table means that all entries are free. The extra capacity pays for the
        // guards: 262144 bytes cover 128 pairs of 1024-byte zones, as many as the table has
        // entries.
        ptPool->ptTrack = static_cast<PoolTrackEntry*>(std::calloc(kPoolTrackEntries, sizeof(PoolTrackEntry)));
        ptPool->l32Capacity += kPoolDebugExtra;
    }
    // aligned_alloc wants a multiple of the alignment, so 92504 becomes 92512. The capacity keeps
    // the unrounded value.
    size_t blockSize = (static_cast<size_t>(ptPool->l32Capacity) + 15) & ~size_t{15};
    // A size of 0 still asks for 16 bytes, as a null result would count as failure.
    ptPool->pbyBase = static_cast<uint8_t*>(std::aligned_alloc(16, blockSize == 0 ? 16 : blockSize));
    if (ptPool->pbyBase == nullptr || (IsDebug(ptPool) && ptPool->ptTrack == nullptr)) {
        std::free(ptPool->pbyBase);
        std::free(ptPool->ptTrack);
        std::free(ptPool);
        return -1;
    }
    *pptPool = ptPool;
    return 0;
}

// Returns null for a size or alignment that is not positive, an alignment that is no power of two,
// or a full pool. The block's contents are not initialised: u8Fill goes into the guards only. In
// debug mode the pchSource pointer is kept, not its text, so the string must outlive the entry.
void* VideoManagerAlloc(VideoManager* ptPool, int32_t l32Size, int32_t l32Align, uint8_t u8Fill, const char* pchSource,
                        int32_t l32Line) {
    if (ptPool == nullptr || l32Size <= 0 || l32Align <= 0 || (l32Align & (l32Align - 1)) != 0) {
        return nullptr;
    }
    if (!IsDebug(ptPool)) {
        return Reserve(ptPool, l32Size, l32Align);
    }
    uint8_t* pbyRaw = Reserve(ptPool, static_cast<int64_t>(l32Size) + 2 * kPoolGuardBytes, l32Align);
    if (pbyRaw == nullptr) {
        return nullptr;
    }
    std::memset(pbyRaw, u8Fill, kPoolGuardBytes);
    // The block lies 1024 bytes past the aligned address, which preserves alignments up to 1024.
    uint8_t* pbyBlock = pbyRaw + kPoolGuardBytes;
    std::memset(pbyBlock + l32Size, u8Fill, kPoolGuardBytes);
    // Takes the first free entry. With all 128 in use the block is still handed out, but
    // untracked.
    for (int i = 0; i < kPoolTrackEntries; ++i) {
        PoolTrackEntry& tEntry = ptPool->ptTrack[i];
        if (tEntry.pbyBlock == nullptr) {
            tEntry = PoolTrackEntry{pbyBlock, l32Size, pchSource, l32Line, u8Fill};
            break;
        }
    }
    return pbyBlock;
}

// Gives no room back to the pool. Outside debug mode any non-null pointer yields 0 without a
// lookup. In debug mode damaged guards are printed but still yield 0; only an address missing from
// the table yields -1.
int VideoManagerFree(VideoManager* ptPool, void* pvBlock, const char* pchSource, int32_t l32Line) {
    if (ptPool == nullptr || pvBlock == nullptr) {
        return -1;
    }
    if (!IsDebug(ptPool)) {
        return 0;
    }
    for (int i = 0; i < kPoolTrackEntries; ++i) {
        PoolTrackEntry& tEntry = ptPool->ptTrack[i];
        if (tEntry.pbyBlock != pvBlock) {
            continue;
        }
        if (!CheckZone(tEntry, true)) {
            std::printf("               free at %s \t line:%d\r\n", pchSource, l32Line);
        }
        if (!CheckZone(tEntry, false)) {
            std::printf("               free at %s \t line:%d\r\n", pchSource, l32Line);
        }
        // Clearing the entry frees it for a later allocation and makes a second free of the same
        // block report invalid memory.
        tEntry = PoolTrackEntry{};
        return 0;
    }
    std::printf("[$videomanager]:trying to free invalid memory:0x%lx\r\n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pvBlock)));
    std::printf("                free at %s \t line:%d\r\n", pchSource, l32Line);
    return -1;
}

int VideoManagerDestroy(VideoManager* ptPool) {
    if (ptPool == nullptr) {
        return -1;
    }
    if (IsDebug(ptPool)) {
        // A first pass counts the blocks still held, so a pool with none left prints no list.
        int nLeaking = 0;
        int64_t total = 0;
        for (int i = 0; i < kPoolTrackEntries; ++i) {
            if (ptPool->ptTrack[i].pbyBlock != nullptr) {
                ++nLeaking;
                total += ptPool->ptTrack[i].l32Size;
            }
        }
        if (nLeaking > 0) {
            int nOverflow = 0;
            std::printf("\r\n============= $videomanager: memory usage list =============\r\n");
            for (int i = 0; i < kPoolTrackEntries; ++i) {
                const PoolTrackEntry& tEntry = ptPool->ptTrack[i];
                if (tEntry.pbyBlock == nullptr) {
                    continue;
                }
                std::printf(" %8d bytes, alloc at %s \tline:%d\r\n", tEntry.l32Size, tEntry.pchSource, tEntry.l32Line);
                // Each side counts by itself, so a block damaged at both ends adds 2 to the
                // overflow total.
                nOverflow += CheckZone(tEntry, true) ? 0 : 1;
                nOverflow += CheckZone(tEntry, false) ? 0 : 1;
            }
            std::printf("===== $leaking: %d , $total %lld bytes, $overflow:%d =====\r\n\r\n", nLeaking,
                        static_cast<long long>(total), nOverflow);
        }
    }
    std::fflush(stdout);
    std::free(ptPool->pbyBase);
    std::free(ptPool->ptTrack);
    std::free(ptPool);
    return 0;
}

}  // namespace vxg726
