// The query of one page of the NVR's log.
#pragma once

#include "sdk/records/sdk_user_records.h"
#include "sdk/task_info.h"

namespace recsdk {

constexpr size_t kLogQueryLen = 53;
constexpr uint32_t kLogPageLen = 20;

// The NVR's 53-byte query: start and end (seconds), first entry, count, the five flag bits,
// the user name, user number, log type and language.
void BuildLogQuery(const NORV_RECSDK::TSDK_NvrLogQuery& q, uint8_t out[kLogQueryLen]);
// Pages of 20 entries for a total, rounded up.
inline uint32_t LogPages(uint32_t total) { return (total + kLogPageLen - 1) / kLogPageLen; }

class CTaskNvrLogMgr : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // Raw words: the page counts (param), the entry array (len), its capacity (out buffer).
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;

private:
    NORV_RECSDK::TSDK_NvrLogQuery m_tQuery;
    uint8_t m_abyQuery[kLogQueryLen] = {};
    NORV_RECSDK::TSDK_NvrLogDetail m_atEntry[kLogPageLen];
    uint32_t m_dwPageCount = 0, m_dwPages = 0, m_dwTotal = 0;
    NORV_RECSDK::TSDK_NvrLogStatistic* m_pStatistic = nullptr;
    NORV_RECSDK::TSDK_NvrLogDetail* m_pEntries = nullptr;
};

}  // namespace recsdk
