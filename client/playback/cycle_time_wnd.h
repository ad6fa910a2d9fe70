// The two range windows of a pane: a start and an end picked as a day and a time of day each.
// OK checks that the start lies before the end, writes the range and ends with 1; Cancel,
// the close button and Escape end with 2 and write nothing. The cycle-time window writes the
// pane's cycle range, the download time window the range of the pane's provisional download.
#pragma once

#include "client/playback/playback_tab.h"
#include "client/uikit/dialog_base.h"

class CPlaybackRangeSettingWnd : public CDialogBase {
public:
    explicit CPlaybackRangeSettingWnd(CPlaybackTab* tab, const char* closeBtn) : m_pTab(tab), m_pszCloseBtn(closeBtn) {}
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnClose(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;

    // The proposed range and the pane it belongs to.
    uint32_t m_dwRangeStart = 0;
    uint32_t m_dwRangeEnd = 0;
    int m_nPaneIndex = 0;
    // The result the window closed with (1 OK, 2 cancelled), 0 while open.
    int Result() const { return m_nResult; }

protected:
    virtual void ApplyRange(uint32_t start, uint32_t end) = 0;
    CPlaybackTab* m_pTab;

private:
    void OnOk();
    void EndWith(int result);
    void ShowErrorTip(const char* text);
    uint32_t Compose(const char* date, const char* time);

    const char* m_pszCloseBtn;
    int m_nResult = 0;
};

class CPlaybackCycleTimeSettingWnd : public CPlaybackRangeSettingWnd {
public:
    explicit CPlaybackCycleTimeSettingWnd(CPlaybackTab* tab)
        : CPlaybackRangeSettingWnd(tab, "playback_cycle_timesetting_closebtn") {}
    const char* GetWindowClassName() const override { return "PlaybackCycleTimeSettingWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackCycleTimeSettingWnd.xml"; }

protected:
    void ApplyRange(uint32_t start, uint32_t end) override;
};

class CPlaybackDownloadTimeSettingWnd : public CPlaybackRangeSettingWnd {
public:
    explicit CPlaybackDownloadTimeSettingWnd(CPlaybackTab* tab)
        : CPlaybackRangeSettingWnd(tab, "playback_download_timesetting_closebtn") {}
    const char* GetWindowClassName() const override { return "PlaybackDownloadTimeSettingWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackDownloadTimeSettingWnd.xml"; }

protected:
    void ApplyRange(uint32_t start, uint32_t end) override;
};
