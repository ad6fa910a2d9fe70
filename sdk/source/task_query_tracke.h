// A search of the analysis pictures stored on the NVR: the NVR answers with the path of an
// index file on its share, whose pictures are appended to the NVR's tracking list.
#pragma once

#include <string>
#include <vector>

#include "sdk/records/sdk_dev_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// The 58 bytes the NVR is asked with (the record's times as bytes, the start without its
// second, query values 0 to 7, then 0 and 0xFFFFFFFF).
void BuildTrackeRequest(const NORV_RECSDK::TSDK_TrackeQuery& q, uint8_t out[58]);

class CTaskQueryTracke : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;

private:
    void ReadIndexFile();

    NORV_RECSDK::TSDK_TrackeQuery m_tQuery;
    std::vector<std::string> m_vecPaths;
};

}  // namespace recsdk
