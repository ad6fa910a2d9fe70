#include "sdk/source/task_audio_call.h"

#include <cstdlib>
#include <cstring>

#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/disp_records.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "platform/osp/osp.h"
#include "sdk/nvr_data.h"
#include "sdk/port_manager.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"

namespace recsdk {
namespace {

constexpr uint32_t kAudioPortValue = 134;
constexpr int kErrNoPort = 60175;
constexpr int kErrCallRunning = 60188;

IAudioDisp* AudioDisp(CNvrData* nvr) {
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetAudioDisp() : nullptr;
}

TNcCallRec CallRequest(int deviceId, int nvrId) {
    TNcCallRec call;
    call.byDvsId = static_cast<uint8_t>(deviceId);
    call.byChnId = static_cast<uint8_t>(nvrId);
    call.byInsId = static_cast<uint8_t>(nvrId);
    return call;
}

// The device number the NVR echoed: the first byte of the echoed request.
uint8_t EchoedDevice(const TNclibResult& rec, int fallback) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    return d && rec.wLength >= 1 ? d[0] : static_cast<uint8_t>(fallback);
}

// The NVR's reply to a start or stop: 0 taken as success, 1 still waiting, or a failure set.
int CallResult(CTaskInfo* task, const TNclibResult& rec) {
    if (rec.wResult == NCLIB_ERROR) {
        task->SetError(static_cast<uint16_t>(rec.dwValue >> 16), TASK_FAILED);
        return 2;
    }
    if (rec.wResult == NCLIB_TIMEOUT) {
        task->SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
        return 2;
    }
    return rec.wResult == 0 ? 0 : 1;
}

}  // namespace

std::vector<std::string> AudioFamilyPrefixes() {
    std::vector<std::string> out;
    const char* s = getenv("RECSDK_AUDIO_FAMILIES");
    if (!s) return out;
    std::string list(s);
    size_t at = 0;
    while (at <= list.size() && out.size() < 4) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool AudioEncoderChoice(bool deviceKnown, const char* typeName, const std::vector<std::string>& prefixes) {
    if (!deviceKnown || !typeName) return true;
    for (const std::string& p : prefixes)
        if (std::strncmp(typeName, p.c_str(), p.size()) == 0) return true;
    return false;
}

// ---- start

int CTaskStartCallorBroadcast::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    TTaskRequest req{};
    req.bAsync = 1;
    req.nNvrId = m_nNvrId;
    req.nType = 83;
    ITaskInfo* port = CreateTask(&req);
    if (!port || !port->SetParam(nullptr, 1, reinterpret_cast<uintptr_t>(&m_dwLocalPort), kAudioPortValue)) {
        delete port;
        SetError(SDK_ERR_TASK_CREATE, TASK_FAILED);
        return 0;
    }
    AddSubTask(port, -1);
    return 1;
}

void CTaskStartCallorBroadcast::DoTask() {
    if (m_dwLocalPort == 0) {
        SetError(kErrNoPort, TASK_FAILED);
        return;
    }
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (nvr && nvr->m_byCallTarget != 255) {
        SetError(kErrCallRunning, TASK_FAILED);
        return;
    }
    IAudioDisp* audio = AudioDisp(nvr);
    if (!audio) {
        SetError(SDK_ERR_NO_CALL, TASK_FAILED);
        return;
    }
    int rc = audio->StartSendAudioToDvs(CallRequest(m_nDeviceId, m_nNvrId), static_cast<uint16_t>(m_dwTaskId));
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskStartCallorBroadcast::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_AUDIO_START_CALLBROADCAST_RES || m_nState == TASK_DONE ||
        m_nState == TASK_FAILED)
        return CTaskInfo::OnMessage(rec);
    if (CallResult(this, rec) != 0) return 1;
    const uint8_t device = EchoedDevice(rec, m_nDeviceId);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    TDevInfo info;
    const bool known = device != 0 && lib && lib->GetDvsBaseInfo(device, &info) != 0;
    const bool choice = AudioEncoderChoice(known, known ? info.achTypeName : nullptr, AudioFamilyPrefixes());
    const int32_t mode = static_cast<int32_t>(m_pOutBuffer);
    if (!nvr || !nvr->StartAudio(mode, choice, m_dwLocalPort)) {
        SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
        return 1;
    }
    if (mode != 0) nvr->SetAudioVolume(255);
    nvr->m_byCallTarget = device;
    SetState(TASK_DONE);
    return 1;
}

void CTaskStartCallorBroadcast::DoLast() {
    if (m_nState == TASK_DONE || m_dwLocalPort == 0) return;
    // A port that StartAudio already took over belongs to the NVR's data now.
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (nvr && nvr->m_dwAudioPort == m_dwLocalPort && nvr->m_byCallTarget != 255) return;
    if (nvr && nvr->m_dwAudioPort == m_dwLocalPort) nvr->m_dwAudioPort = 0;
    int rc = CPortManager::Get()->ReleasePort(m_dwLocalPort);
    if (rc != 0) OspPrintf(1, 0, "CTaskStartCallorBroadcast::DoLast PortManager error:%d", rc);
}

// ---- stop

int CTaskStopCallorBroadcast::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskStopCallorBroadcast::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    IAudioDisp* audio = AudioDisp(nvr);
    if (!nvr || nvr->m_byCallTarget != m_nDeviceId || !audio) {
        SetError(SDK_ERR_NO_CALL, TASK_FAILED);
        return;
    }
    int rc = audio->StopSendAudioToDvs(CallRequest(m_nDeviceId, m_nNvrId), static_cast<uint16_t>(m_dwTaskId));
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskStopCallorBroadcast::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES || m_nState == TASK_DONE ||
        m_nState == TASK_FAILED)
        return CTaskInfo::OnMessage(rec);
    if (CallResult(this, rec) != 0) return 1;
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (nvr && nvr->StopAudio()) nvr->m_byCallTarget = 255;
    SetState(TASK_DONE);
    return 1;
}

void CTaskStopCallorBroadcast::DoReadySend() {
    if (m_nState != TASK_DONE) return;
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (!nvr || nvr->m_dwAudioPort == 0) return;
    int rc = CPortManager::Get()->ReleasePort(nvr->m_dwAudioPort);
    if (rc != 0) OspPrintf(1, 0, "CTaskStopCallorBroadcast::DoReadySend PortManager error:%d", rc);
    nvr->m_dwAudioPort = 0;
}

}  // namespace recsdk
