// The two RTP forwarding tasks: callbacks for the packets of a stream on its local ports, and
// relays that re-send a local address's packets. Neither talks to the NVR.
#pragma once

#include "sdk/recsdk.h"
#include "sdk/task_info.h"

namespace recsdk {

class CTaskSetRtpForwardCB : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_CBRtpStreamPackageForward m_tCb;
};

class CTaskRtpCB : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_NetRtpPackageForwardSetting m_tRelay;
};

}  // namespace recsdk
