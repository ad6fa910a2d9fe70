/*
 * Asks the shared port table for a free group marked with the caller's value and returns its port
 * through the raw parameter.
 */
#include "sdk/source/task_get_idle_stream_port.h"

#include "sdk/port_manager.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/sdk_log.h"

namespace recsdk {

int CTaskGetIdleStreamPort::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    // The length word carries the mark: 1 to 135 is kept, while 0 or 136 becomes 135.
    m_dwValue = len < 1 || len > 135 ? 135 : static_cast<uint32_t>(len);
    return 1;
}

void CTaskGetIdleStreamPort::DoTask() {
    CPortManager* ports = CPortManager::Get();
    ports->SetBase(CPortManager::FirstPort());
    int rc = ports->GetIdlePort(m_dwValue, &m_dwPort);
    if (rc != 0) {
        LogError("CTaskGetIdleStreamPort GetIdlePort error:%d", rc);
        SetError(60175, TASK_FAILED);
        return;
    }
    if (m_pParam) *reinterpret_cast<uint32_t*>(m_pParam) = m_dwPort;
    SetState(TASK_DONE);
}

}  // namespace recsdk
