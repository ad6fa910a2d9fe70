// Record searches of one device over a time range (in pages of 512 items per list), the
// month's day mask of a channel, and adding a tag to the recordings.
#pragma once

#include <array>
#include <vector>

#include "sdk/recsdk.h"
#include "sdk/records/sdk_rec_records.h"
#include "sdk/source/record_query_page.h"
#include "sdk/task_info.h"

class INVRRecord;

namespace recsdk {

// The record dispatcher of the NVR's client library, or null.
INVRRecord* RecordDisp(int nvrId);

// A search task to run as a sub-task (NvrID, device and channel of its owner), fed
// with `query` serialised again. Null and the error code when it cannot be made.
ITaskInfo* CreateQuerySubTask(int nvrId, int deviceId, int channel, const NORV_RECSDK::TSDK_NvrRecordQuery& query,
                              uint16_t* error);

class CTaskQueryRecord : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;
    bool TakesRepliesWhileReady() const override { return !m_vecNextPages.empty(); }

    static constexpr uint16_t kPageItems = 512;

private:
    void OnPage(EQueryList list, const TNclibResult& rec);
    void QueueNextPage(const TQueryPage& page, uint8_t kinds);
    void SendQuery(const uint8_t req[15]);
    void FinishWhenComplete();

    NORV_RECSDK::TSDK_NvrRecordQuery m_tQuery;
    // Requests for further pages, sent by the engine's thread: the pages arrive in the client
    // library's task, which must not wait there for the reply slot of its own NVR.
    std::vector<std::array<uint8_t, 15>> m_vecNextPages;
    bool m_abDone[3] = {};
    uint32_t m_dwRecordTotal = 0;
};

class CTaskQueryRecordMonth : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;

private:
    NORV_RECSDK::TSDK_NVRMonthRecordStatusQuery m_tQuery;
    uint32_t m_dwDayMask = 0;
};

class CTaskAddTag : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    uint8_t m_abyTag[39] = {};
};

}  // namespace recsdk
