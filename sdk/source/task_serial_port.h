// The NVR's serial ports: one or two port records (items 3 or 26) and the serial mode
// (item 25), by the NVR's model class and version.
#pragma once

#include "sdk/records/sdk_cfg_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// Model classes by the NVR's model code.
bool HasTwoSerialPorts(int modelCode);
bool HasSerialMode(int modelCode, uint16_t version);

// Reads (27) and writes (28) of the two port records.
class CTaskSysMgrSerialParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    void Read();
    void Write();
    NORV_RECSDK::TSDK_NVRSerialPort m_atPort[2];
};

}  // namespace recsdk
