// Buffer re-allocation shared by the composer's passes.
#pragma once

#include <cstdint>

namespace condenser {

// Frees the buffer *ppvBuffer holds (when any) and replaces it by a zero-filled block of
// u32Size bytes from AVMalloc; the old contents are not kept. 0, 0x80000001 for a null
// address, 0x80000002 (pointer left null) when no memory is left.
int32_t OAReMollocLarger(void** ppvBuffer, uint32_t u32Size);

}  // namespace condenser
