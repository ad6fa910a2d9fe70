// User-defined data the NVR stores by name (291-byte record), and the network path of the
// NVR's picture share.
#pragma once

#include "sdk/records/sdk_sys_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// Raw word: the caller's record, which names the data and receives it.
class CTaskGetUserDefineData : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    NORV_RECSDK::TSDK_NVRUserDefineData m_tData;
};

// The record's frame (serialised only).
class CTaskSetUserDefineData : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_NVRUserDefineData m_tData;
};

// Raw words: the output buffer and the address of its size (32 bits). The path is "\\<NVR address>\<share path>",
// cut to the buffer and always terminated.
class CTaskGetSambaPath : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
};

}  // namespace recsdk
