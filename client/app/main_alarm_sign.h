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
    // The program closes: the alarm sound ends.
    void StopSound() { m_bAlarmSound = false; }

private:
    CMainFrame* m_pFrame;
    bool m_bAlarmWatch = false, m_bAlarmBlink = false, m_bAlarmSound = false;
    int m_nAlarmFrame = 331;
    COptionUI* m_pAlarmIcon = nullptr;
    CWndAlarmInfo* m_pAlarmInfoWnd = nullptr;
};
