// The record download of one queued task: its time range is cut into segments along the
// task's records (none estimated above 2048 MB), and each segment is received from the
// NVR's record sender by a receiver of the recorder library into a local ASF file. The
// receivers report on the recorder's receive task; the report is handed on as message 6201
// (event, session) to the window that runs the queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/playback/playback_records.h"
#include "compat/win32/win32_types.h"
#include "media/recorder/ftp_rcv.h"

class CNCLibData;

// Seconds the record senders of most NVR models keep their clock ahead of the record times
// (UTC+8): the tool asks them for a segment in that clock.
constexpr uint32_t kRecordSenderAheadSeconds = 28800;
// The shift of an NVR's record sender: kRecordSenderAheadSeconds for the models whose
// senders keep that clock (the models that also take their times without a time-zone bias),
// 0 for the others.
uint32_t RecordSenderShift(const CNCLibData& lib);

// What the tool needs of the task's NVR and of the client settings.
struct TDownloadNvr {
    uint32_t dwLocalIp = 0;  // the client's receive address (network order) and port
    uint16_t wLocalPort = 0;
    uint32_t dwNvrIp = 0;  // the NVR's record sender (network order) and port
    uint16_t wNvrPort = 0;
    // Seconds the record sender's clock runs ahead of the record times (RecordSenderShift).
    uint32_t dwSenderShift = 0;
    int nTimeBias = 0;  // hours the NVR's times run ahead of the PC's local time
    std::string strDeviceName;
    std::string strChannelName;
    // A forwarding SOCKS5 proxy: its address (network order) and UDP port; 0 for none.
    uint32_t dwProxyIp = 0;
    uint16_t wProxyPort = 0;
};

class CRecPlaybackDownloadTool {
public:
    static constexpr uint32_t kMaxSegmentMb = 2048;
    static constexpr uint32_t kEventMessage = 6201;

    CRecPlaybackDownloadTool();
    ~CRecPlaybackDownloadTool();

    // 1 ready (segments cut, parameters filled), 0 failed.
    int PrepareDownload(TPlaybackContext& ctx, const TDownloadNvr& nvr, const std::string& recPath);
    // 1 the first segment's receiver started, 0 failed.
    int StartFtpUdpDownload(TPlaybackContext& ctx, const TDownloadNvr& nvr, const std::string& recPath);
    // Starts the next pending segment with the saved parameters; 1 started, 0 failed.
    int StartNextSegment(const TDownloadNvr& nvr);
    // No receiver runs: the tool can take a transfer.
    bool IsIdle() const { return m_dwSsid == 0; }
    int StopFtpUdpDownloadBySsid(uint32_t ssid);
    int StopFtpUdpDownload();
    void GetValidRange(uint32_t* start, uint32_t* end) const;
    uint32_t GetTotalDuration() const;
    static bool FileExists(const std::string& path);
    // The file of the segment being downloaded (the task's file is its first segment's).
    std::string SegmentFilePath() const;
    // Cuts a task's records over [lo, hi] into segments (exposed for tests).
    void CutSegments(const TRecDayInfo& day, uint32_t lo, uint32_t hi, uint64_t* total, uint32_t* last);

    // The window the receivers' reports go to (message 6201).
    HWND m_hNotifyWnd = nullptr;
    // The time value of the last report (the receive thread writes it).
    std::atomic<uint32_t> m_dwRecDownloadPos{0};

    uint32_t m_dwTaskId = 0;
    std::vector<TNvrRecItem> m_vecSegment;
    uint32_t m_dwSsid = 0;
    int m_nSegmentNo = 1;
    uint32_t m_dwTotalDuration = 0;
    // The bookkeeping of the running task: seconds of finished segments, the current segment.
    uint32_t m_dwFinishedSeconds = 0;
    uint32_t m_dwCurStart = 0, m_dwCurEnd = 0;
    TFtpUdpRcvParam m_tParam{};

    static void RecDownloadCallback(u32 event, u32 ssid, u32 time, u32 userData);

private:
    void SetSegmentTimes(const TNvrRecItem& seg, uint32_t shift);
    // Names the current segment's file in the receive parameters; false when it does not fit.
    bool NameSegmentFile();

    std::string m_strNameStem;  // device_start_end of the running download
};

// A name an NVR gave (device or channel) made safe as one local file or folder name: the
// characters a file name cannot hold, the path separators and control characters become
// "_", and a name of dots only becomes "_".
std::string SafeFileName(const std::string& name);
