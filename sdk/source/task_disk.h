// The NVR's storage: the disk and partition tables (from the client library's cache), disk
// groups and quotas (waited requests), one disk's running time and SMART data, and the
// partition operations create, format and change settings.
#pragma once

#include "sdk/records/sdk_disk_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// A task whose record is copied to the caller's output (word 9) once it ends.
template <class T>
class CTaskDiskRead : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override {
        SetParamBuffer(param, len);
        return 1;
    }
    void DoReadySend() override;

protected:
    T m_tRecord{};
};

class CTaskGetDiskMgrParam : public CTaskDiskRead<NORV_RECSDK::TSDK_NVRDiskTable> {
public:
    using CTaskDiskRead::CTaskDiskRead;
    void DoTask() override;
};

class CTaskGetPtInfoTable : public CTaskDiskRead<NORV_RECSDK::TSDK_NVRPartitionTable> {
public:
    using CTaskDiskRead::CTaskDiskRead;
    void DoTask() override;
};

class CTaskGetNvrDiskUseTime : public CTaskDiskRead<uint32_t> {
public:
    using CTaskDiskRead::CTaskDiskRead;
    void DoTask() override;
};

class CTaskGetDiskSmartInfo : public CTaskDiskRead<NORV_RECSDK::TSDK_NVRDiskSmartInfo> {
public:
    using CTaskDiskRead::CTaskDiskRead;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
};

class CTaskGetDiskGroupTable : public CTaskDiskRead<NORV_RECSDK::TSDK_NVRDiskGroupTable> {
public:
    using CTaskDiskRead::CTaskDiskRead;
    void DoTask() override;
};

class CTaskGetDiskQuotaTable : public CTaskDiskRead<NORV_RECSDK::TSDK_NVRDiskQuotaTable> {
public:
    using CTaskDiskRead::CTaskDiskRead;
    void DoTask() override;
};

class CTaskSetDiskGroupTable : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_NVRDiskGroupTable m_tTable;
};

class CTaskSetDiskQuotaTable : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    NORV_RECSDK::TSDK_NVRDiskQuotaTable m_tTable;
};

class CTaskCreateDiskPartition : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    NORV_RECSDK::TSDK_NVRCreateDiskPartition m_tCreate;
};

class CTaskPatitionFormat : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
};

class CTaskModifyPtInfo : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    NORV_RECSDK::TSDK_NVRPartitionInfo m_tInfo;
};

}  // namespace recsdk
