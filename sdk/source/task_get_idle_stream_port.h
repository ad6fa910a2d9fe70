// Hands out a free group of four local stream ports from the shared port table.
#pragma once

#include "sdk/task_info.h"

namespace recsdk {

class CTaskGetIdleStreamPort : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // Raw parameter: the output (u32 port) and the table value the group is marked with.
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    uint32_t Port() const { return m_dwPort; }

private:
    uint32_t m_dwValue = 135;
    uint32_t m_dwPort = 0;
};

}  // namespace recsdk
