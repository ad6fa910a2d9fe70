#include "sdk/source/task_nvr_maintenance.h"

#include <cstring>

#include "nvrlink/core/disp_interfaces.h"
#include "nvrlink/core/manager_disp.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {

void CTaskNvrCommand::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (!nvr) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    IManagerDisp* m = nvr->GetManagerDisp();
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    const int rc = disp ? Send(disp) : SDK_ERR_INVALID_PARAM;
    if (rc != 0) m_wErrorCode = static_cast<uint16_t>(rc);
    SetState(TASK_DONE);
}

int CTaskNvrSleep::Send(INVRDisp* disp) { return disp->Sleep(); }

int CTaskNvrReStart::Send(INVRDisp* disp) { return disp->Reboot(); }

int CTaskNvrRecoverFactory::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    NORV_RECSDK::TSDK_NvrRecoverList list;
    static_assert(sizeof(list) == sizeof(m_abyBody), "the body is the recover list");
    if (CheckSerialFrame(frame, sizeof(list), &list) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    std::memcpy(m_abyBody, &list, sizeof(m_abyBody));
    return 1;
}

int CTaskNvrRecoverFactory::Send(INVRDisp* disp) { return disp->RecoverFactorySet(m_abyBody); }

}  // namespace recsdk
