// The NVR model sets the disk manager tells apart, by the NVR's device-type code.
#pragma once

#include <cstdint>

enum class EDiskModelSet { A, B, C, D, H, I, J, Z, ZA, ZC, ZR };

bool InDiskModelSet(EDiskModelSet set, int32_t typeCode);
// RAID recovery is offered to the sets D, Z, ZA and C.
bool OffersRaidRecovery(int32_t typeCode);
// IP SAN storage: not for the sets H, I and J, unless a set C model runs version 12834 or
// later.
bool OffersIpSan(int32_t typeCode, uint16_t version);
