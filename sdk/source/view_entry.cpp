/*
 * Builds stream destinations from the connection's cached view entries. The first two functions
 * fill a copy for the request, while KeepViewPort changes the cached entry itself.
 */
#include "sdk/source/view_entry.h"

#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nc_records.h"

namespace recsdk {

bool ViewDestination(const CNCLibData& lib, int index, uint32_t ip, uint16_t port, TDevChnNo* dst) {
    static_assert(sizeof(TDevChnNo) == 16, "a media address is 16 bytes");
    uint8_t entry[16] = {};
    // The sign is tested before the cast, which would turn -1 into 4294967295. On failure dst is
    // left untouched.
    if (index < 0 || !lib.GetMonitorDst(static_cast<uint32_t>(index), entry)) return false;
    std::memcpy(dst, entry, sizeof(entry));
    dst->dwReserved8 = ip;
    dst->wReserved12 = port;
    return true;
}

bool StopViewDestination(const CNCLibData& lib, int index, uint32_t ip, uint16_t port, TDevChnNo* dst) {
    if (!ViewDestination(lib, index, ip, port, dst)) return false;
    const uint32_t word = port;
    // Four bytes are written over the two-byte port, which clears the two bytes behind it.
    std::memcpy(reinterpret_cast<uint8_t*>(dst) + 12, &word, sizeof(word));
    return true;
}

void KeepViewPort(CNCLibData& lib, int index, uint16_t port) {
    TNcChnPort* entry = nullptr;
    if (index >= 0 && lib.GetMonitorDstPtr(static_cast<uint32_t>(index), &entry) && entry) entry->wFirstPort = port;
}

}  // namespace recsdk
