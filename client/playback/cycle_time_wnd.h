// The cycle-time window: the operator picks the start and the end of a playing pane's cycle
// range as a day and a time of day each. OK writes the range into the pane and ends with 1;
// Cancel, the close button and Escape end with 2 and write nothing.
#pragma once

#include "client/playback/playback_tab.h"
#include "client/uikit/wnd_base.h"

class CPlaybackCycleTimeSettingWnd : public CWndBase {
public:
    explicit CPlaybackCycleTimeSettingWnd(CPlaybackTab* tab) : m_pTab(tab) {}
    const char* GetWindowClassName() const override { return "PlaybackCycleTimeSettingWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackCycleTimeSettingWnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnClose(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;

    uint32_t m_dwCycleStart = 0;
    uint32_t m_dwCycleEnd = 0;
    int m_nPaneIndex = 0;
    // The result the window closed with (1 OK, 2 cancelled), 0 while open.
    int Result() const { return m_nResult; }

private:
    void OnOk();
    void EndWith(int result);
    void ShowErrorTip(const char* text);
    uint32_t Compose(const char* date, const char* time);

    CPlaybackTab* m_pTab;
    int m_nResult = 0;
};
