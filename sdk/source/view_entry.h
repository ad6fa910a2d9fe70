// The cached view entries of the NVR's connection, one per stream index: where the NVR sends
// a stream of that index (connection byte, header bytes, channel, local address and port).
#pragma once

#include <cstdint>

#include "nvrlink/core/msg/dev_records.h"

class CNCLibData;

namespace recsdk {

// The destination half of a stream request: the view entry of the index with the caller's
// address and base port in place of its own. False when the NVR has no entry for the index.
bool ViewDestination(const CNCLibData& lib, int index, uint32_t ip, uint16_t port, TDevChnNo* dst);

// The destination half of a stop: as above, but the base port takes the whole word behind the
// address, so the entry's second-video and audio bytes go out as 0.
bool StopViewDestination(const CNCLibData& lib, int index, uint32_t ip, uint16_t port, TDevChnNo* dst);

// Keeps the caller's base port in the view entry of the index (the stream's receiver reads
// it from there).
void KeepViewPort(CNCLibData& lib, int index, uint16_t port);

}  // namespace recsdk
