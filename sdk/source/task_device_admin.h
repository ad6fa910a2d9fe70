// Changing the set of front-end devices behind an NVR: the search of the NVR's network,
// adding one device and deleting one.
#pragma once

#include <vector>

#include "sdk/records/sdk_dev_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// The search: the NVR looks for devices on its network; the devices found that it does not
// already have online are the results (at most 256).
class CTaskGetAllDevice : public CTaskInfo {
public:
    explicit CTaskGetAllDevice(const TTaskRequest& req);
    // Raw words: the caller's array (param) and count variable (len), when waiting.
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;

    static constexpr size_t kMaxResults = 256;
    static constexpr uint32_t kGroupAddr = 0x012010E0;  // 224.16.32.1 as it lies in memory
    static constexpr uint16_t kGroupPort = 5510;

private:
    void Collect();

    uint32_t m_dwGroupAddr = kGroupAddr;
    uint16_t m_wGroupPort = kGroupPort;
    std::vector<NORV_RECSDK::TSDK_NVRDeviceSearch> m_vecFound;
};

// Adding one device, by the path its protocol text selects (RTSP address, the older
// protocol, an ONVIF device with its account, or a plain device).
class CTaskAddDevice : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    int Send();

    NORV_RECSDK::TSDK_NVRAddDevice m_tAdd;
};

// Deleting one device: the request waits for the NVR's answer inside the task.
class CTaskDelDevice : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
};

}  // namespace recsdk
