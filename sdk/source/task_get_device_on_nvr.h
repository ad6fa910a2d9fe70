// The NVR's device lists from the client library's cache.
// CTaskGetDeviceOnNVR: the NVR's device list: its own devices with their
// encoder-channel counts, then the devices of the second list that its decoder channels name.
#pragma once

#include <vector>

#include "sdk/recsdk.h"
#include "sdk/task_info.h"

namespace recsdk {

class CTaskGetDeviceOnNVR : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // The caller's array and its count pointer come as the raw parameter.
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

    static constexpr size_t kMaxDevices = 256;

private:
    std::vector<NORV_RECSDK::TSDK_NVRDevice> m_vecDevices;
};

// One device of the NVR, from its own list or else from the second list that its decoder
// channels name.
class CTaskGetSingleDevInfo : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // The caller's output comes as the raw parameter.
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    NORV_RECSDK::TSDK_NVRDevice m_tDevice{};
};

}  // namespace recsdk
