// Exports of the record searches, their result lists, the month's day mask and tags.
#include <cstring>

#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"

using namespace recsdk;

namespace {

// A call of `type` for one device of a logged-in NVR with a frame; an asynchronous one
// reports to cb, a synchronous one waits.
int SubmitDeviceFrame(int type, int nvrId, int deviceId, const char* frame, bool async, NET_NVR_MsgCallBack cb,
                      uintptr_t ctx) {
    return SubmitFrameCall(nvrId,
                           {.nType = type,
                            .pFrame = frame,
                            .bAsync = async ? 1 : 0,
                            .nDeviceId = deviceId,
                            .pfnCallBack = cb,
                            .dwUserData = ctx},
                           NeedArgs(deviceId != 0 && frame));
}

// A result list of the NVR's last query: 0 and the list, or the code to return.
template <class T>
int ResultList(int nvrId, std::vector<T> CNvrData::*member, const std::vector<T>** list) {
    TNVRInstID* inst = nullptr;
    int rc = FindLoggedInNvr(nvrId, &inst);
    if (rc != 0) return rc;
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(nvrId);
    if (!nvr) return SDK_ERR_NO_NVRDATA;
    *list = &(nvr->*member);
    return 0;
}

template <class T>
int CountOf(int nvrId, std::vector<T> CNvrData::*member) {
    const std::vector<T>* list = nullptr;
    int rc = ResultList(nvrId, member, &list);
    return rc == 0 ? static_cast<int>(list->size()) : rc;
}

template <class T>
int ItemOf(int nvrId, int index, T* out, std::vector<T> CNvrData::*member) {
    const std::vector<T>* list = nullptr;
    int rc = ResultList(nvrId, member, &list);
    if (rc != 0) return rc;
    if (index < 0 || static_cast<size_t>(index) >= list->size() || !out) return SDK_ERR_INVALID_PARAM;
    std::memcpy(static_cast<void*>(out), &(*list)[index], sizeof(T));
    return 0;
}

}  // namespace

RECSDK_API int NET_NVR_QueryRecordAsync(int nvrId, int deviceId, const char* frame, NET_NVR_MsgCallBack cb,
                                        uintptr_t ctx) {
    return SubmitDeviceFrame(57, nvrId, deviceId, frame, true, cb, ctx);
}

RECSDK_API int NET_NVR_QueryRecordSync(int nvrId, int deviceId, const char* frame) {
    return SubmitDeviceFrame(57, nvrId, deviceId, frame, false, nullptr, 0);
}

RECSDK_API int NET_NVR_GetRecordItemCount(int nvrId) {
    const std::vector<NORV_RECSDK::TSDK_NVRRecordItemInfo>* list = nullptr;
    int rc = ResultList(nvrId, &CNvrData::m_vecRecordItems, &list);
    if (rc == 0) return static_cast<int>(list->size());
    CRecSdkGlobal::Get()->SetLastError(CallerThreadId(), rc);
    return -1;
}

RECSDK_API int NET_NVR_GetRecordItem(int nvrId, int index, NORV_RECSDK::TSDK_NVRRecordItemInfo* out) {
    return ItemOf(nvrId, index, out, &CNvrData::m_vecRecordItems);
}

RECSDK_API int NET_NVR_GetRecordAlarmCount(int nvrId) { return CountOf(nvrId, &CNvrData::m_vecRecordAlarms); }

RECSDK_API int NET_NVR_GetRecordAlarm(int nvrId, int index, NORV_RECSDK::TSDK_NVRRecordAlarmInfo* out) {
    return ItemOf(nvrId, index, out, &CNvrData::m_vecRecordAlarms);
}

RECSDK_API int NET_NVR_GetRecordTagCount(int nvrId) { return CountOf(nvrId, &CNvrData::m_vecRecordTags); }

RECSDK_API int NET_NVR_GetRecordTag(int nvrId, int index, NORV_RECSDK::TSDK_NVRRecordTag* out) {
    return ItemOf(nvrId, index, out, &CNvrData::m_vecRecordTags);
}

RECSDK_API int NET_NVR_MonthQueryRecord(int nvrId, int deviceId, const char* frame, uint32_t* out) {
    return SubmitFrameCall(nvrId, {.nType = 70, .pFrame = frame, .nDeviceId = deviceId, .pParam = ReqWord(out)},
                           NeedArgs(deviceId != 0 && frame));
}

RECSDK_API int NET_NVR_AddRecordPlaybackTag(int nvrId, const char* frame) { return SubmitFrame(72, nvrId, frame); }

RECSDK_API int NET_NVR_DownloadRecord(int nvrId, int deviceId, const char* frame, const char* path,
                                      NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    const bool argsOk = frame && path;
    const int rc = SubmitFrameCall(nvrId,
                                   {.nType = 55,
                                    .pFrame = frame,
                                    .bAsync = 1,
                                    .nDeviceId = deviceId,
                                    .pfnCallBack = cb,
                                    .pParam = ReqWord(path),
                                    .dwUserData = ctx},
                                   NeedArgs(argsOk));
    // A bad id, or missing arguments of a logged-in NVR (an unknown one is 60176).
    if (BadNvrId(nvrId) || (!argsOk && rc == SDK_ERR_BAD_ARG)) {
        LogError("NET_NVR_DownloadRecord param error!\n");
        if (!frame) LogError("pSerialTSDK_NvrRecordQuery == NULL\n");
        if (!path) LogError("pszRecFile == NULL");
    }
    return rc;
}

RECSDK_API int NET_NVR_StopDownloadRecord(int nvrId) { return SubmitNvrCall(nvrId, {.nType = 56}); }

RECSDK_API int NET_NVR_RecordBackUp(int nvrId, int deviceId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    return SubmitDeviceFrame(58, nvrId, deviceId, frame, true, cb, ctx);
}
