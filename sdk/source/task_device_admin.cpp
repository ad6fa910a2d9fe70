#include "sdk/source/task_device_admin.h"

#include <algorithm>
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

constexpr int kMsgSearchDone = 1013;
constexpr uint8_t kTypeEncoder = 2;
constexpr uint8_t kTypeSecond = 5;
constexpr uint16_t kFirstOnvifKindVersion = 12812;

static_assert(sizeof(TDevInfo) == sizeof(NORV_RECSDK::TSDK_NVRDeviceSearch), "device records agree");

// The NVR's cache and front-end device dispatcher, or null for an NVR not found.
IPUDisp* FindNvr(int nvrId, CNCLibData** lib) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    *lib = nvr ? nvr->GetLibData() : nullptr;
    return m && *lib ? m->GetPUDisp() : nullptr;
}

TDevInfo ToDevInfo(const NORV_RECSDK::TSDK_NVRDeviceSearch& s) {
    TDevInfo d;
    memcpy(static_cast<void*>(&d), &s, sizeof(d));
    return d;
}

// A refusal carries its code in the value word; a time-out of the library is 60153.
void FailByResult(CTaskInfo* task, const TNclibResult& rec) {
    task->SetError(
        rec.wResult == NCLIB_TIMEOUT ? static_cast<uint16_t>(SDK_ERR_NVR_FAILED) : static_cast<uint16_t>(rec.dwValue),
        TASK_FAILED);
}

}  // namespace

CTaskGetAllDevice::CTaskGetAllDevice(const TTaskRequest& req) : CTaskInfo(req) { m_vecFound.reserve(kMaxResults); }

int CTaskGetAllDevice::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetAllDevice::DoTask() {
    CNCLibData* lib = nullptr;
    IPUDisp* pu = FindNvr(m_nNvrId, &lib);
    if (!pu) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    const int rc = pu->DiscovDev(m_dwGroupAddr, m_wGroupPort, 1);
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_SENT);
}

int CTaskGetAllDevice::OnMessage(const TNclibResult& rec) {
    if (CTaskInfo::OnMessage(rec)) return 1;
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return 0;
    if (rec.wMsgCode == WM_NCLIB_SER_DEV_RES) {
        if (rec.wResult == NCLIB_OK)
            SetState(TASK_WAITING);
        else if (rec.wResult == NCLIB_TIMEOUT || rec.wResult == NCLIB_ERROR)
            FailByResult(this, rec);
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB_REC_DEV_INF_NTY) return 0;
    Collect();
    SetState(TASK_DONE);
    return 0;  // other tasks may wait for the end of the same search
}

void CTaskGetAllDevice::Collect() {
    CNCLibData* lib = nullptr;
    if (!FindNvr(m_nNvrId, &lib)) return;
    const uint16_t n = lib->GetFindDevCount();
    for (uint16_t i = 0; i < n && m_vecFound.size() < kMaxResults; i++) {
        TDevInfo found;
        if (!lib->GetFindDevByIndex(i, &found)) continue;
        uint8_t match[2] = {};  // device number, device type
        bool skip = false;
        if (lib->FindDevByGuid(match, found.achGuid, found.dwIpAddr)) {
            // A device the NVR already has online is not a result; one it has offline is.
            if (match[1] == kTypeEncoder)
                skip = lib->IsDvsExist(match[0], 1, nullptr) != 0;
            else if (match[1] == kTypeSecond)
                skip = lib->IsDecExist(match[0], 1, nullptr) != 0;
            else
                skip = true;
        }
        if (skip) continue;
        NORV_RECSDK::TSDK_NVRDeviceSearch s;
        memcpy(static_cast<void*>(&s), &found, sizeof(s));
        m_vecFound.push_back(s);
    }
}

void CTaskGetAllDevice::DoReadySend() {
    if (m_nState != TASK_DONE) return;
    if (m_bAsync) {
        m_nMsgCode = kMsgSearchDone;
        m_nResultWord1 = reinterpret_cast<intptr_t>(m_vecFound.data());
        m_nResultWord2 = static_cast<intptr_t>(m_vecFound.size());
        return;
    }
    auto* out = reinterpret_cast<NORV_RECSDK::TSDK_NVRDeviceSearch*>(m_pParam);
    auto* count = reinterpret_cast<int32_t*>(m_nParamLen);
    if (!out || !count) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    if (*count < 0 || static_cast<size_t>(*count) < m_vecFound.size()) {
        *count = static_cast<int32_t>(m_vecFound.size());
        SetError(SDK_ERR_ARRAY_SMALL, TASK_FAILED);
        return;
    }
    if (!m_vecFound.empty()) memcpy(static_cast<void*>(out), m_vecFound.data(), m_vecFound.size() * sizeof(*out));
    *count = static_cast<int32_t>(m_vecFound.size());
}

int CTaskAddDevice::SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!flag) {
        if (!frame) return 0;
        memcpy(static_cast<void*>(&m_tAdd), frame, sizeof(m_tAdd));
        return 1;
    }
    if (CheckSerialFrame(frame, sizeof(m_tAdd), &m_tAdd) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskAddDevice::DoTask() {
    SetState(TASK_SENT);
    const int rc = Send();
    // The account and the RTSP address (which may hold one) are not kept once sent.
    memset(m_tAdd.achUserName, 0, sizeof(m_tAdd.achUserName));
    memset(m_tAdd.achPassword, 0, sizeof(m_tAdd.achPassword));
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskAddDevice::Send() {
    CNCLibData* lib = nullptr;
    IPUDisp* pu = FindNvr(m_nNvrId, &lib);
    if (!pu) return SDK_ERR_TASK_CREATE;
    TDevInfo dev = ToDevInfo(m_tAdd.tDevice);
    const char* protocol = m_tAdd.tDevice.achProtocol;
    const size_t plen = sizeof(m_tAdd.tDevice.achProtocol);
    if (strncmp(protocol, "RTSP", plen) == 0) {
        uint8_t rec[509] = {};
        // The caller puts the RTSP address where the password goes.
        const size_t n = strnlen(m_tAdd.achPassword, sizeof(m_tAdd.achPassword) - 1);
        memcpy(rec + 130, m_tAdd.achPassword, n);
        memcpy(rec + 386, &dev, sizeof(dev));
        const int rc = pu->AddRtspDvs40(2, rec);
        memset(rec, 0, sizeof(rec));
        return rc;
    }
    if (strncmp(protocol, "Zized ED-200 ezovov", plen) == 0) {
        uint8_t rec[253] = {};
        memcpy(rec, &dev, sizeof(dev));
        return pu->AddVtcpDev30(rec);
    }
    if (dev.tDevNo.byDevType == 255) dev.tDevNo.byDevType = static_cast<uint8_t>(m_tAdd.dwDevType);
    if (strncmp(protocol, "ONVIF", plen) == 0) {
        uint8_t login[66] = {};
        memcpy(login, m_tAdd.achUserName, 33);
        memcpy(login + 33, m_tAdd.achPassword, 33);
        if (lib->GetNvrVersion() >= kFirstOnvifKindVersion)
            reinterpret_cast<uint8_t*>(&dev)[81] = static_cast<uint8_t>(m_tAdd.dwAttr70);
        const int rc = pu->AddDev(dev, login);
        memset(login, 0, sizeof(login));
        return rc;
    }
    return pu->AddWorkingDevice(dev, 0);
}

int CTaskAddDevice::OnMessage(const TNclibResult& rec) {
    if (CTaskInfo::OnMessage(rec)) return 1;
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return 0;
    if (rec.wMsgCode != WM_NCLIB_ADD_WOK_DVS_RES && rec.wMsgCode != WM_NCLIB_ADD_WOK_DVS_RES30 &&
        rec.wMsgCode != WM_NCLIB_ADD_RTSP_DVS_RES40)
        return 0;
    if (rec.wResult == NCLIB_OK)
        SetState(TASK_DONE);
    else if (rec.wResult == NCLIB_TIMEOUT || rec.wResult == NCLIB_ERROR)
        FailByResult(this, rec);
    return 1;
}

int CTaskDelDevice::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskDelDevice::DoTask() {
    SetState(TASK_SENT);
    CNCLibData* lib = nullptr;
    IPUDisp* pu = FindNvr(m_nNvrId, &lib);
    if (!pu) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    TDevInfo dev;
    if (!lib->GetDvsBaseInfo(static_cast<uint8_t>(m_nDeviceId), &dev)) dev = TDevInfo();
    const int rc = pu->DeleteWorkingDevice(dev, 1);
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_DONE);
}

}  // namespace recsdk
