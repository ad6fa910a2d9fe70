// The NVR's own system settings, read into and written from their records: basic settings
// (items 0, 1, 13, 2 and three requests), NAT (items 12 and 31 and the client-connection
// port), network ports (items 2, 13, 18 and the port requests) and timed recording with the
// snapshot settings. Reads copy their record to the caller's buffer (raw word); writes take
// the record's frame.
#pragma once

#include <vector>

#include "sdk/task_info.h"

namespace recsdk {

// Record bytes held by a settings task; a write checks its frame in SetParam.
class CTaskSysSetting : public CTaskInfo {
public:
    CTaskSysSetting(const TTaskRequest& req, size_t recordLen, bool write)
        : CTaskInfo(req), m_vecRec(recordLen, 0), m_bWrite(write) {}
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoReadySend() override;

protected:
    void Fail(int code) { SetError(static_cast<uint16_t>(code), TASK_FAILED); }
    uint8_t* Rec() { return m_vecRec.data(); }
    std::vector<uint8_t> m_vecRec;
    bool m_bWrite;
};

#define RECSDK_SYS_TASK(T, len, write)                                            \
    class T : public CTaskSysSetting {                                            \
    public:                                                                       \
        explicit T(const TTaskRequest& req) : CTaskSysSetting(req, len, write) {} \
        void DoTask() override;                                                   \
    };

RECSDK_SYS_TASK(CTaskSysMgrBaseParam, 46, false)
RECSDK_SYS_TASK(CTaskSetSysMgrBaseParam, 46, true)
RECSDK_SYS_TASK(CTaskSysMgrNatParam, 1942, false)
RECSDK_SYS_TASK(CTaskSetSysMgrNatParam, 1942, true)
RECSDK_SYS_TASK(CTaskSysMgrNetParam, 233, false)
RECSDK_SYS_TASK(CTaskSetSysMgrNetParam, 233, true)
RECSDK_SYS_TASK(CTaskGetSysMgrRecGrabParam, 18195, false)
RECSDK_SYS_TASK(CTaskSetSysMgrRecGrabParam, 18195, true)

#undef RECSDK_SYS_TASK

// Item 12 (NAT, 2,701 bytes) and the record's first 1,942 bytes, both ways. The record's
// bytes 1-2 and 9-21 come from other requests and are not touched here.
constexpr size_t kNatItemLen = 2701;
void NatFromItem(const uint8_t* item, uint8_t* rec);
void NatToItem(const uint8_t* rec, uint8_t* item);

}  // namespace recsdk
