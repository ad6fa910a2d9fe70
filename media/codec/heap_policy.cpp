/*
 * Sets glibc's mapping threshold under a once flag, so a refused setting is logged once and not
 * tried again; with other C libraries nothing is set.
 */
#include "media/codec/heap_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <mutex>

#include "media/codec/codec_log.h"

void VxvKeepLargeBlocksMapped() {
    static std::once_flag once;
    std::call_once(once, [] {
#if defined(__GLIBC__)
        if (mallopt(M_MMAP_THRESHOLD, int(kVxvMappedBlockBytes)) != 1)
            DecPrintf(0, "VxvKeepLargeBlocksMapped: the mapping threshold was not set\n");
#endif
    });
}
