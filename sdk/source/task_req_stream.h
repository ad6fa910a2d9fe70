// Live streams: ask the NVR for a camera's stream towards local ports (CTaskReqStream),
// stop it (CTaskStopStream) and ask for a key frame (CTaskSetKeyFrame), each by stream index.
#pragma once

#include "nvrlink/core/msg/dev_records.h"
#include "sdk/recsdk.h"
#include "sdk/task_info.h"

namespace recsdk {

class CTaskReqStream : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    ~CTaskReqStream() override;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;
    void DoLast() override;

private:
    NORV_RECSDK::TSDK_ApplyVideoStream m_tReq;
    int m_nIndex = 0;
    bool m_bIndexHeld = false;  // reserved by SetParam, not yet freed or handed out
};

class CTaskStopStream : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;

private:
    int m_nIndex = 0;
};

class CTaskSetKeyFrame : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    int m_nIndex = 0;
};

}  // namespace recsdk
