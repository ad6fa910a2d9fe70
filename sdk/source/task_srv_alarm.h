// The NVR's service alarm handling (read and write of one alarm kind's linkage, time
// sections and name) and the query of the NVR's stored alarms, one page of 20 at a time.
#pragma once

#include "sdk/records/sdk_alarm_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// Raw output word: the caller's record, which names the kind and receives the handling.
class CTaskGetAlarmSrvHandle : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override;
};

class CTaskSetAlarmSrvHandle : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_NVRServiceAlarmSetting m_tSetting;
};

constexpr uint32_t kAlarmQueryLen = 30;

// The NVR request of an alarm query.
void BuildAlarmQuery(const NORV_RECSDK::TSDK_TNVRAlarmQuery& q, uint8_t out[kAlarmQueryLen]);

class CTaskQueryAlarmData : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    void TakePage(const uint8_t* data, uint32_t len);

    NORV_RECSDK::TSDK_TNVRAlarmQuery m_tQuery;
    NORV_RECSDK::TSDK_NVRAlarmQueryResult m_tResult;
};

}  // namespace recsdk
