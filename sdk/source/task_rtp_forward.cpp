#include "sdk/source/task_rtp_forward.h"

#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

template <class T>
int CheckFrame(CTaskInfo* task, const char* frame, T* dest) {
    if (!frame) {
        task->SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(T), dest) != 0) {
        task->SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

}  // namespace

int CTaskSetRtpForwardCB::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return CheckFrame(this, frame, &m_tCb);
}

// Receivers that cannot be set up are left out without an error, as the stream's callbacks
// are optional for the stream itself.
void CTaskSetRtpForwardCB::DoTask() {
    CRecSdkGlobal::Get()->RtpForward().SetStreamCallBacks(m_tCb);
    SetState(TASK_DONE);
}

int CTaskRtpCB::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return CheckFrame(this, frame, &m_tRelay);
}

void CTaskRtpCB::DoTask() {
    const uint16_t rc = CRecSdkGlobal::Get()->RtpForward().SetRelay(m_tRelay);
    if (rc)
        SetError(rc, TASK_FAILED);
    else
        SetState(TASK_DONE);
}

}  // namespace recsdk
