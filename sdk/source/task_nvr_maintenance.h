// Shut-down, restart and factory restore of an NVR: each sends its request and finishes; the
// NVR's answer is not awaited, so the caller sees 0 or the send's error.
#pragma once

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

}  // namespace recsdk
