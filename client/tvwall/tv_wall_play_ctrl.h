// What the TV-wall playback window does to a record-play task: the camera and date choices,
// the month and day queries, starting, pausing, stepping, speeding, seeking and stopping the
// playback on the wall output, and what the NVR's replies change. The window supplies the
// view (its controls); the main window supplies the NVR and the task table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/tvwall/tv_wall_play_task.h"

class INVRRecord;

// Today's local date on the PC: year, month, day.
void TvWallToday(int ymd[3]);

struct TTvWallPlayEnv {
    // The record dispatcher of an NVR (1 to 128) with a data-centre entry; null otherwise.
    std::function<INVRRecord*(uint8_t nvr)> fnRecord;
    std::function<TRecPlayTaskInfo*(int task)> fnTask;
    // NVR time of a date and time of the NVR's clock, and back.
    std::function<uint32_t(int y, int mo, int d, int h, int mi, int s, uint8_t nvr)> fnMakeNvrTime;
    std::function<void(uint32_t t, uint8_t nvr, int ymdhms[6])> fnSplitNvrTime;
    std::function<void(int ymd[3])> fnToday;  // the PC's date (TvWallToday in the product)
    std::function<std::string(uint8_t nvr, uint8_t dev, uint8_t chn)> fnChnName;
    std::function<void(int task)> fnUpdatePlayTitle;
    bool bAutoPlay = true;
    // The setting as it stands when a day's records arrive; bAutoPlay when not given.
    std::function<bool()> fnAutoPlay;
};

// The window's controls as the play logic sees them.
class ITvWallPlayView {
public:
    virtual ~ITvWallPlayView() = default;
    virtual void UpdateDateIndex() = 0;
    virtual void ResetScale() = 0;
    virtual void SetScaleStart(uint32_t t) = 0;
    virtual void SetScaleCurTime(uint32_t t, bool force) = 0;
    virtual uint32_t ScaleProgressTime() = 0;
    virtual void UpdateCameraListIcons(uint8_t nvr) = 0;
    // The play bar: `shown` per control of the state table, the play button's image and texts.
    virtual void ShowPlayControls(int state) = 0;
    // The camera name (text and tooltip), the date and the time of the play bar.
    virtual void SetCameraText(const std::string& text) = 0;
    virtual void SetDateText(const std::string& text) = 0;
    virtual void SetTimeText(const std::string& text) = 0;
};

class CTvWallPlayCtrl {
public:
    CTvWallPlayCtrl(TTvWallPlayEnv env, ITvWallPlayView* view) : m_tEnv(std::move(env)), m_pView(view) {}

    void SetTarget(uint8_t nvr, int task) {
        m_byNvr = nvr;
        m_nTask = task;
    }
    uint8_t Nvr() const { return m_byNvr; }
    int Task() const { return m_nTask; }
    TRecPlayTaskInfo* TaskInfo(int task) const;

    // Camera and date choices of the window.
    void SelectCamera(int task, uint32_t tag);
    void QueryMonthRecords(int task, uint8_t nvr, uint8_t dev, uint8_t chn);
    void SelectDate(int y, int m, int d);
    void SelectDateCell(int day);
    void ShowDate(int y, int m, int d);
    void SendDayRequest(int task, int y, int m, int d);
    // The scale's drag into a neighbouring day (query: only fetch that day).
    void OnScaleDayChanged(int task, uint32_t t);
    void OnScaleDayQuery(int task, uint32_t t);

    // Play control.
    void PlayOrPause(int task);
    void PausePlay(int task);
    void StepOneFrame(int task);
    void PlayFaster(int task);
    void PlaySlower(int task);
    void SeekPlay(int task, uint32_t t);
    void SeekPrevEvent(int task);
    void SeekNextEvent(int task);
    void StopPlay(int task);
    void StopPlayFor(int task, int code);
    void ClosePlayer(int task);
    void UpdatePlayState(int task);
    void UpdatePlayProgress(int task);

    // The NVR's replies, routed here by user data 5000 + task.
    void OnMonthListReply(int task, int year, int month, uint32_t mask);
    void OnDayReply(int task, int y, int m, int d);
    void OnStartReply(int task, uint32_t playTaskId);
    void OnStopReply(int task);

private:
    INVRRecord* Record(const TRecPlayTaskInfo& t) const;
    std::string CameraName(const TRecPlayTaskInfo& t) const;
    uint32_t DayStart(const TRecPlayTaskInfo& t, int y, int m, int d) const;
    void SendVcr(TRecPlayTaskInfo& t, uint8_t cmd, uint8_t speed, uint32_t param);
    void SendStop(int task, TRecPlayTaskInfo& t);
    uint32_t PlayStartTime(const TRecPlayTaskInfo& t, uint32_t searchStart) const;
    bool IsMine(int task) const { return task == m_nTask; }

    TTvWallPlayEnv m_tEnv;
    ITvWallPlayView* m_pView;
    uint8_t m_byNvr = 0;
    int m_nTask = 0;
};

int DaysOfMonth(int y, int m);
// 0 = Sunday.
int FirstWeekdayOfMonth(int y, int m);
