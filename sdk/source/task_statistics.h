// The NVR's flow counting: the start clears the NVR's counters and subscribes, the stop
// cancels the subscription; both wait for the NVR's answer record.
#pragma once

#include "sdk/task_info.h"

namespace recsdk {

class CTaskStartStatistics : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
};

class CTaskStopStatistics : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
};

}  // namespace recsdk
