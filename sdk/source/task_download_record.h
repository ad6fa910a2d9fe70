// Download of the recordings of a time range to a local file: a record search and a local
// port group first (as sub-tasks), then one receive job of the recorder library per record,
// with progress reported as callback message 1008. Also its stop.
#pragma once

#include <string>
#include <vector>

#include "media/recorder/ftp_rcv.h"
#include "nvrlink/core/msg/disp_records.h"
#include "sdk/recsdk.h"
#include "sdk/records/sdk_rec_records.h"
#include "sdk/task_info.h"

namespace recsdk {

constexpr int kMsgDownload = 1008;
// Status words of message 1008 (result word 1).
enum EDownloadStatus : int { DOWNLOAD_END = 0, DOWNLOAD_PROGRESS = 7, DOWNLOAD_RECORD_DONE = 11, DOWNLOAD_FAILED = 15 };

// The recorder library's progress hook: turns each call into message 1008 for the task of
// the NVR named by `nvrId` (the receiver's user word).
void DownloadProgressHook(u32 status, u32 ssid, u32 position, u32 nvrId);

// Splits a local path after its last '\' or, when there is none, its last '/'; a path with
// neither is a file name in the current folder.
void SplitLocalPath(const std::string& path, std::string* folder, std::string* name);

class CTaskDownloadRecord : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;
    // Runs until it finishes, fails or is stopped, however long the recordings are.
    bool CheckTimeOut() override { return true; }

private:
    bool Prepare();
    void StartNextRecord();
    void OnProgress(uint16_t status, uint32_t position);
    void FillRequest(TNvrDownloadHead* head, TNvrRecItem* item) const;

    NORV_RECSDK::TSDK_NvrRecordQuery m_tQuery;
    std::string m_strFolder, m_strName;
    uint32_t m_dwBasePort = 0;
    std::vector<NORV_RECSDK::TSDK_NVRRecordItemInfo> m_vecItems;
    std::vector<uint32_t> m_vecIds;
    uint32_t m_dwWindowStart = 0, m_dwWindowEnd = 0;
    uint32_t m_dwTotal = 0, m_dwFetched = 0;
    size_t m_nNext = 0;
    uint32_t m_dwRecStart = 0, m_dwRecEnd = 0;
    TFtpUdpRcvParam m_tRcv{};
    u32 m_dwSsid = 0;
    bool m_bStartSent = false;
    bool m_bSenderAhead = false;  // the NVR's record sender keeps UTC+8
};

class CTaskStopDownloadRec : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override;
};

}  // namespace recsdk
