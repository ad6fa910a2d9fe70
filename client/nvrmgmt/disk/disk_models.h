// What the disk manager offers by the NVR's model, on the model sets of the NVR cache.
#pragma once

#include <cstdint>

// RAID recovery is offered to the sets D, Z, ZA and C.
bool OffersRaidRecovery(int32_t typeCode);
// IP SAN storage: not for the sets H, I and J, unless a set C model runs version 12834 or
// later.
bool OffersIpSan(int32_t typeCode, uint16_t version);
