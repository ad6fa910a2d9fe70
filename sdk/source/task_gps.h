// GPS of front-end devices: the NVR's capability table and one device's current GPS data,
// read with waited requests from NVRs of the GPS models (protocol version above 12,835).
#pragma once

#include "sdk/task_info.h"

namespace recsdk {

// Output (raw parameter): the caller's TSDK_DevGPSCapability.
class CTaskGetGPSCapability : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override {
        SetParamBuffer(param, len);
        return 1;
    }
    void DoTask() override;
    int OnMessage(const TNclibResult&) override { return 0; }
};

// The device number in the device word; output (raw parameter): the caller's TSDK_DevGpsParams.
class CTaskGetGPSParams : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override {
        SetParamBuffer(param, len);
        return 1;
    }
    void DoTask() override;
    int OnMessage(const TNclibResult&) override { return 0; }
};

}  // namespace recsdk
