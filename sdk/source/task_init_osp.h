// The start-up task: starts the media and recorder libraries, the client library with the
// SDK's result handler, and the engine's three threads. Run on the caller's thread.
#pragma once

#include "sdk/task_info.h"

namespace recsdk {

class CTaskInitOsp : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NET_NVR_MsgCallBack m_pfnNotify = nullptr;
};

}  // namespace recsdk
