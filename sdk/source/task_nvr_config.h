// NVR settings kept as numbered configuration items: platform access (item 1), GB/T 28181
// access (items 37 and 38) and the e-mail servers (items 35 and 36) with a server test.
#pragma once

#include <vector>

#include "sdk/records/sdk_cfg_records.h"
#include "sdk/task_info.h"

namespace recsdk {

constexpr size_t kPlatformItemLen = 852;

// Item 1 and the platform record, field by field (texts bounded by both their places).
void PlatformFromItem(const uint8_t* item, NORV_RECSDK::TSDK_NVRPlatformSetting* out);
void PlatformToItem(const NORV_RECSDK::TSDK_NVRPlatformSetting& in, uint8_t* item);
// Item 37 into the GB record: numbers as they are, texts up to their zero within their field.
void GbCfgFromItem(const uint8_t* item, NORV_RECSDK::TSDK_NVRGbCfg* out);
void GbEncFromItem(const uint8_t* entry, NORV_RECSDK::TSDK_NVRGbEncCfg* out);

// Reads (38, 100, 101, 95) and writes (39, 96) of the items; the output is the raw parameter.
class CTaskNvrConfigItem : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    void DoReadySend() override;

private:
    void Fail(int rc) { SetError(static_cast<uint16_t>(rc), TASK_FAILED); }
    std::vector<uint8_t> m_vecIn;   // the caller's record of a write
    std::vector<uint8_t> m_vecOut;  // what a read gives the caller
};

// The mail-server test: posted, then waits for the NVR's result.
class CTaskCheckEmailServer : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    NORV_RECSDK::TSDK_EMailServer m_tServer;
};

}  // namespace recsdk
