// The decoder-status window of one pane: twice a second the frame rate, bit rates, picture
// size, and the frames received and lost since the pane's playback last started.
#pragma once

#include "client/playback/playback_tab.h"
#include "client/uikit/dialog_base.h"

class CRecPlaybackDecoderStatusWnd : public CDialogBase {
public:
    static constexpr UINT kRefreshTimer = 1;
    CRecPlaybackDecoderStatusWnd(CPlaybackTab* tab, int paneNo) : m_pTab(tab), m_nPaneNo(paneNo) {}
    const char* GetWindowClassName() const override { return "PlaybackDecoderStatusWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackDecoderStatusWnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    int PaneNo() const { return m_nPaneNo; }
    void ShowStatistics(const TDecoderStatis& current);

private:
    CPlaybackTab* m_pTab;
    int m_nPaneNo;
};
