// The network path of the NVR's picture share, "\\address\path", written into the caller's
// buffer (raw parameter) of the size the length word gives.
#pragma once

#include "sdk/task_info.h"

namespace recsdk {

class CTaskGetSambaPath : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override {
        SetParamBuffer(param, len);
        return 1;
    }
    void DoTask() override;
};

}  // namespace recsdk
