// How the process's allocator holds the decoders' large buffers.
//
// A decoder holds tens of MiB in loop, frame, receive and reverse-play buffers, and panes
// create and destroy decoders all the time (each playback, each link that drops and comes
// back). Left to itself the allocator raises its mapping threshold to the largest block freed
// so far and its trim threshold with it: from then on such buffers come from its heaps,
// including the per-thread ones of the decoders' threads, and what they free stays resident
// there. The resident size then grew with every playback while the memory in use stayed flat.
#pragma once

#include <cstddef>

// Blocks of at least this size are mapped alone and unmapped when freed.
constexpr size_t kVxvMappedBlockBytes = 128 * 1024;

// Fixes the allocator's mapping threshold at kVxvMappedBlockBytes (which also keeps its trim
// threshold at the default), once per process; later calls do nothing.
void VxvKeepLargeBlocksMapped();
