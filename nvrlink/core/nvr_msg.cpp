#include "nvrlink/core/nvr_msg.h"

#include "nvrlink/core/nclib_log.h"

bool CNvrMsgExt::FromBuffer(uint32_t len, const void* data) {
    bool cut = CNvrMsgT<NVRMSGEXT_MAX_LEN>::FromBuffer(len, data);
    if (cut)
        NcLibConsole("CNvrMsgExt:warnning,wMsglen out of limit,%u-%d-evt-%u\n", len, (int)NVRMSGEXT_MAX_LEN,
                     (unsigned)GetEvent());
    return cut;
}

namespace {

struct TRange {
    uint16_t first;
    uint16_t last;
};

template <size_t N>
bool InRanges(const TRange (&ranges)[N], uint16_t event) {
    for (const TRange& r : ranges)
        if (event >= r.first && event <= r.last) return true;
    return false;
}

const TRange kAlwaysLong[] = {{15721, 15725}, {16911, 16911}, {16913, 16915}, {16951, 16954}};
const TRange kLong[] = {{13149, 13149}, {13155, 13155}, {13596, 13596}, {13836, 13836}, {14756, 14756},
                        {14777, 14777}, {15541, 15542}, {15554, 15554}, {15556, 15557}, {15953, 15956},
                        {16010, 16013}};
const TRange kSyncLong[] = {{13149, 13149}, {13155, 13155}, {13836, 13836},
                            {15953, 15956}, {16000, 16000}, {16002, 16004}};

}  // namespace

bool NvrIsAlwaysLongEvent(uint16_t event) { return InRanges(kAlwaysLong, event); }
bool NvrIsLongEvent(uint16_t event) { return InRanges(kLong, event) || NvrIsAlwaysLongEvent(event); }
bool NvrIsSyncLongEvent(uint16_t event) { return InRanges(kSyncLong, event); }

int NvrNormalRouteForm(uint16_t event, uint32_t len) {
    if (NvrIsAlwaysLongEvent(event)) return 1;
    // A message of 16,360 bytes or more still fits the short buffer up to 16,384 bytes;
    // anything longer than the short buffer goes in the extended form instead of being
    // dropped, so that no message that fits the extended form is lost.
    if (len < NVRMSG_MAX_BODY) return 0;
    if (NvrIsLongEvent(event)) return 1;
    return len <= NVRMSG_MAX_LEN ? 0 : 1;
}

int NvrSyncRouteForm(uint16_t event, uint32_t len) {
    if (len <= NVRMSG_MAX_BODY) return 0;
    if (NvrIsSyncLongEvent(event)) return 1;
    // Other events are cut to the short buffer only when nothing would be lost.
    return len <= NVRMSG_MAX_LEN ? 0 : 1;
}
