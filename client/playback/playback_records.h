// The playback tab's state: the records of each queried day (record items, alarm events,
// tags, search results), the month masks of the calendar, the panes, and the queued record
// downloads. Everything here runs on the UI thread and holds its entries by value, in the
// order they were received.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "nvrlink/core/msg/disp_records.h"

#pragma pack(push, 1)
struct TNvrRecEvent {
    uint8_t m_byRes0 = 0;
    uint8_t m_byRes1 = 0;
    uint32_t m_dwKind = 0;  // the event kind, 0 to 3
    uint32_t m_dwStartTime = 0;
    uint32_t m_dwEndTime = 0;
    uint32_t m_dwExtra = 0;  // added to the end when the scale draws the event
};
#pragma pack(pop)
static_assert(sizeof(TNvrRecEvent) == 18);

// Fields of the client library's record item and tag that the playback code reads: the
// resolution code at byte 6, the recording task at 8, the size word at 20 (low 28 bits the
// size, bit 31 a record drawn in its own colour), the tag time at bytes 2..5.
inline uint8_t RecResolution(const TNvrRecItem& r) { return r.abyChn[2]; }
inline uint32_t RecTask(const TNvrRecItem& r) { return r.dwValue8; }
inline uint32_t RecSize(const TNvrRecItem& r) { return r.dwValue20; }
inline uint32_t TagTime(const TRecTagInfo& g) {
    uint32_t t;
    std::memcpy(&t, g.abyData + 2, sizeof t);
    return t;
}
inline void SetTagTime(TRecTagInfo* g, uint32_t t) { std::memcpy(g->abyData + 2, &t, sizeof t); }

constexpr uint32_t kLiveRecId = 99999999;

struct TRecSearchResult {
    uint32_t m_dwTime = 0;
    uint32_t m_dwValue1 = 0;
    uint32_t m_dwValue2 = 0;
};

struct TRecMonthInfo {
    int m_nYear = 0;
    int m_nMonth = 0;
    uint32_t m_dwDayMask = 0;
};

struct TRecDayInfo {
    std::vector<TNvrRecItem> m_vecRec;
    std::vector<TNvrRecEvent> m_vecEvent;
    std::vector<TRecTagInfo> m_vecTag;
    std::vector<TRecSearchResult> m_vecSearch;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    bool Is(int y, int m, int d) const { return m_nYear == y && m_nMonth == m && m_nDay == d; }
};

// The month and day lists that panes, play tasks and download tasks share.
class TRecDayOwner {
public:
    std::vector<TRecMonthInfo> m_vecMonth;
    std::vector<TRecDayInfo> m_vecDay;

    void SetMonthDays(int year, int month, uint32_t dayMask);
    int GetMonthDays(int year, int month, uint32_t* dayMask) const;
    void ClearMonths() { m_vecMonth.clear(); }
    // Files a page of records into the day group; a record already held byte for byte is not
    // added again, so a day asked for twice keeps each record once.
    void AddDayRecords(int year, int month, int day, const TNvrRecItem* items, int count, int clear);
    void AddDayRecordsInRange(uint32_t lo, uint32_t hi, int year, int month, int day, const TNvrRecItem* items,
                              int count, int clear);
    void AddDayEvents(int year, int month, int day, const TNvrRecEvent* events, int count, int clear);
    void AddDayTags(int year, int month, int day, const TRecTagInfo* tags, int count, int clear);
    TRecDayInfo* FindDayInfo(int year, int month, int day);
    const TRecDayInfo* FindDayInfo(int year, int month, int day) const;
    int HasDayInfo(int year, int month, int day) const;
    TNvrRecItem* FindLiveRecord(int year, int month, int day);
    int GetRecordTimeRange(uint32_t* start, uint32_t* end) const;
    void DeleteDays() { m_vecDay.clear(); }

protected:
    TRecDayInfo& DayGroup(int year, int month, int day, bool* created);
};

// The pseudo day that holds a pane's search results.
constexpr int kSearchYear = 2010, kSearchMonth = 9, kSearchDay = 4;

#pragma pack(push, 1)
struct TPlayStatus {
    uint8_t m_byPlayType = 0;
    uint8_t m_byRes1 = 0;
    uint8_t m_bySpeedStep = 0;
    uint8_t m_byRes3 = 0;
    uint32_t m_dwPlayTime = 0;
    uint32_t m_dwRes8 = 0;
};
#pragma pack(pop)
static_assert(sizeof(TPlayStatus) == 12);

struct TSummaryExtInfo {
    uint8_t m_byNvrId = 0, m_byChnType = 0, m_byChnId = 0;
    uint32_t m_dwKey = 0, m_dwStartTime = 0, m_dwEndTime = 0;
};
// A synopsis motion object of a camera: its two keys, its time, and the folder and name of
// its snapshot on the NVR (empty until the NVR has sent the object's details).
struct TSummaryMotionObj {
    uint8_t m_byNvrId = 0, m_byChnType = 0, m_byChnId = 0;
    uint32_t m_dwKey1 = 0, m_dwKey2 = 0;
    uint32_t m_dwStartTime = 0, m_dwEndTime = 0;
    std::string m_strFolder, m_strPicName;
};
// A motion object as the NVR sends it (531 bytes: channel type 0, channel 1, keys 2 and 6,
// start 19, end 23, snapshot folder 31 and name 281, texts of 250 bytes), of the NVR `nvr`:
// in the lists of a camera's objects and, alone, in the details of one object.
constexpr size_t kMotionObjRecordSize = 531;
TSummaryMotionObj ReadMotionObj(uint8_t nvr, const uint8_t* record);

using TSegmentList = std::vector<std::pair<uint32_t, uint32_t>>;

class TPlaybackContext;

// One playback pane (and, without the range fields, a play task).
class TPlaybackPlayerInfo : public TRecDayOwner {
public:
    TPlaybackPlayerInfo();

    int m_nIndex = -1;
    int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
    int m_nSelYear = 0, m_nSelMonth = 0, m_nSelDay = 0;
    uint8_t m_byNvrId = 0, m_byChnType = 0, m_byChnId = 0;
    uint32_t m_dwPlayTaskId = 0;
    TPlayStatus m_tPlayStatus;
    int m_nPlayState = 0;  // 0 empty, 1 ready, 2 no records that day, 3 playing, 4 paused
    int m_nReqState = 0;
    int m_nPlayFlag = 0;
    uint32_t m_dwDayStart = 0;
    int m_bRangeSet = 0;
    uint32_t m_dwRangeStart = 0, m_dwRangeEnd = 0;
    int m_bRangeActive = 0;
    // The range marked on the scale; for a download range, the id of its provisional task.
    uint32_t m_nRangeKind = 0;
    int m_bRangeBarShown = 0;  // the lock mode: lock and unlock buttons over the scale
    // Set three seconds after a synopsis task of the pane's range was made.
    int m_bSummaryReady = 0;
    // The synopsis selection on the scale.
    int m_bSummarySelect = 0, m_nSummaryKind = 0, m_nSelState = 0;
    int m_nSelValue1 = 0, m_nSelValue2 = 0, m_nSelValue3 = 0;
    // Selection on (with its kind) or off (the range kind goes too).
    void SetSummaryMode(int on, int value) {
        const uint32_t range = m_nRangeKind;
        ClearSummarySelection();
        m_bSummarySelect = on;
        m_nSummaryKind = on ? value : 0;
        m_nRangeKind = on ? range : 0;
    }
    void ClearSummarySelection() {
        m_bSummarySelect = m_nSummaryKind = m_nSelState = m_nSelValue1 = m_nSelValue2 = m_nSelValue3 = 0;
    }

    void SetSearchResults(const TRecSearchResult* items, int count);
    int HasSearchResults() const;
    int HasDayRecords(int year, int month, int day) const;
    int IsTimeInRecord(int year, int month, int day, uint32_t t) const;
    uint8_t GetResolutionAt(int year, int month, int day, uint32_t t) const;
    int HasRecordInRange(uint32_t lo, uint32_t hi) const;
    // Where a seek to `t` can play from among the records held: `t` itself inside a record,
    // else the start of the first record after it; 0 when none follows.
    uint32_t RecordTimeAtOrAfter(uint32_t t) const;
    void Reset();
    void ResetRecords();

    // Searches from the play position.
    uint32_t PrevEventTime() const;
    uint32_t NextEventTime() const;
    uint32_t PrevSearchResultTime() const;
    uint32_t NextSearchResultTime() const;
    uint32_t PrevMotionObjTime(const TPlaybackContext& ctx) const;
    uint32_t NextMotionObjTime(const TPlaybackContext& ctx) const;
    uint32_t NextMotionObjStart(const TPlaybackContext& ctx) const;
    uint64_t EstimateRangeSize(uint32_t lo, uint32_t hi) const;
    int BuildSummarySegments(uint32_t lo, uint32_t hi, TSegmentList* segments) const;
};

// Local midnight of a date, the year held to 1970..2037.
uint32_t MakeLocalDate(int year, int month, int day);
bool CompareRecStart(const TNvrRecItem& a, const TNvrRecItem& b);
// Orders record items by start; items with equal starts keep their order.
void SortRecItemsByStart(TNvrRecItem* items, size_t count);

constexpr int kMaxCopiedRecords = 20000;

struct TRecDownloadTask : public TRecDayOwner {
    uint32_t m_dwStartTime = 0, m_dwEndTime = 0;
    uint8_t m_byNvrId = 0, m_byChnType = 0, m_byChnId = 0;
    int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
    int m_nTaskFlag = 0;
    int m_nState = 0;  // 0 batch list, 1 waiting, 2 downloading, 3 finished, 4 no data, 5 failed
    uint32_t m_dwTaskId = 0;
    int m_bQueryPending = 0;
    std::string m_strFailText;
    int m_nProgress = 0;
    std::string m_strFilePath;
    std::string m_strCameraName;
    int m_bAutoDownload = 0;
    int m_nSummaryMark = 0;
    int m_bKeepRange = 0;
    std::string m_strDateDir, m_strSubDir;

    uint64_t GetTotalSize(uint32_t lo, uint32_t hi) const;
    // Takes copies of a pane's months and days, at most kMaxCopiedRecords records a day,
    // each day sorted by start (equal starts keep their order) unless `sorted` is false.
    // Events, tags and search results stay with the pane.
    void CopyRecordsFrom(const TRecDayOwner& source, bool sorted = true);
};

class TPlaybackContext {
public:
    static constexpr int kPaneCount = 16;

    int m_nCurPane = 1;
    int m_nPlayMode = 0;
    uint32_t m_dwEventShow = 15;
    int m_bMotionObjMode = 0;
    int m_bShowSummaryInfo = 0;
    int m_bAutoPlay = 1;
    TPlaybackPlayerInfo m_atPane[kPaneCount];
    // The alarm-record pane, the synopsis pane and the four tracking panes.
    TPlaybackPlayerInfo m_tAlarmPane, m_tSummaryPane, m_atTrackPane[4];
    uint32_t m_dwNextDownloadId = 10000;
    // Downloads committed since the download manager was last opened (the tab's badge).
    int m_nNewTaskCount = 0;
    std::vector<TRecDownloadTask> m_vecDownloadTask;
    std::vector<TSummaryExtInfo> m_vecSummaryExtInfo;
    std::vector<TSummaryMotionObj> m_vecMotionObj;

    int FindFreePane() const;
    int FindPaneByCamera(uint8_t nvr, uint8_t chnType, uint8_t chn) const;

    TRecDownloadTask* FindDownloadTask(uint32_t taskId);
    void RemoveDownloadTask(uint32_t taskId);
    int HasQueuedTaskOfCamera(uint8_t nvr, uint8_t chnType, uint8_t chn) const;
    TRecDownloadTask* FindQueuedTaskOfCamera(uint8_t nvr, uint8_t chnType, uint8_t chn);
    TRecDownloadTask* FindDownloadingTask();
    int HasDownloadingTask() const;
    TRecDownloadTask* NextStartableTask();
    int PrepareQueuedTasks();
    const TSummaryExtInfo* FindSummaryExtInfo(uint32_t t, uint8_t nvr, uint8_t chnType, uint8_t chn) const;
    // The first motion object of the camera whose start..end holds t; null when none.
    const TSummaryMotionObj* FindCameraSegment(uint32_t t, uint8_t nvr, uint8_t chnType, uint8_t chn) const;
    // A motion object record of the NVR (ReadMotionObj): added once per camera, second key
    // and time (false when held already); its details (the two texts) given to the held
    // object with the same camera and keys (false when none is held).
    static constexpr size_t kMotionObjSize = kMotionObjRecordSize;
    bool AddMotionObj(uint8_t nvr, const uint8_t* object);
    bool UpdateMotionObj(uint8_t nvr, const uint8_t* object);
};
