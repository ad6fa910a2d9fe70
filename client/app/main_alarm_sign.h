// The alarm sign of the main window's caption and the alarm list it opens.
#pragma once

class CMainFrame;
class COptionUI;
class CWndAlarmInfo;

class CMainAlarmSign {
public:
    explicit CMainAlarmSign(CMainFrame* frame) : m_pFrame(frame) {}

    // The caption's sign "AlarmInfo", hidden until there are alarms.
    void TakeIcon(COptionUI* icon);
    // Timers 1008 (blink) and 1009 (watch) of the main window.
    void StartAlarmWatch();
    void StopAlarmWatch();
    void OnAlarmWatchTick();
    void OnAlarmBlinkTick();
    // The alarm list over the main window, made once; its rows follow the data centre's list.
    void ShowAlarmInfoWnd();
    void RefreshInfoList();
    // The profile's alarm sound loops (once started, until stopped); the program closes or
    // the alarms end: it stops.
    void StartSound();
    void StopSound();
    bool SoundPlaying() const { return m_bAlarmSound; }

private:
    CMainFrame* m_pFrame;
    bool m_bAlarmWatch = false, m_bAlarmBlink = false, m_bAlarmSound = false, m_bSoundRefused = false;
    int m_nAlarmFrame = 331;
    COptionUI* m_pAlarmIcon = nullptr;
    CWndAlarmInfo* m_pAlarmInfoWnd = nullptr;
};
