// One record-play task of the TV wall: a recording that the wall NVR plays on one of its
// decoder outputs. The PC keeps only what it asked for and what the NVR reported: the camera,
// the output, the shown and played dates, the month and day lists, the play task id and the
// play position. The request records that start and steer such a playback are built here.
#pragma once

#include <array>
#include <cstdint>

#include "client/playback/playback_records.h"
#include "client/uikit/lang_str.h"

constexpr int kTvWallPlayTasks = 16;
// User data of the record requests of a task: 5000 + the task's index.
constexpr uint16_t kTvWallPlayUserData = 5000;

enum ETvWallPlayState { kPlayNoCamera = 0, kPlayDayHasRecords, kPlayDayEmpty, kPlayPlaying, kPlayPaused };
enum ETvWallPlayReq {
    kReqNone = 0,
    kReqMonthList,
    kReqStart,
    kReqStopClose,
    kReqStopCamera,
    kReqStopDay,
    kReqStopDate
};

class TRecPlayTaskInfo : public TRecDayOwner {
public:
    int m_nYear = 0, m_nMonth = 0, m_nDay = 0;              // shown date
    int m_nPlayYear = 0, m_nPlayMonth = 0, m_nPlayDay = 0;  // date of the last play position
    uint8_t m_byNvrId = 0, m_byDevId = 0, m_byChnId = 0;    // camera
    uint8_t m_byDecDev = 0, m_byDecChn = 0;                 // decoder output
    uint32_t m_dwPlayTaskId = 0;                            // first field of the start reply
    uint8_t m_byPlayType = 0, m_bySpeedStep = 0;
    int m_nPlayState = kPlayNoCamera;
    int m_nReqState = kReqNone;
    uint32_t m_dwCurTime = 0;
    uint8_t m_byKinds = 0;  // kinds of the day query received: bit 0 records, 1 alarms, 2 tags
    // Held by a pane of the wall from the pane's playback button until the pane's playback
    // is stopped; Reset keeps it.
    bool m_bBound = false;

    // Clears everything but the shown date, the output and the pane binding.
    void Reset();
    bool IsActive() const { return m_nPlayState == kPlayPlaying || m_nPlayState == kPlayPaused; }
    // The first record start and the last record end over all day groups; false without records.
    bool GetFirstLastRecord(uint32_t* first, uint32_t* last) const;
    // The day mask of a month; false when the month is not held.
    bool GetMonthDaysEx(int year, int month, uint32_t* mask) const;
    // The event and tag points around the play position (0 when none or not playing/paused).
    uint32_t FindPrevEvent() const;
    uint32_t FindNextEvent() const;
    bool IsInRecord(uint32_t t) const;
};

// The first task that no pane holds and that has no camera and no request; -1 when none.
int FindFreeRecPlayTask(const TRecPlayTaskInfo* tasks, int count);

// The 11-byte VCR command.
enum ETvWallVcr : uint8_t { kVcrPause = 1, kVcrResume = 2, kVcrSpeed = 3, kVcrSeek = 4, kVcrFrame = 5 };
std::array<uint8_t, 11> TvWallVcrCmd(uint32_t taskId, uint8_t cmd, uint8_t speed, uint32_t param);

// The 60-byte start request of a task; `searchStart`/`searchEnd` and `playStart` in NVR time.
std::array<uint8_t, 60> TvWallStartReq(const TRecPlayTaskInfo& task, uint32_t searchStart, uint32_t searchEnd,
                                       uint32_t playStart);

constexpr uint8_t kNormalSpeed = 50;
uint8_t TvWallFasterStep(uint8_t step);
uint8_t TvWallSlowerStep(uint8_t step);
// The language string of the speed shown behind the camera name.
CTextNo TvWallSpeedTextNum(uint8_t playType, uint8_t step);
bool IsNormalPlayType(uint8_t playType);  // 11, 13, 14
bool IsFramePlayType(uint8_t playType);   // 12, 24
