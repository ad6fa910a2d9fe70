// The record tag window the synopsis page opens at an object's time: the tag goes to the
// opened task's camera, and a window opened from the playing synopsis lets it play on when
// it closes.
#pragma once

#include <functional>

#include "client/playback/tag_setting_wnd.h"

class CSummaryRecTagWnd : public CRecPlaybackTagSettingWnd {
public:
    static constexpr int kPaneNo = 21;
    static constexpr uint16_t kOwner = 2022;
    explicit CSummaryRecTagWnd(CPlaybackTab* tab) : CRecPlaybackTagSettingWnd(tab, kPaneNo) {}
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;

    uint8_t m_byNvr = 0, m_byDevice = 0, m_byChannel = 0;
    // Non-zero: opened from the playing synopsis, which goes on when the window closes.
    int m_nMode = 0;
    // The record dispatcher of the camera's NVR, and the synopsis play going on.
    std::function<INVRRecord*(int ins)> m_fnRecord;
    std::function<void()> m_fnResume;
};
