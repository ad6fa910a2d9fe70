// A notification task: carries one client-library record to the start-up callback, or the
// progress copy of a running asynchronous task to its caller's callback.
#pragma once

#include <memory>
#include <vector>

#include "sdk/recsdk.h"
#include "sdk/task_info.h"

namespace recsdk {

class CTaskNclibMsgNty : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // The callback comes as the raw parameter.
    int SetParam(const char*, int, uintptr_t param, uintptr_t) override;
    int OnMessage(const TNclibResult& rec) override;
    void DoTask() override {}
    void DoLast() override;

private:
    // The playback state or backup progress handed to the callback (12 bytes).
    bool ConvertPlayProgress(const TNclibResult& rec);
    void ConvertBackupProgress(const TNclibResult& rec);
    bool ConvertAlarm(const TNclibResult& rec);
    void ConvertStatistics(const TNclibResult& rec);
    bool ConvertUserList(const TNclibResult& rec);
    uint8_t m_abyBuffer[12] = {};
    NORV_RECSDK::TSDK_DevGpsParams m_tGps;
    NORV_RECSDK::TSDK_NVRAlarmData m_tAlarm;
    // Owned until the callback has returned.
    std::unique_ptr<NORV_RECSDK::TSDK_TrackeNtyInfo> m_pStatistics;
    std::vector<NORV_RECSDK::TSDK_NvrUserInfo> m_vecUsers;
};

}  // namespace recsdk
