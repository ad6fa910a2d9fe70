#include "nvrlink/core/msg/nvr_msg.h"

#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nvr_events.h"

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

const TRange kAlwaysLong[] = {
    {NVR30_NC_QUERY_DVSEVENT_ACK, NVR30_NC_QUERY_TAG_NTY},
    {NVR_NC_UNFINISHED_EXTRACTTASK_NTY, NVR_NC_UNFINISHED_EXTRACTTASK_NTY},
    {NVR_NC_QUERY_EXTRACT_TASK_ACK, NVR_NC_QUERY_EXTRACT_TASK_NTY},
    {NVR_NC_QUERY_DVSEVENT_EXT_ACK, NVR_NC_QUERY_MOTION_OBJ_NTY},
};
const TRange kLong[] = {
    {NVR_NC_ALLDVS_STATUS_NTY, NVR_NC_ALLDVS_STATUS_NTY},
    {NVR_NC_LIST_DEVINFO_NTY, NVR_NC_LIST_DEVINFO_NTY},
    {NVR_NC_ALL_ALARM_NTY, NVR_NC_ALL_ALARM_NTY},
    {NVR_NC_GETALL_RECORD_CONFIG_ACK, NVR_NC_GETALL_RECORD_CONFIG_ACK},
    {NVR_NC_TWCHNCYCLEPLAN_CHANGED_NTY, NVR_NC_TWCHNCYCLEPLAN_CHANGED_NTY},
    {NVR_NC_GET_TWCHCYCLEPLAN_ACK, NVR_NC_GET_TWCHCYCLEPLAN_ACK},
    {NVR20_NC_GET_SRVALARM_HANDLE_ACK, NVR20_NC_GET_SRVALARM_HANDLE_NACK},
    {NVR20_NC_QUERY_ALARM_DATA_NTY, NVR20_NC_QUERY_ALARM_DATA_NTY},
    {NVR20_NC_SET_SRVALARM_HANDLE_ACK, NVR20_NC_SET_SRVALARM_HANDLE_NACK},
    {NVR30_NC_GET_MPUSCHEME1_ACK, NVR30_NC_GET_MPUSCHEME4_ACK},
    {NVR30_NC_MPUSCHEME_CHANGED1_NTY, NVR30_NC_MPUSCHEME_CHANGED4_NTY},
};
const TRange kSyncLong[] = {
    {NVR_NC_ALLDVS_STATUS_NTY, NVR_NC_ALLDVS_STATUS_NTY},
    {NVR_NC_LIST_DEVINFO_NTY, NVR_NC_LIST_DEVINFO_NTY},
    {NVR_NC_GETALL_RECORD_CONFIG_ACK, NVR_NC_GETALL_RECORD_CONFIG_ACK},
    {NVR30_NC_GET_MPUSCHEME1_ACK, NVR30_NC_GET_MPUSCHEME4_ACK},
    {NVR30_NC_GET_MPUCYCLEPLAN1_ACK, NVR30_NC_GET_MPUCYCLEPLAN1_ACK},
    {NVR30_NC_GET_MPUCYCLEPLAN2_ACK, NVR30_NC_GET_MPUCYCLEPLAN4_ACK},
};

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
