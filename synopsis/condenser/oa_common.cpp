// Re-allocation of working buffers whose contents the caller rewrites.
#include "oa_common.h"

#include <cstring>

#define OA_LOG_MODULE "oa_synop_common"
#include "oa_log.h"

namespace condenser {

int32_t OAReMollocLarger(void** ppvBuffer, uint32_t u32Size) {
    if (!ppvBuffer) {
        OA_ERR("ppvBuffer == NULL!\n");
        return static_cast<int32_t>(0x80000001);
    }
    if (*ppvBuffer) AVFree(*ppvBuffer);
    *ppvBuffer = AVMalloc(u32Size);
    if (!*ppvBuffer) {
        OA_ERR("OAReMollocLarger pvBuffer[%d] error!\n", static_cast<int32_t>(u32Size));
        return static_cast<int32_t>(0x80000002);
    }
    memset(*ppvBuffer, 0, u32Size);
    return 0;
}

}  // namespace condenser
