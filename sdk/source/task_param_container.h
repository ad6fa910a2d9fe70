// Containers that read or save one kind of parameters through a sub-task, and the save of
// the platform-access parameters. The kind is the request's raw word; only kind 13 (the
// platform access) has a sub-task.
#pragma once

#include "sdk/records/sdk_cfg_records.h"
#include "sdk/task_info.h"

namespace recsdk {

constexpr uintptr_t kParamKindPlatform = 13;

// The platform read (type 38) as a sub-task; DoTask hands each sub-task's result to the
// caller's output.
class CTaskGetParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
};

// The platform save (type 13) as a sub-task, which does the work.
class CTaskSaveParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override { SetState(TASK_DONE); }
};

// Writes the platform record into item 1: the NVR's whole item is read and only the
// record's fields replaced.
class CTaskSaveNvrParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    bool m_bHasRecord = false;
    NORV_RECSDK::TSDK_NVRPlatformSetting m_tPlatform;
};

}  // namespace recsdk
