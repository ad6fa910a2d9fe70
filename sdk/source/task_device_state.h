// Read from the client library's cache: the brief of every encoder channel, and the
// recording state of one device.
#pragma once

#include <vector>

#include "sdk/records/sdk_dev_records.h"
#include "sdk/source/list_room.h"
#include "sdk/task_info.h"

namespace recsdk {

class CTaskGetSysMgrDevEncBaseParam : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // Raw words: the caller's array (param) and count variable (len), which gives the array's
    // room on entry (0: 128 entries).
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

    static constexpr size_t kMaxChannels = kChannelListRoom;

private:
    std::vector<NORV_RECSDK::TSDK_DeviceBasicInfo> m_vecInfo;
    uint32_t m_dwCount = 0;
};

class CTaskGetDvsStatus : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // Raw words: the caller's 32-bit output (param); the kind comes in the request's word.
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
};

}  // namespace recsdk
