#include "sdk/source/task_param_container.h"

#include <vector>

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/serial_frame.h"
#include "sdk/source/nvr_model_class.h"
#include "sdk/source/task_nvr_config.h"

namespace recsdk {
namespace {

constexpr int kTypeGetPlatform = 38, kTypeSaveNvrParam = 13;

// A sub-task of the container's ids, asynchronous flag and kind, given the frame unparsed;
// a frame it refuses leaves it failed, and the container with it.
ITaskInfo* SubTask(int type, const TTaskRequest& like, const char* frame, uintptr_t param, uintptr_t len) {
    TTaskRequest req = like;
    req.nType = type;
    ITaskInfo* t = CreateTask(&req);
    if (t) t->SetParam(frame, 0, param, len);
    return t;
}

TTaskRequest Like(int nvrId, int deviceId, int channel, int async, uintptr_t kind) {
    TTaskRequest req{};
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    req.nChannel = channel;
    req.bAsync = async;
    req.dwOut = kind;
    return req;
}

}  // namespace

int CTaskGetParam::SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) {
    if (!flag) return 1;
    SetParamBuffer(param, len);
    if (m_pOutBuffer == kParamKindPlatform)
        AddSubTask(SubTask(kTypeGetPlatform, Like(m_nNvrId, m_nDeviceId, m_nChannel, m_bAsync, m_pOutBuffer), frame,
                           param, len),
                   -1);
    return 1;
}

void CTaskGetParam::DoTask() {
    for (ITaskInfo* t : m_vecSubTask) t->DoReadySend();
    SetState(TASK_DONE);
}

int CTaskSaveParam::SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (flag && m_pOutBuffer == kParamKindPlatform) {
        AddSubTask(
            SubTask(kTypeSaveNvrParam, Like(m_nNvrId, m_nDeviceId, m_nChannel, m_bAsync, m_pOutBuffer), frame, 0, 0),
            -1);
    }
    return 1;
}

int CTaskSaveNvrParam::SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (flag || m_pOutBuffer != kParamKindPlatform) return 1;
    if (CheckSerialFrame(frame, sizeof(m_tPlatform), &m_tPlatform) != 0) {
        SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return 0;
    }
    m_bHasRecord = true;
    return 1;
}

void CTaskSaveNvrParam::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = SettingsDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_TASK_CREATE, TASK_FAILED);
    if (m_pOutBuffer != kParamKindPlatform || !m_bHasRecord) return SetState(TASK_DONE);
    // Item 1 is 852 bytes on the NVR: a shorter or zeroed item would lose its other settings.
    std::vector<uint8_t> item(kPlatformItemLen, 0);
    int rc = disp->GetSystemParam(1, item.data(), kPlatformItemLen);
    if (rc == 0) {
        PlatformToItem(m_tPlatform, item.data());
        rc = disp->SetSystemParam(1, item.data(), kPlatformItemLen);
    }
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    SetState(TASK_DONE);
}

}  // namespace recsdk
