#include "sdk/source/task_get_device_on_nvr.h"

#include <algorithm>
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"

namespace recsdk {
namespace {

NORV_RECSDK::TSDK_NVRDevice ToSdkDevice(const TDevFullInfo& e, uint32_t chnWord) {
    NORV_RECSDK::TSDK_NVRDevice d{};
    static_assert(sizeof(e.tInfo) == sizeof(d.tSearch), "device head layouts agree");
    memcpy(static_cast<void*>(&d.tSearch), &e.tInfo, sizeof(d.tSearch));
    d.dwOnline = e.bOnline;
    d.dwStatus = e.bInUse;
    d.dwChnNum = chnWord;
    return d;
}

// True when the decoder channel list names the device.
bool DecChannelNames(const std::vector<uint8_t>& decChn, uint8_t id) {
    for (size_t at = 0; at + NCLIB_DECCHN_ITEM <= decChn.size(); at += NCLIB_DECCHN_ITEM)
        if (decChn[at] == id) return true;
    return false;
}

}  // namespace

int CTaskGetDeviceOnNVR::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetDeviceOnNVR::DoTask() {
    SetState(TASK_SENT);
    m_vecDevices.clear();
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    // The list is copied at its own length, so a list of any length fits.
    std::vector<TNcDevEntry> own = lib->GetAllDvsInfo();
    for (const TNcDevEntry& e : own) {
        if (m_vecDevices.size() >= kMaxDevices) break;
        uint8_t id = e.tInfo.tDevNo.byDevId;
        m_vecDevices.push_back(ToSdkDevice(e, static_cast<uint32_t>(std::clamp(lib->CountEncChnOfDev(id), 0, 255))));
    }
    std::vector<uint8_t> decChn = lib->GetAllDecChn();
    for (size_t at = 0; at + NCLIB_DECCHN_ITEM <= decChn.size(); at += NCLIB_DECCHN_ITEM) {
        uint8_t id = decChn[at];  // the device a decoder channel names
        bool listed = std::any_of(m_vecDevices.begin(), m_vecDevices.end(),
                                  [&](const NORV_RECSDK::TSDK_NVRDevice& d) { return d.tSearch.byDevId == id; });
        TDevFullInfo dec;
        if (listed || m_vecDevices.size() >= kMaxDevices || !lib->GetDecInfo(id, &dec)) continue;
        m_vecDevices.push_back(ToSdkDevice(dec, 0));
    }
    SetState(TASK_DONE);
}

void CTaskGetDeviceOnNVR::DoReadySend() {
    auto* out = reinterpret_cast<NORV_RECSDK::TSDK_NVRDevice*>(m_pParam);
    auto* count = reinterpret_cast<int32_t*>(m_nParamLen);
    if (m_bAsync || m_nState != TASK_DONE || !out || !count) return;
    if (*count < 0 || static_cast<size_t>(*count) < m_vecDevices.size()) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    if (!m_vecDevices.empty())
        memcpy(static_cast<void*>(out), m_vecDevices.data(), m_vecDevices.size() * sizeof(m_vecDevices[0]));
    *count = static_cast<int32_t>(m_vecDevices.size());
    LogDebug("GetAllDevice num = %d\n", *count);
}

int CTaskGetSingleDevInfo::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetSingleDevInfo::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    uint8_t id = static_cast<uint8_t>(m_nDeviceId);
    std::vector<uint8_t> decChn = lib->GetAllDecChn();
    bool named = DecChannelNames(decChn, id);
    TDevFullInfo entry;
    if (!lib->GetDvsInfo(id, &entry) && !(named && lib->GetDecInfo(id, &entry))) {
        SetError(60174, TASK_FAILED);
        return;
    }
    m_tDevice = ToSdkDevice(entry, named ? 0 : 1);
    SetState(TASK_DONE);
}

void CTaskGetSingleDevInfo::DoReadySend() {
    if (!m_bAsync && m_nState == TASK_DONE && m_pParam)
        memcpy(reinterpret_cast<void*>(m_pParam), &m_tDevice, sizeof(m_tDevice));
}

}  // namespace recsdk
