// Exports of the NVR's disks, disk groups, quotas and partitions.
#include "sdk/recsdk.h"
#include "sdk/request.h"

using namespace recsdk;

namespace {

// A read into the caller's record (word 9) with the disk number in word 7.
int ReadDisk(int type, int nvrId, uint32_t disk, void* out) {
    return SubmitNvrCall(nvrId, {.nType = type, .dwOut = disk, .pParam = ReqWord(out)}, NeedArgs(out));
}

}  // namespace

RECSDK_API int NET_NVR_GetDiskTable(int nvrId, NORV_RECSDK::TSDK_NVRDiskTable* out) {
    return SubmitRead(47, nvrId, out);
}
RECSDK_API int NET_NVR_GetPartitionTable(int nvrId, NORV_RECSDK::TSDK_NVRPartitionTable* out) {
    return SubmitRead(48, nvrId, out);
}
RECSDK_API int NET_NVR_GetDiskRunningTime(int nvrId, uint32_t disk, uint32_t* out) {
    return ReadDisk(49, nvrId, disk, out);
}
RECSDK_API int NET_NVR_GetDiskSmartInfo(int nvrId, uint32_t disk, NORV_RECSDK::TSDK_NVRDiskSmartInfo* out) {
    return ReadDisk(50, nvrId, disk, out);
}
RECSDK_API int NET_NVR_GetDiskGroupTable(int nvrId, NORV_RECSDK::TSDK_NVRDiskGroupTable* out) {
    return SubmitRead(65, nvrId, out);
}
RECSDK_API int NET_NVR_GetDiskQuotaTable(int nvrId, NORV_RECSDK::TSDK_NVRDiskQuotaTable* out) {
    return SubmitRead(66, nvrId, out);
}
RECSDK_API int NET_NVR_SetDiskGroupTable(int nvrId, const char* frame) { return SubmitFrame(67, nvrId, frame); }
RECSDK_API int NET_NVR_SetDiskQuotaTable(int nvrId, const char* frame) { return SubmitFrame(68, nvrId, frame); }
RECSDK_API int NET_NVR_ModifyPartitionSetting(int nvrId, const char* frame) { return SubmitFrame(64, nvrId, frame); }
RECSDK_API int NET_NVR_CreateDiskPartition(int nvrId, uint32_t disk, const char* frame, NET_NVR_MsgCallBack cb,
                                           uintptr_t ctx) {
    return SubmitFrameCall(
        nvrId, {.nType = 62, .pFrame = frame, .bAsync = 1, .dwOut = disk, .pfnCallBack = cb, .dwUserData = ctx},
        NeedArgs(frame && cb));
}

RECSDK_API int NET_NVR_FormatPatition(int nvrId, uint32_t partition, uint32_t second, NET_NVR_MsgCallBack cb,
                                      uintptr_t ctx) {
    return SubmitNvrCall(nvrId,
                         {.nType = 63,
                          .bAsync = 1,
                          .nDeviceId = static_cast<int32_t>(second),
                          .dwOut = partition,
                          .pfnCallBack = cb,
                          .dwUserData = ctx},
                         NeedArgs(cb));
}
