#include "sdk/source/task_nclib_msg_nty.h"

namespace recsdk {

int CTaskNclibMsgNty::SetParam(const char*, int, uintptr_t param, uintptr_t) {
    SetCallBack(reinterpret_cast<NET_NVR_MsgCallBack>(param));
    return 1;
}

int CTaskNclibMsgNty::OnMessage(const TNclibResult& rec) {
    m_nMsgCode = rec.wMsgCode;
    m_nNvrId = rec.wNvrId;
    m_wErrorCode = rec.wErrorCode;
    m_nResultWord1 = rec.wNvrId;
    m_nResultWord2 = static_cast<int32_t>(rec.dwValue);
    SetState(TASK_DONE);
    return 1;
}

void CTaskNclibMsgNty::DoLast() {
    // Kept on the notification list for the next record.
    m_wErrorCode = 0;
    SetState(TASK_READY);
}

}  // namespace recsdk
