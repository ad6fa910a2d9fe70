// The NVR's record replies that belong to the TV wall's record-play tasks: the month lists,
// the day queries and their batches, the start and stop of a playback, its progress and the
// growing record it plays. A reply belongs to a task when its user data is 5000 + the task
// (progress and growing records: when its play task id is the task's). The replies change
// the task and reach the playback window's play logic when the window shows that task; with
// the window closed a logic without a view takes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/tvwall/tv_wall_play_ctrl.h"

class CTvWallPlaybackWnd;

struct TTvWallReplyEnv {
    TTvWallPlayEnv play;
    // The version of an NVR (0 when unknown) and the text of an NVR error code.
    std::function<uint16_t(uint8_t nvr)> fnNvrVersion;
    std::function<std::string(uint16_t code)> fnErrorText;
    // The playback window while it is open, else null.
    std::function<CTvWallPlaybackWnd*()> fnWnd;
};

class CTvWallRecReplies {
public:
    explicit CTvWallRecReplies(TTvWallReplyEnv env);
    ~CTvWallRecReplies();

    // True when the message belongs to a TV-wall task (it is then handled here); `rec` is the
    // message's record.
    bool Handle(uint32_t msg, uintptr_t wParam, const uint8_t* rec);

private:
    class CNoView;
    CTvWallPlayCtrl& Ctrl();
    TRecPlayTaskInfo* Task(int task) {
        return task >= 0 && task < kTvWallPlayTasks && m_tEnv.play.fnTask ? m_tEnv.play.fnTask(task) : nullptr;
    }
    void ShowError(int task, uint16_t code);
    void Title(int task);
    bool OnMonthList(uintptr_t wParam, const uint8_t* rec);
    bool OnDayQuery(uintptr_t wParam, const uint8_t* rec);
    bool OnBatch(uintptr_t wParam, const uint8_t* rec, int kind);
    bool OnStartRes(uintptr_t wParam, const uint8_t* rec);
    bool OnStartNty(uintptr_t wParam, const uint8_t* rec);
    bool OnStopRes(uintptr_t wParam, const uint8_t* rec);
    bool OnStopNty(const uint8_t* rec);
    bool OnProgress(uintptr_t wParam, const uint8_t* rec);
    bool OnGrowingRecord(uintptr_t wParam, const uint8_t* rec);
    // The task that plays that play task of the NVR; -1 when none.
    int TaskPlaying(uint32_t playTaskId, uint8_t ins);

    TTvWallReplyEnv m_tEnv;
    std::unique_ptr<CNoView> m_pNoView;
    CTvWallPlayCtrl m_idleCtrl;
};
