// The NVR's system clock (item 5: 16-bit year, month, day, hour, minute, second).
#pragma once

#include "sdk/records/sdk_cfg_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// Item 5 from the time record: each field that lies outside its range is sent as 0.
void SystemTimeToItem(const NORV_RECSDK::TSDK_NVRTime& t, uint8_t item[7]);

// Raw word: the caller's record (param).
class CTaskGetSysMgrSystimeParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    NORV_RECSDK::TSDK_NVRSystemTime m_tTime;
};

// The frame of a time record.
class CTaskSetSysMgrSystimeParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_NVRSystemTime m_tTime;
};

}  // namespace recsdk
