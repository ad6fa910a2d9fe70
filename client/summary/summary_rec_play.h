// The record playback of the synopsis page: the ordinary recording of the opened task's
// camera over the task's time range, played by the playback tab's synopsis pane into a media
// window of its own over the page's record area. This is the main window's side of it: the
// range the operator chose, the record query and the stops that lead to a new range, the end
// of the playback, the media window's place, the volume, the span marked from the synopsis
// and the full screen of the record window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "compat/win32/win32_types.h"

class CPaintManagerUI;
class CPlaybackTab;
class CRecMediaWnd;
class CSummaryRecFullScreenWnd;
class CVideoSummaryUI;
class INVRRecord;
struct TNcRecPlayView;

// The synopsis record range, kept by the main window beside its playback context.
struct TSummaryRecRange {
    uint8_t byNvr = 0;  // 0: none
    uint8_t byDevice = 0;
    uint8_t byChannel = 0;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    CRecMediaWnd* pMediaWnd = nullptr;  // made once
    HWND hParent = nullptr;             // the main window, set before the media window is made
};

// The scale under the record pane as the record playback moves it: the play marker, the
// shown range, the left time and the band cache.
struct TSummaryRecScaleHooks {
    std::function<void(uint32_t now)> setPlayTime;
    std::function<void(uint32_t end, uint32_t start)> setTimeRange;
    std::function<void(uint32_t left)> setStart;
    std::function<void()> resetCache;
    // The time under the play marker (0 without one).
    std::function<uint32_t()> barTime;
};

// What the record playback asks of the main window.
struct TSummaryRecPlayEnv {
    // The playback tab, asked at each call (it goes before the page when the program ends).
    std::function<CPlaybackTab*()> tab;
    // True when the data centre holds the NVR (1 to 128).
    std::function<bool(int ins)> nvrPresent;
    // The record dispatcher of a connected NVR, else null.
    std::function<INVRRecord*(int ins)> record;
};

class CSummaryRecPlay {
public:
    // Request owner of every synopsis record request.
    static constexpr uint16_t kOwner = 2022;
    static constexpr int kMediaWndNo = 20, kPaneNo = 18;
    // Modes of the waiting animation: a stop for a new range, the record query, a stop to end.
    static constexpr int kWaitStopForRange = 1, kWaitQuery = 2, kWaitStopToEnd = 3;
    static constexpr uint8_t kQueryKinds = 31;
    static constexpr uint16_t kQueryPage = 0x200;
    // A record query the NVR leaves unanswered ends its wait after this long (as the playback
    // tab frees a start left unanswered), with the search's failure text over the picture.
    static constexpr UINT kTimerQueryWait = 2026;
    static constexpr UINT kQueryWaitMs = 30000;
    static constexpr int kQueryFailedText = 9327;

    CSummaryRecPlay(TSummaryRecPlayEnv env, CPaintManagerUI* manager);
    ~CSummaryRecPlay();

    TSummaryRecRange& Range() { return m_tRange; }
    void SetView(CVideoSummaryUI* view) { m_pView = view; }
    CVideoSummaryUI* View() const { return m_pView; }
    TSummaryRecScaleHooks& Scale() { return m_tScale; }
    CPlaybackTab* Tab() const { return m_env.tab ? m_env.tab() : nullptr; }
    // The synopsis pane's state as the client core keeps it; null without a tab.
    TNcRecPlayView* Pane() const;
    int PlayState() const;
    bool PlayingOrPaused() const;
    int VideoWidth() const;
    int VideoHeight() const;
    bool Muted() const;
    int Volume() const;
    // The span marked from the synopsis (cycle flag and span).
    bool Cycling() const { return m_bCycle; }
    bool Span(uint32_t* start, uint32_t* end) const;

    // Makes the media window once (when the parent is known) and hands it to the pane control.
    void CreateSummaryRecMediaWnd();
    void DestroySummaryRecMediaWnd();
    // The page's controls go: nothing of them is reached any more.
    void Detach();
    // Plays the camera's recording over [start, end].
    void StartSummaryRecPlay(uint8_t nvr, uint8_t device, uint8_t channel, uint32_t start, uint32_t end);
    // Asks the NVR for the records of the range.
    void QuerySummaryRecords();
    // A stop for a new range has completed: the range waiting is asked for.
    void OnStopForNewRange();
    // Ends the record playback (and clears the range).
    void UpdateSummaryRecPlayView();
    void ShowSummaryRecPlayCtrl(bool show);
    void ShowSummaryRecMediaWnd(bool show);
    void SetSummaryRecVolume(int volume);
    void SetSummaryScaleStart(uint32_t t);
    void SetSummaryPlaySpan(uint32_t start, uint32_t end);
    void ResetSummaryRecordMarks();
    // The span forgotten without a refresh (the controls' own refresh does it).
    void ResetSpan() { m_bCycle = false, m_dwSpanStart = m_dwSpanEnd = 0; }
    // The waiting animation over the record area: a mode shows it (its mode in the tag), 0
    // hides it; the mode shown before is returned.
    int ShowWaitWnd(int mode);
    bool Waiting() const;
    // The query's wait has run out: a query still unanswered is given up.
    void OnQueryWaitTimer();
    // The record window over the whole monitor, and back.
    void ShowSummaryRecFullScreen();
    void ExitSummaryRecFullScreen();
    CSummaryRecFullScreenWnd* FullScreenWnd() const { return m_pFullScreen; }
    void OnFullScreenGone() { m_pFullScreen = nullptr; }

    // The play commands of the record area.
    void TogglePlay();
    void Stop();
    void Faster();
    void Slower();
    void ToggleSound();
    void Seek(uint32_t t);
    // A picture of the playing recording into the snapshot folder; the range queued as a
    // record download.
    void Snapshot();
    void DownloadRange();

private:
    INVRRecord* ConnectedRecord(int ins) const;
    void RefreshView();
    void ClearPane();
    void PlacePane();

    TSummaryRecPlayEnv m_env;
    CPaintManagerUI* m_pManager;
    TSummaryRecRange m_tRange;
    TSummaryRecScaleHooks m_tScale;
    CVideoSummaryUI* m_pView = nullptr;
    bool m_bCycle = false;
    uint32_t m_dwSpanStart = 0, m_dwSpanEnd = 0;
    CSummaryRecFullScreenWnd* m_pFullScreen = nullptr;
};
