// The NVR's status with its model name, and the two addresses of the connection to it.
#pragma once

#include <string>

#include "sdk/records/sdk_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// Raw word: the caller's record (param).
class CTaskGetNvrStatus : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override;
    void DoReadySend() override;

private:
    NORV_RECSDK::TSDK_NVRStatus m_tStatus;
};

// The NVR's version record (raw word: the caller's record), item 8 in the layout of the
// NVR's protocol version.
class CTaskSysMgrSysParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    NORV_RECSDK::TSDK_NVRVersion m_tVersion;
};

// Raw words: the local address's output (param) and the NVR address's output (len), each
// may be null.
class CTaskGetLocalIp : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
};

// The model text of an NVR device type number: the rows are the setting RECSDK_MODEL_NAMES
// ("number=text;number=text..."), none by default; other numbers give "UNKNOWN".
std::string NvrModelName(uint32_t deviceType);
// The model text of the status record: that of the rows, but "UNKNOWN" for the device types
// only the version record names.
std::string StatusModelName(uint32_t deviceType);

}  // namespace recsdk
