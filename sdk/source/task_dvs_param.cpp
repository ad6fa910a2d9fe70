#include "sdk/source/task_dvs_param.h"

#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"
#include "sdk/sdk_log.h"
#include "sdk/source/dvs_param_rules.h"

namespace recsdk {
namespace {

// NVRs whose model index is below this are the old models.
constexpr int32_t kOldModelLimit = 3;

IPUDisp* PuDisp(int nvrId) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetPUDisp() : nullptr;
}

}  // namespace

bool LoadDvsDevice(int nvrId, int deviceId, TDvsDevice* out) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) return false;
    out->byDevId = static_cast<uint8_t>(deviceId);
    if (!lib->GetDvsInfo(out->byDevId, &out->tEntry)) out->tEntry = TDevFullInfo();
    out->tInfo = out->tEntry.tInfo;
    out->bHasChn0 = lib->GetEncChnInfo(0, out->byDevId, out->abyChn0) != 0;
    out->wNvrVersion = lib->GetNvrVersion();
    out->bOldModel = lib->GetNvrType() < kOldModelLimit;
    return true;
}

int CTaskDvsCapability::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskDvsCapability::DoTask() {
    SetState(TASK_SENT);
    TDvsDevice dev;
    if (!LoadDvsDevice(m_nNvrId, m_nDeviceId, &dev)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    DvsCapability(dev, m_abyCap);
    SetState(TASK_DONE);
}

void CTaskDvsCapability::DoReadySend() {
    if (!m_bAsync && m_nState == TASK_DONE && m_pParam) memcpy(reinterpret_cast<void*>(m_pParam), m_abyCap, 7);
}

int CTaskDvsGetParam::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

int CTaskDvsGetParam::OnMessage(const TNclibResult& rec) {
    if (rec.wSequence != 0 && rec.wSequence != (m_dwTaskId & 0xFFFF)) return 0;
    return CTaskInfo::OnMessage(rec);
}

void CTaskDvsGetParam::DoTask() {
    SetState(TASK_SENT);
    IPUDisp* pu = PuDisp(m_nNvrId);
    TDvsDevice dev;
    if (!pu || !LoadDvsDevice(m_nNvrId, m_nDeviceId, &dev)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    const int type = static_cast<int>(m_pOutBuffer);
    m_vecResult.assign(DvsSettingSize(type), 0);
    CDvsItems io(pu, dev);
    const int rc = ReadDvsSetting(type, io, dev, m_vecResult.data());
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_DONE);
}

void CTaskDvsGetParam::DoReadySend() {
    // What was read before a failure is handed over too.
    if (!m_bAsync && m_pParam && !m_vecResult.empty())
        memcpy(reinterpret_cast<void*>(m_pParam), m_vecResult.data(), m_vecResult.size());
}

int CTaskDvsSetParam::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return 0;
    }
    const size_t size = DvsSettingWriteSize(static_cast<int>(m_pOutBuffer));
    if (size == 0) return 1;  // an unknown type writes nothing
    m_vecRecord.assign(size, 0);
    m_nFrameError = CheckSerialFrame(frame, static_cast<uint32_t>(size), m_vecRecord.data());
    return 1;
}

void CTaskDvsSetParam::DoTask() {
    SetState(TASK_SENT);
    const int type = static_cast<int>(m_pOutBuffer);
    if (DvsSettingWriteSize(type) == 0) {
        LogError("前端设置无此类型");
        SetState(TASK_DONE);
        return;
    }
    if (m_nFrameError != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return;
    }
    IPUDisp* pu = PuDisp(m_nNvrId);
    TDvsDevice dev;
    if (!pu || !LoadDvsDevice(m_nNvrId, m_nDeviceId, &dev)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    CDvsItems io(pu, dev);
    const int rc = WriteDvsSetting(type, io, dev, m_vecRecord.data());
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_DONE);
}

}  // namespace recsdk
