// The settings of one front-end device through its NVR: the groups it supports (from the
// cache), and the reading and writing of one group by its type number 1..9.
#pragma once

#include <vector>

#include "sdk/task_info.h"

namespace recsdk {

struct TDvsDevice;

class CTaskDvsCapability : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // The caller's 7-byte output comes as the raw parameter.
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    uint8_t m_abyCap[7] = {};
};

// The type number comes in the request's output word; the caller's record as the raw
// parameter.
class CTaskDvsGetParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    std::vector<uint8_t> m_vecResult;
};

// The frame is checked and its record copied when the task is made, so the caller's frame
// is given back as soon as the call returns.
class CTaskDvsSetParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    std::vector<uint8_t> m_vecRecord;
    int m_nFrameError = 0;
};

// The device of a task as the cache knows it; false when the NVR has no cache.
bool LoadDvsDevice(int nvrId, int deviceId, TDvsDevice* out);

}  // namespace recsdk
