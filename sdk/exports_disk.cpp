// Exports of the NVR's disks, disk groups, quotas and partitions.
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

namespace {

// A read into the caller's record (word 9); `word` goes as word 7.
int ReadInto(int type, int nvrId, uintptr_t word, void* out) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (!out) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = type;
    req.nNvrId = nvrId;
    req.dwOut = word;
    req.pParam = reinterpret_cast<uintptr_t>(out);
    return SubmitRequest(&req, inst);
}

// A frame, synchronous or (with a callback) asynchronous; the frame is given back always.
int WithFrame(int type, int nvrId, uintptr_t word, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx,
              bool async) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc == 0 && (!frame || (async && !cb))) rc = SDK_ERR_BAD_ARG;
    if (rc == 0) {
        TTaskRequest req{};
        req.nType = type;
        req.pFrame = frame;
        req.bAsync = async ? 1 : 0;
        req.nNvrId = nvrId;
        req.dwOut = word;
        req.pfnCallBack = cb;
        req.dwUserData = ctx;
        rc = SubmitRequest(&req, inst);
    }
    ReleaseSerialFrame(frame);
    return rc;
}

}  // namespace

RECSDK_API int NET_NVR_GetDiskTable(int nvrId, NORV_RECSDK::TSDK_NVRDiskTable* out) {
    return ReadInto(47, nvrId, 0, out);
}
RECSDK_API int NET_NVR_GetPartitionTable(int nvrId, NORV_RECSDK::TSDK_NVRPartitionTable* out) {
    return ReadInto(48, nvrId, 0, out);
}
RECSDK_API int NET_NVR_GetDiskRunningTime(int nvrId, uint32_t disk, uint32_t* out) {
    return ReadInto(49, nvrId, disk, out);
}
RECSDK_API int NET_NVR_GetDiskSmartInfo(int nvrId, uint32_t disk, NORV_RECSDK::TSDK_NVRDiskSmartInfo* out) {
    return ReadInto(50, nvrId, disk, out);
}
RECSDK_API int NET_NVR_GetDiskGroupTable(int nvrId, NORV_RECSDK::TSDK_NVRDiskGroupTable* out) {
    return ReadInto(65, nvrId, 0, out);
}
RECSDK_API int NET_NVR_GetDiskQuotaTable(int nvrId, NORV_RECSDK::TSDK_NVRDiskQuotaTable* out) {
    return ReadInto(66, nvrId, 0, out);
}
RECSDK_API int NET_NVR_SetDiskGroupTable(int nvrId, const char* frame) {
    return WithFrame(67, nvrId, 0, frame, nullptr, 0, false);
}
RECSDK_API int NET_NVR_SetDiskQuotaTable(int nvrId, const char* frame) {
    return WithFrame(68, nvrId, 0, frame, nullptr, 0, false);
}
RECSDK_API int NET_NVR_ModifyPartitionSetting(int nvrId, const char* frame) {
    return WithFrame(64, nvrId, 0, frame, nullptr, 0, false);
}
RECSDK_API int NET_NVR_CreateDiskPartition(int nvrId, uint32_t disk, const char* frame, NET_NVR_MsgCallBack cb,
                                           uintptr_t ctx) {
    return WithFrame(62, nvrId, disk, frame, cb, ctx, true);
}

RECSDK_API int NET_NVR_FormatPatition(int nvrId, uint32_t partition, uint32_t second, NET_NVR_MsgCallBack cb,
                                      uintptr_t ctx) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    if (!cb) return SDK_ERR_BAD_ARG;
    TTaskRequest req{};
    req.nType = 63;
    req.bAsync = 1;
    req.nNvrId = nvrId;
    req.nDeviceId = static_cast<int32_t>(second);
    req.dwOut = partition;
    req.pfnCallBack = cb;
    req.dwUserData = ctx;
    return SubmitRequest(&req, inst);
}
