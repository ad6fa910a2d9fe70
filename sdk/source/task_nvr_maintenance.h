// Shut-down, restart and factory restore of an NVR: each sends its request and finishes; the
// NVR's answer is not awaited, so the caller sees 0 or the send's error. And the network test
// that the NVR runs towards an address.
#pragma once

#include <array>
#include <deque>

#include "sdk/recsdk.h"
#include "sdk/task_info.h"

class INVRDisp;

namespace recsdk {

class CTaskNvrCommand : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    void DoTask() override;

protected:
    virtual int Send(INVRDisp* disp) = 0;
};

class CTaskNvrSleep : public CTaskNvrCommand {
public:
    using CTaskNvrCommand::CTaskNvrCommand;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }

protected:
    int Send(INVRDisp* disp) override;
};

class CTaskNvrReStart : public CTaskNvrCommand {
public:
    using CTaskNvrCommand::CTaskNvrCommand;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }

protected:
    int Send(INVRDisp* disp) override;
};

class CTaskNvrRecoverFactory : public CTaskNvrCommand {
public:
    using CTaskNvrCommand::CTaskNvrCommand;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;

protected:
    int Send(INVRDisp* disp) override;

private:
    uint8_t m_abyBody[8] = {};
};

// The network test: progress reports as message 1001 (word 1 the four progress words), the
// final report as message 1002 (word 1 the six result words).
class CTaskNvrNetTest : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    NORV_RECSDK::TSDK_NvrPing m_tPing;
    uint8_t m_abyBody[13] = {};
    // One record per progress report: each report's callback runs later, on the finished-task
    // thread, and reads its own record while the next report is stored.
    std::deque<std::array<uint32_t, 4>> m_progress;
    NORV_RECSDK::TSDK_NvrPingResult m_tResult{};
};

}  // namespace recsdk
