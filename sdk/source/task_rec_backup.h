// A backup of the recordings of a time range, performed by the NVR onto one of its own
// disks: a record search first (as a sub-task), then the disk checks and the request.
#pragma once

#include "sdk/recsdk.h"
#include "sdk/records/sdk_rec_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// The estimated size of the part of a record inside [start, end] (0 when it lies outside):
// with `raw`, the record's share of its size; otherwise 2 × 95 % of it, in 1,024ths.
uint64_t BackupShare(uint32_t recStart, uint32_t recEnd, uint32_t recSize, uint32_t start, uint32_t end, bool raw);

class CTaskRecBackUp : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;

private:
    int CheckTargetDisk() const;

    NORV_RECSDK::TSDK_NvrRecordBackUp m_tBackUp;
};

}  // namespace recsdk
