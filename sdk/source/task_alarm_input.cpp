#include "sdk/source/task_alarm_input.h"

#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "base/byte_order.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/source/task_nvr_disp.h"

namespace recsdk {
namespace {}  // namespace

int CTaskGetAlarmOneInput::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetAlarmOneInput::DoTask() {
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    uint32_t* out = reinterpret_cast<uint32_t*>(m_pOutBuffer);
    if (!disp || !out) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint8_t mask[4] = {};
    int rc = disp->GetAlarm1to18(mask);
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    *out = LoadLe32(mask);
    SetState(TASK_DONE);
}

int CTaskSetAlarmOneInput::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskSetAlarmOneInput::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    const uint32_t* in = reinterpret_cast<const uint32_t*>(m_pOutBuffer);
    if (!disp || !in) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint8_t mask[4];
    StoreLe32(mask, *in);
    int rc = disp->SetAlarm1to18(mask);
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskSetAlarmOneInput::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_NC_SAVE_ALARM3TO18_RES || m_nState == TASK_DONE ||
        m_nState == TASK_FAILED)
        return CTaskInfo::OnMessage(rec);
    if (rec.wResult == 0)
        SetState(TASK_DONE);
    else if (rec.wResult == NCLIB_TIMEOUT)
        SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
    else if (rec.wResult == NCLIB_ERROR)
        SetError(65535, TASK_FAILED);
    return 1;
}

}  // namespace recsdk
