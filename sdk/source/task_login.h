// Connect, login (with the connect as its sub-task) and logout of an NVR instance.
#pragma once

#include "nvrlink/core/msg/nc_records.h"
#include "sdk/task_info.h"

namespace recsdk {

class CTaskConnect : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    int IsNvrGone() override { return 0; }
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
};

class CTaskLogin : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoLast() override;

private:
    TNcLoginInfo m_tLogin{};
};

// The logout that ends the last login disconnects the instance and finishes once the
// client library has reported that connection's end (or after a short wait for it), so
// that a login made right after it never takes the old connection's end for its own.
class CTaskLogOut : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    int IsNvrGone() override { return 0; }
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    bool CheckTimeOut() override;

private:
    uint64_t m_qwDisconnectTick = 0;
};

}  // namespace recsdk
