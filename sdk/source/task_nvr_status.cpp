#include "sdk/source/task_nvr_status.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"

namespace recsdk {
namespace {

constexpr uint16_t kFirstHardwareVersion = 12811;
constexpr uint32_t kVersionItem = 8;
constexpr uint32_t kVersionItemLen = 52;
constexpr size_t kDeviceTypeAt = 20;
constexpr uint16_t kLastOldVersionItem = 5119;  // item 8 is 64 bytes up to this version
constexpr uint32_t kOldVersionItemLen = 64;
constexpr uint16_t kFirstHardwareText = 12801;

// A text of the item up to its zero, cut to the field and always terminated.
void CopyText(char* dst, size_t room, const uint8_t* src, size_t srcLen) {
    const size_t n = strnlen(reinterpret_cast<const char*>(src), std::min(srcLen, room - 1));
    memcpy(dst, src, n);
    dst[n] = 0;
}

}  // namespace

std::string NvrModelName(uint32_t deviceType) {
    const char* rows = getenv("RECSDK_MODEL_NAMES");
    const std::string want = std::to_string(deviceType) + "=";
    for (const char* at = rows; at && *at;) {
        const char* end = strchr(at, ';');
        const std::string row(at, end ? static_cast<size_t>(end - at) : strlen(at));
        if (row.compare(0, want.size(), want) == 0) return row.substr(want.size());
        at = end ? end + 1 : nullptr;
    }
    return "UNKNOWN";
}

std::string StatusModelName(uint32_t deviceType) {
    // The newest models are named only by the version record: the status record's table ends
    // before them.
    static constexpr uint32_t kVersionOnlyTypes[] = {8640, 8641, 8642, 8656, 8657, 8658, 8659};
    for (uint32_t t : kVersionOnlyTypes)
        if (t == deviceType) return "UNKNOWN";
    return NvrModelName(deviceType);
}

void CTaskGetNvrStatus::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = BadNvrId(m_nNvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!disp || !lib) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    uint8_t info[sizeof(m_tStatus.tSystemInfo)] = {};
    int rc = disp->GetNvrStatus(info);
    if (rc == 0) memcpy(static_cast<void*>(&m_tStatus.tSystemInfo), info, sizeof(info));
    if (rc == 0 && lib->GetNvrVersion() >= kFirstHardwareVersion) {
        uint8_t words[sizeof(m_tStatus.adwStatus)] = {};
        rc = disp->GetHardwareVersion(words, sizeof(words));
        if (rc == 0) memcpy(static_cast<void*>(m_tStatus.adwStatus), words, sizeof(words));
    }
    uint8_t item[kVersionItemLen] = {};
    if (rc == 0) rc = disp->GetSystemParam(kVersionItem, item, sizeof(item));
    if (rc != 0) {
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
        return;
    }
    const std::string name = StatusModelName(LoadLe32(item + kDeviceTypeAt));
    strncpy(m_tStatus.achModelName, name.c_str(), sizeof(m_tStatus.achModelName) - 1);
    SetState(TASK_DONE);
}

void CTaskGetNvrStatus::DoReadySend() {
    if (!m_bAsync && m_nState == TASK_DONE && m_pParam)
        memcpy(reinterpret_cast<void*>(m_pParam), &m_tStatus, sizeof(m_tStatus));
}

int CTaskSysMgrSysParam::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskSysMgrSysParam::DoTask() {
    CNvrData* nvr = BadNvrId(m_nNvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!disp || !lib) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    NORV_RECSDK::TSDK_NVRVersion& v = m_tVersion;
    v = NORV_RECSDK::TSDK_NVRVersion();
    const uint16_t version = lib->GetNvrVersion();
    const bool old = version <= kLastOldVersionItem;
    uint8_t item[kOldVersionItemLen] = {};
    int rc = disp->GetSystemParam(kVersionItem, item, old ? kOldVersionItemLen : kVersionItemLen);
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    CopyText(v.achVersionText1, sizeof(v.achVersionText1), item, 16);
    v.dwVersionValue1 = LoadLe32(item + 16);
    v.dwDeviceType = LoadLe32(item + kDeviceTypeAt);
    CopyText(v.achVersionText2, sizeof(v.achVersionText2), item + 24, 16);
    if (old) {
        char number[17];
        CopyText(number, sizeof(number), item + 40, 16);
        v.dwVersionValue2 = static_cast<uint32_t>(strtoul(number, nullptr, 10));
        CopyText(v.achVersionText3, sizeof(v.achVersionText3), item + 56, 8);
        return SetState(TASK_DONE);
    }
    v.dwVersionValue2 = LoadLe32(item + 40);
    CopyText(v.achVersionText3, sizeof(v.achVersionText3), item + 44, 8);
    if (version > kFirstHardwareText - 1) {
        uint8_t hw[16] = {};
        rc = disp->GetHardwareVersion(hw, sizeof(hw));
        if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
        CopyText(v.achVersionText4, sizeof(v.achVersionText4), hw, sizeof(hw));
    }
    // The model text the NVR sent at login names it; the device type's row only without one.
    uint8_t info[NCLIB_NVRINFO_LEN] = {};
    std::string name;
    if (lib->GetNvrInfo(info)) {
        const char* model = reinterpret_cast<const char*>(info);
        name.assign(model, strnlen(model, NCLIB_NVRINFO_PACKAGE));
    }
    if (name.empty()) name = NvrModelName(v.dwDeviceType);
    CopyText(v.achModelName, sizeof(v.achModelName), reinterpret_cast<const uint8_t*>(name.c_str()), name.size());
    SetState(TASK_DONE);
}

void CTaskSysMgrSysParam::DoReadySend() {
    if (m_nState == TASK_DONE && m_pParam) memcpy(reinterpret_cast<void*>(m_pParam), &m_tVersion, sizeof(m_tVersion));
}

int CTaskGetLocalIp::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetLocalIp::DoTask() {
    CNvrData* nvr = BadNvrId(m_nNvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (lib) {
        if (m_pParam) *reinterpret_cast<uint32_t*>(m_pParam) = lib->GetConnLocalIp();
        if (m_nParamLen) *reinterpret_cast<uint32_t*>(m_nParamLen) = lib->GetNvrIp();
    }
    SetState(TASK_DONE);
}

}  // namespace recsdk
