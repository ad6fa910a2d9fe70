// The NVR's alarm inputs 1 to 18: read (a waited request) and write (confirmed later by
// the NVR's record).
#pragma once

#include "sdk/task_info.h"

namespace recsdk {

class CTaskGetAlarmOneInput : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
};

class CTaskSetAlarmOneInput : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
};

}  // namespace recsdk
