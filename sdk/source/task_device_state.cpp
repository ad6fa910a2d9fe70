#include "sdk/source/task_device_state.h"

#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/source/list_room.h"

namespace recsdk {
namespace {

CNCLibData* Cache(int nvrId) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    return nvr ? nvr->GetLibData() : nullptr;
}

// Places in the client library's encoder channel record.
constexpr size_t kChnDevId = 0;
constexpr size_t kChnIndex = 5;
constexpr size_t kChnAlias = 26;
constexpr size_t kChnAttr = 62;
// Flags of the existence check: the device is known and visible to the login user.
constexpr uint32_t kKnownAndVisible = 17;
// The recording state of channel 0 in a device's status block.
constexpr size_t kStatusRecording = 167;

}  // namespace

int CTaskGetSysMgrDevEncBaseParam::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetSysMgrDevEncBaseParam::DoTask() {
    SetState(TASK_SENT);
    CNCLibData* lib = Cache(m_nNvrId);
    if (!lib) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    m_dwCount = lib->GetEncChnCount();
    m_vecInfo.assign(kMaxChannels, NORV_RECSDK::TSDK_DeviceBasicInfo());
    for (uint32_t i = 0; i < m_dwCount && i < kMaxChannels; i++) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (!lib->GetEncChnInfoByIndex(static_cast<uint16_t>(i), rec)) continue;
        NORV_RECSDK::TSDK_DeviceBasicInfo& b = m_vecInfo[i];
        b.byAttr0 = rec[kChnAttr];
        // The alias field of the channel record is 32 bytes and may fill it: the name keeps
        // its zero.
        memcpy(b.achName, rec + kChnAlias, sizeof(b.achName) - 1);
        b.byDevId = rec[kChnDevId];
        b.byChnIndex = rec[kChnIndex];
        b.byVisible = lib->IsDvsExist(rec[kChnDevId], kKnownAndVisible, nullptr) ? 1 : 0;
    }
    SetState(TASK_DONE);
}

void CTaskGetSysMgrDevEncBaseParam::DoReadySend() {
    auto* out = reinterpret_cast<NORV_RECSDK::TSDK_DeviceBasicInfo*>(m_pParam);
    auto* count = reinterpret_cast<int32_t*>(m_nParamLen);
    if (m_bAsync || m_nState != TASK_DONE || !out || !count) return;
    // More channels than the task holds, or than the caller's array has room for: nothing is
    // written and the count tells the room needed.
    if (m_dwCount > kMaxChannels || m_dwCount > ListRoom(*count)) {
        LogError("NET_NVR_GetAllDeviceBasicInfo: room for %d entries, %u channels need it\n", *count,
                 static_cast<unsigned>(m_dwCount));
        *count = static_cast<int32_t>(m_dwCount);
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    if (m_dwCount) memcpy(static_cast<void*>(out), m_vecInfo.data(), m_dwCount * sizeof(*out));
    *count = static_cast<int32_t>(m_dwCount);
}

int CTaskGetDvsStatus::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetDvsStatus::DoTask() {
    SetState(TASK_SENT);
    CNCLibData* lib = Cache(m_nNvrId);
    auto* out = reinterpret_cast<uint32_t*>(m_pParam);
    TDevChnList status;
    static_assert(sizeof(status) > kStatusRecording, "status block holds the recording state");
    if (!lib || !out || m_pOutBuffer != 0 || m_nDeviceId < 0 || m_nDeviceId > 255 ||
        !lib->GetDvsChnList(static_cast<uint8_t>(m_nDeviceId), &status)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    *out = reinterpret_cast<const uint8_t*>(&status)[kStatusRecording];
    SetState(TASK_DONE);
}

}  // namespace recsdk
