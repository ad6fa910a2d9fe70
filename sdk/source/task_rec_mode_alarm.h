// A device's recording mode, and the NVR's nine system alarm settings with their limit.
#pragma once

#include "sdk/records/sdk_devset_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// The caller's record (raw parameter) names the device; the mode is added to it.
class CTaskGetChnRecMode : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    NORV_RECSDK::TSDK_DeviceRecordMode m_tMode;
};

class CTaskSetChnRecModebyId : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_DeviceRecordMode m_tMode;
};

// Raw words: the caller's array (param) and its capacity variable (len).
class CTaskGetDevAlarm : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override;
};

// Raw word: the caller's nine settings (output word).
class CTaskSetDevAlarm : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
};

// The nine system alarm types in the order the NVR exchanges them.
constexpr uint32_t kSystemAlarmTypes[9] = {4, 5, 6, 7, 8, 9, 10, 11, 15};

}  // namespace recsdk
