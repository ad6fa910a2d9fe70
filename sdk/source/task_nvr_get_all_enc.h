// All encoder channels of the NVR with the address of their device, from the cache.
#pragma once

#include <vector>

#include "sdk/recsdk.h"
#include "sdk/source/list_room.h"
#include "sdk/task_info.h"

namespace recsdk {

class CTaskNvrGetAllEnc : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // The caller's array and its count pointer come as the raw parameter; the count gives the
    // array's room on entry (0: 128 entries).
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

    static constexpr size_t kMaxChannels = kChannelListRoom;

private:
    std::vector<NORV_RECSDK::TSDK_DeviceChannel> m_vecChannels;
};

}  // namespace recsdk
